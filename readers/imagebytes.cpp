#include "imagebytes.h"

#include "filesystem.h"

#include <algorithm>
#include <utility>

namespace pilo {

ImageBytes::ImageBytes(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    if (m_bytes.size() > windowSize)
        m_bytes.truncate(windowSize);
    m_data = m_bytes.constData();
    m_held = m_bytes.size();
    m_length = m_held;
}

ImageBytes::ImageBytes(ReadHandle &file, qint64 firstRead)
    : m_file(&file)
{
    const qint64 wanted = std::clamp<qint64>(firstRead, 0, windowSize);
    char *into = m_inPlace.data();
    if (wanted > heldInPlace) {
        m_bytes.resize(wanted);
        into = m_bytes.data();
    }
    const auto got = file.readInto(into, wanted);
    if (got)
        m_held = *got;
    else
        m_firstReadFailure = got.failure();
    m_data = into;
    // A first read that comes back short has met the end of the file (or a read error): there is
    // nothing more to fetch, and no need to ask the file's size. Otherwise the file may hold the
    // whole window.
    m_length = m_held < wanted ? m_held : windowSize;
    if (m_held < wanted)
        m_file = nullptr;
}

uchar ImageBytes::fetch(qint64 offset) const
{
    if (offset < m_held || offset >= m_length || !m_file)
        return 0;
    // The rest of the window, behind the bytes held so far.
    if (m_data != m_bytes.constData())
        m_bytes = QByteArray(m_data, m_held);
    m_bytes.resize(m_length);
    const auto got = m_file->readInto(m_bytes.data() + m_held, m_length - m_held);
    m_file = nullptr;
    // Bytes that a failing read did not deliver count as zero, like those past the end.
    m_held += got ? *got : 0;
    m_bytes.truncate(m_held);
    m_data = m_bytes.constData();
    m_length = m_held;
    return offset < m_held ? static_cast<uchar>(m_data[offset]) : 0;
}

} // namespace pilo
