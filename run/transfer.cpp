#include "transfer.h"

#include "dialogs.h"
#include "fileactions.h"
#include "filesystem.h"
#include "foldernames.h"
#include "heldfolders.h"
#include "identicalfiles.h"
#include "imagesignature.h"
#include "mainstate.h"
#include "platformterms.h"
#include "pmpreader.h"
#include "resultlist.h"
#include "runjournal.h"
#include "runmessages.h"
#include "system.h"
#include "systemreason.h"
#include "timestamp.h"

#include <optional>
#include <utility>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

enum class Twin { CurrentFolder, DestinationFolder };

// True when a file of exactly the name `name` is at `path`. A lookup on a volume that ignores
// letter case finds a file of another spelling too; the lookup reports the spelling the folder
// holds, and only that spelling counts, so that a file can change the case of its own name. The
// folder is not read here: a run that meets many taken names (a restart over a folder it mostly
// did) would read it once per file.
bool hasClash(FileSystem &fs, const QString &path, const QString &name)
{
    auto info = fs.entryInfo(path);
    return info && info->type == EntryInfo::Type::File && info->name == name;
}

// True when the file begins with the PMP signature; only such a file is cut.
Result<bool> isPmpFile(FileSystem &fs, const QString &path)
{
    auto file = fs.openRead(path);
    if (!file)
        return file.failure();
    auto head = file.value()->read(pmpSignature.size());
    if (!head)
        return head.failure();
    return QByteArrayView(*head) == pmpSignature;
}

// The source folder (`curdir`) and `targetFolder` as held by `folders`; none when either cannot
// be held, for the caller to go by whole paths.
std::optional<std::pair<FolderHandle *, FolderHandle *>>
heldPair(const MainState &ms, const QString &targetFolder, HeldFolders &folders)
{
    FolderHandle *from = folders.folder(ms.curdir);
    FolderHandle *to = from ? folders.folder(folderWithoutSeparator(targetFolder)) : nullptr;
    if (!to)
        return std::nullopt;
    return std::pair{from, to};
}

// Renames `source` to `target` (the new name in `targetFolder`), through the held folders where
// they can be held.
Result<void> renameWithinVolume(FileSystem &fs, const MainState &ms, const QString &source,
                                const QString &target, const QString &targetFolder,
                                HeldFolders &folders)
{
    if (const auto held = heldPair(ms, targetFolder, folders))
        return FileActions::renameNoReplace(fs, *held->first, ms.curname, *held->second,
                                            ms.newname);
    return FileActions::renameNoReplace(fs, source, target);
}

// What stat tells of the current file `source` (`srcpath`): as it was told when its date was read
// ahead, else its name looked up in its held folder (`curdir`) where it can be.
Result<FileStatus> statusOf(TransferContext &c, const QString &source)
{
    if (c.sourceStatus && c.sourceStatus->path == source)
        return c.sourceStatus->status;
    if (FolderHandle *folder = c.folders.folder(c.ms.curdir)) {
        Result<FileStatus> status = folder->status(c.ms.curname);
        if (status || status.failure().kind != FailureKind::Unsupported)
            return status;
    }
    return c.fs.status(source);
}

// Where one transfer puts its file and how its lines show it.
struct Placement
{
    QString target;       // the new path
    QString shown;        // the target as the result line shows it
    QString shownFolder;  // what the line shows before a name of the target folder
    QString targetFolder; // ending with the separator
    QString sourceFolder;
    QString modeLabel;
    QString sourceLabel;
};

// How the journal records a transfer of the placement `p`.
RecordMode recordModeOf(const RunOptions &options, const Placement &p, bool cut)
{
    if (cut)
        return RecordMode::Cut;
    if (options.mode == TransferMode::Copy)
        return RecordMode::Copy;
    return p.modeLabel == ResultLabels::rename ? RecordMode::Rename : RecordMode::Move;
}

FileIdentity identityOf(const FileStatus &status)
{
    return {status.size, status.modified, status.device, status.inode, {}};
}

Placement placementOf(Twin twin, const MainState &ms, const RunOptions &options)
{
    const bool here = twin == Twin::CurrentFolder;
    Placement p;
    p.target = here ? joinPath(ms.curdir, ms.newname) : concatenated(ms.destdir, ms.newname);
    p.shownFolder = here ? QString() : ms.destdir;
    p.shown = here ? ms.newname : p.target; // the shown folder and the name, made once
    p.targetFolder = here ? folderWithSeparator(ms.curdir) : ms.destdir;
    p.sourceFolder = here ? p.targetFolder : folderWithSeparator(ms.curdir);
    p.modeLabel = options.mode == TransferMode::Copy ? ResultLabels::copy
                  : here                             ? ResultLabels::rename
                                                     : ResultLabels::move;
    p.sourceLabel = sourceLabel(ms.datesrc, ms.dtshift);
    return p;
}

// What the carrying out of a transfer did.
struct Staging
{
    enum class Step { Staged, Done, Withdrawn };
    Step step = Step::Done;
    Result<void> done = Result<void>::success(); // for Done: the outcome of the operation
    std::optional<StagedTransfer> staged;
    std::optional<FileStatus> before; // for a rename the run journals: the file before it
    qint64 pending = -1;              // and the number of its pending record
};

Staging doneWith(Result<void> done)
{
    Staging result;
    result.done = std::move(done);
    return result;
}

// A file to be read again by its path before it gets its name (back after its flush, or to
// compare the next files with it) waits under a temporary name, by which it can be opened. The
// journal's digest of its ends is read through the open file.
FileActions::StagedAs stagingKind(const TransferContext &c)
{
    const bool readAgain = c.options.verify || c.options.skipIdentical;
    return readAgain ? FileActions::StagedAs::TemporaryFile : FileActions::StagedAs::AnyFile;
}

// How much of each end of a copy the copy keeps for the journal's digest of it: none without a
// journal.
qint64 keptEnd(const TransferContext &c)
{
    return c.options.journal ? digestedEnd : 0;
}

// A file written to its temporary file, or why it could not be; `removeSource` for a move.
Staging stagedAs(Result<FileActions::StagedFile> file, bool removeSource)
{
    if (!file)
        return doneWith(file.failure());
    Staging result;
    result.step = Staging::Step::Staged;
    result.staged = StagedTransfer{};
    result.staged->file = std::move(*file);
    result.staged->removeSource = removeSource;
    return result;
}

// Whether the current file is to be cut: a cut is asked for and the file is a PMP file.
Result<bool> cutsPmp(const TransferContext &c)
{
    if (c.ms.pmpcut != 1)
        return false;
    return isPmpFile(c.fs, c.ms.srcpath);
}

// With skip-identical, the name of a file in the target folder that holds the very bytes the
// transfer would put there (a cut: the JPEG image of the PMP file); none when none does or it
// cannot be told, and the transfer goes ahead. A rename within its own folder makes no second
// copy and is never skipped; the source itself is no match. Of the files of the same length
// only those that begin alike are read whole. A match among the group's files that have no name yet
// counts once the group is in place (it may fail there), and `withdrawn` tells that this took the
// file's naming back.
std::optional<QString> identicalName(TransferContext &c, const Placement &p, bool &withdrawn)
{
    withdrawn = false;
    const bool sameFolder = p.targetFolder == p.sourceFolder;
    if (!c.options.skipIdentical || (sameFolder && c.options.mode == TransferMode::RenameMove))
        return std::nullopt;
    const Result<bool> cut = cutsPmp(c);
    if (!cut)
        return std::nullopt;
    std::optional<QByteArray> image;
    qint64 size = 0;
    if (*cut) {
        Result<QByteArray> bytes = pmpJpegImage(c.fs, c.ms.srcpath);
        if (!bytes)
            return std::nullopt;
        image = std::move(*bytes);
        size = image->size();
    } else {
        const Result<EntryInfo> info = c.fs.entryInfo(c.ms.srcpath);
        if (!info || info->type != EntryInfo::Type::File)
            return std::nullopt;
        size = info->size;
    }
    if (!c.identical.holdsSize(p.targetFolder, size))
        return std::nullopt;
    const Result<QByteArray> head = image ? Result<QByteArray>(IdenticalFiles::headDigest(*image))
                                          : IdenticalFiles::headDigest(c.fs, c.ms.srcpath);
    if (!head)
        return std::nullopt;
    auto sameBytes = [&](const QString &path) {
        return image ? IdenticalFiles::sameBytes(c.fs, path, *image)
                     : IdenticalFiles::sameBytes(c.fs, path, c.ms.srcpath);
    };
    const QString except = sameFolder ? c.ms.curname : QString();
    std::optional<IdenticalFiles::Found> found
        = c.identical.find(p.targetFolder, size, *head, sameBytes, except);
    if (found && found->waiting) {
        if (!c.group.settle()) {
            withdrawn = true;
            return std::nullopt;
        }
        found = c.identical.find(p.targetFolder, size, *head, sameBytes, except);
    }
    if (!found || found->waiting)
        return std::nullopt;
    return found->name;
}

// Writes the JPEG image of the PMP source into the temporary file of `target`. In move mode
// nothing is written for a PMP file that could not go afterwards.
Result<FileActions::StagedFile> stageCut(const TransferContext &c, const QString &target)
{
    if (c.options.feedback.showText1)
        c.options.feedback.showText1(u"start"_s);
    if (c.options.mode == TransferMode::RenameMove) {
        if (Result<void> movable = FileActions::checkMovable(c.fs, c.ms.srcpath); !movable)
            return movable.failure();
    }
    std::optional<FileStatus> status;
    auto image = pmpJpegImage(c.fs, c.ms.srcpath, &status);
    if (!image)
        return image.failure();
    Result<FileActions::StagedFile> file
        = FileActions::stageBytes(c.fs, target, *image, stagingKind(c));
    if (file)
        file->source = status;
    return file;
}

// Stages the copy of `source` at the placement `p`: the source opened, and a copy without a name
// made and named, through their folders held open.
Result<FileActions::StagedFile> stageCopy(TransferContext &c, const QString &source,
                                          const Placement &p)
{
    FolderHandle *from = c.folders.folder(c.ms.curdir);
    FolderHandle *to = c.folders.folder(folderWithoutSeparator(p.targetFolder));
    return FileActions::stageCopy(c.fs, source, p.target, stagingKind(c), keptEnd(c), from, to);
}

// A move: a rename within the volume is done at once, after the group is settled; a move across
// volumes is a copy staged like any other, whose source stays until the group is on the disk.
Staging moveOrStage(TransferContext &c, const Placement &p)
{
    const QString &source = c.ms.srcpath;
    const auto pair = [&] {
        return folderWithSeparator(folderOf(source)) + u'\n'
               + folderWithSeparator(folderOf(p.target));
    };
    // Mostly a run within one volume, which finds no pair: none is made for each file.
    if (c.group.crossVolume.isEmpty() || !c.group.crossVolume.contains(pair())) {
        if (!c.group.staged.isEmpty() && !c.group.settle()) {
            Staging withdrawn;
            withdrawn.step = Staging::Step::Withdrawn;
            return withdrawn;
        }
        // The journal names the rename before it is done, so that a kill right after it leaves
        // no file the undo cannot find; a rename keeps the file's device, inode, length and time.
        std::optional<FileStatus> before;
        qint64 number = -1;
        if (c.options.journal) {
            if (Result<FileStatus> status = statusOf(c, source))
                before = *status;
            FileRecord pending;
            pending.mode = recordModeOf(c.options, p, false);
            pending.outcome = RecordOutcome::Pending;
            pending.source = source;
            pending.target = p.target;
            pending.sourceLabel = p.sourceLabel;
            if (before)
                pending.identity = identityOf(*before);
            number = c.options.journal->add(pending);
        }
        Result<void> renamed
            = renameWithinVolume(c.fs, c.ms, source, p.target, p.targetFolder, c.folders);
        if (renamed || renamed.failure().kind != FailureKind::CrossVolume) {
            Staging done = doneWith(std::move(renamed));
            done.before = before;
            done.pending = number;
            return done;
        }
        c.group.crossVolume.insert(pair());
    }
    // Nothing is copied for a source that could not go afterwards: a second run would only make
    // a second copy.
    if (Result<void> movable = FileActions::checkMovable(c.fs, source); !movable)
        return doneWith(std::move(movable));
    return stagedAs(stageCopy(c, source, p), true);
}

// The copy of the current file made ahead, staged as the copy at the placement `p`: where the copy
// is a plain one, its file lies on the mount of the copy's folder and takes from it what a file
// made there would, and the source is still the file that was copied. None otherwise: the copy
// made ahead is dropped, and the transfer writes its own.
std::optional<Staging> aheadStaging(TransferContext &c, const Placement &p)
{
    if (!c.aheadCopy)
        return std::nullopt;
    AheadCopy copy = std::move(*c.aheadCopy);
    c.aheadCopy.reset();
    if (copy.source != c.ms.srcpath || stagingKind(c) != FileActions::StagedAs::AnyFile
        || !copy.file.source || !c.aheadFits || !c.aheadFits(copy, p.targetFolder))
        return std::nullopt;
    const Result<FileStatus> now = statusOf(c, copy.source);
    if (!now || !copy.file.source->sameFileUnchanged(*now))
        return std::nullopt;
    copy.file.target = p.target;
    if (FolderHandle *to = c.folders.folder(folderWithoutSeparator(p.targetFolder)))
        copy.file.unnamed->nameIn(*to);
    ++c.aheadUsed;
    Staging staging = stagedAs(std::move(copy.file), false);
    staging.staged->ends = std::move(copy.ends);
    return staging;
}

Staging stageOrMoveOnce(TransferContext &c, const Placement &p)
{
    const Result<bool> cut = cutsPmp(c);
    if (!cut)
        return doneWith(cut.failure());
    const bool move = c.options.mode == TransferMode::RenameMove;
    if (move && !*cut)
        return moveOrStage(c, p);
    if (!move && !*cut) {
        if (std::optional<Staging> ahead = aheadStaging(c, p))
            return std::move(*ahead);
    }
    Staging staging = stagedAs(*cut ? stageCut(c, p.target) : stageCopy(c, c.ms.srcpath, p), move);
    if (staging.staged)
        staging.staged->cut = *cut;
    return staging;
}

// Carries out the transfer: a copy or a cut is written to its temporary file and staged, a move
// is done or staged by moveOrStage. The copies made ahead take space on the target volume before
// their turn: a file that finds the volume full is tried once more without them, so that it
// fails only where it would have failed had nothing been copied ahead.
Staging stageOrMove(TransferContext &c, const Placement &p)
{
    Staging staging = stageOrMoveOnce(c, p);
    if (staging.step == Staging::Step::Done && !staging.done
        && staging.done.failure().kind == FailureKind::NoSpace && c.dropAheadCopies
        && c.dropAheadCopies())
        staging = stageOrMoveOnce(c, p);
    return staging;
}

// The record of the current file, which reached `p`, or did not.
FileRecord recordOf(const TransferContext &c, const Placement &p, RecordOutcome outcome,
                    const QString &label)
{
    FileRecord record;
    record.mode = recordModeOf(c.options, p, false);
    record.outcome = outcome;
    record.source = c.ms.srcpath;
    record.target = p.target;
    record.shown = p.shown;
    record.label = label;
    record.sourceLabel = p.sourceLabel;
    return record;
}

// Asks in a box of the kind `kind` whether the run goes on after the file was skipped:
// `xferstat` 1 for OK, 2 for Cancel.
void askToGoOn(TransferContext &c, RepeatedBox kind, const QString &text)
{
    const MessageAnswer answer = c.dialogs.repeated(kind, text, RunMessages::ngTitle).answer;
    c.ms.xferstat = answer == MessageAnswer::Ok ? XferStat::skipped : XferStat::stop;
}

// The clash: its line, its "NG!" box, and nothing done.
TransferOutcome clash(TransferContext &c, const Placement &p)
{
    emitRecord(recordOf(c, p, RecordOutcome::Clash, ResultLabels::clash),
               c.ms.showdetail == ShowDetail::on, c.results, c.options.journal);
    askToGoOn(c, RepeatedBox::Clash, c.ms.srcpath + RunMessages::clash + c.ms.newname);
    return TransferOutcome::Clash;
}

// A file left where it is because its bytes are in the target folder as `name` already: its
// line, naming that file, and one yield. Nothing is written, removed or stamped.
TransferOutcome identical(TransferContext &c, const Placement &p, const QString &name)
{
    FileRecord record = recordOf(c, p, RecordOutcome::Identical, ResultLabels::identical);
    record.target = p.targetFolder + name;
    record.shown = p.shownFolder + name;
    emitRecord(record, c.ms.showdetail == ShowDetail::on, c.results, c.options.journal);
    c.system.yield();
    return TransferOutcome::Identical;
}

// A staged file joins the group with what it needs to get its name later. The index counts it
// as in place already, as the files after it would find it.
TransferOutcome joinGroup(TransferContext &c, const Placement &p, StagedTransfer staged)
{
    staged.source = c.ms.srcpath;
    staged.shown = p.shown;
    staged.newname = c.ms.newname;
    staged.modeLabel = p.modeLabel;
    staged.sourceLabel = p.sourceLabel;
    staged.sourceFolder = p.sourceFolder;
    staged.targetFolder = p.targetFolder;
    staged.mode = recordModeOf(c.options, p, staged.cut);
    // The bytes the copy kept as it wrote them (a copy made ahead: their digest already), or read
    // back while they are still in the cache: the undo deletes or moves back only a file that
    // still holds them.
    if (c.options.journal && staged.ends.isEmpty()) {
        if (!staged.file.ends.isEmpty()) {
            staged.ends = endsDigest(std::exchange(staged.file.ends, {}));
        } else {
            const Result<QByteArray> ends
                = staged.file.unnamed
                      ? endsDigest(*staged.file.unnamed, staged.file.temp, staged.file.size)
                      : endsDigest(c.fs, staged.file.temp, staged.file.size);
            if (ends)
                staged.ends = *ends;
        }
    }
    if (c.options.setTime)
        staged.stamp = dateRecord(c.ms);
    if (staged.removeSource) {
        c.names.removed(p.sourceFolder, c.ms.curname);
        c.identical.removed(p.sourceFolder, c.ms.curname);
    }
    c.names.added(p.targetFolder, c.ms.newname);
    c.identical.added(p.targetFolder, c.ms.newname, staged.file.size, staged.file.temp);
    c.group.bytes += staged.file.size;
    c.group.staged.append(std::move(staged));
    c.system.yield();
    return TransferOutcome::Staged;
}

// A rename that failed: a name taken after the clash test is a clash like any other, unless a
// number can still be chosen for it; any other failure is shown, and a volume that went away
// stops the run with one box, since the files after it would only fail the same way.
TransferOutcome renameFailed(TransferContext &c, const Placement &p, const Failure &failure)
{
    if (failure.kind == FailureKind::Exists && c.group.numbersAgain) {
        // The name is another program's file now: the journal's pending line is not this file.
        if (c.options.journal)
            c.options.journal->add(recordOf(c, p, RecordOutcome::Failed, ResultLabels::failed));
        return TransferOutcome::TakenMeanwhile;
    }
    if (failure.kind == FailureKind::Exists)
        return clash(c, p);
    FileRecord record = recordOf(c, p, RecordOutcome::Failed, ResultLabels::failed);
    record.reason = failure.reason;
    emitRecord(record, c.ms.showdetail == ShowDetail::on, c.results, c.options.journal);
    if (isVolumeGone(failure)) {
        c.dialogs.message(volumeGoneMessage(c.ms.srcpath, failure), RunMessages::ngTitle,
                          MessageButtons::Ok);
        c.ms.xferstat = XferStat::stop;
    } else {
        askToGoOn(c, RepeatedBox::Failure, failureMessage(c.ms.srcpath, failure));
    }
    return TransferOutcome::Failed;
}

// A rename done at once: its line, one yield, and its time stamps. The journal's pending line
// holds the rename already; the short line that says it was done goes with the next line, and
// after a rewrite of its time stamps a whole record with the times it had and has now.
TransferOutcome renamed(TransferContext &c, const Placement &p,
                        const std::optional<FileStatus> &before, qint64 pending)
{
    FileRecord record = recordOf(c, p, RecordOutcome::Done, p.modeLabel);
    if (before)
        record.identity = identityOf(*before);
    if (c.ms.showdetail == ShowDetail::on)
        c.results.add(record.line());
    c.system.yield();
    if (c.options.setTime) {
        const TimeStampStatus status = setTimeStamps(c.fs, p.target, dateRecord(c.ms));
        if (status != TimeStampStatus::ok && c.options.feedback.timeStampFailed)
            c.options.feedback.timeStampFailed(p.target, statusText(status));
        if (c.options.journal) {
            if (before)
                record.originalTimes = std::pair{before->accessed, before->modified};
            if (Result<FileStatus> after = c.fs.status(p.target))
                record.identity = identityOf(*after);
        }
    }
    if (c.options.journal) {
        if (c.options.setTime)
            c.options.journal->add(record, true);
        else
            c.options.journal->done(pending);
    }
    return TransferOutcome::Transferred;
}

TransferOutcome transfer(Twin twin, TransferContext &c)
{
    MainState &ms = c.ms;
    if (ms.newname.isEmpty())
        return TransferOutcome::NothingToDo;
    const Placement p = placementOf(twin, ms, c.options);
    // Whatever the transfer shows comes after the group's files are in place.
    auto settled = [&c] {
        return c.group.staged.isEmpty() || c.group.settle();
    };

    bool withdrawn = false;
    if (const std::optional<QString> same = identicalName(c, p, withdrawn))
        return settled() ? identical(c, p, *same) : TransferOutcome::Withdrawn;
    if (withdrawn)
        return TransferOutcome::Withdrawn;

    const std::optional<bool> held = c.names.holdsFile(p.targetFolder, ms.newname);
    if (held ? *held : hasClash(c.fs, p.target, ms.newname))
        return settled() ? clash(c, p) : TransferOutcome::Withdrawn;

    Staging staging = stageOrMove(c, p);
    if (staging.step == Staging::Step::Withdrawn)
        return TransferOutcome::Withdrawn;
    if (staging.step == Staging::Step::Staged)
        return joinGroup(c, p, std::move(*staging.staged));

    const Result<void> &done = staging.done;
    if (!done && !settled())
        return TransferOutcome::Withdrawn;
    if (!done) {
        // What a failing transfer left is read again from the disk.
        c.names.forget(p.targetFolder);
        c.names.forget(p.sourceFolder);
        return renameFailed(c, p, done.failure());
    }
    if (c.options.mode == TransferMode::RenameMove) {
        c.names.removed(p.sourceFolder, ms.curname);
        c.identical.removed(p.sourceFolder, ms.curname);
    }
    c.names.added(p.targetFolder, ms.newname);
    c.identical.added(p.targetFolder, ms.newname, -1);
    return renamed(c, p, staging.before, staging.pending);
}

} // namespace

QString sourceLabel(qint16 datesrc, const QString &dtshift)
{
    // A shifted date says so behind its source: "Exif+01:00".
    if (!dtshift.isEmpty())
        return sourceLabel(datesrc) + dtshift;
    switch (datesrc) {
    case DateSrc::exif:
        return u"Exif"_s;
    case DateSrc::timeStamp:
        return u"Time"_s;
    case DateSrc::pmpHeader:
        return u"pmp"_s;
    case DateSrc::dateText:
        return u"jpg"_s;
    case DateSrc::movie:
        return u"Movie"_s;
    default:
        return {};
    }
}

TransferOutcome FCOPY(TransferContext &context)
{
    return transfer(Twin::CurrentFolder, context);
}

TransferOutcome FCOPY2(TransferContext &context)
{
    return transfer(Twin::DestinationFolder, context);
}

FileRecord stagedRecord(const StagedTransfer &staged, RecordOutcome outcome, const QString &label)
{
    FileRecord record;
    record.mode = staged.mode;
    record.outcome = outcome;
    record.source = staged.source;
    record.target = staged.file.target;
    record.shown = staged.shown;
    record.label = label.isEmpty() ? staged.modeLabel : label;
    record.sourceLabel = staged.sourceLabel;
    record.written = true;
    record.sourceRemoved = staged.removeSource;
    record.identity.size = staged.file.size;
    record.identity.ends = staged.ends;
    return record;
}

void finishStaged(const StagedTransfer &staged, bool detail, const RunOptions &options,
                  ResultList &results, FileSystem &fs)
{
    FileRecord record = stagedRecord(staged, RecordOutcome::Done);
    if (detail)
        results.add(record.line());
    const QString &target = staged.file.target;
    if (staged.stamp) {
        const TimeStampStatus status = setTimeStamps(fs, target, *staged.stamp);
        if (status != TimeStampStatus::ok && options.feedback.timeStampFailed)
            options.feedback.timeStampFailed(target, statusText(status));
    }
    // A file moved back across volumes takes these again: the volume it went to may have kept
    // coarser ones, or the run rewrote them.
    if (staged.file.source && (staged.stamp || staged.removeSource))
        record.originalTimes
            = std::pair{staged.file.source->accessed, staged.file.source->modified};
    if (options.journal) {
        // The time the file has under its name: a volume may keep it coarser than the source's.
        if (Result<FileStatus> status = staged.named ? *staged.named : fs.status(target)) {
            record.identity.modified = status->modified;
            record.identity.device = status->device;
            record.identity.inode = status->inode;
        }
        // Written with the next line: its pending line holds the file already, so that a kill
        // before the write leaves nothing the undo cannot find, and a group costs one write.
        options.journal->add(record, true);
    }
}

} // namespace pilo
