#include "datedispatch.h"

#include "datescan.h"
#include "exifreader.h"
#include "filesystem.h"
#include "imagebytes.h"
#include "imagesignature.h"
#include "isomedia.h"
#include "jpegsegments.h"
#include "pmpreader.h"
#include "rawfiles.h"
#include "tiffdate.h"

#include <QByteArrayView>

namespace pilo {

// The usual file is dated from its first read alone, held in place.
static_assert(firstReadSize <= ImageBytes::heldInPlace);

namespace {

bool startsWith(const ImageBytes &bytes, QByteArrayView signature)
{
    for (qsizetype i = 0; i < signature.size(); ++i) {
        if (bytes.at(i) != uchar(signature[i]))
            return false;
    }
    return true;
}

// Picks the reader for the byte order that the TIFF header names: "MM" Motorola, anything else
// Intel. The fraction of the second and the offset from UTC come from the same block, within the
// bytes already read.
void readExifBlock(FileDate &date, const ImageBytes &bytes, qint64 tiffStart)
{
    if (bytes.at(tiffStart) == 'M' && bytes.at(tiffStart + 1) == 'M')
        exifyomi3(date, bytes, tiffStart);
    else
        exifyomi2(date, bytes, tiffStart);
    if (date.dated())
        readTiffDateDetails(date, bytes, tiffStart, ImageBytes::windowSize);
}

// The files of a kind the dispatch knows beyond JPEG and PMP: RAW, HEIF and video files. True
// when `bytes` are of such a kind, which is then dated by its own reader or not at all.
bool readKnownKind(FileDate &date, const ImageBytes &bytes)
{
    switch (rawKindOf(bytes)) {
    case RawKind::Tiff:
        readTiffDate(date, bytes, 0, bytes.fileSize());
        return true;
    case RawKind::Raf:
        readRafDate(date, bytes);
        return true;
    case RawKind::Unread:
        date.status = ReadStatus::noDate;
        return true;
    case RawKind::None:
        break;
    }
    switch (isoKindOf(bytes)) {
    case IsoKind::HeifImage:
        readHeifDate(date, bytes);
        return true;
    case IsoKind::CanonRaw:
        readCr3Date(date, bytes);
        return true;
    case IsoKind::Movie:
        readMovieDate(date, bytes);
        date.source = DateSource::movie;
        return true;
    case IsoKind::None:
        break;
    }
    return false;
}

// The date scan's "1900:00:00": a date anchor whose text was no date.
bool isScannedNonDate(const QString &stamp)
{
    return stamp.startsWith(u"1900:00:00");
}

} // namespace

FileDate exifyomi(const ImageBytes &bytes)
{
    FileDate date;
    date.status = ReadStatus::ok;
    if (startsWith(bytes, pmpSignature)) {
        cyberyomi(date, bytes);
        date.source = DateSource::pmpHeader;
        return date;
    }
    if (startsWith(bytes, QByteArrayView("\xFF\xD8\xFF\xE1"))) {
        readExifBlock(date, bytes, app1TiffStart);
        return date;
    }
    // A JFIF segment, often followed by an ICC profile or Photoshop data, comes before the Exif
    // block in many files.
    if (startsWith(bytes, QByteArrayView("\xFF\xD8"))) {
        if (const auto exif = findApp1Segment(bytes, exifIdentifier, 2, ImageBytes::windowSize)) {
            readExifBlock(date, bytes, exif->dataOffset() + exifIdentifier.size());
            return date;
        }
    }
    // Only a file of no kind known is scanned: the bytes of a RAW or video file read as date
    // texts that are none.
    if (readKnownKind(date, bytes))
        return date;
    date.status = ReadStatus::noDate;
    FileDate scanned;
    if (jpgyomi(scanned, bytes) != -1 && !isScannedNonDate(scanned.stamp)) {
        date.stamp = scanned.stamp;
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
    return exifyomi(*file.value());
}

FileDate exifyomi(ReadHandle &file)
{
    const ImageBytes bytes(file, firstReadSize);
    FileDate date = exifyomi(bytes);
    date.failure = bytes.firstReadFailure();
    return date;
}

} // namespace pilo
