/*
 * Hops from JPEG segment to segment by their length fields until an APP1 segment with the wanted
 * identifier turns up.
 */
#include "jpegsegments.h"

#include "imagebytes.h"

namespace pilo {

namespace {

constexpr uchar markerByte = 0xFF;
constexpr uchar app1 = 0xE1;
constexpr uchar startOfScan = 0xDA;

bool dataBeginsWith(const ImageBytes &bytes, qint64 offset, QByteArrayView identifier)
{
    for (qsizetype i = 0; i < identifier.size(); ++i) {
        if (bytes.at(offset + i) != static_cast<uchar>(identifier[i]))
            return false;
    }
    return true;
}

} // namespace

std::optional<JpegSegment> findApp1Segment(const ImageBytes &bytes, QByteArrayView identifier,
                                           qint64 from, qint64 limit)
{
    qint64 pos = from;
    while (pos < limit && bytes.at(pos) == markerByte) {
        const uchar marker = bytes.at(pos + 1);
        if (marker == startOfScan)
            break;
        // Bytes 01 02 give length 258, so behind a marker at 20 the next stands at 280.
        const JpegSegment segment{pos, bytes.at(pos + 2) * 256 + bytes.at(pos + 3)};
        // A length below 2 cannot even hold itself: no marker can be found behind it.
        if (segment.length < 2)
            break;
        // Exif and XMP both use APP1, so the marker alone does not decide.
        if (marker == app1 && dataBeginsWith(bytes, segment.dataOffset(), identifier))
            return segment;
        // With a length of at least 2, each step advances 4 bytes or more, so the loop ends.
        pos = segment.end();
    }
    return std::nullopt;
}

} // namespace pilo
