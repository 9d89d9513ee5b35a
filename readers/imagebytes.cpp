#include "imagebytes.h"

#include "filesystem.h"

#include <algorithm>
#include <utility>

namespace pilo {

namespace {

QByteArray readOrNothing(ReadHandle &file, qint64 maxBytes)
{
    auto bytes = file.read(maxBytes);
    return bytes ? std::move(bytes.value()) : QByteArray();
}

} // namespace

ImageBytes::ImageBytes(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    if (m_bytes.size() > windowSize)
        m_bytes.truncate(windowSize);
    m_held = m_bytes.size();
    m_length = m_held;
}

ImageBytes::ImageBytes(ReadHandle &file, qint64 firstRead)
    : m_file(&file)
{
    const qint64 wanted = std::clamp<qint64>(firstRead, 0, windowSize);
    auto first = file.read(wanted);
    if (first)
        m_bytes = std::move(first.value());
    else
        m_firstReadFailure = first.failure();
    m_held = m_bytes.size();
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
    m_bytes += readOrNothing(*m_file, m_length - m_held);
    m_file = nullptr;
    m_held = m_bytes.size();
    // Bytes that a failing read did not deliver count as zero, like those past the end.
    m_length = m_held;
    return offset < m_held ? static_cast<uchar>(m_bytes.constData()[offset]) : 0;
}

} // namespace pilo
