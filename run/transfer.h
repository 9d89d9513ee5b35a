#pragma once

#include "runoptions.h"

#include <QString>

namespace pilo {

class Dialogs;
class FileSystem;
class FolderNames;
class HeldFolders;
class ResultList;
class System;
struct MainState;

// What became of one file; `xferstat` in MainState says whether the run goes on.
enum class TransferOutcome {
    NothingToDo, // the new name is empty
    Transferred,
    Clash,  // the target name is taken; nothing was done
    Failed, // an operation failed; the source and any file at the target are as they were
};

// The source label of a result line for the date source `datesrc`: "Exif", "Time", "pmp", "jpg",
// or empty.
QString sourceLabel(qint16 datesrc);

// Puts the file `srcpath` under `newname` in the current folder `curdir`: copies it, renames it
// or cuts a PMP file into a JPEG file (`pmpcut`), adds its result line when `showdetail` is -1
// and rewrites the new file's time stamps when asked. Never replaces a file: a taken name is a
// clash, shown in an "NG!" box; so is any failure. Sets `xferstat` 1 (skipped) or 2 (stop the
// run) when the box is answered OK or Cancel.
// With `names`, the clash test asks that index and the index learns what the transfer changed;
// with `folders`, a rename goes through the folders held there.
TransferOutcome FCOPY(MainState &ms, const RunOptions &options, ResultList &results, FileSystem &fs,
                      Dialogs &dialogs, System &system, FolderNames *names = nullptr,
                      HeldFolders *folders = nullptr);

// As FCOPY, into the folder `destdir` made from the folder format: the rename is a move there
// (across volumes a copy, then the removal of the source) and the lines show that folder.
TransferOutcome FCOPY2(MainState &ms, const RunOptions &options, ResultList &results,
                       FileSystem &fs, Dialogs &dialogs, System &system,
                       FolderNames *names = nullptr, HeldFolders *folders = nullptr);

} // namespace pilo
