#pragma once

#include "filesystem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace pilo::test {

// A file system that passes every call to another one, except where a rule says otherwise: fail
// the n-th call of an operation or the call on one path, fail a write after part of it reached
// the disk, or run an action (make a target appear) just before the call goes through. Every
// call is logged as "operation path", or "operation from to" for a rename or replace. A file
// opened through a held folder counts, and is logged, as an openRead of its whole path; a rename
// through held folders as a rename of the two whole paths. A file made without a name counts as
// a createNew of the path that names it until then, its flush as a flushPath of that path, and
// the giving of its name as a rename from that path.
class FaultyFileSystem : public FileSystem
{
public:
    enum class Op {
        OpenRead,
        Read,
        CreateNew,
        Write,
        Flush,
        Close,
        EntryInfo,
        ListFolder,
        OpenFolder,
        MakeFolder,
        Rename,
        Replace,
        Remove,
        RemoveFolder,
        SetTimes,
        FlushPath,
        FlushVolume,
        Size,      // the length of an open file
        Status,    // stat of a path, or of an open file (fstat)
        KeepMode,  // the permission bits set on a file being written
        KeepTimes, // the times set on a file being written
        FollowLinks,
        OpenExisting,
        TakeOwner,
        SameFile,
        CreateLocked,
        LockExisting,
        LockedWrite,  // an append to a locked file
        LockedRemove, // the removal of a locked file's name
        DropCache,    // the request to forget an open file's cached pages
        // The answers without a failure: a rule makes the folder not writable, the volume list
        // empty, the volume root "/".
        WritableFolder,
        MountedVolumes,
        VolumeRoot,
    };

    struct Rule
    {
        Op op;
        // Which calls it applies to: the n-th call of the operation (counting from 1; 0 for
        // every call), only calls whose path (or second path) ends with `pathSuffix` (empty for
        // any). With both, the n-th of the calls on that path.
        int nth = 0;
        QString pathSuffix;
        // The failure returned. For Write with `partialBytes` > 0, that many bytes of the block
        // are written first.
        FailureKind kind = FailureKind::Other;
        QString reason = QStringLiteral("Injected failure");
        qint64 partialBytes = -1;
        // For Write: the block is written whole, but with its byte at this offset (the last byte
        // of a shorter block) changed, and the call succeeds, as a bad cable or disk does.
        qint64 corruptAt = -1;
        // When set, run before the call and let the call go through (no failure).
        std::function<void()> before;
        int matched = 0;
    };

    explicit FaultyFileSystem(FileSystem &inner)
        : m_inner(inner)
    {}

    // Adds a rule and returns it for further settings.
    Rule &add(Op op, int nth = 0, const QString &pathSuffix = {});
    // Fails the n-th call of `op` (every call when 0) with `kind`.
    void fail(Op op, int nth = 0, FailureKind kind = FailureKind::Other);
    // Fails the call of `op` on the path that ends with `suffix`.
    void failOn(Op op, const QString &suffix, FailureKind kind = FailureKind::Other);
    // Fails the n-th write after writing `bytes` of its block, as a full disk does.
    void failWriteAfter(int nth, qint64 bytes, FailureKind kind = FailureKind::NoSpace);
    // Writes the n-th write's block with its byte at `offset` changed, and reports success.
    void corruptWrite(int nth, qint64 offset = 0);
    // Runs `action` just before the n-th call of `op` (e.g. to make a target appear meanwhile).
    void before(Op op, int nth, std::function<void()> action);

    QStringList log;

    Result<std::unique_ptr<ReadHandle>> openRead(const QString &path) override;
    Result<std::unique_ptr<FolderHandle>> openFolder(const QString &path) override;
    Result<std::unique_ptr<WriteHandle>> createNew(const QString &path) override;
    Result<std::unique_ptr<WriteHandle>> createUnnamed(const QString &path) override;
    Result<std::unique_ptr<LockedFile>> createLocked(const QString &path) override;
    Result<std::unique_ptr<LockedFile>> lockExisting(const QString &path) override;
    Result<EntryInfo> entryInfo(const QString &path) override;
    Result<QList<EntryInfo>> listFolder(const QString &folder,
                                        ListDetail detail = ListDetail::Full) override;
    bool comparesNamesExactly(const QString &folder) override;
    bool isWritableFolder(const QString &folder) override;
    Result<FileStatus> status(const QString &path) override;
    // A WritableFolder rule on the file's folder refuses the removal with the rule's kind.
    Result<void> checkRemovable(const QString &path) override;
    Result<void> makeFolder(const QString &path) override;
    Result<void> renameNoReplace(const QString &from, const QString &to) override;
    Result<void> replace(const QString &from, const QString &to) override;
    Result<void> removeFile(const QString &path) override;
    Result<void> flushPath(const QString &path) override;
    Result<void> flushVolume(const QString &folder) override;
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

    // The rule that applies to this call of `op`, after counting it; null when none. Used by
    // the handles too.
    Rule *check(Op op, const QString &path, const QString &otherPath = {});
    static Failure failureOf(const Rule &rule, const QString &path);

private:
    FileSystem &m_inner;
    QList<Rule> m_rules;
    QList<int> m_calls = QList<int>(int(Op::VolumeRoot) + 1, 0);
};

// True when the calls of `log` that change the disk all went to one temporary file beside
// `target`, and the last of them put that file in place of `target` (a rename or a replace):
// the target was written by one safe write and nothing else was changed. The writer's lock file
// beside the temporary file, made and removed with it, is not counted.
bool wroteThroughOneTemp(const QStringList &log, const QString &target);

} // namespace pilo::test
