#include "datedispatch.h"

#include "datescan.h"
#include "exifreader.h"
#include "imagebytes.h"
#include "jpegsegments.h"
#include "mainstate.h"
#include "pmpreader.h"

#include <QFile>

#include <initializer_list>

namespace pilo {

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
    ms.readerr = 0;
    if (startsWith(bytes, {0x10, 0x12, 0x00, 0x09})) {
        cyberyomi(ms, bytes);
        ms.datesrc = 4;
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
    ms.readerr = 10;
    if (jpgyomi(ms, bytes) != -1) {
        ms.datesrc = 5;
        ms.readerr = 0;
    }
}

void exifyomi(MainState &ms, const QString &FN)
{
    QFile file(FN);
    // Unbuffered, so that the first read takes no more of the file than it asks for.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        ms.readerr = 10;
        return;
    }
    exifyomi(ms, ImageBytes(file, firstReadSize));
}

} // namespace pilo
