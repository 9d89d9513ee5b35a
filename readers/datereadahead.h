#pragma once

#include "fileactions.h"
#include "filedate.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace pilo {

class FileSystem;
class FolderHandle;

// The dates of a sequence of files, handed out in that order, each exactly as readFileDate()
// gives it. Where the file system may be read from several threads and the files are many, a
// few worker threads read the dates of the next files ahead of the caller, a bounded window of
// them; otherwise each file is read on the caller's thread when its date is asked for, as
// calling readFileDate() file after file would.
class DateReadAhead
{
public:
    // One file: its folder and its name in it. The folder is held open for each run of files
    // that lie in it, and each file opened by its name alone; where the folder cannot be held,
    // and for a file whose folder is empty (its name is then the whole path), the file is opened
    // by its whole path.
    struct File
    {
        QString folder;
        QString name;
    };

    // How many threads read ahead: `automatic` decides from the machine's cores and from the
    // number of files (a few files are read sooner than threads start); 0 reads every file on
    // the caller's thread. A file system that cannot be read from several threads is always read
    // on the caller's thread.
    static constexpr int automatic = -1;

    // Whether each date comes with what stat tells of its file's name (FileDate::fileStatus), asked
    // by the thread that reads the date: a run that journals its renames takes it so, off the
    // thread that renames.
    enum class Status { Skipped, Taken };

    // A copy run's copies made ahead: once a thread has read a file's date it also copies the
    // file, from the same open, into a file without a name in `folder` (on the volume the copies
    // go to, FileActions::stageCopyAhead), which the caller takes with the date and gives its
    // name when the file's turn comes. Such threads share the process's table of open files, so
    // that the caller can use what they made.
    struct CopyAhead
    {
        QString folder; // none yet: the copies start with copyAhead()
        qint64 keptEnd = 0;
        // What a copy keeps of its ends (FileActions::StagedFile::ends), made on the thread: the
        // journal's digest of them, far smaller than the ends themselves.
        std::function<QByteArray(QByteArrayView)> digest;
        // At most this many copies, and this many bytes of them, are held ahead of the caller;
        // the dates are read no further ahead than the copies while copies are made. A file
        // longer than `largest` is not copied ahead.
        qsizetype files = 0;
        qint64 bytes = 0;
        qint64 largest = 0;
        // A copy is made only where its volume keeps this many bytes free beside it, so that a
        // nearly full volume fills with the files in their order, as without copies ahead.
        qint64 reserve = 0;
    };
    // A copy made ahead, for the file whose date next() handed out last.
    struct Copy
    {
        FileActions::StagedFile file; // its target still empty
        QByteArray ends;              // CopyAhead::digest of its ends; empty without one
    };

    DateReadAhead(FileSystem &fs, const QList<File> &files, int threads = automatic,
                  Status status = Status::Skipped);
    // The files `names` of the folder `folder`; with `copies`, copied ahead as they say (from the
    // moment they name a folder) where threads read ahead.
    DateReadAhead(FileSystem &fs, const QString &folder, const QStringList &names,
                  int threads = automatic, Status status = Status::Skipped,
                  std::optional<CopyAhead> copies = std::nullopt);
    // The files of the folder `folder` that the caller is about to list, named later by
    // setNames(): the threads start at once, on a thread of their own while the caller lists
    // the folder, and read from the moment the names come. With `automatic`, only for a folder
    // that stat tells is large (as many threads as for many files); a small one starts its
    // threads, if any, when its names come, as for names given at once. Where the file system
    // cannot be read from several threads or `threads` is 0, the files are read on the caller's
    // thread.
    struct NamesToCome
    {};
    static constexpr NamesToCome namesToCome{};
    DateReadAhead(FileSystem &fs, const QString &folder, NamesToCome, int threads = automatic);
    // The names of the files of the folder, once, before anything else is asked.
    void setNames(const QStringList &names);
    // Stops the threads; a file being read is read to its end first.
    ~DateReadAhead();
    DateReadAhead(const DateReadAhead &) = delete;
    DateReadAhead &operator=(const DateReadAhead &) = delete;

    qsizetype size() const { return m_names.size(); }
    // True when every file's date has been handed out.
    bool atEnd() const { return m_next >= m_names.size(); }
    // How many threads read ahead; 0 when the files are read on the caller's thread.
    int threadCount() const;

    // The next file's date, as readFileDate() gives it for the file. Nothing may be asked after
    // the last file.
    FileDate next();

    // Copies the files claimed from now on as `plan` says, where the threads were started to
    // copy ahead and copies were never dropped.
    void copyAhead(const CopyAhead &plan);
    // The copy made ahead of the file whose date next() handed out last; none where none was
    // made. A copy not taken before the next date is dropped (a file without a name vanishes).
    std::optional<Copy> takeCopy();
    // Drops every copy made ahead and not taken, after the copies under way are done, and makes
    // no more: their space is free again, as without copies ahead. True when any copy was held
    // or could still be made.
    bool dropCopies();

private:
    class Workers;

    // The files from `first` on, up to the next run, lie in `folder`.
    struct FolderRun
    {
        qsizetype first = 0;
        QString folder;
    };

    void startThreads(int threads, std::optional<CopyAhead> copies);

    // Reads the file `index` through `folder`, or by its whole path when null.
    FileDate read(FolderHandle *folder, qsizetype index) const;
    // With Status::Taken, what stat tells of the file `index` (through `folder` where not null).
    void addStatus(FileDate &date, FolderHandle *folder, qsizetype index) const;
    // The run that the file `index` lies in, as its place in m_runs.
    qsizetype runIndexOf(qsizetype index) const;
    const FolderRun &runOf(qsizetype index) const;
    const QString &folderOf(qsizetype index) const;
    // True when the file `index` lies in another folder than the one before it.
    bool startsRun(qsizetype index) const;

    FileSystem &m_fs;
    Status m_status;
    // The folder of the names to come, and the threads asked for them.
    QString m_folderToCome;
    int m_threadsAsked = automatic;
    // Starts the threads for the names to come; joined when they come.
    std::thread m_starter;
    // Each name once, and each folder once for the run of files that lie in it, in order.
    QStringList m_names;
    QList<FolderRun> m_runs;
    qsizetype m_next = 0;
    // On the caller's thread: the folder of the files being read.
    std::unique_ptr<FolderHandle> m_folder;
    std::unique_ptr<Workers> m_workers;
};

} // namespace pilo
