#include "imagebytes.h"

#include "filesystem.h"

#include <algorithm>
#include <utility>

namespace pilo {

ImageBytes::ImageBytes(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    // The window is all that at() sees; farAt() takes the rest from the same bytes.
    m_data = m_bytes.constData();
    m_held = std::min<qint64>(m_bytes.size(), windowSize);
    m_length = m_held;
    m_fileSize = m_bytes.size();
}

ImageBytes::ImageBytes(ReadHandle &file, qint64 firstRead)
    : m_file(&file)
    , m_source(&file)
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

qint64 ImageBytes::fileSize() const
{
    if (!m_fileSize) {
        const auto size = m_source->size();
        m_fileSize = size ? *size : m_length;
    }
    return *m_fileSize;
}

uchar ImageBytes::farFetch(qint64 offset) const
{
    if (offset < windowSize)
        return at(offset);
    if (offset >= fileSize())
        return 0;
    const Page &held = page(offset - offset % pageSize);
    const qint64 inPage = offset - held.start;
    return inPage < held.bytes.size() ? static_cast<uchar>(held.bytes[inPage]) : 0;
}

const ImageBytes::Page &ImageBytes::page(qint64 start) const
{
    for (const Page &p : m_pages) {
        if (p.start == start)
            return p;
    }
    // Bytes in memory and a file on the disk count their pages alike, so that both give one date.
    Page &slot = m_pages[size_t(m_pagesRead % qsizetype(m_pages.size()))];
    slot.start = start;
    slot.bytes.clear();
    if (m_pagesRead >= maxFarPages)
        return slot;
    ++m_pagesRead;
    if (!m_source) {
        slot.bytes = m_bytes.mid(start, pageSize);
        return slot;
    }
    slot.bytes.resize(pageSize);
    const auto got = m_source->readAt(start, slot.bytes.data(), pageSize);
    // A page that cannot be read reads as zeros, like the bytes past the end.
    slot.bytes.truncate(got ? *got : 0);
    return slot;
}

} // namespace pilo
