#include "imagesignature.h"

#include <algorithm>
#include <cstddef>

namespace pilo {

namespace {

// A signature: its bytes at an offset, and where a kind asks for it, more bytes further on.
struct Signature
{
    qsizetype offset;
    QByteArrayView bytes;
    ImageKind kind;
    qsizetype alsoOffset = 0;
    QByteArrayView alsoBytes = {};
};

// Every byte of a literal, NULs inside it included.
template<std::size_t N>
constexpr QByteArrayView bytesOf(const char (&literal)[N])
{
    return QByteArrayView(literal, qsizetype(N - 1));
}

// In this order: a TIFF header comes before the CRW header, which begins with "II" too.
constexpr Signature signatures[] = {
    {0, bytesOf("\xFF\xD8\xFF"), ImageKind::Jpeg},
    {0, pmpSignature, ImageKind::Pmp},
    {0, bytesOf("II*\x00"), ImageKind::TiffRaw}, // and NEF, CR2, ARW, DNG, PEF built on it
    {0, bytesOf("MM\x00*"), ImageKind::TiffRaw}, // the same in Motorola order
    {0, bytesOf("IIRO"), ImageKind::TiffRaw},    // ORF
    {0, bytesOf("MMOR"), ImageKind::TiffRaw},    // ORF
    {0, bytesOf("IIU\x00"), ImageKind::TiffRaw}, // RW2
    {0, bytesOf("IIRS"), ImageKind::Picture},    // ORF, not read as TIFF
    {0, bytesOf("FUJIFILMCCD-RAW "), ImageKind::Raf},
    {0, bytesOf("FUJIFILMCCD-RAW"), ImageKind::Picture}, // a RAF header not read as one
    {0, bytesOf("II"), ImageKind::UnreadRaw, 6, bytesOf("HEAPCCDR")}, // CRW
    {0, bytesOf("\x00MRM"), ImageKind::UnreadRaw},                    // MRW
    {0, bytesOf("FOVb"), ImageKind::UnreadRaw},                       // X3F
    {4, bytesOf("ftyp"), ImageKind::IsoMedia},
    {0, bytesOf("\x89PNG"), ImageKind::Picture},
    {0, bytesOf("GIF8"), ImageKind::Picture},
};

bool hasAt(QByteArrayView bytes, qsizetype offset, QByteArrayView part)
{
    return bytes.sliced(std::min(offset, bytes.size())).startsWith(part);
}

} // namespace

ImageKind imageKindOf(QByteArrayView firstBytes)
{
    for (const Signature &s : signatures) {
        if (hasAt(firstBytes, s.offset, s.bytes) && hasAt(firstBytes, s.alsoOffset, s.alsoBytes))
            return s.kind;
    }
    // WebP: a RIFF container of the kind WEBP.
    if (firstBytes.startsWith("RIFF") && firstBytes.size() >= 12
        && firstBytes.sliced(8, 4) == "WEBP")
        return ImageKind::Picture;
    return ImageKind::None;
}

} // namespace pilo
