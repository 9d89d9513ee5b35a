#pragma once

#include "fileactions.h"
#include "filerecord.h"
#include "runoptions.h"
#include "timestamp.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace pilo {

class Dialogs;
class FileSystem;
class FolderNames;
class HeldFolders;
class IdenticalFiles;
class ResultList;
class System;
struct MainState;

// What became of one file; `xferstat` in MainState says whether the run goes on.
enum class TransferOutcome {
    NothingToDo, // the new name is empty
    Transferred,
    Clash,  // the target name is taken; nothing was done
    Failed, // an operation failed; the source and any file at the target are as they were
    Staged, // written to its temporary file; it gets its name when its group is flushed
    // Nothing was done: the group's files, put in place first, changed what the file was named
    // against (it is named again), or the run stops.
    Withdrawn,
    // Nothing was done: another program took the numbered name after the numbering chose it
    // (only when the group asks for it, `numbersAgain`); the file is to be numbered again.
    TakenMeanwhile,
    // Nothing was done: the file's very bytes are in its target folder already (skip-identical).
    Identical,
};

// A file that a transfer wrote to its temporary file, waiting for the flush of its group; what
// it still needs to get its name, its result line and its time stamps, and to remove its source.
struct StagedTransfer
{
    FileActions::StagedFile file;
    QString source;       // `srcpath`
    QString shown;        // the target as the result line shows it
    QString newname;      // the name the clash box shows
    QString modeLabel;    // "Copy", "Rename" or "Move" as the line spells it
    QString sourceLabel;  // from `datesrc`
    QString sourceFolder; // the source's folder and the target's, ending with the separator
    QString targetFolder;
    bool removeSource = false;          // a move across volumes, or a PMP file cut in move mode
    bool cut = false;                   // the JPEG image of a PMP file, not the file's own bytes
    std::optional<SystemTime> stamp;    // the time stamps to set, when they are rewritten
    RecordMode mode = RecordMode::Copy; // as the journal records it
    QByteArray ends;                    // endsDigest() of the written file
    // What the written file was once it had its name, as its open file told it; none where the
    // journal asks its path.
    std::optional<FileStatus> named;
};

// The record of a staged file with the outcome `outcome`; its identity is that of the written
// file before it got its name (its length and digest).
FileRecord stagedRecord(const StagedTransfer &staged, RecordOutcome outcome,
                        const QString &label = {});

// The files of a run that wait for one flush of their volumes. The run decides when the group is
// put in place (settle), always before anything else is changed or shown.
struct TransferGroup
{
    QList<StagedTransfer> staged;
    qint64 bytes = 0;
    // Source and target folders ("source\ntarget") between which a rename crossed volumes: the
    // next file between them is staged at once.
    QSet<QString> crossVolume;
    // A rename that finds its new name taken by another program gives TakenMeanwhile instead of
    // a clash: the format numbers its names, and the file can take the next free number.
    bool numbersAgain = false;
    // Puts the staged files in place; false when the current file is to be named again, or the
    // run stops.
    std::function<bool()> settle;
};

// The source label of a result line for the date source `datesrc`: "Exif", "Time", "pmp", "jpg",
// "Movie", or empty; followed by the clock shift `dtshift` when one was added ("Exif+01:00").
QString sourceLabel(qint16 datesrc, const QString &dtshift = {});

// What stat told of the file `path` when its date was read ahead of the run.
struct SourceStatus
{
    QString path;
    FileStatus status;
};

// A copy of a file made ahead of its turn in the folder `folder` (on the target volume), without a
// name yet, and the digest of its ends where the journal asks for one.
struct AheadCopy
{
    QString source; // `srcpath`
    QString folder;
    FileActions::StagedFile file;
    QByteArray ends;
};

// What a transfer works with: the run's state and options, where its lines go, the platform, and
// the run's index of folder names, its held folders, the group its copies wait in and its index
// of the target folders' files by length (for skip-identical).
struct TransferContext
{
    MainState &ms;
    const RunOptions &options;
    ResultList &results;
    FileSystem &fs;
    Dialogs &dialogs;
    System &system;
    FolderNames &names;
    HeldFolders &folders;
    TransferGroup &group;
    IdenticalFiles &identical;
    // The status of a file read with its date, which a rename of that file (`srcpath`) journals
    // instead of asking for it again.
    std::optional<SourceStatus> sourceStatus = std::nullopt;
    // A copy of the current file made ahead, which its copy takes instead of writing one where
    // the copy is the plain copy of the file into a folder where the copy fits (`aheadFits`);
    // otherwise it is dropped.
    std::optional<AheadCopy> aheadCopy = std::nullopt;
    std::function<bool(const AheadCopy &, const QString &targetFolder)> aheadFits = {};
    qsizetype aheadUsed = 0; // the copies made ahead that the transfers took
    // Drops every copy made ahead and makes no more; true when any was held or could still be
    // made. A transfer that finds the volume full tries once more after it.
    std::function<bool()> dropAheadCopies = {};
};

// Puts the file `srcpath` under `newname` in the current folder `curdir`: copies it, renames it
// or cuts a PMP file into a JPEG file (`pmpcut`), adds its result line when `showdetail` is -1
// and rewrites the new file's time stamps when asked. Never replaces a file: a taken name is a
// clash, shown in an "NG!" box; so is any failure. Sets `xferstat` 1 (skipped) or 2 (stop the
// run) when the box is answered OK or Cancel. With skip-identical, a file whose bytes are in the
// target folder already under any name is left where it is, with its "Skip(同一)" line (its
// source stays also in move mode: a match never removes a file); a rename within its own folder
// makes no second copy and is never skipped.
// The clash test asks the index of names, which learns what the transfer changed, and a rename
// goes through the held folders. A copy or a cut is written to its temporary file and joins the
// group (Staged), and the index counts its name as taken; the group is settled before anything
// else happens.
TransferOutcome FCOPY(TransferContext &context);

// As FCOPY, into the folder `destdir` made from the folder format: the rename is a move there
// (across volumes a copy, then the removal of the source) and the lines show that folder.
TransferOutcome FCOPY2(TransferContext &context);

// The end of a staged transfer once its file has its name: its time stamps, and its record, from
// which its result line (when `showdetail` is -1) is made.
void finishStaged(const StagedTransfer &staged, bool detail, const RunOptions &options,
                  ResultList &results, FileSystem &fs);

} // namespace pilo
