#pragma once

#include "filesystem.h"

#include <QHash>
#include <QRecursiveMutex>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace pilo {

// A file system that reads through another one and keeps every change in memory: files and
// folders made, renamed, replaced or removed, bytes written, locks, flushes and time stamps. Each
// later call answers as the other file system would after those changes (a listing shows the new
// names and not the gone ones, a name made counts as taken, a removed one as free), so that a run
// over it gives the lines, the numbers and the boxes of the real run while the disk stays exactly
// as it was: nothing is ever written through it.
//
// The bytes of a file copied from the disk are kept as where they were read, not as a second copy
// in memory, as long as each block is written as it was read; others are kept in memory. Files
// may be read from several threads at once where the file system below allows it.
//
// A folder that may ignore letter case (comparesNamesExactly false) takes names made in it as the
// same when they differ in case only, as such a volume would.
class DryRunFileSystem : public FileSystem
{
public:
    // `now` gives the time of the files made (none: the start of 1970).
    explicit DryRunFileSystem(FileSystem &real, std::function<QDateTime()> now = {});
    ~DryRunFileSystem() override;

    // What the changes were, in order, one a line: the operation and its path(s).
    QStringList changes() const;
    // How many bytes of files the overlay holds in memory (not those it reads from the disk).
    qint64 bytesHeld() const;

    Result<std::unique_ptr<ReadHandle>> openRead(const QString &path) override;
    Result<std::unique_ptr<FolderHandle>> openFolder(const QString &path) override;
    Result<std::unique_ptr<WriteHandle>> createNew(const QString &path) override;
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
    Result<void> setFileTimes(const QString &path, const QDateTime &accessed,
                              const QDateTime &modified) override;
    Result<QString> followLinks(const QString &path) override;
    Result<std::unique_ptr<WriteHandle>> openExisting(const QString &path) override;
    Result<void> takeOwnerAndMode(const QString &to, const QString &of) override;
    Result<bool> sameFile(const QString &a, const QString &b) override;
    QStringList mountedVolumes() override;
    QString volumeRoot(const QString &path) override;
    // As the file system below: the overlay keeps its state under one lock, and reads the files
    // of the disk outside it.
    bool allowsConcurrentReads() const override { return m_real.allowsConcurrentReads(); }

    struct Node;
    // The block a file of the disk gave last, and where it lies: a write of that very block
    // keeps only where it lies.
    struct Served
    {
        QByteArray block;
        QString path;
        qint64 offset = 0;
    };

private:
    class NodeReader;
    class NodeWriter;
    class TrackedReader;
    class NodeLock;
    class DiskLock;
    class Folder;

    // Where a path stands: a file or folder of the overlay, gone (removed or renamed away, or in
    // a folder that only the overlay holds), or as the disk has it.
    enum class Where { Node, Gone, Disk };
    struct Found
    {
        Where where = Where::Disk;
        std::shared_ptr<Node> node;
    };

    Found find(const QString &path);
    QString keyOf(const QString &path);
    bool madeFolder(const QString &folder);
    QString diskAncestor(const QString &folder);
    std::optional<Failure> writeFault(const QString &folder, const QString &path);
    Result<void> needFolder(const QString &folder);
    Result<void> needFree(const QString &path);
    std::optional<quint64> deviceOf(const QString &folder);
    Result<void> moveEntry(const QString &from, const QString &to, bool replacing);
    std::shared_ptr<Node> newNode(const QString &path, EntryInfo::Type type);
    Result<std::shared_ptr<Node>> diskNode(const QString &path);
    void put(const QString &path, const std::shared_ptr<Node> &node);
    void drop(const QString &path);
    EntryInfo infoOf(const Node &node) const;
    Result<FileStatus> statusOf(const Node &node);
    qint64 nowNs() const;
    void note(const QString &change) { m_changes << change; }
    Result<std::unique_ptr<ReadHandle>> tracked(const QString &path);

    FileSystem &m_real;
    std::function<QDateTime()> m_now;
    QHash<QString, std::shared_ptr<Node>> m_nodes;        // by key
    QSet<QString> m_gone;                                 // keys of entries of the disk that went
    QHash<QString, QSet<QString>> m_children;             // folder path: keys of its nodes
    QHash<QString, bool> m_exact;                         // folder path: compares names exactly
    QSet<QString> m_diskFolders;                          // folders of the disk looked up
    QHash<QString, std::optional<quint64>> m_devices;     // folder of the disk: its device
    QHash<QString, std::optional<Failure>> m_writeFaults; // folder of the disk: why no file goes in
    QStringList m_changes;
    QHash<Qt::HANDLE, Served> m_served; // by thread
    mutable QRecursiveMutex m_lock;
    quint64 m_nextInode = quint64(1) << 62;
};

} // namespace pilo
