#pragma once

#include "result.h"

#include <QString>

namespace pilo {

class FileSystem;
class ResultList;

// What an undo did with the files of one run.
struct UndoSummary
{
    int restored = 0; // moved back to their old paths, or (copies) deleted
    int left = 0;     // left where they are: changed since the run, gone, or in the way
    bool everyFileRestored() const { return left == 0; }
};

// Puts back every file of the run that the journal `journal` records, last file first: a rename
// or a move goes back to its old path (without replacing; across volumes by a copy and the
// removal of the new file), a copy or a cut into a new file is deleted, and the folders the run
// made go once they are empty again. Only a file that is still what the run left (its length,
// time, and its inode or the digest of its ends) is touched; any other is left, and said so. A
// file the journal names as about to be put in place that is not there was never put there.
// One line a file in `results`, then the counts. Fails only when the journal cannot be read or
// is none.
Result<UndoSummary> undoRun(FileSystem &fs, const QString &journal, ResultList &results);

// The newest journal in the folder `runs` (the names sort by the start of the run) that records a
// file put in place; NotFound when it holds none.
Result<QString> lastJournal(FileSystem &fs, const QString &runs);

} // namespace pilo
