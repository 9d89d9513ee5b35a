#pragma once

#include "conversionrun.h"
#include "runoptions.h"

#include <QList>
#include <QString>

namespace pilo {

class FileList;
class FolderTree;
class FileSystem;
class System;
struct MainState;

// One line of a dry run, and what it tells of its file.
struct DryRunLine
{
    enum class Kind {
        Transfer,  // the file would be copied, renamed or moved
        TimeStamp, // the same, named by its time stamp since no date could be read from it
        Identical, // left where it is: its bytes are in its destination folder already
        Clash,     // its new name is taken
        Undated,   // no date could be read from it, and it would not be transferred
        Failed,    // it could not be transferred
    };

    QString text;
    Kind kind = Kind::Transfer;
};

// What a dry run showed: its lines, and how the run would end.
struct DryRun
{
    QList<DryRunLine> lines;
    RunSummary summary;
};

// How many files the run would transfer, leave as identical, skip and fail, in a few words.
QString dryRunCounts(const RunSummary &summary);

// The kind of a result line, from its labels; `format` is the file-name format, which may name
// every file by its time stamp.
DryRunLine::Kind dryRunKind(const QString &line, const QString &format);

// The run over the selected entries of `list` as the run button would start it now, carried out
// over a file system that keeps every change in memory (DryRunFileSystem over `files`): the lines
// are those the run would give, numbers included, and nothing on the disk changes. The window's
// state, its list and its result panel stay as they are; of the feedback only the progress is
// given, and the system is asked only to repaint. Every box is answered OK, as a user who lets
// the run go on would answer it, and none is shown.
DryRun dryRun(const MainState &ms, const FileList &list, const RunOptions &options,
              FileSystem &files, System &system);
// The same over the selected entries of every list of `tree`, as one batch.
DryRun dryRun(const MainState &ms, const FolderTree &tree, const RunOptions &options,
              FileSystem &files, System &system);

} // namespace pilo
