#pragma once

#include "platformterms.h"
#include "result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstring>
#include <memory>
#include <optional>

namespace pilo {

// One entry of a folder, or what is known of one path, as the file system reports it.
struct EntryInfo
{
    enum class Type { File, Folder, Other };

    QString name; // the last part of the path, spelled as the file system holds it
    Type type = Type::Other;
    bool isLink = false; // a symbolic link; type and times are those of its target (Other when
                         // it points nowhere)
    bool hidden = false; // the name starts with "."
    // False when the stored name is not valid in the file-name encoding, so that `name` cannot
    // reach the file again: such a file can be listed, but not renamed into a garbled name.
    bool exactName = true;
    bool executable = false; // a file the user may run
    qint64 size = 0;
    QDateTime modified; // last modification, local time, to the millisecond
};

// What stat tells of one file: what identifies it, and what a copy keeps of it. Times are in
// nanoseconds since 1970 (UTC).
struct FileStatus
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    quint32 permissions = 0; // the permission bits (rwx of owner, group and others)
    qint64 accessed = 0;
    qint64 modified = 0;
    qint64 changed = 0;    // the inode's change time: any write, rename onto it or chmod moves it
    qint64 allocated = -1; // the bytes it takes on the disk; -1 where the file system does not tell
    bool isLink = false;

    // True when `other` is this very file, unchanged: one device and inode, one length and one
    // modification and change time. A file saved anew under the same name (a new inode) or
    // written to meanwhile is not.
    bool sameFileUnchanged(const FileStatus &other) const
    {
        return device == other.device && inode == other.inode && size == other.size
               && modified == other.modified && changed == other.changed;
    }
};

// One part of a file that holds data; the rest of a sparse file is holes, which read as zeros.
struct DataRange
{
    qint64 offset = 0;
    qint64 length = 0;
};

// A file opened for reading; closed when destroyed.
class ReadHandle
{
public:
    virtual ~ReadHandle() = default;
    // Reads up to `maxBytes` from the current position; fewer (or none) at the end of the file.
    virtual Result<QByteArray> read(qint64 maxBytes) = 0;
    // The same into `buffer`, which holds at least `maxBytes`: how many bytes came. A handle that
    // reads straight into the buffer spares the new block of every read.
    virtual Result<qint64> readInto(char *buffer, qint64 maxBytes)
    {
        auto block = read(maxBytes);
        if (!block)
            return block.failure();
        std::memcpy(buffer, block->constData(), size_t(block->size()));
        return block->size();
    }
    // The length of the open file as it stands now, without looking its path up again.
    virtual Result<qint64> size() { return Failure{FailureKind::Unsupported, {}, {}, {}}; }
    // What stat tells of the open file itself, whatever its path names meanwhile.
    virtual Result<FileStatus> status() { return Failure{FailureKind::Unsupported, {}, {}, {}}; }
    // The parts of the file that hold data, in order, when the file has holes and the file
    // system tells where they are; none otherwise (the file is then read from end to end).
    virtual std::optional<QList<DataRange>> dataRanges() { return std::nullopt; }
    // Moves the read position to `offset` from the start.
    virtual Result<void> seek(qint64 offset)
    {
        Q_UNUSED(offset);
        return Failure{FailureKind::Unsupported, {}, {}, {}};
    }
    // Asks the system to forget the file's pages it keeps in memory, so that what is read next
    // comes from the disk: a flushed copy read back then shows what the disk holds. Unsupported
    // where the system cannot be asked; the reads are right either way.
    virtual Result<void> dropCachedPages() { return Failure{FailureKind::Unsupported, {}, {}, {}}; }
    // Reads up to `maxBytes` from `offset` into `buffer`, wherever the current position stands,
    // which stays: fewer (or none) at the end of the file. Lets a reader take a few bytes far
    // into a large file (a video's header behind its pictures) without reading up to them.
    virtual Result<qint64> readAt(qint64 offset, char *buffer, qint64 maxBytes)
    {
        (void)offset, (void)buffer, (void)maxBytes;
        return Failure{FailureKind::Unsupported, {}, {}, {}};
    }
};

class WriteHandle;

// A folder held open while files in it are opened by name, so that each open looks up one name
// rather than the whole path again. Closed when destroyed; held no longer than one procedure,
// since an open folder keeps its volume from being unmounted.
class FolderHandle
{
public:
    virtual ~FolderHandle() = default;
    // Opens the file `name` of this folder for reading, as FileSystem::openRead does the whole
    // path; a failure names the whole path.
    virtual Result<std::unique_ptr<ReadHandle>> openRead(const QString &name) = 0;
    // Renames the file `name` of this folder to `toName` in the folder `to` (this one, or another
    // held by the same file system) as FileSystem::renameNoReplace does the whole paths, with the
    // same failures; each name is looked up in its folder alone. A failure names both whole paths.
    virtual Result<void> renameNoReplace(const QString &name, FolderHandle &to,
                                         const QString &toName)
        = 0;
    // What FileSystem::status tells of the file `name` of this folder, its name looked up in
    // this folder alone; Unsupported where only the whole path can be asked.
    virtual Result<FileStatus> status(const QString &name)
    {
        (void)name;
        return Failure{FailureKind::Unsupported, {}, {}, {}};
    }
    // A new file without a name in this folder, as FileSystem::createUnnamed makes one for the
    // path `path` in it, with the same failures; it gets a name in this folder by a link that
    // looks up that name alone. None where the handle makes none, for the caller to ask the file
    // system.
    virtual std::optional<Result<std::unique_ptr<WriteHandle>>> createUnnamed(const QString &path)
    {
        (void)path;
        return std::nullopt;
    }
    // The bytes its volume has free for this process; Unsupported where it does not tell.
    virtual Result<qint64> freeBytes() { return Failure{FailureKind::Unsupported, path(), {}, {}}; }
    // The whole path of the folder, as it was opened.
    virtual QString path() const = 0;
};

// A file opened for writing; closed when destroyed (close() first to see a failing close).
class WriteHandle
{
public:
    virtual ~WriteHandle() = default;
    // Writes all of `bytes` or fails; a failure may leave part of them written.
    virtual Result<void> write(const QByteArray &bytes) = 0;
    // Appends all of `bytes` behind what was appended before, as write() would, but copied into
    // the file's pages in memory, shared with the file, mostly without a call to the system:
    // they are the file's as soon as this returns, also when the process is killed next. The
    // file is made longer a block at a time ahead of what is appended, reserved on the disk, and
    // the rest of the block reads as zero bytes until endAppending() or the handle's end cuts
    // the file to what was appended (after a kill it keeps them). Unsupported, with nothing
    // changed, when the first append finds that the file cannot be so written (not a new, empty
    // file, a volume that reserves nothing, no memory to share): the caller then writes.
    // A handle appended to is not written to.
    virtual Result<void> append(const QByteArray &bytes)
    {
        Q_UNUSED(bytes);
        return Failure{FailureKind::Unsupported, {}, {}, {}};
    }
    // Cuts the file to what append() put in it; more may be appended after.
    virtual Result<void> endAppending() { return Result<void>::success(); }
    // Flushes what was written to the disk (fsync).
    virtual Result<void> flush() = 0;
    virtual Result<void> close() = 0;
    // Sets the permission bits of the open file.
    virtual Result<void> setPermissions(quint32 permissions)
    {
        Q_UNUSED(permissions);
        return Failure{FailureKind::Unsupported, {}, {}, {}};
    }
    // Sets the access and modification times of the open file (nanoseconds since 1970, UTC).
    virtual Result<void> setTimes(qint64 accessed, qint64 modified)
    {
        Q_UNUSED(accessed);
        Q_UNUSED(modified);
        return Failure{FailureKind::Unsupported, {}, {}, {}};
    }
    // Moves the write position to `offset`, past the end too (the gap becomes a hole).
    virtual Result<void> seek(qint64 offset)
    {
        Q_UNUSED(offset);
        return Failure{FailureKind::Unsupported, {}, {}, {}};
    }
    // Sets the length of the file to `length`: a copy that ends in a hole ends with this.
    virtual Result<void> resize(qint64 length)
    {
        Q_UNUSED(length);
        return Failure{FailureKind::Unsupported, {}, {}, {}};
    }
    // Gives a file made by FileSystem::createUnnamed the name `path` in the folder it was made
    // in, never replacing: Exists when the name is taken. Its bytes are flushed first, so that
    // the name never shows a partial file.
    virtual Result<void> giveName(const QString &path)
    {
        return Failure{FailureKind::Unsupported, path, {}, {}};
    }
    // The folder, held open, that a file made by createUnnamed in another folder of the same
    // mount is to get its name in: giveName() then looks up the name alone there.
    virtual void nameIn(FolderHandle &folder) { (void)folder; }
    // Reads back up to `maxBytes` of what was written, from `offset`, as ReadHandle::readAt: a
    // file without a name can be read by no path. Unsupported where the file is open for writing
    // only.
    virtual Result<qint64> readAt(qint64 offset, char *buffer, qint64 maxBytes)
    {
        (void)offset, (void)buffer, (void)maxBytes;
        return Failure{FailureKind::Unsupported, {}, {}, {}};
    }
    // What the open file is now (fstat), where the file system tells it.
    virtual Result<FileStatus> status() { return Failure{FailureKind::Unsupported, {}, {}, {}}; }
};

// A file held under an exclusive advisory lock for as long as the handle lives. The lock goes with
// the process that holds it, so a file whose lock can be taken tells that its holder is gone,
// also after a kill. Closed, and the lock released, when destroyed.
class LockedFile
{
public:
    virtual ~LockedFile() = default;
    // Appends `bytes` at the end of the file, all of them or a failure.
    virtual Result<void> append(const QByteArray &bytes) = 0;
    // What the file holds, up to `maxBytes`.
    virtual Result<QByteArray> readAll(qint64 maxBytes) = 0;
    // Removes the file's name while the lock is still held, so that nobody takes the lock of a
    // file that is going.
    virtual Result<void> remove() = 0;
};

// Every touch of the file system goes through here, reads and listings included, so that a test
// can make any of it fail. The operations are the primitives; the safe copy, move and whole-file
// writes are composed over them in fileactions.h, so that a fault in any step can be shown.
//
// Paths are absolute, with "/" as separator; the root folder is "/".
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    // Opens an existing file for reading.
    virtual Result<std::unique_ptr<ReadHandle>> openRead(const QString &path) = 0;
    // Holds a folder open, for reading many of its files. It fails only where opening a file in
    // it by its whole path would fail as well, and with the same kind.
    virtual Result<std::unique_ptr<FolderHandle>> openFolder(const QString &path) = 0;
    // Creates a new file for writing; fails with Exists when the name is taken (O_EXCL), so no
    // file is ever replaced through here.
    virtual Result<std::unique_ptr<WriteHandle>> createNew(const QString &path) = 0;
    // Creates a new file for writing in the folder of `path` that has no name yet, and none at
    // all when the process ends before it gets one (a kill or a power cut leaves nothing of it);
    // WriteHandle::giveName names it. `path` names it in failures until then; nothing is made
    // under that name. Unsupported where the volume makes no such files (FAT, exFAT, FUSE) or no
    // more files can be held open, for the caller to write a temporary file instead.
    virtual Result<std::unique_ptr<WriteHandle>> createUnnamed(const QString &path)
    {
        return Failure{FailureKind::Unsupported, path, {}, {}};
    }
    // How many files without a name the process may hold open at once, each until it gets its
    // name; 0 where it makes none.
    virtual qint64 unnamedFilesAllowed() const { return 0; }
    // True when a file made without a name in the folder `made` can be given a name in the folder
    // `named` and is then what a file made there would be: both on one mount, and alike in what a
    // new file takes from its folder (its group, a default ACL, the flags and the project it
    // inherits). False when unsure.
    virtual bool makesFilesAlike(const QString &made, const QString &named)
    {
        (void)made, (void)named;
        return false;
    }

    // Creates the new file `path` as createNew does (Exists when the name is taken) and holds its
    // lock. Where the volume keeps no locks, the file is made all the same, without one.
    virtual Result<std::unique_ptr<LockedFile>> createLocked(const QString &path) = 0;
    // Opens the existing file `path` and takes its lock without waiting; a null handle when
    // another process holds it, or where the volume cannot tell.
    virtual Result<std::unique_ptr<LockedFile>> lockExisting(const QString &path) = 0;

    // What is known of the path itself (a final symbolic link is reported, not followed);
    // NotFound when nothing holds the name.
    virtual Result<EntryInfo> entryInfo(const QString &path) = 0;
    // What a listing tells of each entry.
    enum class ListDetail {
        Full,  // kind, size and time
        Kinds, // the kind, and size and time perhaps not (size 0, no time): a listing then
               // looks an entry up only for a link or where the folder does not tell its kind
    };
    // The entries of a folder, without "." and "..", in no particular order.
    virtual Result<QList<EntryInfo>> listFolder(const QString &folder,
                                                ListDetail detail = ListDetail::Full)
        = 0;
    // True when the folder finds a file only under the very characters of its name: no letter
    // case ignored, no other spelling of the same text taken for it. False when unsure.
    virtual bool comparesNamesExactly(const QString &folder) = 0;
    // True when a new file can be made in the folder.
    virtual bool isWritableFolder(const QString &folder) = 0;
    // What stat tells of the path itself (a final symbolic link is described, not followed).
    virtual Result<FileStatus> status(const QString &path)
    {
        return Failure{FailureKind::Unsupported, path, {}, {}};
    }
    // Whether the file at `path` could be removed now: ReadOnly on a volume mounted read-only,
    // Denied where its folder does not let it go. Nothing is changed.
    virtual Result<void> checkRemovable(const QString &path)
    {
        const QString folder = folderOf(path);
        if (isWritableFolder(folder))
            return Result<void>::success();
        return Failure{FailureKind::Denied, folder, {}, {}};
    }

    // Makes one folder; its parent must exist. Exists when the name is taken.
    virtual Result<void> makeFolder(const QString &path) = 0;
    // Renames without ever replacing: Exists when `to` is taken, CrossVolume when the two lie on
    // different volumes, Unsupported where the volume can neither rename without replacing nor
    // make a second name for a file (FAT and exFAT through FUSE; FileActions::renameNoReplace
    // then reserves the name first). A rename that changes only the letter case of the file's
    // own name goes ahead also on a volume that ignores letter case.
    virtual Result<void> renameNoReplace(const QString &from, const QString &to) = 0;
    // Renames `from` over `to`, replacing it in one step (the settings file, the report).
    virtual Result<void> replace(const QString &from, const QString &to) = 0;
    virtual Result<void> removeFile(const QString &path) = 0;
    // Flushes the file or folder at `path` to the disk (fsync): a file's bytes, or the names a
    // folder holds.
    virtual Result<void> flushPath(const QString &path) = 0;
    // Flushes everything written to the volume that holds `folder` (syncfs), in one call for any
    // number of files; Unsupported where the volume cannot be flushed as a whole, or is not known
    // to reach its device so (a FUSE volume: its daemon gets no fsync from a syncfs), so that the
    // caller flushes each file and folder.
    virtual Result<void> flushVolume(const QString &folder) = 0;
    // Starts writing what was written to the volume that holds `folder` to its device, in the
    // background, and returns at once, so that a flushVolume after more writes has less left to
    // wait for. It promises nothing: only flushVolume tells that the bytes are on the disk.
    virtual void startFlushVolume(const QString &folder) { Q_UNUSED(folder); }
    // Sets the last-access and last-modification times (no settable creation time here).
    virtual Result<void> setFileTimes(const QString &path, const QDateTime &accessed,
                                      const QDateTime &modified)
        = 0;
    // The same to the nanosecond (since 1970, UTC), as stat reported them: an undo gives a file
    // back the very times it had.
    virtual Result<void> setExactFileTimes(const QString &path, qint64 accessed, qint64 modified)
    {
        Q_UNUSED(accessed);
        Q_UNUSED(modified);
        return Failure{FailureKind::Unsupported, path, {}, {}};
    }
    // Removes an empty folder; a folder that holds anything stays (NotEmpty or Other).
    virtual Result<void> removeFolder(const QString &path)
    {
        return Failure{FailureKind::Unsupported, path, {}, {}};
    }

    // The program's own files at a place the user chose (the report, the settings file), which
    // may be a symbolic link, a device or a FIFO, or a file with an owner and permissions of its
    // own:
    //
    // The path that `path` leads to: when its last part is a symbolic link, what the link names
    // (a relative target taken in the link's folder), and so on through every further link;
    // `path` itself when it is no link, also when nothing holds it.
    virtual Result<QString> followLinks(const QString &path)
    {
        return Failure{FailureKind::Unsupported, path, {}, {}};
    }
    // Opens an existing file, character device or FIFO for writing in place, a file cut to
    // length 0 (a FIFO waits for its reader); never makes one. A folder fails with IsAFolder, a
    // block device (a whole volume's bytes) with Denied.
    virtual Result<std::unique_ptr<WriteHandle>> openExisting(const QString &path)
    {
        return Failure{FailureKind::Unsupported, path, {}, {}};
    }
    // Gives the file `to` the owner, group and permission bits of the file `of`. Denied when the
    // owner cannot be given (only the superuser gives a file away).
    virtual Result<void> takeOwnerAndMode(const QString &to, const QString &of)
    {
        return Failure{FailureKind::Unsupported, to, of, {}};
    }
    // True when the two paths name one and the same file (through links, other spellings of a
    // name, hard links); false when either names nothing.
    virtual Result<bool> sameFile(const QString &a, const QString &b)
    {
        return Failure{FailureKind::Unsupported, a, b, {}};
    }

    // The mounted, ready volumes by their root path, in name order.
    virtual QStringList mountedVolumes() = 0;
    // The root path of the volume that holds `path` ("/" when nothing better is known).
    virtual QString volumeRoot(const QString &path) = 0;

    // True when files may be read from several threads at once: openRead and openFolder called
    // concurrently, one folder handle opening files for several threads, each read handle used by
    // one thread at a time. False unless the file system says so, so that every test double is
    // read from one thread, in order.
    virtual bool allowsConcurrentReads() const { return false; }
    // Called first on a thread that reads files through this file system alone, each file
    // opened and closed on the thread, and that uses no file opened on another thread. The
    // Linux file system gives the thread a table of open files of its own, holding none of the
    // others: the opens and closes of one process's threads otherwise all queue on one lock.
    virtual void startReaderThread() {}
};

} // namespace pilo
