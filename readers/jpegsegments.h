#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace pilo {

class ImageBytes;

// One marker segment of a JPEG file.
struct JpegSegment
{
    qint64 offset = 0; // offset of the marker's FF byte
    qint64 length = 0; // the segment's length field: itself and the data, not the marker

    // Offset of the first data byte, behind marker and length field.
    qint64 dataOffset() const { return offset + 4; }
    // Offset of the byte behind the segment, where the next marker stands.
    qint64 end() const { return offset + 2 + length; }
};

// The data of an APP1 segment that holds an Exif block: "Exif" and two zero bytes, then the TIFF
// header.
inline constexpr QByteArrayView exifIdentifier("Exif\0\0", 6);
// The data of an APP1 segment that holds an XMP packet begins with this namespace.
inline constexpr QByteArrayView xmpIdentifier("http://ns.adobe.com/xap/1.0/");

// The first APP1 segment whose data begins with `identifier`, following the segments from the
// marker at `from`, each FF xx with a 16-bit big-endian length. The walk ends at the start of
// scan (FF DA), at a byte that is not a marker, at a length below 2, or when a marker would stand
// at `limit` or later.
std::optional<JpegSegment> findApp1Segment(const ImageBytes &bytes, QByteArrayView identifier,
                                           qint64 from, qint64 limit);

} // namespace pilo
