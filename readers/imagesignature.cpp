#include "imagesignature.h"

#include <algorithm>
#include <cstddef>

namespace pilo {

namespace {

// A signature: its bytes at an offset.
struct Signature
{
    qsizetype offset;
    QByteArrayView bytes;
};

// Every byte of a literal, NULs inside it included.
template<std::size_t N>
constexpr QByteArrayView bytesOf(const char (&literal)[N])
{
    return QByteArrayView(literal, qsizetype(N - 1));
}

constexpr Signature signatures[] = {
    {0, bytesOf("\xFF\xD8\xFF")},               // JPEG
    {0, bytesOf("\x10\x12\x00\x09")},           // PMP
    {0, bytesOf("II*\x00")},                    // TIFF, and NEF, CR2, ARW, DNG, PEF built on it
    {0, bytesOf("MM\x00*")},                    // the same in Motorola order
    {0, bytesOf("IIRO")},                       // ORF
    {0, bytesOf("IIRS")},                       // ORF
    {0, bytesOf("MMOR")},                       // ORF
    {0, bytesOf("IIU\x00")},                    // RW2
    {0, bytesOf("II\x1A\x00\x00\x00HEAPCCDR")}, // CRW
    {0, bytesOf("FUJIFILMCCD-RAW")},            // RAF
    {0, bytesOf("\x00MRM")},                    // MRW
    {0, bytesOf("FOVb")},                       // X3F
    {4, bytesOf("ftyp")},                       // ISO media: HEIF, AVIF, CR3, MP4, MOV
    {0, bytesOf("\x89PNG")},
    {0, bytesOf("GIF8")},
};

} // namespace

bool startsLikeAnImage(QByteArrayView firstBytes)
{
    for (const Signature &s : signatures) {
        if (firstBytes.sliced(std::min(s.offset, firstBytes.size())).startsWith(s.bytes))
            return true;
    }
    // WebP: a RIFF container of the kind WEBP.
    return firstBytes.startsWith("RIFF") && firstBytes.size() >= 12
           && firstBytes.sliced(8, 4) == "WEBP";
}

} // namespace pilo
