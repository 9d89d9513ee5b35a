#pragma once

#include <QString>

namespace pilo {

class FileSystem;
struct MainState;

// Reads the date of the file at `path` as the per-file naming and the list do: `datesrc` 1 and
// a blank `dtstamp` first, then the date dispatch; `datesrc` 2 when no date could be read.
void readFileDate(MainState &ms, FileSystem &fs, const QString &path);

} // namespace pilo
