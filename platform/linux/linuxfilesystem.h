#pragma once

#include "filesystem.h"

#include <QHash>

#include <mutex>
#include <optional>

namespace pilo {

// The file system of Linux, through POSIX calls and Linux's own: the rename that never replaces
// (renameat2), the flush of a whole volume (syncfs), the folder's case-folding flag (ioctl) and
// the volume types (statfs). Reading a file's first bytes costs an open, a read and a close, no
// more.
class LinuxFileSystem : public FileSystem
{
public:
    // The kernel's rename without replacing (renameat2 RENAME_NOREPLACE) and its hard link
    // (linkat), as the renames use them, and its files without a name (open O_TMPFILE in a
    // folder, then linkat of the open file to its name, which never replaces either): -1 and
    // errno on failure. A test gives others to play a volume that has none of them, as FAT and
    // exFAT through FUSE; calls left null are taken as missing.
    struct RenameCalls
    {
        int (*renameNoReplace)(int fromDir, const char *from, int toDir, const char *to);
        int (*link)(int fromDir, const char *from, int toDir, const char *to);
        int (*createUnnamed)(const char *folder) = nullptr; // the open file's descriptor
        int (*nameUnnamed)(int fd, const char *to) = nullptr;
    };
    static RenameCalls kernelRenameCalls();

    explicit LinuxFileSystem(RenameCalls calls = kernelRenameCalls());

    Result<std::unique_ptr<ReadHandle>> openRead(const QString &path) override;
    Result<std::unique_ptr<FolderHandle>> openFolder(const QString &path) override;
    Result<std::unique_ptr<WriteHandle>> createNew(const QString &path) override;
    Result<std::unique_ptr<WriteHandle>> createUnnamed(const QString &path) override;
    // Raised once, when the first file system is made (at the start of the program): the soft
    // limit of open files goes up to the hard one.
    qint64 unnamedFilesAllowed() const override;
    bool makesFilesAlike(const QString &made, const QString &named) override;
    Result<std::unique_ptr<LockedFile>> createLocked(const QString &path) override;
    Result<std::unique_ptr<LockedFile>> lockExisting(const QString &path) override;
    Result<EntryInfo> entryInfo(const QString &path) override;
    Result<QList<EntryInfo>> listFolder(const QString &folder,
                                        ListDetail detail = ListDetail::Full) override;
    bool comparesNamesExactly(const QString &folder) override;
    bool isWritableFolder(const QString &folder) override;
    Result<FileStatus> status(const QString &path) override;
    Result<void> checkRemovable(const QString &path) override;
    Result<void> makeFolder(const QString &path) override;
    Result<void> renameNoReplace(const QString &from, const QString &to) override;
    Result<void> replace(const QString &from, const QString &to) override;
    Result<void> removeFile(const QString &path) override;
    Result<void> flushPath(const QString &path) override;
    Result<void> flushVolume(const QString &folder) override;
    // One syncfs on a thread of its own, unless one is under way still.
    void startFlushVolume(const QString &folder) override;
    Result<void> setFileTimes(const QString &path, const QDateTime &accessed,
                              const QDateTime &modified) override;
    Result<void> setExactFileTimes(const QString &path, qint64 accessed, qint64 modified) override;
    Result<void> removeFolder(const QString &path) override;
    Result<QString> followLinks(const QString &path) override;
    Result<std::unique_ptr<WriteHandle>> openExisting(const QString &path) override;
    Result<void> takeOwnerAndMode(const QString &to, const QString &of) override;
    Result<bool> sameFile(const QString &a, const QString &b) override;
    QStringList mountedVolumes() override;
    QString volumeRoot(const QString &path) override;
    // Its reads keep no state of their own: each handle is a file descriptor.
    bool allowsConcurrentReads() const override { return true; }
    void startReaderThread() override;

private:
    // The permission bits a file made in `folder` has, where the umask alone decides them.
    std::optional<quint32> newFileMode(const QByteArray &folder);

    RenameCalls m_calls;
    std::mutex m_modesLock;
    QHash<QByteArray, std::optional<quint32>> m_newFileModes; // by folder
};

} // namespace pilo
