#pragma once

#include <QString>

namespace pilo {

class FileSystem;

// Whether the name `destdir` + `candidate` is taken in the destination folder. The file system
// itself answers, so a volume that ignores letter case counts a name differing only in case as
// taken. Every free-name test of the numbering goes through here and nowhere else.
bool nameTaken(FileSystem &fs, const QString &destdir, const QString &candidate);

} // namespace pilo
