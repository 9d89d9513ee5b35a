#include "transfergroups.h"

#include "dialogs.h"
#include "failuretext.h"
#include "fileactions.h"
#include "filerecord.h"
#include "mainstate.h"
#include "nameformat.h"
#include "platformterms.h"
#include "pmpreader.h"
#include "resultlist.h"
#include "runjournal.h"
#include "runlog.h"
#include "runmessages.h"
#include "systemreason.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

// How often one file is numbered again because another program took its name in between; a
// folder that others fill faster than the run can name stops it there with a clash.
constexpr int numberingAttempts = 100;

// The copies made ahead: at most this many held ahead of the run, beside its group and a margin
// of open files for everything else, and none where fewer than the least are to be had; at most a
// quarter of a group's bytes held, and none made where the volume would keep less than a whole
// group's bytes free beside them. Only small files are copied ahead: a larger file's copy is
// mostly its bytes, which threads writing side by side put on the volume no sooner (2 MiB camera
// files copied ahead took a fifth longer than copied by the run). Copies that wait for files that
// never reach their transfer (a file without a date, a name refused) are dropped past a few; so are
// all of them, and no more are made, after many in a row that did not fit their target folder.
constexpr qint64 mostAheadFiles = 2048;
constexpr qint64 largestAheadFile = 256 * 1024;
constexpr qint64 leastAheadFiles = 16;
constexpr qint64 aheadFileMargin = 64;
constexpr qsizetype mostWaitingCopies = 64;
constexpr int mostMisfits = 64;

// The volumes one step of a group has flushed: the target folders of a group (a month each) mostly
// lie on one volume, which one flush puts on the disk whole.
class VolumesFlushed
{
public:
    // Whether the volume of `folder` is flushed: by this call, or by an earlier one for another
    // folder on the same device. The device is that of the folder itself, a link to it followed
    // (the link may lie on another volume).
    bool flush(FileSystem &fs, const QString &folder)
    {
        const Result<FileStatus> status = fs.status(folder + u"/."_s);
        if (status && m_devices.contains(status->device))
            return true;
        if (!fs.flushVolume(folder))
            return false;
        if (status)
            m_devices.insert(status->device);
        return true;
    }

    // The devices flushed whole.
    const QSet<quint64> &devices() const { return m_devices; }

private:
    QSet<quint64> m_devices;
};

} // namespace

TransferGroups::TransferGroups(MainState &ms, const RunOptions &options, ResultList &results,
                               RunPlatform platform)
    : m_ms(ms)
    , m_options(options)
    , m_results(results)
    , m_platform(platform)
    , m_context{ms,      options, results, platform.files, platform.dialogs, platform.system,
                m_names, m_held,  m_group, m_identical}
    , m_limit(std::max(1, options.flushGroup.files))
    , m_numbered(holdsNumberToken(options.naming.format))
{
    m_group.settle = [this] {
        return settle();
    };
    m_context.aheadFits = [this](const AheadCopy &copy, const QString &targetFolder) {
        return aheadFits(copy, targetFolder);
    };
    m_context.dropAheadCopies = [this] {
        return dropCopies();
    };
}

bool TransferGroups::dropCopies()
{
    const bool waiting = !m_aheadCopies.isEmpty();
    m_aheadCopies.clear();
    m_noMoreCopies = true;
    const bool held = m_dropCopies && m_dropCopies();
    return held || waiting;
}

std::optional<DateReadAhead::CopyAhead> TransferGroups::copyAhead()
{
    const qint64 room = m_platform.files.unnamedFilesAllowed()
                        - std::max(1, m_options.flushGroup.files) - aheadFileMargin;
    if (!m_options.copyAhead || m_options.mode != TransferMode::Copy || m_options.verify
        || m_options.skipIdentical || room < leastAheadFiles || m_noMoreCopies)
        return std::nullopt;
    DateReadAhead::CopyAhead plan;
    if (!m_copyFolder.isEmpty())
        plan.folder = folderPath(m_copyFolder);
    if (m_options.journal) {
        plan.keptEnd = digestedEnd;
        plan.digest = [](QByteArrayView ends) {
            return endsDigest(ends);
        };
    }
    plan.files = qsizetype(std::min(room, mostAheadFiles));
    plan.bytes = m_options.flushGroup.bytes / 4;
    plan.largest = std::min(plan.bytes, largestAheadFile);
    plan.reserve = m_options.flushGroup.bytes;
    return plan;
}

void TransferGroups::knowCopy(const QString &path, DateReadAhead::Copy copy)
{
    if (m_aheadCopies.size() >= mostWaitingCopies)
        m_aheadCopies.clear();
    m_aheadCopies.insert(path, AheadCopy{path, folderPath(m_copyFolder), std::move(copy.file),
                                         std::move(copy.ends)});
}

// Whether the copy made ahead fits the target folder; many in a row that do not stop the copies
// ahead, which would only be made to be dropped.
bool TransferGroups::aheadFits(const AheadCopy &copy, const QString &targetFolder)
{
    auto known = m_fits.constFind(targetFolder);
    if (known == m_fits.cend())
        known = m_fits.insert(
            targetFolder, m_platform.files.makesFilesAlike(copy.folder, folderPath(targetFolder)));
    m_misfits = *known ? 0 : m_misfits + 1;
    if (m_misfits >= mostMisfits) {
        qCDebug(lcRun) << "no more copies ahead: they do not fit" << targetFolder;
        (void)dropCopies();
    }
    return *known;
}

TransferOutcome TransferGroups::transfer(bool intoFolder)
{
    m_group.numbersAgain
        = m_numbered && !m_current.keepsNumber && m_current.numberedAgain < numberingAttempts;
    // A new group's lists are made at its full size at once: grown a file at a time, a group of
    // thousands would hold each twice over while it is moved.
    if (m_group.staged.isEmpty() && m_group.staged.capacity() < m_limit) {
        m_group.staged.reserve(m_limit);
        m_pending.reserve(m_limit);
    }
    if (m_copyFolder.isEmpty())
        m_copyFolder = intoFolder ? m_ms.destdir : folderWithSeparator(m_ms.curdir);
    if (!m_aheadCopies.isEmpty()) {
        if (auto copy = m_aheadCopies.find(m_ms.srcpath); copy != m_aheadCopies.end()) {
            m_context.aheadCopy = std::move(*copy);
            m_aheadCopies.erase(copy);
        }
    }
    const TransferOutcome outcome = intoFolder ? FCOPY2(m_context) : FCOPY(m_context);
    m_context.aheadCopy.reset(); // one not taken is dropped
    switch (outcome) {
    case TransferOutcome::Transferred:
        ++m_counts.transferred;
        break;
    case TransferOutcome::Failed:
        ++m_counts.failed;
        break;
    case TransferOutcome::NothingToDo:
    case TransferOutcome::Clash:
        ++m_counts.skipped;
        break;
    case TransferOutcome::Identical:
        ++m_counts.identical;
        break;
    case TransferOutcome::Staged:
        m_pending.append(m_current);
        if (m_group.staged.size() >= m_limit || m_group.bytes >= m_options.flushGroup.bytes)
            commit(nullptr);
        else
            startEarlyFlush();
        return outcome;
    case TransferOutcome::Withdrawn:
        return outcome;
    case TransferOutcome::TakenMeanwhile:
        numberAgain(m_current);
        return outcome;
    }
    m_stopped = m_stopped || m_ms.xferstat == XferStat::stop;
    return outcome;
}

// At each quarter of a group's bytes, the volume of the file staged last starts writing to its
// device in the background while the group fills, so that the group's own flush has less left to
// wait for. Small files the run writes itself are not worth it: a background flush of a few
// hundred of them costs more than the group's flush saves. Small files copied ahead are written
// by the threads that read ahead, and their volume writes them out meanwhile at each quarter of
// the group's files too (a copy of 10,000 files took a tenth less time so).
void TransferGroups::startEarlyFlush()
{
    constexpr int parts = 4;
    const qint64 bytes = m_group.bytes;
    const qint64 quarter = std::max<qint64>(1, m_options.flushGroup.bytes / parts);
    const qsizetype quarterFiles = std::max(1, m_options.flushGroup.files / parts);
    if ((bytes - m_group.staged.last().file.size) / quarter != bytes / quarter
        || (m_context.aheadUsed > 0 && m_group.staged.size() % quarterFiles == 0))
        m_platform.files.startFlushVolume(folderPath(m_group.staged.last().targetFolder));
}

bool TransferGroups::settle()
{
    if (m_group.staged.isEmpty())
        return !m_stopped;
    return commit(&m_current);
}

std::optional<RunEntry> TransferGroups::takeAgain()
{
    if (m_again.isEmpty())
        return std::nullopt;
    return m_again.takeFirst();
}

void TransferGroups::failed(FileRecord record, const Failure &failure)
{
    ++m_counts.failed;
    reportFailure(std::move(record), m_ms.srcpath, failure);
}

void TransferGroups::skipped(bool stop)
{
    ++m_counts.skipped;
    m_stopped = stop;
}

// Puts the group in place: flushes its data, gives the files their names in order, flushes those
// names, removes the sources of moves (each file then gets its line and time stamps), and takes
// back and names again what was named as if a failed file had gone through (after them
// `current`, which was named last), unless a box stopped the run. False when anything failed.
bool TransferGroups::commit(const RunEntry *current)
{
    Commit c;
    c.group = std::exchange(m_group.staged, {});
    c.entries = std::exchange(m_pending, {});
    m_group.bytes = 0;
    if (c.group.isEmpty())
        return !m_stopped;
    qCDebug(lcRun) << "putting the staged files in place:" << c.group.size();

    journalPending(c.group);
    QSet<quint64> volumes;
    QList<std::optional<Failure>> failures = flushData(c.group, volumes);
    if (m_options.verify)
        verifyData(c.group, failures);
    flushJournal(volumes);
    nameFiles(c, failures);
    for (qsizetype i = 0; i < c.named; ++i) {
        if (!c.group[i].removeSource)
            m_unflushedFolders.insert(c.group[i].targetFolder);
        m_identical.named(c.group[i].targetFolder, nameOf(c.group[i].file.target));
    }
    dropTemporaries(c);
    c.again = c.group.size();
    c.clean = !c.fault;
    if (!removeSources(c, flushNames(c.group, c.named)))
        return false;
    m_lastNamed.clear();
    for (qsizetype i = 0; i < std::min(c.named, c.again); ++i)
        m_lastNamed.append(c.group[i].file.target);
    if (!resolveUnnamed(c))
        return false;
    requeue(c, current);
    return c.clean;
}

// The journal names the group's files, on the disk, before any of them gets its name: an undo
// after a kill finds each one that may have got it. Their lines are written before the group's
// data is flushed (in one write, or in writes of 256 KiB for a large group), so that a flush of
// the journal's volume takes them along.
void TransferGroups::journalPending(const QList<StagedTransfer> &group)
{
    RunJournal *journal = m_options.journal;
    if (!journal)
        return;
    for (const StagedTransfer &t : group)
        journal->add(stagedRecord(t, RecordOutcome::Pending), true);
    journal->writeAnyHeld();
}

// The journal's lines on the disk before the group's names: by the flush of the group's volumes
// where the journal lies on one of them, else by a flush of its own.
void TransferGroups::flushJournal(const QSet<quint64> &volumes)
{
    RunJournal *journal = m_options.journal;
    if (!journal)
        return;
    const std::optional<quint64> device = journal->device();
    if (device && volumes.contains(*device) && !journal->failure())
        journal->flushedWithVolume();
    else
        journal->flush();
}

void TransferGroups::flushNewNames()
{
    if (m_context.aheadUsed > 0)
        qCInfo(lcRun) << "copies made ahead of their turn taken by their transfers:"
                      << m_context.aheadUsed;
    QStringList folders(m_unflushedFolders.begin(), m_unflushedFolders.end());
    m_unflushedFolders.clear();
    folders.sort();
    for (const QString &folder : folders) {
        const Result<void> flushed = m_platform.files.flushPath(folderPath(folder));
        if (flushed)
            continue;
        qCWarning(lcRun) << "the names in" << folder << "could not be flushed";
        m_platform.dialogs.message(RunMessages::namesNotFlushed + u'\n' + folderPath(folder)
                                       + QStringLiteral(u": ") + failureReason(flushed.failure()),
                                   RunMessages::ngTitle, MessageButtons::Ok);
    }
}

// The staged files' bytes on the disk: one flush of each target volume, or where that cannot be
// done, of each file. The failure of each file that could not be flushed; the devices flushed
// whole go into `flushedVolumes`.
QList<std::optional<Failure>> TransferGroups::flushData(const QList<StagedTransfer> &group,
                                                        QSet<quint64> &flushedVolumes)
{
    FileSystem &fs = m_platform.files;
    QList<std::optional<Failure>> failures(group.size());
    QSet<QString> flushed, fileByFile;
    VolumesFlushed volumes;
    for (qsizetype i = 0; i < group.size(); ++i) {
        const StagedTransfer &t = group[i];
        if (!flushed.contains(t.targetFolder) && !fileByFile.contains(t.targetFolder)) {
            if (volumes.flush(fs, folderPath(t.targetFolder)))
                flushed.insert(t.targetFolder);
            else
                fileByFile.insert(t.targetFolder);
        }
        if (!fileByFile.contains(t.targetFolder))
            continue;
        if (Result<void> done = FileActions::flushStaged(fs, t.file); !done) {
            Failure failure = done.failure();
            failure.path = t.file.target;
            failures[i] = failure;
        }
    }
    flushedVolumes = volumes.devices();
    return failures;
}

// Reads the flushed files of the group back from the disk and compares each with its source (a
// cut with the JPEG image of its PMP file). One that differs, or cannot be read back, fails as
// one that could not be flushed: it never gets its name, its temporary file goes, and a move
// keeps its source. The files after it are named again and written anew, so they are not read
// here.
void TransferGroups::verifyData(const QList<StagedTransfer> &group,
                                QList<std::optional<Failure>> &failures)
{
    FileSystem &fs = m_platform.files;
    for (qsizetype i = 0; i < group.size(); ++i) {
        if (failures[i])
            return;
        const StagedTransfer &t = group[i];
        Result<void> same = Result<void>::success();
        if (t.cut) {
            const Result<QByteArray> image = pmpJpegImage(fs, t.source);
            same = image ? FileActions::compareWritten(fs, t.file.temp, *image)
                         : Result<void>(image.failure());
        } else {
            same = FileActions::compareWritten(fs, t.file.temp, t.source);
        }
        if (same)
            continue;
        Failure failure = same.failure();
        if (failure.path == t.file.temp) {
            failure.path = t.file.target;
            failure.otherPath.clear();
        }
        qCInfo(lcRun) << "a copy read back is not its source, it gets no name:" << t.file.target;
        failures[i] = failure;
        return;
    }
}

// Gives the flushed files their names in order, each by a rename that never replaces; stops at
// the first that fails, whose failure names its target (the temporary file is the run's own
// business).
void TransferGroups::nameFiles(Commit &c, const QList<std::optional<Failure>> &unflushed)
{
    for (; c.named < c.group.size(); ++c.named) {
        const StagedTransfer &t = c.group[c.named];
        Result<void> renamed = unflushed[c.named]
                                   ? Result<void>(*unflushed[c.named])
                                   : FileActions::nameStaged(m_platform.files, t.file);
        // A name may need room in its folder, which copies made ahead may hold.
        if (!renamed && !unflushed[c.named] && renamed.failure().kind == FailureKind::NoSpace
            && dropCopies())
            renamed = FileActions::nameStaged(m_platform.files, t.file);
        if (renamed)
            continue;
        c.fault = renamed.failure();
        if (c.fault->path == t.file.temp) {
            c.fault->path = t.file.target;
            if (c.fault->otherPath == t.file.target)
                c.fault->otherPath.clear();
        }
        return;
    }
}

// No staged file of the group is left: its writer's lock files go now, not after the flushes and
// removals to come, so that a kill meanwhile leaves none of them behind, and the files that got
// their names without one are closed.
void TransferGroups::dropTemporaries(Commit &c)
{
    for (qsizetype i = c.named; i < c.group.size(); ++i)
        FileActions::dropStaged(m_platform.files, c.group[i].file);
    for (qsizetype i = 0; i < c.group.size(); ++i) {
        StagedTransfer &t = c.group[i];
        // The journal's look at a named file, through the file still open rather than its path;
        // one whose time stamps are rewritten yet is looked at afterwards.
        if (m_options.journal && i < c.named && t.file.unnamed && !t.stamp) {
            if (Result<FileStatus> status = t.file.unnamed->status())
                t.named = *status;
        }
        t.file.writer.reset();
        t.file.unnamed.reset();
    }
}

// The new names of the first `named` files on the disk, in each folder where a source is to go:
// one flush of its volume, or of the folder itself. The failure of each folder whose names could
// not be flushed.
QHash<QString, Failure> TransferGroups::flushNames(const QList<StagedTransfer> &group,
                                                   qsizetype named)
{
    FileSystem &fs = m_platform.files;
    QSet<QString> done;
    QHash<QString, Failure> failures;
    VolumesFlushed volumes;
    for (qsizetype i = 0; i < named; ++i) {
        const QString &folder = group[i].targetFolder;
        if (!group[i].removeSource || done.contains(folder))
            continue;
        done.insert(folder);
        if (volumes.flush(fs, folderPath(folder)))
            continue;
        if (Result<void> flushed = fs.flushPath(folderPath(folder)); !flushed)
            failures.insert(folder, flushed.failure());
    }
    return failures;
}

// Removes the sources of the moves among the named files, once their names are on the disk, and
// finishes each file that went through with its line and time stamps. False when a box stopped
// the run.
bool TransferGroups::removeSources(Commit &c, const QHash<QString, Failure> &unnamed)
{
    for (qsizetype i = 0; i < c.named && i < c.again; ++i) {
        const StagedTransfer &t = c.group[i];
        if (t.removeSource) {
            const auto folderFault = unnamed.constFind(t.targetFolder);
            bool intact = false;
            const Result<void> removed = folderFault != unnamed.cend()
                                             ? Result<void>(*folderFault)
                                             : FileActions::removeCopiedSource(
                                                 m_platform.files, t.source, t.file.source, intact);
            if (!removed) {
                if (!sourceNotRemoved(c, i, removed.failure(), intact))
                    return false;
                continue;
            }
        }
        finishStaged(t, m_ms.showdetail == ShowDetail::on, m_options, m_results, m_platform.files);
        ++m_counts.transferred;
    }
    return true;
}

// The source of file `i` could not be removed. A source that stays as it was copied takes its
// copy back, so that the failed file is as it was and a second run makes no second copy; one that
// changed meanwhile keeps its copy beside it. The files after it that went into the folder where
// its source stays, or into the one its copy left, were named as if it had gone there: they are
// named again. False when its box stopped the run.
bool TransferGroups::sourceNotRemoved(Commit &c, qsizetype i, const Failure &failure, bool intact)
{
    const StagedTransfer &t = c.group[i];
    c.clean = false;
    const bool copyGone = intact && m_platform.files.removeFile(t.file.target).ok();
    if (!intact)
        qCInfo(lcRun) << "source kept beside its copy, it changed since it was copied:" << t.source;
    forgetFolders(t);
    ++m_counts.failed;
    FileRecord record = stagedRecord(t, RecordOutcome::Failed, ResultLabels::failed);
    // A copy kept beside its changed source is the run's still: the undo may delete it.
    record.outcome = copyGone ? RecordOutcome::Failed : RecordOutcome::Done;
    record.mode = copyGone ? t.mode : RecordMode::Copy;
    record.sourceRemoved = false;
    if (!reportFailure(std::move(record), t.source, failure)) {
        takeBack(c.group, i + 1, c.named);
        return false;
    }
    for (qsizetype j = i + 1; j < c.named; ++j) {
        if (c.group[j].targetFolder == t.sourceFolder
            || (copyGone && c.group[j].targetFolder == t.targetFolder)) {
            takeBack(c.group, j, c.named);
            c.again = j;
            break;
        }
    }
    return true;
}

// The file whose rename failed, when no earlier failure sends it back anyway: a name the run
// gave meanwhile, or one another program took, is numbered again; any other failure, and a name
// that cannot be numbered again, is shown. False when its box stopped the run.
bool TransferGroups::resolveUnnamed(Commit &c)
{
    if (c.again != c.group.size() || c.named == c.group.size())
        return true;
    const StagedTransfer &t = c.group[c.named];
    forgetFolders(t);
    const bool taken = c.fault->kind == FailureKind::Exists;
    // Numbered again, the file is not the one at that name: the journal's pending line is not
    // it.
    const auto numberedAgain = [this, &t] {
        if (m_options.journal)
            m_options.journal->add(stagedRecord(t, RecordOutcome::Failed, ResultLabels::failed));
    };
    if (taken && namedByTheRun(t.file.target, c.group, c.named)) {
        // The numbering could not see that name yet.
        qCInfo(lcRun) << "numbering again, the run gave the name meanwhile:" << t.file.target;
        numberedAgain();
        c.again = c.named;
        return true;
    }
    if (taken && m_numbered && !c.entries[c.named].keepsNumber
        && c.entries[c.named].numberedAgain < numberingAttempts) {
        // The file takes the next free number, as after a name of the run's own. Its folder,
        // forgotten above, is listed afresh.
        qCInfo(lcRun) << "numbering again, another program took the name:" << t.file.target;
        numberedAgain();
        c.again = c.named;
        c.numberedAgain = true;
        return true;
    }
    if (taken)
        ++m_counts.skipped;
    else
        ++m_counts.failed;
    FileRecord record = stagedRecord(t, taken ? RecordOutcome::Clash : RecordOutcome::Failed,
                                     taken ? ResultLabels::clash : ResultLabels::failed);
    record.reason = c.fault->reason;
    if (taken ? !askToGoOn(record, t.source + RunMessages::clash + t.newname, RepeatedBox::Clash)
              : !reportFailure(std::move(record), t.source, *c.fault))
        return false;
    c.again = c.named + 1;
    return true;
}

// Sends the files from `again` on back to be named before the next entry of the list, and
// `current` after them when anything failed. After a failure the next files are put in place one
// by one, and the groups grow again as files go through, so that a failing folder costs no file
// written twice over.
void TransferGroups::requeue(const Commit &c, const RunEntry *current)
{
    QList<RunEntry> later;
    for (qsizetype i = c.again; i < c.group.size(); ++i) {
        forgetFolders(c.group[i]);
        RunEntry entry = c.entries[i];
        if (i == c.named && c.numberedAgain)
            ++entry.numberedAgain;
        later.append(entry);
    }
    if (!c.clean && current)
        later.append(*current);
    if (!later.isEmpty())
        qCInfo(lcRun) << "naming" << later.size() << "files again";
    m_again = later + m_again;
    m_limit = c.clean ? std::min(std::max(1, m_options.flushGroup.files), m_limit * 2) : 1;
}

// The file `e`, whose rename found its numbered name taken by another program, is named again
// before the next entry; what its folders hold is read afresh.
void TransferGroups::numberAgain(const RunEntry &e)
{
    qCInfo(lcRun) << "numbering again, another program took the name of" << e.entry;
    RunEntry again = e;
    ++again.numberedAgain;
    m_again.prepend(again);
}

// Takes the files `from` to `upTo` of the group back out of their names: their sources are all
// still there.
void TransferGroups::takeBack(const QList<StagedTransfer> &group, qsizetype from, qsizetype upTo)
{
    for (qsizetype i = from; i < upTo; ++i) {
        qCInfo(lcRun) << "taking back" << group[i].file.target;
        (void)m_platform.files.removeFile(group[i].file.target);
        forgetFolders(group[i]);
    }
}

// True when `target` is a name that the run gave in this group before file `upTo`, or in the
// group before it (the file that settled that group was named before it was put in place).
bool TransferGroups::namedByTheRun(const QString &target, const QList<StagedTransfer> &group,
                                   qsizetype upTo) const
{
    auto same = [&](const QString &other) {
        return other.compare(target, Qt::CaseInsensitive) == 0;
    };
    for (qsizetype i = 0; i < upTo; ++i) {
        if (same(group[i].file.target))
            return true;
    }
    return std::any_of(m_lastNamed.cbegin(), m_lastNamed.cend(), same);
}

void TransferGroups::forgetFolders(const StagedTransfer &t)
{
    m_names.forget(t.targetFolder);
    m_names.forget(t.sourceFolder);
}

// Sends the record (its result line when `showdetail` is -1) and shows `text` in an "NG!" box of
// the kind `kind`; true when it is answered OK. Cancel stops the run.
bool TransferGroups::askToGoOn(const FileRecord &record, const QString &text, RepeatedBox kind)
{
    emitRecord(record, m_ms.showdetail == ShowDetail::on, m_results, m_options.journal);
    const MessageAnswer answer
        = m_platform.dialogs.repeated(kind, text, RunMessages::ngTitle).answer;
    m_ms.xferstat = answer == MessageAnswer::Ok ? XferStat::skipped : XferStat::stop;
    if (m_ms.xferstat == XferStat::stop) {
        m_stopped = true;
        m_again.clear();
    }
    return !m_stopped;
}

// Sends the record and shows the "NG!" box for the failure of the file `source`; true when it is
// answered OK. A volume that went away ends the run with that one box: the files after it would
// only fail the same way.
bool TransferGroups::reportFailure(FileRecord record, const QString &source, const Failure &failure)
{
    if (record.reason.isEmpty())
        record.reason = failure.reason;
    if (!isVolumeGone(failure))
        return askToGoOn(record, failureMessage(source, failure));
    emitRecord(record, m_ms.showdetail == ShowDetail::on, m_results, m_options.journal);
    m_platform.dialogs.message(volumeGoneMessage(source, failure), RunMessages::ngTitle,
                               MessageButtons::Ok);
    m_ms.xferstat = XferStat::stop;
    m_stopped = true;
    m_again.clear();
    return false;
}

} // namespace pilo
