#include "datedispatch.h"

#include "datescan.h"
#include "exifreader.h"
#include "filesystem.h"
#include "imagebytes.h"
#include "jpegsegments.h"
#include "mainstate.h"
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
void readExifBlock(MainState &ms, const ImageBytes &bytes, qint64 tiffStart)
{
    if (bytes.at(tiffStart) == 'M' && bytes.at(tiffStart + 1) == 'M')
        exifyomi3(ms, bytes, tiffStart);
    else
        exifyomi2(ms, bytes, tiffStart);
}

} // namespace

void exifyomi(MainState &ms, const ImageBytes &bytes)
{
    ms.readerr = ReadErr::ok;
    if (startsWith(bytes, {0x10, 0x12, 0x00, 0x09})) {
        cyberyomi(ms, bytes);
        ms.datesrc = DateSrc::pmpHeader;
        return;
    }
    if (startsWith(bytes, {0xFF, 0xD8, 0xFF, 0xE1})) {
        readExifBlock(ms, bytes, app1TiffStart);
        return;
    }
    // A JFIF segment, often followed by an ICC profile or Photoshop data, comes before the Exif
    // block in many files.
    if (startsWith(bytes, {0xFF, 0xD8})) {
        if (const auto exif = findApp1Segment(bytes, exifIdentifier, 2, ImageBytes::windowSize)) {
            readExifBlock(ms, bytes, exif->dataOffset() + exifIdentifier.size());
            return;
        }
    }
    ms.readerr = ReadErr::noDate;
    if (jpgyomi(ms, bytes) != -1) {
        ms.datesrc = DateSrc::dateText;
        ms.readerr = ReadErr::ok;
    }
}

Result<void> exifyomi(MainState &ms, FileSystem &fs, const QString &FN)
{
    return exifyomi(ms, fs.openRead(FN));
}

Result<void> exifyomi(MainState &ms, Result<std::unique_ptr<ReadHandle>> file)
{
    if (!file) {
        ms.readerr = ReadErr::noDate;
        return file.failure();
    }
    const ImageBytes bytes(*file.value(), firstReadSize);
    exifyomi(ms, bytes);
    if (bytes.firstReadFailure())
        return *bytes.firstReadFailure();
    return Result<void>::success();
}

} // namespace pilo
