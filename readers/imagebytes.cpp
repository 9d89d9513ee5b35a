#include "imagebytes.h"

#include <QIODevice>

#include <algorithm>
#include <utility>

namespace pilo {

ImageBytes::ImageBytes(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    if (m_bytes.size() > windowSize)
        m_bytes.truncate(windowSize);
    m_held = m_bytes.size();
    m_length = m_held;
}

ImageBytes::ImageBytes(QIODevice &file, qint64 firstRead)
    : m_file(&file)
{
    const qint64 wanted = std::clamp<qint64>(firstRead, 0, windowSize);
    m_bytes = file.read(wanted);
    m_held = m_bytes.size();
    // A first read that comes back short has met the end of the file (or a read error): there is
    // nothing more to fetch, whatever size the file claims.
    m_length = m_held < wanted ? m_held : std::clamp(file.size(), m_held, windowSize);
}

uchar ImageBytes::fetch(qint64 offset) const
{
    if (offset < m_held || offset >= m_length || !m_file)
        return 0;
    m_bytes += m_file->read(m_length - m_held);
    m_file = nullptr;
    m_held = m_bytes.size();
    // Bytes that a failing read did not deliver count as zero, like those past the end.
    m_length = m_held;
    return offset < m_held ? static_cast<uchar>(m_bytes.constData()[offset]) : 0;
}

} // namespace pilo
