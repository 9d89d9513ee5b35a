#include "conversionrun.h"

#include "dialogs.h"
#include "failuretext.h"
#include "fileactions.h"
#include "filelist.h"
#include "foldernames.h"
#include "foldertree.h"
#include "heldfolders.h"
#include "mainstate.h"
#include "nameformat.h"
#include "platformterms.h"
#include "resultpanel.h"
#include "rundialogs.h"
#include "runjournal.h"
#include "runlog.h"
#include "runmessages.h"
#include "selecteddates.h"
#include "shots.h"
#include "system.h"
#include "systemreason.h"
#include "transfer.h"
#include "transfergroups.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace pilo {

namespace {

// Works on the selected entries one by one: names each file as the preview does, makes its
// destination folder, refuses what must not be transferred and hands the rest to the transfers.
class Run
{
public:
    Run(MainState &ms, ResultPanel &panel, const RunOptions &options, RunPlatform platform)
        : m_ms(ms)
        , m_panel(panel)
        , m_options(options)
        , m_platform(platform)
        , m_transfers(ms, options, panel.results(), platform)
    {}

    // The run comes to the list `list` of the files of `folder`: their dates are read ahead, and
    // the shots of its files are found among them and the folder's sidecars.
    void enter(const QString &folder, FileList &list)
    {
        // The listing the list was read from, where it was kept for the run: the index of
        // folder names takes it rather than listing the folder again.
        if (std::optional<QList<EntryInfo>> listing = list.takeListing())
            m_transfers.names().offer(folderWithSeparator(folder), *listing);
        // A rename the run journals takes its file's status from the read of its date.
        const bool statuses = m_options.journal && m_options.mode == TransferMode::RenameMove;
        m_dates.emplace(m_platform.files, folder, list.lfile(),
                        statuses ? DateReadAhead::Status::Taken : DateReadAhead::Status::Skipped,
                        [this] { return m_transfers.copyAhead(); });
        m_transfers.dropCopiesBy([this] { return m_dates && m_dates->dropCopies(); });
        m_datesFolder = folder;
        m_list = &list;
        if (!m_options.separate)
            m_shotIndex = ShotIndex(list.lfile().entries, unlistedFiles(folder, list.lfile()));
    }

    // The run comes to the entry `e`: its folder is `curdir` from here on, before it is shown, so
    // that each file is read, named and checked in its own folder.
    void reach(const RunEntry &e) { m_ms.curdir = e.folder; }

    // Works on the entry `e`, reached and already shown in `Text1`. A copy may only be staged:
    // it is counted when its group is put in place. The first file of a shot names the shot;
    // every file of it takes that name with its own extension.
    void handle(const RunEntry &e)
    {
        ShotRun *shot = shotOf(e.folder, e.entry);
        RunEntry entry = e;
        if (shot) {
            const bool leads = e.entry == shot->shot.files.first();
            if (leads || !shot->decided)
                decide(*shot);
            entry.keepsNumber = !leads;
            m_followers.removeIf(
                [&e](const RunEntry &f) { return f.folder == e.folder && f.entry == e.entry; });
        }
        m_transfers.begin(entry);
        if (!e.exactName) {
            refuseBadName(e.entry);
            return;
        }
        const std::optional<Failure> folderFault = shot ? nameInShot(*shot, e.entry) : name(e);
        if (m_ms.datesrc == DateSrc::noDate) {
            skipUndated();
            return;
        }
        m_ms.xferstat = XferStat::done;
        m_ms.newname = m_options.naming.form.cased(m_ms.newname);
        if (refuseTarget(folderFault) || refuseUnreadable())
            return;
        m_panel.results().noteRunFile(m_ms.destdir, m_ms.newname);
        m_transfers.transfer(m_options.naming.folderFormat.has_value());
    }

    std::optional<RunEntry> takeAgain() { return m_transfers.takeAgain(); }

    // The next file of the shot just named, before the next entry of the list; `first` when it
    // is reached for the first time.
    std::optional<RunEntry> takeFollower(bool &first)
    {
        if (m_followers.isEmpty())
            return std::nullopt;
        RunEntry next = m_followers.takeFirst();
        QSet<QString> &reached = m_reached[next.folder];
        first = !reached.contains(next.entry);
        reached.insert(next.entry);
        return next;
    }
    bool hasFollowers() const { return !m_followers.isEmpty(); }
    // Whether the entry `entry` of the list of `folder` went with a shot reached before.
    bool takenWithShot(const QString &folder, const QString &entry) const
    {
        // Mostly a run without shots: no path is made for each entry to find none.
        return !m_shotOf.isEmpty() && m_shotOf.contains(joinPath(folder, entry));
    }
    // The entry `index` of the list entered last, of `folder`, is reached: it leads the shot of
    // the entries of its stem selected now and not yet reached, and of its sidecars. Returns how
    // many sidecars join the run with it.
    int formShot(const QString &folder, qsizetype index)
    {
        const ListContent &lfile = m_list->lfile();
        if (m_options.separate)
            return 0;
        // Only an entry that shares its stem can come again as a file of a later shot, which
        // then must not count it as reached anew.
        if (!m_shotIndex.shared(index))
            return 0; // a shot of this file alone, as most of a camera's are
        m_reached[folder].insert(lfile.entries[index]);
        if (!m_list->file1().isExactName(lfile.entries[index]))
            return 0;
        Shot shot = m_shotIndex.of(index, [&](qsizetype i) {
            return lfile.selected.value(i) && m_list->file1().isExactName(lfile.entries[i])
                   && !takenWithShot(folder, lfile.entries[i]);
        });
        shot.sidecars.removeIf([&](const QString &name) { return takenWithShot(folder, name); });
        if (shot.alone())
            return 0;
        m_shots.append(ShotRun{std::move(shot), folder, {}, {}, {}, {}, false});
        const ShotRun &added = m_shots.last();
        for (const QString &name : added.shot.files + added.shot.sidecars)
            m_shotOf.insert(joinPath(folder, name), m_shots.size() - 1);
        return int(added.shot.sidecars.size());
    }
    bool hasStaged() const { return m_transfers.hasStaged(); }
    void settleAll() { m_transfers.settleAll(); }
    void flushNewNames() { m_transfers.flushNewNames(); }
    bool stopped() const { return m_transfers.stopped(); }
    const RunCounts &counts() const { return m_transfers.counts(); }

private:
    // A shot of the run, in its folder, and what its first file decided for all of its files: the
    // date (of its dating file), the destination folder and the new name without the extension.
    struct ShotRun
    {
        Shot shot;
        QString folder;
        DateMemo dating;
        QString destdir;
        std::optional<Failure> folderFault;
        QString stem;
        bool decided = false;
    };

    ShotRun *shotOf(const QString &folder, const QString &entry)
    {
        if (m_shotOf.isEmpty())
            return nullptr;
        const auto found = m_shotOf.constFind(joinPath(folder, entry));
        return found == m_shotOf.cend() ? nullptr : &m_shots[*found];
    }

    // The files of `folder` that its list `lfile` does not show, where sidecars are looked for,
    // from the listing the run took at its start or the run's index of folder names (a run into
    // its own folder lists it once). A folder
    // that cannot be listed gives none: the shots then go without their sidecars. A name that
    // cannot be read in the file-name encoding is no sidecar: it could not be given a new name.
    QStringList unlistedFiles(const QString &folder, const ListContent &lfile)
    {
        if (std::none_of(lfile.selected.cbegin(), lfile.selected.cend(), [](bool s) { return s; }))
            return {};
        QStringList unlisted;
        const auto consider = [&unlisted](const QString &name, EntryInfo::Type type) {
            if (type == EntryInfo::Type::File && !name.startsWith(u'.') && isSidecarName(name)
                && !name.contains(QChar::ReplacementCharacter) && !FileActions::isTempName(name))
                unlisted << name;
        };
        // The listing the run was offered, as it is: a run that moves the folder's files
        // elsewhere never looks a name of it up, so the index of its names is not made for this.
        FolderNames &names = m_transfers.names();
        const QString destdir = folderWithSeparator(folder);
        if (const QList<EntryInfo> *listing = names.offered(destdir)) {
            for (const EntryInfo &entry : *listing)
                consider(entry.name, entry.type);
        } else if (const QHash<QString, EntryInfo::Type> *entries = names.entries(destdir)) {
            for (auto it = entries->cbegin(); it != entries->cend(); ++it)
                consider(it.key(), *it);
        } else {
            return {};
        }
        // Mostly a camera's folder without a sidecar: the list's names are not looked up then.
        if (unlisted.isEmpty())
            return unlisted;
        const QSet<QString> listed(lfile.entries.cbegin(), lfile.entries.cend());
        unlisted.removeIf([&listed](const QString &name) { return listed.contains(name); });
        unlisted.sort();
        return unlisted;
    }

    // The date of the file `entry` of `folder` (`curdir`) as the naming reads it, into its memo.
    DateMemo dateOf(const QString &folder, const QString &entry, QString &text2)
    {
        DateMemo memo = memoOf(folder, entry);
        fileinfo(m_ms, m_platform.files, entry, m_options.naming, text2, &memo,
                 &m_transfers.names(), NamingDepth::DateOnly);
        named(folder, memo);
        return memo;
    }

    // The memo to name the file `entry` of `folder` (`curdir`) with: holding its date where it
    // was read ahead.
    DateMemo memoOf(const QString &folder, const QString &entry)
    {
        // An entry named again after a later folder was entered reads its date itself.
        const bool readAhead = m_dates && folder == m_datesFolder;
        DateMemo memo = readAhead ? m_dates->memo(entry) : DateMemo{};
        if (std::optional<DateReadAhead::Copy> copy
            = readAhead ? m_dates->takeCopy() : std::nullopt)
            m_transfers.knowCopy(memo.path, std::move(*copy));
        if (memo.dispatch && memo.dispatch->fileStatus)
            m_transfers.knowStatus(memo.path, *memo.dispatch->fileStatus);
        memo.folder = m_transfers.held().folder(m_ms.curdir);
        return memo;
    }

    // A file of `folder` was named with its memo `memo`, which holds its date now.
    void named(const QString &folder, const DateMemo &memo)
    {
        if (m_dates && folder == m_datesFolder)
            m_dates->named(memo);
    }

    // Decides the shot's name: reads the date of each of its files, takes the first of the best
    // source (a picture's own date before a video's), and names that file in its destination
    // under the first number free for every extension of the shot. The other files of the shot
    // are worked on next, before the next entry of the list.
    void decide(ShotRun &s)
    {
        MainState &ms = m_ms;
        QList<DateMemo> memos;
        qsizetype dating = 0;
        int best = 0;
        QString text2;
        for (const QString &file : s.shot.files) {
            memos << dateOf(s.folder, file, text2);
            const int rank = shotDateRank(ms.datesrc);
            if (memos.size() == 1 || rank < best) {
                dating = memos.size() - 1;
                best = rank;
            }
        }
        const QString &named = s.shot.files[dating];
        ms.shotexts.clear();
        for (const QString &file : s.shot.files + s.shot.sidecars) {
            if (file != named)
                ms.shotexts << nameExtension(file);
        }
        s.folderFault = nameFile(named, memos[dating]);
        ms.shotexts.clear();
        s.dating = memos[dating];
        s.destdir = ms.destdir;
        s.stem = ms.newname.chopped(nameExtension(named).size());
        s.decided = true;

        QList<RunEntry> followers;
        // Every file of a shot has a name that reaches it (formShot()).
        for (const QString &file : s.shot.files.mid(1) + s.shot.sidecars)
            followers.append(RunEntry{file, true, 0, s.folder, true});
        m_followers.removeIf([&](const RunEntry &f) { return shotOf(f.folder, f.entry) == &s; });
        m_followers = followers + m_followers;
    }

    // Names a file of a decided shot: the shot's date, folder and name, with its own extension.
    std::optional<Failure> nameInShot(const ShotRun &s, const QString &entry)
    {
        MainState &ms = m_ms;
        const NamingControls &naming = m_options.naming;
        QString text2;
        DateMemo memo = s.dating;
        memo.path = joinPath(ms.curdir, entry);
        memo.folder = m_transfers.held().folder(ms.curdir);
        fileinfo(ms, m_platform.files, entry, naming, text2, &memo, &m_transfers.names(),
                 NamingDepth::DateOnly);
        ms.destdir = s.destdir;
        ms.newname = s.stem + nameExtension(entry);
        m_panel.results().noteRunFile(ms.srcpath);
        if (m_options.feedback.showText2)
            m_options.feedback.showText2(text2);
        ms.pmpcut = naming.form.switchesPmp(ms.newname) ? 1 : 0;
        ms.newname = naming.form.switched(ms.newname);
        return s.folderFault;
    }

    // Named under a name it does not have, the file would read as having no date, and a file that
    // happens to hold the garbled name could be taken for it: it is left alone and reported.
    void refuseBadName(const QString &entry)
    {
        m_ms.srcpath = joinPath(m_ms.curdir, entry);
        if (m_transfers.settle())
            m_transfers.failed(
                sourceRecord(RecordOutcome::Failed),
                Failure{FailureKind::BadValue, m_ms.srcpath, {}, RunMessages::badName});
    }

    // Names the file in two steps, around its destination folder, and switches a PMP name. The
    // first gives the date parts the folder format may use, and no more: its name would be
    // numbered in the folder the previous file went to; the second expands the name with those
    // date parts and numbers it free in the folder thus found. The date is read once for both.
    // Without a folder format the destination is the file's own folder, and the file is named
    // once. Returns why the destination folder cannot be used.
    std::optional<Failure> name(const RunEntry &e)
    {
        MainState &ms = m_ms;
        const NamingControls &naming = m_options.naming;
        QString text2;
        const bool inFolder = naming.folderFormat.has_value();
        DateMemo memo = inFolder ? dateOf(e.folder, e.entry, text2) : memoOf(e.folder, e.entry);
        const std::optional<Failure> folderFault
            = nameFile(e.entry, memo, &text2, inFolder ? NamingDepth::NameOnly : NamingDepth::Name);
        if (!inFolder)
            named(e.folder, memo);
        m_panel.results().noteRunFile(ms.srcpath);
        if (m_options.feedback.showText2)
            m_options.feedback.showText2(text2);

        ms.pmpcut = naming.form.switchesPmp(ms.newname) ? 1 : 0;
        ms.newname = naming.form.switched(ms.newname);
        return folderFault;
    }

    // The destination folder of `entry`, its date in `memo` already read, and its numbered name
    // free there: with `depth` NameOnly, the date parts and `text2` are the entry's already.
    // Returns why the folder cannot be used.
    std::optional<Failure> nameFile(const QString &entry, DateMemo &memo, QString *text2 = nullptr,
                                    NamingDepth depth = NamingDepth::Name)
    {
        MainState &ms = m_ms;
        QString unused;
        const std::optional<Failure> folderFault = destination();
        // Before the numbering, so that what a killed run left counts for no name. The files of
        // a run mostly come by the dozen to one folder, made and cleaned for the first of them.
        if (!folderFault && ms.destdir != m_readyFolder) {
            removeStaleTemps(ms.destdir);
            m_readyFolder = ms.destdir;
        }
        fileinfo(ms, m_platform.files, entry, m_options.naming, text2 ? *text2 : unused, &memo,
                 &m_transfers.names(), depth);
        return folderFault;
    }

    // Sets `destdir` and makes that folder. A folder the format made with a part "." or "..", or
    // with a control character, is never made: the file is reported as failed.
    std::optional<Failure> destination()
    {
        const NamingControls &naming = m_options.naming;
        if (const std::optional<QString> bad
            = setDestdir(m_ms, m_platform.files, naming, &m_transfers.names(), &m_destdirMemo))
            return Failure{FailureKind::BadValue, folderPath(m_ms.destdir), {}, *bad};
        if (naming.folderFormat && m_ms.destdir != m_readyFolder)
            return makeFolder(m_ms.destdir);
        return std::nullopt;
    }

    // A file whose date could not be read is skipped with its line and box. A file gone since the
    // list was made, or one that cannot be read at all (no permission, a card pulled out), has no
    // unreadable date: it is a failure.
    void skipUndated()
    {
        MainState &ms = m_ms;
        if (!m_transfers.settle())
            return;
        if (Result<EntryInfo> source = m_platform.files.entryInfo(ms.srcpath); !source) {
            m_transfers.failed(sourceRecord(RecordOutcome::Failed), source.failure());
            return;
        }
        if (std::optional<Failure> unreadable = readFailure()) {
            m_transfers.failed(sourceRecord(RecordOutcome::Failed), *unreadable);
            return;
        }
        emitRecord(sourceRecord(RecordOutcome::UnreadableDate), ms.showdetail == ShowDetail::on,
                   m_panel.results(), m_options.journal);
        const MessageAnswer answer
            = m_platform.dialogs
                  .repeated(RepeatedBox::UnreadableDate, ms.srcpath + RunMessages::unreadableDate,
                            RunMessages::ngTitle)
                  .answer;
        m_transfers.skipped(answer != MessageAnswer::Ok);
    }

    // The record of a file that got no target: the source alone.
    FileRecord sourceRecord(RecordOutcome outcome) const
    {
        FileRecord record;
        record.mode = m_options.mode == TransferMode::Copy ? RecordMode::Copy : RecordMode::Rename;
        record.outcome = outcome;
        record.source = m_ms.srcpath;
        return record;
    }

    // The record of a file refused before its transfer, the target shown as the transfer shows
    // it.
    FileRecord refusedRecord(const QString &shownTarget) const
    {
        FileRecord record = sourceRecord(RecordOutcome::Failed);
        if (m_options.naming.folderFormat && m_options.mode == TransferMode::RenameMove)
            record.mode = RecordMode::Move;
        record.target = m_ms.destdir + m_ms.newname;
        record.shown = shownTarget;
        record.label = ResultLabels::failed;
        record.sourceLabel = sourceLabel(m_ms.datesrc, m_ms.dtshift);
        return record;
    }

    QString shownTarget() const
    {
        return m_options.naming.folderFormat ? m_ms.destdir + m_ms.newname : m_ms.newname;
    }

    // A destination folder that could not be made, or a name that no file can have, fails the
    // file: true when it did.
    bool refuseTarget(const std::optional<Failure> &folderFault)
    {
        MainState &ms = m_ms;
        if (folderFault) {
            if (m_transfers.settle())
                m_transfers.failed(refusedRecord(ms.destdir + ms.newname), *folderFault);
            return true;
        }
        if (const std::optional<QString> bad = badFileName(ms.newname)) {
            if (m_transfers.settle())
                m_transfers.failed(
                    refusedRecord(shownTarget()),
                    Failure{FailureKind::BadValue, ms.destdir + ms.newname, {}, *bad});
            return true;
        }
        return false;
    }

    // A file dated from its time stamp because no date could be read from it may be one that
    // cannot be read at all: that is a failure, which its time stamp must not hide. True when it
    // failed.
    bool refuseUnreadable()
    {
        if (m_ms.datesrc != DateSrc::timeStamp || m_ms.stampmark == StampMark::timeStamp)
            return false;
        const std::optional<Failure> unreadable = readFailure();
        if (!unreadable)
            return false;
        if (m_transfers.settle())
            m_transfers.failed(refusedRecord(shownTarget()), *unreadable);
        return true;
    }

    // Why the current file (`srcpath`) cannot be opened for reading; none when it can.
    std::optional<Failure> readFailure()
    {
        FolderHandle *folder = m_transfers.held().folder(m_ms.curdir);
        auto opened
            = folder ? folder->openRead(m_ms.curname) : m_platform.files.openRead(m_ms.srcpath);
        if (opened)
            return std::nullopt;
        return opened.failure();
    }

    // Makes the destination folder with every missing level, once for the run: a folder made or
    // found is taken to stay, and a transfer into one that went meanwhile reports that.
    std::optional<Failure> makeFolder(const QString &destdir)
    {
        if (m_folders.contains(destdir))
            return std::nullopt;
        const QStringList missing = missingFolders(folderPath(destdir));
        if (Result<void> made = FileActions::makePath(m_platform.files, folderPath(destdir)); !made)
            return made.failure();
        // The undo removes the folders the run made, once they are empty again.
        for (const QString &folder : missing)
            m_options.journal->folderMade(folder);
        m_folders.insert(destdir);
        // Listed afresh now that it is there, with the way its volume compares names.
        m_transfers.names().forget(destdir);
        return std::nullopt;
    }

    // The folders of `path` and above it that are not there, from the top down; none when the
    // run keeps no journal.
    QStringList missingFolders(QString path) const
    {
        QStringList missing;
        if (!m_options.journal)
            return missing;
        while (!m_platform.files.entryInfo(path)) {
            missing.prepend(path);
            const QString parent = folderOf(path);
            if (parent == path)
                break;
            path = parent;
        }
        return missing;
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
        FolderNames &names = m_transfers.names();
        const QHash<QString, EntryInfo::Type> *entries = names.entries(destdir);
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
        for (const QString &name : removed) {
            qCInfo(lcRun) << "removed a stale file of an interrupted run:" << destdir + name;
            names.removed(destdir, name);
        }
    }

    MainState &m_ms;
    ResultPanel &m_panel;
    const RunOptions &m_options;
    RunPlatform m_platform;
    TransferGroups m_transfers;
    // The shots of the run, each file (by its path) to its shot, and the files of shots named
    // that wait for their turn.
    const FileList *m_list = nullptr; // the list entered last
    ShotIndex m_shotIndex;            // of the list entered last
    QList<ShotRun> m_shots;
    QHash<QString, qsizetype> m_shotOf;
    QList<RunEntry> m_followers;
    // The entries and sidecars reached once, by folder: the names as the lists hold them, with
    // no path made for each file of a run.
    QHash<QString, QSet<QString>> m_reached;
    QSet<QString> m_cleaned;
    QSet<QString> m_folders;
    // The destination folder of the last file named, made and cleaned; and how it was found.
    QString m_readyFolder;
    DestdirMemo m_destdirMemo;
    // The dates of the files of the list the run is in (`m_datesFolder`), read ahead of the run
    // where the file system allows it.
    std::optional<SelectedDates> m_dates;
    QString m_datesFolder;
};

} // namespace

namespace {

// Asks before a run that removes its sources; false when the answer is Cancel, which
// "ｷｬﾝｾﾙします" follows.
bool confirmed(const RunOptions &options, Dialogs &dialogs)
{
    if (options.mode != TransferMode::RenameMove)
        return true;
    if (dialogs.message(RunMessages::deleteSources, RunMessages::confirmTitle,
                        MessageButtons::OkCancel)
        == MessageAnswer::Ok)
        return true;
    dialogs.message(RunMessages::cancelled, RunMessages::programTitle);
    return false;
}

// A list the run works through, and the folder of its files.
struct RunList
{
    FileList *list;
    QString folder;
};

// Where the run is in its lists: the list, and the entry of it to look at next. Before the
// first list, none.
struct ListPlace
{
    qsizetype list = -1;
    qsizetype i = 0;
};

// The next entry to work on: one to be named again, else the next file of a shot, else the next
// selected entry of the lists from `at` on (`reached`); none when the lists are done and nothing
// waits in the group. The sidecars that join the run on the way are counted in `sidecars`.
std::optional<RunEntry> nextEntry(Run &run, const QList<RunList> &lists, ListPlace &at,
                                  bool &reached, int &sidecars)
{
    for (;;) {
        if (std::optional<RunEntry> again = run.takeAgain()) {
            reached = false;
            return again;
        }
        if (std::optional<RunEntry> follower = run.takeFollower(reached))
            return follower;
        while (at.list < lists.size()) {
            if (at.list >= 0) {
                const RunList &here = lists[at.list];
                const ListContent &lfile = here.list->lfile();
                while (at.i < lfile.entries.size()
                       && (!lfile.selected.value(at.i)
                           || run.takenWithShot(here.folder, lfile.entries[at.i])))
                    ++at.i;
                if (at.i < lfile.entries.size()) {
                    reached = true;
                    sidecars += run.formShot(here.folder, at.i);
                    const QString &entry = lfile.entries[at.i++];
                    return RunEntry{entry, here.list->file1().isExactName(entry), 0, here.folder};
                }
            }
            ++at.list;
            at.i = 0;
            if (at.list < lists.size())
                run.enter(lists[at.list].folder, *lists[at.list].list);
        }
        // The last files go in place; one that fails there may send others back.
        if (!run.hasStaged())
            return std::nullopt;
        run.settleAll();
    }
}

// The loop over the selected entries, in list order. The list is read entry by entry as the run
// reaches it: a change of the selection while the run yields counts for the entries not yet
// reached. A stop request ends it once the file at work (and the rest of its shot) is done and the
// group is in place.
void runOver(Run &run, const QList<RunList> &lists, const RunOptions &options, RunPlatform platform,
             const RunStop &stop, RunSummary &summary)
{
    int done = 0;
    if (options.feedback.progress)
        options.feedback.progress(done, summary.selected);
    ListPlace at;
    bool reached = false;
    bool journalWarned = false;
    int sidecars = 0;
    while (std::optional<RunEntry> next = nextEntry(run, lists, at, reached, sidecars)) {
        // A sidecar the pattern did not list is one more file the run is to handle.
        summary.selected += std::exchange(sidecars, 0);
        run.reach(*next);
        if (options.feedback.showText1)
            options.feedback.showText1(next->entry);
        platform.system.yield();

        run.handle(*next);
        if (options.journal && options.journal->failure() && !journalWarned) {
            // The files go on as they would (a full disk fails them itself); the user learns
            // once that the undo of this run cannot be whole.
            journalWarned = true;
            const Failure &failure = *options.journal->failure();
            platform.dialogs.message(RunMessages::journalFailed + u'\n' + failure.path
                                         + QStringLiteral(u": ") + failureReason(failure),
                                     RunMessages::ngTitle, MessageButtons::Ok);
        }
        if (reached) {
            ++done;
            if (options.feedback.progress)
                options.feedback.progress(done, std::max(done, summary.selected));
        }
        // The files of a shot go together: a stop request waits for the last of them.
        if (stop.requested && !run.stopped() && run.hasFollowers())
            continue;
        if (stop.requested && !run.stopped())
            run.settleAll();
        if (run.stopped() || stop.requested)
            break;
    }
    run.flushNewNames();
    if (options.journal)
        options.journal->finish();
    summary.transferred = run.counts().transferred;
    summary.skipped = run.counts().skipped;
    summary.failed = run.counts().failed;
    summary.identical = run.counts().identical;
    if (run.stopped() || stop.requested)
        summary.end = RunSummary::End::Stopped;
}

// The run over the selected entries of `lists`, one after the other, as one batch.
RunSummary runLists(MainState &ms, const QList<RunList> &lists, ResultPanel &panel,
                    const RunOptions &options, RunPlatform platform, const RunStop &stop)
{
    RunSummary summary;
    if (ms.runphase == RunPhase::running) {
        summary.end = RunSummary::End::Refused;
        return summary;
    }
    ms.runphase = RunPhase::running;

    for (const RunList &l : lists) {
        const ListContent &lfile = l.list->lfile();
        summary.selected += int(std::count(lfile.selected.begin(), lfile.selected.end(), true));
    }
    if (summary.selected == 0) {
        platform.dialogs.message(RunMessages::nothingSelected, RunMessages::confirmTitle);
        // Back to idle, or no later run could start.
        ms.runphase = RunPhase::idle;
        summary.end = RunSummary::End::NothingSelected;
        return summary;
    }
    panel.runStarted(ms.showdetail);

    if (confirmed(options, platform.dialogs)) {
        // The run's boxes remember an answer given for the rest of the run's boxes of its kind.
        RunDialogs boxes(platform.dialogs);
        const RunPlatform runPlatform{platform.files, boxes, platform.system};
        Run run(ms, panel, options, runPlatform);
        runOver(run, lists, options, runPlatform, stop, summary);
        qCDebug(lcRun) << "run over:" << summary.transferred << "transferred," << summary.skipped
                       << "skipped," << summary.failed << "failed," << summary.identical
                       << "identical";
        // The current folder is the first list's again, as it was before the run.
        ms.curdir = lists.front().folder;
        // The list the window shows, the first. A folder that cannot be read again leaves the
        // lists as they were.
        if (options.rebuildList) {
            FileList &shown = *lists.front().list;
            static_cast<void>(
                shown.refresh(ms, platform.files, shown.file1().folder(), options.order));
        }
    } else {
        summary.end = RunSummary::End::Cancelled;
    }

    panel.runEnded(ms.showdetail);
    ms.runphase = RunPhase::idle;
    if (options.feedback.ended)
        options.feedback.ended();
    platform.dialogs.message(RunMessages::finished, RunMessages::confirmTitle);
    return summary;
}

} // namespace

RunSummary henjikou(MainState &ms, FileList &list, ResultPanel &panel, const RunOptions &options,
                    RunPlatform platform, const RunStop &stop)
{
    return runLists(ms, {{&list, ms.curdir}}, panel, options, platform, stop);
}

RunSummary henjikou(MainState &ms, FolderTree &tree, ResultPanel &panel, const RunOptions &options,
                    RunPlatform platform, const RunStop &stop)
{
    QList<RunList> lists;
    for (FileList &list : tree.lists())
        lists.append({&list, list.file1().folder()});
    return runLists(ms, lists, panel, options, platform, stop);
}

} // namespace pilo
