#include "datedispatch.h"

#include "datescan.h"
#include "exifreader.h"
#include "filesystem.h"
#include "imagebytes.h"
#include "jpegsegments.h"
#include "pmpreader.h"

#include <initializer_list>

namespace pilo {

// The usual file is dated from its first read alone, held in place.
static_assert(firstReadSize <= ImageBytes::heldInPlace);

namespace {

bool startsWith(const ImageBytes &bytes, std::initializer_list<uchar> signature)
{
    qint64 offset = 0;
    for (const uchar b : signature) {
        if (bytes.at(offset++) != b)
            return false;
    }
    return true;
}

// Picks the reader for the byte order that the TIFF header names: "MM" Motorola, anything else
// Intel.
void readExifBlock(FileDate &date, const ImageBytes &bytes, qint64 tiffStart)
{
    if (bytes.at(tiffStart) == 'M' && bytes.at(tiffStart + 1) == 'M')
        exifyomi3(date, bytes, tiffStart);
    else
        exifyomi2(date, bytes, tiffStart);
}

} // namespace

FileDate exifyomi(const ImageBytes &bytes)
{
    FileDate date;
    date.status = ReadStatus::ok;
    if (startsWith(bytes, {0x10, 0x12, 0x00, 0x09})) {
        cyberyomi(date, bytes);
        date.source = DateSource::pmpHeader;
        return date;
    }
    if (startsWith(bytes, {0xFF, 0xD8, 0xFF, 0xE1})) {
        readExifBlock(date, bytes, app1TiffStart);
        return date;
    }
    // A JFIF segment, often followed by an ICC profile or Photoshop data, comes before the Exif
    // block in many files.
    if (startsWith(bytes, {0xFF, 0xD8})) {
        if (const auto exif = findApp1Segment(bytes, exifIdentifier, 2, ImageBytes::windowSize)) {
            readExifBlock(date, bytes, exif->dataOffset() + exifIdentifier.size());
            return date;
        }
    }
    date.status = ReadStatus::noDate;
    if (jpgyomi(date, bytes) != -1) {
        date.source = DateSource::dateText;
        date.status = ReadStatus::ok;
    }
    return date;
}

FileDate exifyomi(FileSystem &fs, const QString &FN)
{
    return exifyomi(fs.openRead(FN));
}

FileDate exifyomi(Result<std::unique_ptr<ReadHandle>> file)
{
    if (!file) {
        FileDate date;
        date.failure = file.failure();
        return date;
    }
    const ImageBytes bytes(*file.value(), firstReadSize);
    FileDate date = exifyomi(bytes);
    date.failure = bytes.firstReadFailure();
    return date;
}

} // namespace pilo
