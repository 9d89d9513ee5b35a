#pragma once

#include "filesystem.h"

#include <QString>

namespace pilo {

struct FileDate;
class ImageBytes;

// A PMP file is a 124-byte header followed by a plain JPEG image.
inline constexpr qint64 pmpHeaderSize = 124;

// Writes the shooting date of a PMP file's header into the stamp and sets the status ok; any
// bytes give a date. Leaves the source alone.
void cyberyomi(FileDate &date, const ImageBytes &bytes);

// Writes the JPEG image of the PMP file `mfn` (every byte from offset 124 on) to the new file
// `sfn`, never in place of a file already there (Exists, also when it appeared meanwhile). A
// source that cannot be read, or a target that cannot be written whole, gives a failure and
// leaves no part of `sfn` behind; the caller must then keep the source.
Result<void> pmp2jpg(FileSystem &fs, const QString &mfn, const QString &sfn);

// The JPEG image the cut writes: every byte of the PMP file `mfn` from offset 124 on. With
// `status`, also what the PMP file was while it was read (FileActions::readAll).
Result<QByteArray> pmpJpegImage(FileSystem &fs, const QString &mfn,
                                std::optional<FileStatus> *status = nullptr);

} // namespace pilo
