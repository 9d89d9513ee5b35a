#include "rawfiles.h"

#include "filedate.h"
#include "imagebytes.h"
#include "jpegsegments.h"
#include "tiffdate.h"

#include <QByteArrayView>

namespace pilo {

namespace {

bool hasAt(const ImageBytes &bytes, qint64 at, QByteArrayView signature)
{
    for (qsizetype i = 0; i < signature.size(); ++i) {
        if (bytes.at(at + i) != uchar(signature[i]))
            return false;
    }
    return true;
}

constexpr QByteArrayView rafSignature("FUJIFILMCCD-RAW ");
// Where the RAF header gives the offset and the length of its JPEG file, big-endian.
constexpr qint64 rafJpegOffset = 84;
constexpr qint64 rafJpegLength = 88;

qint64 be32(const ImageBytes &bytes, qint64 at)
{
    return qint64(bytes.at(at)) << 24 | qint64(bytes.at(at + 1)) << 16
           | qint64(bytes.at(at + 2)) << 8 | qint64(bytes.at(at + 3));
}

} // namespace

RawKind rawKindOf(const ImageBytes &bytes)
{
    for (const QByteArrayView tiff :
         {QByteArrayView("II*\0", 4), QByteArrayView("MM\0*", 4), QByteArrayView("IIRO"),
          QByteArrayView("MMOR"), QByteArrayView("IIU\0", 4)}) {
        if (hasAt(bytes, 0, tiff))
            return RawKind::Tiff;
    }
    if (hasAt(bytes, 0, rafSignature))
        return RawKind::Raf;
    if ((hasAt(bytes, 0, "II") && hasAt(bytes, 6, "HEAPCCDR"))
        || hasAt(bytes, 0, QByteArrayView("\0MRM", 4)) || hasAt(bytes, 0, "FOVb"))
        return RawKind::Unread;
    return RawKind::None;
}

void readRafDate(FileDate &date, const ImageBytes &bytes)
{
    date.status = ReadStatus::noDate;
    const qint64 offset = be32(bytes, rafJpegOffset), length = be32(bytes, rafJpegLength);
    if (offset < rafJpegLength + 4 || length < 4 || offset + length > bytes.fileSize())
        return;
    if (bytes.at(offset) != 0xFF || bytes.at(offset + 1) != 0xD8)
        return;
    const auto exif = findApp1Segment(bytes, exifIdentifier, offset + 2,
                                      qMin(offset + length, ImageBytes::windowSize));
    if (!exif)
        return;
    readTiffDate(date, bytes, exif->dataOffset() + exifIdentifier.size(),
                 qMin(exif->end(), offset + length));
}

} // namespace pilo
