#pragma once

#include "datereadahead.h"
#include "dialogs.h"
#include "foldernames.h"
#include "heldfolders.h"
#include "identicalfiles.h"
#include "runoptions.h"
#include "transfer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace pilo {

class ResultList;
struct MainState;

// One entry of `Lfile` as the run reached it; `exactName` is false when the listed name cannot
// reach the file (its stored name is not valid in the file-name encoding).
struct RunEntry
{
    QString entry;
    bool exactName = true;
    int numberedAgain = 0; // times its numbered name was taken by another before it got it
    // The folder of its list, `curdir` while it is worked on: a run over the folders below the
    // current one takes files from several.
    QString folder = {};
    // A file of a shot after its first: it takes its shot's number, so a name that another
    // program took meanwhile is a clash for it, not a new number, which would part it from the
    // shot's files already in place.
    bool keepsNumber = false;
};

// What a run did to the files it reached.
struct RunCounts
{
    int transferred = 0;
    int skipped = 0;
    int failed = 0;
    int identical = 0; // left where it was: its bytes are in its target folder already
};

// The transfers of a run: each file goes through FCOPY or FCOPY2 with the run's index of folder
// names, its held folders and its group, and the copies wait in the group for one flush of their
// volumes. The group is put in place before the current file changes or shows anything else, as
// the files would be had each been put in place at once; a file that fails there is shown as it
// would have been at once, and the files named after it are taken back and named again.
class TransferGroups
{
public:
    TransferGroups(MainState &ms, const RunOptions &options, ResultList &results,
                   RunPlatform platform);

    // The entry being worked on; it is named again when the group fails before it is transferred.
    void begin(const RunEntry &e) { m_current = e; }
    // What stat told of a file when its date was read ahead: its rename journals that.
    void knowStatus(const QString &path, const FileStatus &status)
    {
        m_context.sourceStatus = SourceStatus{path, status};
    }
    // Transfers the current file: into the current folder (FCOPY) or into `destdir` (FCOPY2).
    // A staged file is counted when its group is put in place, which happens here when the group
    // is full.
    TransferOutcome transfer(bool intoFolder);

    // Puts the staged files in place before the current file does anything else; false when the
    // current file is to be named again, or the run stops.
    bool settle();
    // Puts the staged files in place (at the end of the run, or at a stop request).
    void settleAll() { commit(nullptr); }
    // Flushes the folders where the run gave copies (and cuts) their names, so that the names
    // are on the disk before the run reports its end: a copy left under its temporary name by a
    // power cut would be swept as stale by the next run, while the card may already be cleared.
    // A move's names are flushed before its source goes.
    void flushNewNames();
    bool hasStaged() const { return !m_group.staged.isEmpty(); }

    // How the files of a copy run are copied ahead of their turn (DateReadAhead::CopyAhead),
    // into the folder the run's first transfer went to (none yet before it); none where the run
    // copies nothing ahead: a move, a copy read back (verify) or compared (skip-identical), a
    // file system that makes no files without a name, or too few open files to spare.
    std::optional<DateReadAhead::CopyAhead> copyAhead();
    // The copy made ahead of the file `path`, for its transfer.
    void knowCopy(const QString &path, DateReadAhead::Copy copy);
    // How every copy made ahead is dropped (DateReadAhead::dropCopies).
    void dropCopiesBy(std::function<bool()> drop) { m_dropCopies = std::move(drop); }

    // The next entry to be named again after a group's file failed; none when there is none.
    std::optional<RunEntry> takeAgain();

    // The current file failed before its transfer: its record (and line) and its "NG!" box; OK
    // goes on with the next file, Cancel stops the run.
    void failed(FileRecord record, const Failure &failure);
    // The current file was skipped; `stop` when its box was answered Cancel.
    void skipped(bool stop);

    bool stopped() const { return m_stopped; }
    const RunCounts &counts() const { return m_counts; }
    FolderNames &names() { return m_names; }
    HeldFolders &held() { return m_held; }

private:
    // One commit of the group: the staged files and their entries, how many got their names, and
    // why the next one did not.
    struct Commit
    {
        QList<StagedTransfer> group;
        QList<RunEntry> entries;
        qsizetype named = 0;
        std::optional<Failure> fault;
        qsizetype again = 0;        // the files from here on are named again
        bool clean = true;          // nothing failed
        bool numberedAgain = false; // the file that found its name taken takes the next number
    };

    void startEarlyFlush();
    bool commit(const RunEntry *current);
    QList<std::optional<Failure>> flushData(const QList<StagedTransfer> &group,
                                            QSet<quint64> &volumes);
    void verifyData(const QList<StagedTransfer> &group, QList<std::optional<Failure>> &failures);
    void nameFiles(Commit &c, const QList<std::optional<Failure>> &unflushed);
    void dropTemporaries(Commit &c);
    QHash<QString, Failure> flushNames(const QList<StagedTransfer> &group, qsizetype named);
    bool removeSources(Commit &c, const QHash<QString, Failure> &unnamed);
    bool sourceNotRemoved(Commit &c, qsizetype i, const Failure &failure, bool intact);
    bool resolveUnnamed(Commit &c);
    void requeue(const Commit &c, const RunEntry *current);

    bool aheadFits(const AheadCopy &copy, const QString &targetFolder);
    // Drops every copy made ahead, and makes no more for the rest of the run: true when any was
    // held or could still be made.
    bool dropCopies();
    void numberAgain(const RunEntry &e);
    void takeBack(const QList<StagedTransfer> &group, qsizetype from, qsizetype upTo);
    bool namedByTheRun(const QString &target, const QList<StagedTransfer> &group,
                       qsizetype upTo) const;
    void forgetFolders(const StagedTransfer &t);
    void journalPending(const QList<StagedTransfer> &group);
    void flushJournal(const QSet<quint64> &volumes);
    bool askToGoOn(const FileRecord &record, const QString &text,
                   RepeatedBox kind = RepeatedBox::Failure);
    bool reportFailure(FileRecord record, const QString &source, const Failure &failure);

    MainState &m_ms;
    const RunOptions &m_options;
    ResultList &m_results;
    RunPlatform m_platform;
    FolderNames m_names{m_platform.files};
    HeldFolders m_held{m_platform.files};
    IdenticalFiles m_identical{m_platform.files};
    TransferGroup m_group;
    TransferContext m_context;
    QList<RunEntry> m_pending;        // the entries of the staged files, in the same order
    QList<RunEntry> m_again;          // entries to be named again, before the next one of the list
    QStringList m_lastNamed;          // the targets the last group put in place
    QSet<QString> m_unflushedFolders; // folders with names given since their last flush
    RunEntry m_current;
    int m_limit;
    RunCounts m_counts;
    const bool m_numbered; // the format numbers its names
    bool m_stopped = false;
    // The copies made ahead: the folder they are made in, those of files read ahead and not yet
    // transferred (mostly one; the files of a shot are all named before the first goes), by
    // source; whether a copy made there fits each target folder, and how many copies in a row
    // did not.
    QString m_copyFolder;
    QHash<QString, AheadCopy> m_aheadCopies;
    QHash<QString, bool> m_fits;
    int m_misfits = 0;
    std::function<bool()> m_dropCopies;
    bool m_noMoreCopies = false;
};

} // namespace pilo
