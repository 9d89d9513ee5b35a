#pragma once

#include <QtGlobal>

namespace pilo {

struct FileDate;
class ImageBytes;

// Where the TIFF header stands in a file that begins FF D8 FF E1: behind the APP1 marker, its
// length and the identifier "Exif" with two zero bytes.
inline constexpr qint64 app1TiffStart = 12;

// Reads the shooting date (tag 0x9003) of an Exif block in Intel byte order whose TIFF header
// starts at `tiffStart`. Sets the status (ok, noDate, noDateTag or badYear), and the stamp when a
// date entry was found.
void exifyomi2(FileDate &date, const ImageBytes &bytes, qint64 tiffStart = app1TiffStart);

// The same for an Exif block in Motorola byte order ("MM").
void exifyomi3(FileDate &date, const ImageBytes &bytes, qint64 tiffStart = app1TiffStart);

} // namespace pilo
