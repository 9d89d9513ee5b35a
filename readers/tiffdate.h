#pragma once

#include <QtGlobal>

namespace pilo {

struct FileDate;
class ImageBytes;

// The TIFF structures of camera files: RAW files (CR2, NEF, ARW, DNG, PEF, ORF, RW2), the Exif
// block of a JPEG, HEIF or RAF file, Canon's CMT boxes. Each is read through the real structure,
// in either byte order ("II" or "MM" at its start), whatever order its directories stand in;
// every offset is checked against the structure's bounds [start, end), and nothing outside them
// is read.

// The Exif directory reached from IFD0 (or from an IFD chained behind it, as some cameras write
// it): its shooting date (DateTimeOriginal) with SubSecTimeOriginal and OffsetTimeOriginal. Sets
// the status: ok, noDate (no Exif pointer), noDateTag (no date tag) or badYear (a date text that
// is no date of this or the last century; the stamp holds it all the same).
void readTiffDate(FileDate &date, const ImageBytes &bytes, qint64 start, qint64 end);

// The same for a structure whose first directory is the Exif directory itself (Canon CR3's
// CMT2 box).
void readExifTiffDate(FileDate &date, const ImageBytes &bytes, qint64 start, qint64 end);

// Only SubSecTimeOriginal and OffsetTimeOriginal of the Exif directory reached from IFD0, for a
// date read otherwise; the status and the stamp stay as they are.
void readTiffDateDetails(FileDate &date, const ImageBytes &bytes, qint64 start, qint64 end);

// True when the date text, as a stamp holds it (YYYY:MM:DD HH:MM:SS), is a date and time of
// this or the last century.
bool isPlausibleStamp(const QString &stamp);

} // namespace pilo
