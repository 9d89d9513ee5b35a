#include "rawfiles.h"

#include "filedate.h"
#include "imagebytes.h"
#include "imagesignature.h"
#include "jpegsegments.h"
#include "tiffdate.h"

#include <QByteArrayView>

namespace pilo {

namespace {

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
    // The first bytes as the window gives them: zeros past the end of a shorter file.
    char first[imageSignatureLength];
    for (qsizetype i = 0; i < imageSignatureLength; ++i)
        first[i] = char(bytes.at(i));
    switch (imageKindOf(QByteArrayView(first, imageSignatureLength))) {
    case ImageKind::TiffRaw:
        return RawKind::Tiff;
    case ImageKind::Raf:
        return RawKind::Raf;
    case ImageKind::UnreadRaw:
        return RawKind::Unread;
    default:
        return RawKind::None;
    }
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
