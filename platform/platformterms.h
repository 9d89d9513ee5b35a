#pragma once

// How the program's Windows terms map onto this platform (Linux with Qt). Every part of the
// program follows these rules:
//
// - Paths use "/". Where the program puts "\" between a folder and a name, it means the platform
//   separator, joinPath() below. `apppath` and `curdir` never end with a separator, so the root
//   folder "/" is held as the empty text and joining gives "/name". `destdir` always ends with "/".
// - Twips: 15 twips per pixel at 96 dpi, scaled by the screen's logical DPI (twipsToPixels()).
// - A drive is a mounted volume; the drive list shows the mounted, ready volumes by their root
//   path, and the drive of a folder is the root of the volume that holds it (volumes.h).
// - The font "ＭＳ Ｐゴシック" is used where installed, else the system's Japanese sans-serif font
//   at the same point size (fonts.h).

#include <QString>

namespace pilo {

inline constexpr QChar pathSeparator = u'/';

// The folder form used for `apppath` and `curdir`: no trailing separator; the root is "".
QString folderWithoutSeparator(const QString &folder);

// Joins a folder held without trailing separator and a name: "" + "a" gives "/a".
QString joinPath(const QString &folder, const QString &name);

// A folder held without trailing separator, ended with one, as `destdir` is held.
QString folderWithSeparator(const QString &folder);

// The folder as the platform needs it to open it: "" stands for "/".
QString nativeFolder(const QString &folder);

// Converts twips to device-independent pixels for a screen of the given logical DPI.
int twipsToPixels(int twips, qreal logicalDpi = 96.0);

} // namespace pilo
