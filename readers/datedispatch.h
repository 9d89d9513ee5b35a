#pragma once

#include "filedate.h"
#include "result.h"

#include <QString>

#include <memory>

namespace pilo {

class FileSystem;
class ImageBytes;
class ReadHandle;

// How much of a file the dispatch reads at first: enough for the PMP header, the date scan's
// 1281 bytes and the Exif block of most cameras. The rest of the first 64 KiB is read only when
// an offset points there.
inline constexpr qint64 firstReadSize = 4096;

// Finds the shooting date of one file by its first bytes: the PMP header, the Exif block of a
// JPEG file, or else a date text in its first bytes. The source is the PMP header or the date
// text where those gave the date, else the Exif source.
FileDate exifyomi(const ImageBytes &bytes);

// The same for a file the caller has opened, or failed to open, which is read no further than
// its date needs. A file that cannot be opened or read counts as one without a date (noDate);
// `failure` then says why.
FileDate exifyomi(Result<std::unique_ptr<ReadHandle>> file);

// The same for a file the caller has opened and keeps.
FileDate exifyomi(ReadHandle &file);

// The same for the file at the path `FN`.
FileDate exifyomi(FileSystem &fs, const QString &FN);

} // namespace pilo
