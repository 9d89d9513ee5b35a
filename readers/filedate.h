#pragma once

#include "result.h"

#include <QString>

namespace pilo {

class FileSystem;
class FolderHandle;
class ImageBytes;
struct MainState;

// Reads the date of the file at `path` as the per-file naming does: datesrc 1 (Exif presumed)
// and a blank dtstamp, then the dispatch over the file's first bytes, then datesrc 2 when no
// date was read (readerr not 0). The one procedure every caller that dates a file uses. The date
// fields are set in every case; a file that cannot be opened or read counts as one without a
// date, and the failure says why.
Result<void> readFileDate(MainState &ms, FileSystem &fs, const QString &path);

// The same for the file `name` of a folder held open.
Result<void> readFileDate(MainState &ms, FolderHandle &folder, const QString &name);

// The same over a file's bytes already in memory.
void readFileDate(MainState &ms, const ImageBytes &bytes);

} // namespace pilo
