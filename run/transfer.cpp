#include "transfer.h"

#include "dialogs.h"
#include "fileactions.h"
#include "filesystem.h"
#include "foldernames.h"
#include "heldfolders.h"
#include "mainstate.h"
#include "platformterms.h"
#include "pmpreader.h"
#include "resultlist.h"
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

// The first bytes of every PMP file.
constexpr char pmpSignature[] = "\x10\x12\x00\x09";
constexpr qint64 pmpSignatureSize = 4;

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
    auto head = file.value()->read(pmpSignatureSize);
    if (!head)
        return head.failure();
    return *head == QByteArray(pmpSignature, pmpSignatureSize);
}

// The source folder (`curdir`) and `targetFolder` as held by `folders`; none when either cannot
// be held, for the caller to go by whole paths.
std::optional<std::pair<FolderHandle *, FolderHandle *>>
heldPair(const MainState &ms, const QString &targetFolder, HeldFolders *folders)
{
    if (!folders)
        return std::nullopt;
    FolderHandle *from = folders->folder(ms.curdir);
    FolderHandle *to = from ? folders->folder(folderWithoutSeparator(targetFolder)) : nullptr;
    if (!to)
        return std::nullopt;
    return std::pair{from, to};
}

// Carries out the copy, rename/move or cut of `source` to `target`, the new name in
// `targetFolder`.
Result<void> carryOut(FileSystem &fs, const MainState &ms, const RunOptions &options,
                      const QString &source, const QString &target, const QString &targetFolder,
                      HeldFolders *folders)
{
    bool cut = false;
    if (ms.pmpcut == 1) {
        Result<bool> pmp = isPmpFile(fs, source);
        if (!pmp)
            return pmp.failure();
        cut = *pmp;
    }
    if (cut) {
        if (options.feedback.showText1)
            options.feedback.showText1(u"start"_s);
        const bool move = options.mode == TransferMode::RenameMove;
        if (move) {
            if (Result<void> movable = FileActions::checkMovable(fs, source); !movable)
                return movable;
        }
        std::optional<FileStatus> status;
        auto image = pmpJpegImage(fs, source, &status);
        if (!image)
            return image.failure();
        if (Result<void> written = FileActions::writeNoReplace(fs, target, *image); !written)
            return written;
        if (!move)
            return Result<void>::success();
        // The JPEG is complete and on the disk; once its name is too, the PMP file may go.
        if (Result<void> named = fs.flushPath(folderOf(target)); !named)
            return named;
        bool intact = false;
        Result<void> removed = FileActions::removeCopiedSource(fs, source, status, intact);
        if (!removed && intact)
            (void)fs.removeFile(target);
        return removed;
    }
    if (options.mode == TransferMode::Copy)
        return FileActions::copyNoReplace(fs, source, target);
    if (const auto held = heldPair(ms, targetFolder, folders))
        return FileActions::moveNoReplace(fs, *held->first, ms.curname, *held->second, ms.newname);
    return FileActions::moveNoReplace(fs, source, target);
}

// Renames `source` to `target` (the new name in `targetFolder`), through the held folders where
// they can be held.
Result<void> renameWithinVolume(FileSystem &fs, const MainState &ms, const QString &source,
                                const QString &target, const QString &targetFolder,
                                HeldFolders *folders)
{
    if (const auto held = heldPair(ms, targetFolder, folders))
        return FileActions::renameNoReplace(fs, *held->first, ms.curname, *held->second,
                                            ms.newname);
    return FileActions::renameNoReplace(fs, source, target);
}

// What the group-aware part of a transfer did.
struct Staging
{
    enum class Step { Staged, Done, Withdrawn };
    Step step = Step::Done;
    Result<void> done = Result<void>::success(); // for Done: the outcome of the operation
    std::optional<StagedTransfer> staged;
};

// Carries out the transfer into `group`: a copy or a cut is written to its temporary file and
// staged, a move across volumes too (its source stays until the group is on the disk); a rename
// within the volume is done at once, after the group is settled.
Staging carryOutGrouped(FileSystem &fs, const MainState &ms, const RunOptions &options,
                        TransferGroup &group, const QString &target, const QString &targetFolder,
                        HeldFolders *folders)
{
    Staging result;
    const QString &source = ms.srcpath;
    bool cut = false;
    if (ms.pmpcut == 1) {
        Result<bool> pmp = isPmpFile(fs, source);
        if (!pmp) {
            result.done = pmp.failure();
            return result;
        }
        cut = *pmp;
    }
    const bool move = options.mode == TransferMode::RenameMove;
    Result<FileActions::StagedFile> file = Failure{};
    std::optional<FileStatus> cutStatus;
    if (cut) {
        if (options.feedback.showText1)
            options.feedback.showText1(u"start"_s);
        // Nothing is written for a PMP file that could not go afterwards.
        if (move) {
            if (Result<void> movable = FileActions::checkMovable(fs, source); !movable) {
                result.done = movable;
                return result;
            }
        }
        auto image = pmpJpegImage(fs, source, &cutStatus);
        file = image ? FileActions::stageBytes(fs, target, *image) : image.failure();
        if (file)
            file->source = cutStatus;
    } else if (!move) {
        file = FileActions::stageCopy(fs, source, target);
    } else {
        const QString pair = folderOf(source) + u'\n' + folderOf(target);
        if (!group.crossVolume.contains(pair)) {
            if (!group.staged.isEmpty() && !group.settle()) {
                result.step = Staging::Step::Withdrawn;
                return result;
            }
            result.done = renameWithinVolume(fs, ms, source, target, targetFolder, folders);
            if (result.done || result.done.failure().kind != FailureKind::CrossVolume)
                return result;
            group.crossVolume.insert(pair);
        }
        // Nothing is copied for a source that could not go afterwards: a second run would
        // only make a second copy.
        if (Result<void> movable = FileActions::checkMovable(fs, source); !movable) {
            result.done = movable;
            return result;
        }
        file = FileActions::stageCopy(fs, source, target);
    }
    if (!file) {
        result.done = file.failure();
        return result;
    }
    result.step = Staging::Step::Staged;
    StagedTransfer staged;
    staged.file = *file;
    staged.removeSource = move;
    result.staged = std::move(staged);
    return result;
}

TransferOutcome transfer(Twin twin, MainState &ms, const RunOptions &options, ResultList &results,
                         FileSystem &fs, Dialogs &dialogs, System &system, FolderNames *names,
                         TransferGroup *group, HeldFolders *folders)
{
    const QString label = sourceLabel(ms.datesrc);
    if (ms.newname.isEmpty())
        return TransferOutcome::NothingToDo;

    const bool here = twin == Twin::CurrentFolder;
    const QString target = here ? joinPath(ms.curdir, ms.newname) : ms.destdir + ms.newname;
    const QString shown = here ? ms.newname : ms.destdir + ms.newname;
    const bool detail = ms.showdetail == -1;
    const QString &mode = options.mode == TransferMode::Copy ? ResultLabels::copy
                          : here                             ? ResultLabels::rename
                                                             : ResultLabels::move;
    // Whatever the transfer shows comes after the group's files are in place.
    auto settled = [&] {
        return !group || group->staged.isEmpty() || group->settle();
    };
    auto stopOrSkip = [&](const QString &text) {
        const MessageAnswer answer
            = dialogs.message(text, RunMessages::ngTitle, MessageButtons::OkCancel);
        ms.xferstat = answer == MessageAnswer::Ok ? 1 : 2;
    };
    auto clash = [&] {
        if (detail)
            results.add(ResultList::transferLine(ResultLabels::clash, ms.srcpath, shown, label));
        stopOrSkip(ms.srcpath + RunMessages::clash + ms.newname);
        return TransferOutcome::Clash;
    };

    const QString targetFolder = here ? folderWithSeparator(ms.curdir) : ms.destdir;
    const std::optional<bool> held
        = names ? names->holdsFile(targetFolder, ms.newname) : std::nullopt;
    if (held ? *held : hasClash(fs, target, ms.newname))
        return settled() ? clash() : TransferOutcome::Withdrawn;

    const QString sourceFolder = folderWithSeparator(ms.curdir);
    Staging staging;
    if (group)
        staging = carryOutGrouped(fs, ms, options, *group, target, targetFolder, folders);
    else
        staging.done = carryOut(fs, ms, options, ms.srcpath, target, targetFolder, folders);
    switch (staging.step) {
    case Staging::Step::Withdrawn:
        return TransferOutcome::Withdrawn;
    case Staging::Step::Staged: {
        StagedTransfer &staged = *staging.staged;
        staged.source = ms.srcpath;
        staged.shown = shown;
        staged.newname = ms.newname;
        staged.modeLabel = mode;
        staged.sourceLabel = label;
        staged.sourceFolder = sourceFolder;
        staged.targetFolder = targetFolder;
        if (options.setTime)
            staged.stamp = dateRecord(ms);
        // Named as if it were in place already, as the files after it would find it.
        if (names) {
            if (staged.removeSource)
                names->removed(sourceFolder, ms.curname);
            names->added(targetFolder, ms.newname);
        }
        group->bytes += staged.file.size;
        group->staged.append(std::move(staged));
        system.yield();
        return TransferOutcome::Staged;
    }
    case Staging::Step::Done:
        break;
    }

    const Result<void> &done = staging.done;
    if (!done && !settled())
        return TransferOutcome::Withdrawn;
    if (names) {
        if (done) {
            if (options.mode == TransferMode::RenameMove)
                names->removed(sourceFolder, ms.curname);
            names->added(targetFolder, ms.newname);
        } else {
            // What a failing transfer left is read again from the disk.
            names->forget(targetFolder);
            names->forget(sourceFolder);
        }
    }
    if (!done) {
        // A name taken after the test above is a clash like any other, unless a number can
        // still be chosen for it.
        if (done.failure().kind == FailureKind::Exists)
            return group && group->numbersAgain ? TransferOutcome::TakenMeanwhile : clash();
        if (detail)
            results.add(ResultList::transferLine(ResultLabels::failed, ms.srcpath, shown, label));
        if (isVolumeGone(done.failure())) {
            // The files after it would only fail the same way: one box, and the run stops.
            dialogs.message(volumeGoneMessage(ms.srcpath, done.failure()), RunMessages::ngTitle,
                            MessageButtons::Ok);
            ms.xferstat = 2;
        } else {
            stopOrSkip(failureMessage(ms.srcpath, done.failure()));
        }
        return TransferOutcome::Failed;
    }

    if (detail)
        results.add(ResultList::transferLine(mode, ms.srcpath, shown, label));
    system.yield();
    if (options.setTime) {
        const QString status = timehen(fs, ms, target);
        if (status != u"ok" && options.feedback.timeStampFailed)
            options.feedback.timeStampFailed(target, status);
    }
    return TransferOutcome::Transferred;
}

} // namespace

QString sourceLabel(qint16 datesrc)
{
    switch (datesrc) {
    case 1:
        return u"Exif"_s;
    case 3:
        return u"Time"_s;
    case 4:
        return u"pmp"_s;
    case 5:
        return u"jpg"_s;
    case DateSrc::movie:
        return u"Movie"_s;
    default:
        return {};
    }
}

TransferOutcome FCOPY(MainState &ms, const RunOptions &options, ResultList &results, FileSystem &fs,
                      Dialogs &dialogs, System &system, FolderNames *names, TransferGroup *group,
                      HeldFolders *folders)
{
    return transfer(Twin::CurrentFolder, ms, options, results, fs, dialogs, system, names, group,
                    folders);
}

TransferOutcome FCOPY2(MainState &ms, const RunOptions &options, ResultList &results,
                       FileSystem &fs, Dialogs &dialogs, System &system, FolderNames *names,
                       TransferGroup *group, HeldFolders *folders)
{
    return transfer(Twin::DestinationFolder, ms, options, results, fs, dialogs, system, names,
                    group, folders);
}

void finishStaged(const StagedTransfer &staged, bool detail, const RunOptions &options,
                  ResultList &results, FileSystem &fs)
{
    if (detail) {
        results.add(ResultList::transferLine(staged.modeLabel, staged.source, staged.shown,
                                             staged.sourceLabel));
    }
    if (staged.stamp) {
        const QString &target = staged.file.target;
        const QString status = filetimeset(fs, target, *staged.stamp);
        if (status != u"ok" && options.feedback.timeStampFailed)
            options.feedback.timeStampFailed(target, status);
    }
}

} // namespace pilo
