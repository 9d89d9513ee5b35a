#pragma once

// How the program's Windows terms map onto this platform (Linux with Qt). Every part of the
// program follows these rules:
//
// - Paths are absolute and use "/". Where the program puts "\" between a folder and a name, it
//   means the platform separator, joinPath() below. `apppath` and `curdir` never end with a
//   separator, except the root folder, which is held as "/" everywhere inside the program;
//   joining it with a name gives "/name". `destdir` always ends with "/".
// - Twips: 15 twips per pixel at 96 dpi, scaled by the screen's logical DPI (twipsToPixels()).
// - A drive is a mounted volume; the drive list shows the mounted, ready volumes by their root
//   path, and the drive of a folder is the root of the volume that holds it (FileSystem).
// - The font "ＭＳ Ｐゴシック" is used where installed, else the system's Japanese sans-serif font
//   at the same point size (fonts.h).

#include <QString>

namespace pilo {

inline constexpr QChar pathSeparator = u'/';

// The folder form used for `apppath` and `curdir`: no trailing separator, except the root "/".
// An empty text stands for the root too.
QString folderWithoutSeparator(const QString &folder);

// `first` and `second` one after the other, made in one block (a path a run makes for each
// file).
QString concatenated(const QString &first, const QString &second);

// Joins a folder and a name with one separator: "/" + "a" gives "/a".
QString joinPath(const QString &folder, const QString &name);

// A folder ended with one separator, as `destdir` is held: the root stays "/".
QString folderWithSeparator(const QString &folder);

// A folder held with its trailing separator (`destdir`) as the path the file system takes: that
// one separator goes ("/a/" gives "/a"), the root stays "/".
QString folderPath(const QString &destdir);

// The folder that holds `path`, in the form of `curdir`: "/a/b.jpg" gives "/a", "/b.jpg" the
// root "/".
QString folderOf(const QString &path);

// The last part of `path`, its name in its folder: "/a/b.jpg" gives "b.jpg".
QString nameOf(const QString &path);

// An absolute path in its plain form: no empty, "." or ".." parts, no trailing separator
// ("/a//b/./c/../" gives "/a/b"); the root, and anything that climbs above it, gives "/".
QString cleanPath(const QString &folder);

// A path as the user typed it, made absolute against `currentFolder` and plain (cleanPath()).
QString absolutePath(const QString &currentFolder, const QString &path);

// Converts twips to device-independent pixels for a screen of the given logical DPI.
int twipsToPixels(int twips, qreal logicalDpi = 96.0);

} // namespace pilo
