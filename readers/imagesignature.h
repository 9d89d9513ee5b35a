#pragma once

#include <QByteArrayView>

namespace pilo {

// How many of a file's first bytes startsLikeAnImage() looks at.
inline constexpr qsizetype imageSignatureLength = 16;

// True when `firstBytes` (a file's first bytes, fewer for a shorter file) begin as an image file
// does that a camera or a photo program writes: JPEG, the PMP header, TIFF and the camera raw
// formats built on it or beside it, ISO media (HEIF, AVIF, CR3, MP4), PNG, GIF, WebP. Such a file
// may be someone's only copy of a picture, so no text of the program is ever written over it.
bool startsLikeAnImage(QByteArrayView firstBytes);

} // namespace pilo
