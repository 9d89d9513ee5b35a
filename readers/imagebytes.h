#pragma once

#include "result.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <optional>

namespace pilo {

class ReadHandle;

// The bytes of one file as the date readers see them. at() gives the file's first 64 KiB (all of a
// shorter file); every offset beyond them reads as zero, so a reader that follows an offset stored
// in the file can never leave its buffer. farAt() reaches further, a few pages of it at most, for
// the formats whose metadata may stand anywhere in a file (TIFF offsets, ISO media boxes).
class ImageBytes
{
public:
    // Every offset the readers follow lies in here: a JPEG file's Exif block is in its first
    // 64 KiB.
    static constexpr qint64 windowSize = 64 * 1024;
    // A first read of up to this many bytes is held inside the object itself, so that dating a
    // file whose date lies in them takes no memory block of its own.
    static constexpr qint64 heldInPlace = 4096;
    // farAt() reads the file beyond the window in pages of this size, and no more than this many
    // pages of one file: enough for the few boxes or directories a date needs, never the whole of
    // a large file, whatever its offsets say.
    static constexpr qint64 pageSize = 4096;
    static constexpr int maxFarPages = 64;

    // Bytes already in memory, taken as the whole file.
    explicit ImageBytes(QByteArray bytes);
    // An open file: reads `firstRead` bytes now, and the rest of the window once, only when a
    // reader asks for a byte beyond them. The file must stay open while this object is in use.
    // A read that fails counts as the end of the file.
    ImageBytes(ReadHandle &file, qint64 firstRead);
    // The bytes may be held in place: a copy would point into the original.
    ImageBytes(const ImageBytes &) = delete;
    ImageBytes &operator=(const ImageBytes &) = delete;

    // The byte at `offset`; zero beyond the window and beyond the end of the file.
    uchar at(qint64 offset) const
    {
        if (offset >= 0 && offset < m_held)
            return static_cast<uchar>(m_data[offset]);
        return fetch(offset);
    }

    // How many bytes can be other than zero: at most windowSize, and no more than the file holds
    // once its end has been met.
    qint64 length() const { return m_length; }

    // The byte at `offset` anywhere in the file: inside the window as at() gives it, beyond it
    // from the page of the file that holds it. Zero beyond the end of the file, and once
    // maxFarPages pages have been read.
    uchar farAt(qint64 offset) const
    {
        if (offset >= 0 && offset < m_held)
            return static_cast<uchar>(m_data[offset]);
        return farFetch(offset);
    }

    // The length of the whole file; for a file that cannot tell it, the bytes of the window.
    qint64 fileSize() const;

    // Why the first read of the file failed: a folder, or a file the system cannot read.
    const std::optional<Failure> &firstReadFailure() const { return m_firstReadFailure; }

private:
    struct Page
    {
        qint64 start = -1; // offset of the page's first byte; -1 for none
        QByteArray bytes;  // fewer than pageSize at the end of the file
    };

    uchar fetch(qint64 offset) const;
    uchar farFetch(qint64 offset) const;
    const Page &page(qint64 start) const;

    // The bytes read so far: in m_inPlace or in m_bytes.
    mutable const char *m_data = nullptr;
    mutable qint64 m_held = 0;
    mutable qint64 m_length = 0;
    mutable QByteArray m_bytes;
    mutable ReadHandle *m_file = nullptr;
    ReadHandle *m_source = nullptr; // the open file beyond the window; none for bytes in memory
    mutable std::optional<qint64> m_fileSize;
    // The pages read beyond the window, the oldest replaced first: a directory and the values it
    // points at, or a box and its children, often lie on different pages.
    mutable std::array<Page, 4> m_pages;
    mutable int m_pagesRead = 0;
    std::optional<Failure> m_firstReadFailure;
    std::array<char, heldInPlace> m_inPlace;
};

} // namespace pilo
