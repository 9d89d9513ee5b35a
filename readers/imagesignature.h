#pragma once

#include <QByteArrayView>

namespace pilo {

// How many of a file's first bytes imageKindOf() looks at.
inline constexpr qsizetype imageSignatureLength = 16;

// The first bytes of every PMP file.
inline constexpr QByteArrayView pmpSignature("\x10\x12\x00\x09", 4);

// The kinds of image file by their first bytes, as far as the readers and the report care.
enum class ImageKind {
    None,      // none of the kinds below
    Jpeg,      // FF D8 FF
    Pmp,       // the PMP header
    TiffRaw,   // a TIFF structure from offset 0: camera TIFF, CR2, NEF, ARW, DNG, PEF, ORF, RW2
    Raf,       // Fujifilm RAF: a header, then a JPEG file with the Exif block
    UnreadRaw, // Canon CRW, Minolta MRW, Sigma X3F: camera raw that no reader here reads
    IsoMedia,  // a file type box: HEIF, AVIF, CR3, MP4, MOV
    Picture,   // another picture: PNG, GIF, WebP, the ORF of the "IIRS" kind
};

// The kind that `firstBytes` (a file's first bytes, fewer for a shorter file) begin as.
ImageKind imageKindOf(QByteArrayView firstBytes);

// True when `firstBytes` begin as an image file does that a camera or a photo program writes:
// any kind above. Such a file may be someone's only copy of a picture, so no text of the program
// is ever written over it.
inline bool startsLikeAnImage(QByteArrayView firstBytes)
{
    return imageKindOf(firstBytes) != ImageKind::None;
}

} // namespace pilo
