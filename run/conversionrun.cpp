#include "conversionrun.h"

#include "dialogs.h"
#include "fileactions.h"
#include "filelist.h"
#include "foldernames.h"
#include "heldfolders.h"
#include "mainstate.h"
#include "nameformat.h"
#include "platformterms.h"
#include "resultpanel.h"
#include "runmessages.h"
#include "selecteddates.h"
#include "system.h"
#include "systemreason.h"
#include "transfer.h"

#include <QSet>

#include <algorithm>

namespace pilo {

namespace {

// One entry of `Lfile` as the run reached it; `exactName` is false when the listed name cannot
// reach the file (its stored name is not valid in the file-name encoding).
struct RunEntry
{
    QString entry;
    bool exactName = true;
    int numberedAgain = 0; // times its numbered name was taken by another before it got it
};

// How often one file is numbered again because another program took its name in between; a
// folder that others fill faster than the run can name stops it there with a clash.
constexpr int numberingAttempts = 100;

// What a run did to the files it reached.
struct RunCounts
{
    int transferred = 0;
    int skipped = 0;
    int failed = 0;
};

class Run
{
public:
    Run(MainState &ms, ResultPanel &panel, const RunOptions &options, RunPlatform platform,
        const ListContent &lfile)
        : m_ms(ms)
        , m_panel(panel)
        , m_options(options)
        , m_platform(platform)
        , m_limit(std::max(1, options.flushGroup.files))
        , m_dates(platform.files, ms.curdir, lfile)
        , m_numbered(holdsNumberToken(options.naming.format))
    {
        m_group.settle = [this] {
            return settle();
        };
    }

    // Works on the entry `e`, already shown in `Text1`. A copy may only be staged: it is counted
    // when its group is put in place.
    void handle(const RunEntry &e)
    {
        m_current = e;
        MainState &ms = m_ms;
        const NamingControls &naming = m_options.naming;
        FileSystem &fs = m_platform.files;
        const QString &entry = e.entry;

        // Named under a name it does not have, the file would read as having no date, and a
        // file that happens to hold the garbled name could be taken for it: it is left alone and
        // reported.
        if (!e.exactName) {
            ms.srcpath = joinPath(ms.curdir, entry);
            if (settle())
                failed(ResultList::failedSourceLine(ms.srcpath),
                       Failure{FailureKind::BadValue, ms.srcpath, {}, RunMessages::badName});
            return;
        }

        // The first naming gives the date parts the folder format may use, and no more: its name
        // would be numbered in the folder the previous file went to, and the second naming, which
        // numbers the name free in the folder thus found, replaces it in every case. The date is
        // read once for both.
        QString text2;
        DateMemo memo = m_dates.memo(entry);
        memo.folder = m_held.folder(ms.curdir);
        fileinfo(ms, fs, entry, naming, text2, &memo, &m_names, NamingDepth::DateOnly);
        m_dates.named(memo);
        // A folder the format made with a part "." or "..", or with a control character, is never
        // made: the file is reported as failed.
        std::optional<Failure> folderFault;
        if (const std::optional<QString> bad = setDestdir(ms, fs, naming, &m_names))
            folderFault = Failure{FailureKind::BadValue, folderPath(ms.destdir), {}, *bad};
        else if (naming.folderFormat)
            folderFault = makeFolder(ms.destdir);
        // Before the numbering, so that what a killed run left counts for no name.
        if (!folderFault)
            removeStaleTemps(ms.destdir);
        fileinfo(ms, fs, entry, naming, text2, &memo, &m_names);
        m_panel.results().noteRunFile(ms.srcpath);
        if (m_options.feedback.showText2)
            m_options.feedback.showText2(text2);

        ms.pmpcut = naming.form.switchesPmp(ms.newname) ? 1 : 0;
        ms.newname = naming.form.switched(ms.newname);

        const bool detail = ms.showdetail == -1;
        if (ms.datesrc == 2) {
            if (!settle())
                return;
            // A file gone since the list was made, or one that cannot be read at all (no
            // permission, a card pulled out), has no unreadable date: it is a failure.
            if (Result<EntryInfo> source = fs.entryInfo(ms.srcpath); !source) {
                failed(ResultList::failedSourceLine(ms.srcpath), source.failure());
                return;
            }
            if (std::optional<Failure> unreadable = readFailure()) {
                failed(ResultList::failedSourceLine(ms.srcpath), *unreadable);
                return;
            }
            if (detail)
                m_panel.results().add(ResultList::unreadableDateLine(ms.srcpath));
            const MessageAnswer answer
                = m_platform.dialogs.message(ms.srcpath + RunMessages::unreadableDate,
                                             RunMessages::ngTitle, MessageButtons::OkCancel);
            m_stopped = answer != MessageAnswer::Ok;
            ++m_counts.skipped;
            return;
        }

        ms.xferstat = 0;
        ms.newname = naming.form.cased(ms.newname);
        const bool intoFolder = naming.folderFormat.has_value();
        if (folderFault) {
            if (settle())
                failed(ResultList::transferLine(ResultLabels::failed, ms.srcpath,
                                                ms.destdir + ms.newname, sourceLabel(ms.datesrc)),
                       *folderFault);
            return;
        }
        if (const std::optional<QString> bad = badFileName(ms.newname)) {
            if (settle())
                failed(ResultList::transferLine(ResultLabels::failed, ms.srcpath,
                                                intoFolder ? ms.destdir + ms.newname : ms.newname,
                                                sourceLabel(ms.datesrc)),
                       Failure{FailureKind::BadValue, ms.destdir + ms.newname, {}, *bad});
            return;
        }

        // A file dated from its time stamp because no date could be read from it may be one
        // that cannot be read at all: that is a failure, which its time stamp must not hide.
        if (ms.datesrc == 3 && ms.stampmark != StampMark::timeStamp) {
            if (std::optional<Failure> unreadable = readFailure()) {
                if (settle())
                    failed(
                        ResultList::transferLine(ResultLabels::failed, ms.srcpath,
                                                 intoFolder ? ms.destdir + ms.newname : ms.newname,
                                                 sourceLabel(ms.datesrc)),
                        *unreadable);
                return;
            }
        }

        m_panel.results().noteRunFile(ms.destdir + ms.newname);
        m_group.numbersAgain = m_numbered && e.numberedAgain < numberingAttempts;
        const TransferOutcome outcome
            = intoFolder ? FCOPY2(ms, m_options, m_panel.results(), fs, m_platform.dialogs,
                                  m_platform.system, &m_names, &m_group, &m_held)
                         : FCOPY(ms, m_options, m_panel.results(), fs, m_platform.dialogs,
                                 m_platform.system, &m_names, &m_group, &m_held);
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
        case TransferOutcome::Staged:
            m_pending.append(e);
            if (m_group.staged.size() >= m_limit || m_group.bytes >= m_options.flushGroup.bytes)
                commit(nullptr);
            return;
        case TransferOutcome::Withdrawn:
            return;
        case TransferOutcome::TakenMeanwhile:
            numberAgain(e);
            return;
        }
        m_stopped = m_stopped || ms.xferstat == 2;
    }

    // The next entry to be named again after a group's file failed; none when there is none.
    std::optional<RunEntry> takeAgain()
    {
        if (m_again.isEmpty())
            return std::nullopt;
        return m_again.takeFirst();
    }

    bool hasStaged() const { return !m_group.staged.isEmpty(); }
    // Puts the staged files in place (at the end of the run, or at a stop request).
    void settleAll() { commit(nullptr); }

    bool stopped() const { return m_stopped; }
    const RunCounts &counts() const { return m_counts; }

private:
    // Puts the staged files in place before the current file changes anything else or shows
    // anything, as they would be had each been put in place at once. False when the current
    // file is to be named again, or the run stops.
    bool settle()
    {
        if (m_group.staged.isEmpty())
            return !m_stopped;
        return commit(&m_current);
    }

    // Flushes the staged files, gives them their names in order with their lines and time
    // stamps, and removes the sources of moves once those names are on the disk. A file that
    // fails there is shown as it would have been at once; the files named after it were named
    // as if it had not failed, so they are taken back and named again (after them `current`,
    // which was named last), unless its box stopped the run. False when anything failed.
    bool commit(const RunEntry *current)
    {
        QList<StagedTransfer> group = std::exchange(m_group.staged, {});
        const QList<RunEntry> entries = std::exchange(m_pending, {});
        m_group.bytes = 0;
        if (group.isEmpty())
            return !m_stopped;
        FileSystem &fs = m_platform.files;
        const bool detail = m_ms.showdetail == -1;

        const QList<std::optional<Failure>> unflushed = flushData(group);
        qsizetype named = 0;
        std::optional<Failure> fault;
        for (; named < group.size(); ++named) {
            const StagedTransfer &t = group[named];
            Result<void> renamed
                = unflushed[named] ? Result<void>(*unflushed[named])
                                   : FileActions::renameNoReplace(fs, t.file.temp, t.file.target);
            if (!renamed) {
                // The temporary file is the run's own business: the failure names the target.
                fault = renamed.failure();
                if (fault->path == t.file.temp) {
                    fault->path = t.file.target;
                    if (fault->otherPath == t.file.target)
                        fault->otherPath.clear();
                }
                break;
            }
        }
        for (qsizetype i = named; i < group.size(); ++i)
            (void)fs.removeFile(group[i].file.temp);
        // No temporary file of the group is left: its writer's lock files go now, not after the
        // flushes and removals to come, so that a kill meanwhile leaves none of them behind.
        for (StagedTransfer &t : group)
            t.file.writer.reset();

        const QHash<QString, Failure> unnamed = flushNames(group, named);
        qsizetype again = group.size(); // entries from here are named again
        bool clean = fault == std::nullopt;
        for (qsizetype i = 0; i < named && i < again; ++i) {
            const StagedTransfer &t = group[i];
            if (t.removeSource) {
                const auto folderFault = unnamed.constFind(t.targetFolder);
                bool intact = false;
                const Result<void> removed
                    = folderFault != unnamed.cend()
                          ? Result<void>(*folderFault)
                          : FileActions::removeCopiedSource(fs, t.source, t.file.source, intact);
                if (!removed) {
                    clean = false;
                    // A source that stays as it was copied takes its copy back, so that the
                    // failed file is as it was and a second run makes no second copy. One that
                    // changed meanwhile keeps its copy beside it.
                    const bool copyGone = intact && fs.removeFile(t.file.target).ok();
                    forgetFolders(t);
                    ++m_counts.failed;
                    if (!reportFailure(ResultList::transferLine(ResultLabels::failed, t.source,
                                                                t.shown, t.sourceLabel),
                                       t.source, removed.failure())) {
                        takeBack(group, i + 1, named);
                        return false;
                    }
                    // The files after it that went into the folder where its source stays, or
                    // into the one its copy left, were named as if it had gone there.
                    for (qsizetype j = i + 1; j < named; ++j) {
                        if (group[j].targetFolder == t.sourceFolder
                            || (copyGone && group[j].targetFolder == t.targetFolder)) {
                            takeBack(group, j, named);
                            again = j;
                            break;
                        }
                    }
                    continue;
                }
            }
            finishStaged(t, detail, m_options, m_panel.results(), fs);
            ++m_counts.transferred;
        }

        m_lastNamed.clear();
        for (qsizetype i = 0; i < std::min(named, again); ++i)
            m_lastNamed.append(group[i].file.target);

        bool takenByAnother = false;
        if (again == group.size() && named < group.size()) {
            const StagedTransfer &t = group[named];
            forgetFolders(t);
            if (fault->kind == FailureKind::Exists && namedByTheRun(t.file.target, group, named)) {
                // A name this run gave meanwhile, which the numbering could not see yet: the
                // file is numbered again.
                again = named;
            } else if (fault->kind == FailureKind::Exists && m_numbered
                       && entries[named].numberedAgain < numberingAttempts) {
                // Another program took the name after the numbering chose it: the file takes
                // the next free number, as after a name of the run's own. Its folder, forgotten
                // above, is listed afresh.
                again = named;
                takenByAnother = true;
            } else {
                const bool taken = fault->kind == FailureKind::Exists;
                if (taken)
                    ++m_counts.skipped;
                else
                    ++m_counts.failed;
                const QString &label = taken ? ResultLabels::clash : ResultLabels::failed;
                const QString line
                    = ResultList::transferLine(label, t.source, t.shown, t.sourceLabel);
                if (taken ? !askToGoOn(line, t.source + RunMessages::clash + t.newname)
                          : !reportFailure(line, t.source, *fault))
                    return false;
                again = named + 1;
            }
        }

        QList<RunEntry> later;
        for (qsizetype i = again; i < group.size(); ++i) {
            forgetFolders(group[i]);
            RunEntry entry = entries[i];
            if (i == named && takenByAnother)
                ++entry.numberedAgain;
            later.append(entry);
        }
        if (!clean && current)
            later.append(*current);
        m_again = later + m_again;
        // After a failure the next files are put in place one by one, and the groups grow again
        // as files go through, so that a failing folder costs no file written twice over.
        m_limit = clean ? std::min(std::max(1, m_options.flushGroup.files), m_limit * 2) : 1;
        return clean;
    }

    // The staged files' bytes on the disk: one flush of each target folder's volume, or where
    // that cannot be done, of each file. The failure of each file that could not be flushed.
    QList<std::optional<Failure>> flushData(const QList<StagedTransfer> &group)
    {
        FileSystem &fs = m_platform.files;
        QList<std::optional<Failure>> failures(group.size());
        QSet<QString> flushed, fileByFile;
        for (qsizetype i = 0; i < group.size(); ++i) {
            const StagedTransfer &t = group[i];
            if (!flushed.contains(t.targetFolder) && !fileByFile.contains(t.targetFolder)) {
                if (fs.flushVolume(folderPath(t.targetFolder)))
                    flushed.insert(t.targetFolder);
                else
                    fileByFile.insert(t.targetFolder);
            }
            if (!fileByFile.contains(t.targetFolder))
                continue;
            if (Result<void> done = fs.flushPath(t.file.temp); !done) {
                Failure failure = done.failure();
                failure.path = t.file.target;
                failures[i] = failure;
            }
        }
        return failures;
    }

    // The new names of the first `named` files on the disk, in each folder where a source is to
    // go: one flush of its volume, or of the folder itself. The failure of each folder whose
    // names could not be flushed.
    QHash<QString, Failure> flushNames(const QList<StagedTransfer> &group, qsizetype named)
    {
        FileSystem &fs = m_platform.files;
        QSet<QString> done;
        QHash<QString, Failure> failures;
        for (qsizetype i = 0; i < named; ++i) {
            const QString &folder = group[i].targetFolder;
            if (!group[i].removeSource || done.contains(folder))
                continue;
            done.insert(folder);
            if (fs.flushVolume(folderPath(folder)))
                continue;
            if (Result<void> flushed = fs.flushPath(folderPath(folder)); !flushed)
                failures.insert(folder, flushed.failure());
        }
        return failures;
    }

    // The file `e`, whose rename found its numbered name taken by another program, is named
    // again before the next entry; what its folders hold is read afresh.
    void numberAgain(const RunEntry &e)
    {
        RunEntry again = e;
        ++again.numberedAgain;
        m_again.prepend(again);
    }

    // Takes the files `from` to `upTo` of the group back out of their names: their sources are
    // all still there.
    void takeBack(const QList<StagedTransfer> &group, qsizetype from, qsizetype upTo)
    {
        for (qsizetype i = from; i < upTo; ++i) {
            (void)m_platform.files.removeFile(group[i].file.target);
            forgetFolders(group[i]);
        }
    }

    // True when `target` is a name that the run gave in this group before file `upTo`, or in the
    // group before it (the file that settled that group was named before it was put in place).
    bool namedByTheRun(const QString &target, const QList<StagedTransfer> &group,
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

    void forgetFolders(const StagedTransfer &t)
    {
        m_names.forget(t.targetFolder);
        m_names.forget(t.sourceFolder);
    }

    // Why the current file (`srcpath`) cannot be opened for reading; none when it can.
    std::optional<Failure> readFailure()
    {
        FolderHandle *folder = m_held.folder(m_ms.curdir);
        auto opened
            = folder ? folder->openRead(m_ms.curname) : m_platform.files.openRead(m_ms.srcpath);
        if (opened)
            return std::nullopt;
        return opened.failure();
    }

    // Adds the result line `line` (when `showdetail` is -1) and shows `text` in an "NG!" box;
    // true when it is answered OK. Cancel stops the run.
    bool askToGoOn(const QString &line, const QString &text)
    {
        if (m_ms.showdetail == -1)
            m_panel.results().add(line);
        const MessageAnswer answer
            = m_platform.dialogs.message(text, RunMessages::ngTitle, MessageButtons::OkCancel);
        m_ms.xferstat = answer == MessageAnswer::Ok ? 1 : 2;
        if (m_ms.xferstat == 2) {
            m_stopped = true;
            m_again.clear();
        }
        return !m_stopped;
    }

    // Adds the result line `line` and shows the "NG!" box for the failure of the file `source`;
    // true when it is answered OK. A volume that went away ends the run with that one box: the
    // files after it would only fail the same way.
    bool reportFailure(const QString &line, const QString &source, const Failure &failure)
    {
        if (!isVolumeGone(failure))
            return askToGoOn(line, failureMessage(source, failure));
        if (m_ms.showdetail == -1)
            m_panel.results().add(line);
        m_platform.dialogs.message(volumeGoneMessage(source, failure), RunMessages::ngTitle,
                                   MessageButtons::Ok);
        m_ms.xferstat = 2;
        m_stopped = true;
        m_again.clear();
        return false;
    }

    // Adds the result line `line` and shows the "NG!" box for the failure of the file `srcpath`;
    // OK goes on with the next file, Cancel stops the run.
    void failed(const QString &line, const Failure &failure)
    {
        ++m_counts.failed;
        reportFailure(line, m_ms.srcpath, failure);
    }

    // Makes the destination folder with every missing level, once for the run: a folder made or
    // found is taken to stay, and a transfer into one that went meanwhile reports that.
    std::optional<Failure> makeFolder(const QString &destdir)
    {
        if (m_folders.contains(destdir))
            return std::nullopt;
        if (Result<void> made = FileActions::makePath(m_platform.files, folderPath(destdir)); !made)
            return made.failure();
        m_folders.insert(destdir);
        // Listed afresh now that it is there, with the way its volume compares names.
        m_names.forget(destdir);
        return std::nullopt;
    }

    // What an interrupted earlier run left in a folder (temporary files, names it reserved) is
    // removed before the run first names a file there, when the process that wrote it is gone:
    // another run writing into the same folder keeps its files. The folder's names come from the
    // index, which lists it once. What cannot be removed stays hidden and is never listed, so the
    // run goes on; a folder that cannot be read shows its fault in the transfer itself.
    void removeStaleTemps(const QString &destdir)
    {
        if (m_cleaned.contains(destdir))
            return;
        m_cleaned.insert(destdir);
        const QHash<QString, EntryInfo::Type> *entries = m_names.entries(destdir);
        if (!entries)
            return;
        QStringList temps;
        for (auto it = entries->cbegin(); it != entries->cend(); ++it) {
            if (*it == EntryInfo::Type::File && FileActions::isTempName(it.key()))
                temps << it.key();
        }
        if (temps.isEmpty())
            return;
        const QStringList removed
            = FileActions::removeStale(m_platform.files, folderPath(destdir), temps);
        for (const QString &name : removed)
            m_names.removed(destdir, name);
    }

    MainState &m_ms;
    ResultPanel &m_panel;
    const RunOptions &m_options;
    RunPlatform m_platform;
    QSet<QString> m_cleaned;
    QSet<QString> m_folders;
    FolderNames m_names{m_platform.files};
    TransferGroup m_group;
    QList<RunEntry> m_pending; // the entries of the staged files, in the same order
    QList<RunEntry> m_again;   // entries to be named again, before the next one of the list
    QStringList m_lastNamed;   // the targets the last group put in place
    RunEntry m_current;
    int m_limit;
    RunCounts m_counts;
    SelectedDates m_dates; // read ahead of the run where the file system allows it
    HeldFolders m_held{m_platform.files};
    const bool m_numbered; // the format numbers its names
    bool m_stopped = false;
};

} // namespace

RunSummary henjikou(MainState &ms, FileList &list, ResultPanel &panel, const RunOptions &options,
                    RunPlatform platform, const RunStop &stop)
{
    RunSummary summary;
    if (ms.runphase == 2) {
        summary.end = RunSummary::End::Refused;
        return summary;
    }
    ms.runphase = 2;

    // The list is read entry by entry as the run reaches it: a change of the selection while the
    // run yields counts for the entries not yet reached.
    const ListContent &lfile = list.lfile();
    summary.selected = int(std::count(lfile.selected.begin(), lfile.selected.end(), true));
    if (summary.selected == 0) {
        platform.dialogs.message(RunMessages::nothingSelected, RunMessages::confirmTitle);
        // Back to 1, or no later run could start.
        ms.runphase = 1;
        summary.end = RunSummary::End::NothingSelected;
        return summary;
    }
    panel.runStarted(ms.showdetail);

    bool confirmed = true;
    if (options.mode == TransferMode::RenameMove) {
        confirmed = platform.dialogs.message(RunMessages::deleteSources, RunMessages::confirmTitle,
                                             MessageButtons::OkCancel)
                    == MessageAnswer::Ok;
        if (!confirmed) {
            platform.dialogs.message(RunMessages::cancelled, RunMessages::programTitle);
            summary.end = RunSummary::End::Cancelled;
        }
    }

    if (confirmed) {
        Run run(ms, panel, options, platform, list.lfile());
        int done = 0;
        if (options.feedback.progress)
            options.feedback.progress(done, summary.selected);
        qsizetype i = 0;
        for (;;) {
            std::optional<RunEntry> next = run.takeAgain();
            const bool reached = !next;
            if (reached) {
                while (i < list.lfile().entries.size() && !list.lfile().selected.value(i))
                    ++i;
                if (i == list.lfile().entries.size()) {
                    // The last files go in place; one that fails there may send others back.
                    if (!run.hasStaged())
                        break;
                    run.settleAll();
                    continue;
                }
                next = RunEntry{list.lfile().entries[i],
                                list.file1().isExactName(list.lfile().entries[i])};
                ++i;
            }
            if (options.feedback.showText1)
                options.feedback.showText1(next->entry);
            platform.system.yield();

            run.handle(*next);
            if (reached) {
                ++done;
                if (options.feedback.progress)
                    options.feedback.progress(done, std::max(done, summary.selected));
            }
            if (stop.requested && !run.stopped())
                run.settleAll();
            if (run.stopped() || stop.requested)
                break;
        }
        summary.transferred = run.counts().transferred;
        summary.skipped = run.counts().skipped;
        summary.failed = run.counts().failed;
        if (run.stopped() || stop.requested)
            summary.end = RunSummary::End::Stopped;
        // A folder that cannot be read again leaves the lists as they were.
        if (options.rebuildList)
            static_cast<void>(
                list.refresh(ms, platform.files, list.file1().folder(), options.order));
    }

    panel.runEnded(ms.showdetail);
    ms.runphase = 1;
    if (options.feedback.ended)
        options.feedback.ended();
    platform.dialogs.message(RunMessages::finished, RunMessages::confirmTitle);
    return summary;
}

} // namespace pilo
