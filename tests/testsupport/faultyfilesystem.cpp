/*
 * Stands between the code under test and a real file system, logs calls and makes chosen ones
 * fail, damage data or run an action first. Tests add rules; an operation that rules can reach
 * goes through check(), which logs and counts the call and returns the rule that hits, or null to
 * let the real call run. Opened files and folders are wrapped in handles that ask the same owner,
 * so one log and one set of counts span them all. The handles keep a reference to that owner,
 * which must outlive them.
 */
#include "faultyfilesystem.h"

#include "fileactions.h"
#include "platformterms.h"

namespace pilo::test {

namespace {

// The name is the first word of a log line. Tests search for it as text and wroteThroughOneTemp()
// cuts lines at spaces, so a name must hold no space, and changing one changes what those searches
// find.
QString opName(FaultyFileSystem::Op op)
{
    using Op = FaultyFileSystem::Op;
    // Without a default branch, a compiler that checks switches over enums can report an
    // enumerator that has no name here.
    switch (op) {
    case Op::OpenRead:
        return QStringLiteral("openRead");
    case Op::Read:
        return QStringLiteral("read");
    case Op::CreateNew:
        return QStringLiteral("createNew");
    case Op::Write:
        return QStringLiteral("write");
    case Op::Flush:
        return QStringLiteral("flush");
    case Op::Close:
        return QStringLiteral("close");
    case Op::EntryInfo:
        return QStringLiteral("entryInfo");
    case Op::ListFolder:
        return QStringLiteral("listFolder");
    case Op::OpenFolder:
        return QStringLiteral("openFolder");
    case Op::MakeFolder:
        return QStringLiteral("makeFolder");
    case Op::Rename:
        return QStringLiteral("rename");
    case Op::Replace:
        return QStringLiteral("replace");
    case Op::Remove:
        return QStringLiteral("remove");
    case Op::RemoveFolder:
        return QStringLiteral("removeFolder");
    case Op::SetTimes:
        return QStringLiteral("setTimes");
    case Op::FlushPath:
        return QStringLiteral("flushPath");
    case Op::FlushVolume:
        return QStringLiteral("flushVolume");
    case Op::Size:
        return QStringLiteral("size");
    case Op::Status:
        return QStringLiteral("status");
    case Op::KeepMode:
        return QStringLiteral("keepMode");
    case Op::KeepTimes:
        return QStringLiteral("keepTimes");
    case Op::FollowLinks:
        return QStringLiteral("followLinks");
    case Op::OpenExisting:
        return QStringLiteral("openExisting");
    case Op::TakeOwner:
        return QStringLiteral("takeOwner");
    case Op::SameFile:
        return QStringLiteral("sameFile");
    case Op::CreateLocked:
        return QStringLiteral("createLocked");
    case Op::LockExisting:
        return QStringLiteral("lockExisting");
    case Op::LockedWrite:
        return QStringLiteral("lockedWrite");
    case Op::LockedRemove:
        return QStringLiteral("lockedRemove");
    case Op::DropCache:
        return QStringLiteral("dropCache");
    case Op::WritableFolder:
        return QStringLiteral("writableFolder");
    case Op::MountedVolumes:
        return QStringLiteral("mountedVolumes");
    case Op::VolumeRoot:
        return QStringLiteral("volumeRoot");
    }
    return {};
}

// Asks the owner before passing a call on, so a read that fails by a rule does not touch the real
// handle. dataRanges() and seek() have no Op: they leave no log line and no rule reaches them.
class FaultyReadHandle : public ReadHandle
{
public:
    FaultyReadHandle(FaultyFileSystem &owner, std::unique_ptr<ReadHandle> inner, QString path)
        : m_owner(owner)
        , m_inner(std::move(inner))
        , m_path(std::move(path))
    {}

    Result<QByteArray> read(qint64 maxBytes) override
    {
        if (auto *rule = m_owner.check(FaultyFileSystem::Op::Read, m_path))
            return FaultyFileSystem::failureOf(*rule, m_path);
        return m_inner->read(maxBytes);
    }
    Result<qint64> size() override
    {
        if (auto *rule = m_owner.check(FaultyFileSystem::Op::Size, m_path))
            return FaultyFileSystem::failureOf(*rule, m_path);
        return m_inner->size();
    }
    Result<FileStatus> status() override
    {
        if (auto *rule = m_owner.check(FaultyFileSystem::Op::Status, m_path))
            return FaultyFileSystem::failureOf(*rule, m_path);
        return m_inner->status();
    }
    Result<void> dropCachedPages() override
    {
        if (auto *rule = m_owner.check(FaultyFileSystem::Op::DropCache, m_path))
            return FaultyFileSystem::failureOf(*rule, m_path);
        return m_inner->dropCachedPages();
    }
    std::optional<QList<DataRange>> dataRanges() override { return m_inner->dataRanges(); }
    Result<void> seek(qint64 offset) override { return m_inner->seek(offset); }
    // Counts, and fails, as a read.
    Result<qint64> readAt(qint64 offset, char *buffer, qint64 maxBytes) override
    {
        if (auto *rule = m_owner.check(FaultyFileSystem::Op::Read, m_path))
            return FaultyFileSystem::failureOf(*rule, m_path);
        return m_inner->readAt(offset, buffer, maxBytes);
    }

private:
    FaultyFileSystem &m_owner;
    std::unique_ptr<ReadHandle> m_inner;
    // Used for matching rules, for the log and in failures; the real handle does not get it.
    QString m_path;
};

// Joins the folder's path with the bare name, so that rules with a path suffix and searches in the
// log work the same whether a file is reached through its folder or by its whole path.
class FaultyFolderHandle : public FolderHandle
{
public:
    FaultyFolderHandle(FaultyFileSystem &owner, std::unique_ptr<FolderHandle> inner, QString path)
        : m_owner(owner)
        , m_inner(std::move(inner))
        , m_path(std::move(path))
    {}

    Result<std::unique_ptr<ReadHandle>> openRead(const QString &name) override
    {
        const QString path = joinPath(m_path, name);
        if (auto *rule = m_owner.check(FaultyFileSystem::Op::OpenRead, path))
            return FaultyFileSystem::failureOf(*rule, path);
        auto inner = m_inner->openRead(name);
        if (!inner)
            return inner.failure();
        return std::unique_ptr<ReadHandle>(
            new FaultyReadHandle(m_owner, std::move(inner.value()), path));
    }

    // Counts, and fails, as a rename of the two whole paths.
    Result<void> renameNoReplace(const QString &name, FolderHandle &to,
                                 const QString &toName) override
    {
        const QString from = joinPath(m_path, name);
        const QString target = joinPath(to.path(), toName);
        if (auto *rule = m_owner.check(FaultyFileSystem::Op::Rename, from, target)) {
            Failure failure = FaultyFileSystem::failureOf(*rule, from);
            failure.otherPath = target;
            return failure;
        }
        // The real handle must be given the real target folder and not this wrapper, so the target
        // is unwrapped here. A folder handle of another class has no inner handle to take and
        // gives Unsupported; the call is already logged and counted by then.
        auto *other = dynamic_cast<FaultyFolderHandle *>(&to);
        if (!other)
            return Failure{FailureKind::Unsupported, from, target,
                           QStringLiteral("foreign folder")};
        return m_inner->renameNoReplace(name, *other->m_inner, toName);
    }

    // Counts, and fails, as a status of the whole path.
    Result<FileStatus> status(const QString &name) override
    {
        const QString path = joinPath(m_path, name);
        if (auto *rule = m_owner.check(FaultyFileSystem::Op::Status, path))
            return FaultyFileSystem::failureOf(*rule, path);
        return m_inner->status(name);
    }

    // renameNoReplace() of another folder handle reads this to build the target's whole path.
    QString path() const override { return m_path; }

private:
    FaultyFileSystem &m_owner;
    std::unique_ptr<FolderHandle> m_inner;
    QString m_path;
};

// Besides failing, a write can be made to store damaged bytes or just a part of them. seek() and
// resize() pass through without a log line and out of reach of the rules.
class FaultyWriteHandle : public WriteHandle
{
public:
    FaultyWriteHandle(FaultyFileSystem &owner, std::unique_ptr<WriteHandle> inner, QString path,
                      bool unnamed = false)
        : m_owner(owner)
        , m_inner(std::move(inner))
        , m_path(std::move(path))
        , m_unnamed(unnamed)
    {}

    Result<void> write(const QByteArray &bytes) override
    {
        if (auto *rule = m_owner.check(FaultyFileSystem::Op::Write, m_path)) {
            // A corrupting rule returns what the real write returns, so the caller sees success
            // although the stored bytes differ. The length stays the same, so a comparison of
            // sizes does not notice it.
            if (rule->corruptAt >= 0 && !bytes.isEmpty()) {
                QByteArray changed = bytes;
                // An offset past the end falls on the last byte: with corruptAt 40 and a write of
                // 10 bytes, byte 9 changes.
                const qsizetype at = qsizetype(qMin<qint64>(rule->corruptAt, bytes.size() - 1));
                // Flipping the lowest bit gives a different byte whatever its value was, for
                // example 0xFF becomes 0xFE; writing a fixed value could leave it unchanged.
                changed[at] = char(changed[at] ^ 0x01);
                return m_inner->write(changed);
            }
            // Leaves a file cut short, as a write that stops midway does: with partialBytes 10 and
            // 100 bytes given, 10 go to the file and the caller gets the failure. The inner result
            // is ignored because a failure is reported either way.
            if (rule->partialBytes > 0)
                (void)m_inner->write(bytes.left(rule->partialBytes));
            return FaultyFileSystem::failureOf(*rule, m_path);
        }
        return m_inner->write(bytes);
    }
    // A file without a name is flushed where a temporary file would be flushed by its path: it
    // counts, and fails, as that flushPath.
    Result<void> flush() override
    {
        if (auto *rule = m_owner.check(
                m_unnamed ? FaultyFileSystem::Op::FlushPath : FaultyFileSystem::Op::Flush, m_path))
            return FaultyFileSystem::failureOf(*rule, m_path);
        return m_inner->flush();
    }
    Result<void> close() override
    {
        // The real handle is closed even when the rule reports a failure, so the injected fault
        // does not keep the file open.
        if (auto *rule = m_owner.check(FaultyFileSystem::Op::Close, m_path)) {
            (void)m_inner->close();
            return FaultyFileSystem::failureOf(*rule, m_path);
        }
        return m_inner->close();
    }
    Result<void> setPermissions(quint32 permissions) override
    {
        if (auto *rule = m_owner.check(FaultyFileSystem::Op::KeepMode, m_path))
            return FaultyFileSystem::failureOf(*rule, m_path);
        return m_inner->setPermissions(permissions);
    }
    Result<void> setTimes(qint64 accessed, qint64 modified) override
    {
        // Times set through a handle count as keepTimes and times set by path as setTimes, so a
        // rule for one leaves the other alone.
        if (auto *rule = m_owner.check(FaultyFileSystem::Op::KeepTimes, m_path))
            return FaultyFileSystem::failureOf(*rule, m_path);
        return m_inner->setTimes(accessed, modified);
    }
    Result<void> seek(qint64 offset) override { return m_inner->seek(offset); }
    Result<void> resize(qint64 length) override { return m_inner->resize(length); }
    // Counts, and fails, as a rename onto the name.
    Result<void> giveName(const QString &path) override
    {
        if (auto *rule = m_owner.check(FaultyFileSystem::Op::Rename, m_path, path)) {
            // failureOf() fills in one path; the new name is added so that the failure names both,
            // as for a rename by path.
            Failure failure = FaultyFileSystem::failureOf(*rule, m_path);
            failure.otherPath = path;
            return failure;
        }
        return m_inner->giveName(path);
    }
    // Counts, and fails, as a read.
    Result<qint64> readAt(qint64 offset, char *buffer, qint64 maxBytes) override
    {
        if (auto *rule = m_owner.check(FaultyFileSystem::Op::Read, m_path))
            return FaultyFileSystem::failureOf(*rule, m_path);
        return m_inner->readAt(offset, buffer, maxBytes);
    }

private:
    FaultyFileSystem &m_owner;
    std::unique_ptr<WriteHandle> m_inner;
    QString m_path;
    // Set for files from createUnnamed(); it decides which operation flush() counts as.
    bool m_unnamed;
};

// append() and remove() count as operations of their own, apart from the plain writes and
// removals, so faults in locked files do not shift the counts of the other files. readAll() passes
// through unlogged.
class FaultyLockedFile : public LockedFile
{
public:
    FaultyLockedFile(FaultyFileSystem &owner, std::unique_ptr<LockedFile> inner, QString path)
        : m_owner(owner)
        , m_inner(std::move(inner))
        , m_path(std::move(path))
    {}

    Result<void> append(const QByteArray &bytes) override
    {
        if (auto *rule = m_owner.check(FaultyFileSystem::Op::LockedWrite, m_path))
            return FaultyFileSystem::failureOf(*rule, m_path);
        return m_inner->append(bytes);
    }
    Result<QByteArray> readAll(qint64 maxBytes) override { return m_inner->readAll(maxBytes); }
    Result<void> remove() override
    {
        if (auto *rule = m_owner.check(FaultyFileSystem::Op::LockedRemove, m_path))
            return FaultyFileSystem::failureOf(*rule, m_path);
        return m_inner->remove();
    }

private:
    FaultyFileSystem &m_owner;
    std::unique_ptr<LockedFile> m_inner;
    QString m_path;
};

Result<std::unique_ptr<LockedFile>>
wrapLocked(FaultyFileSystem &owner, Result<std::unique_ptr<LockedFile>> inner, const QString &path)
{
    if (!inner)
        return inner.failure();
    // A success may carry no file. It is handed on as a null pointer so that the caller can still
    // tell; a wrapper around it would look like a locked file with nothing behind it.
    if (!inner.value())
        return std::unique_ptr<LockedFile>();
    return std::unique_ptr<LockedFile>(new FaultyLockedFile(owner, std::move(inner.value()), path));
}

} // namespace

// The reference leads into m_rules, and a further add() may move the rules, so callers set the
// remaining fields at once and do not keep it. `nth` counts from 1 and 0 stands for each call; an
// empty suffix matches each path.
FaultyFileSystem::Rule &FaultyFileSystem::add(Op op, int nth, const QString &pathSuffix)
{
    Rule rule;
    rule.op = op;
    rule.nth = nth;
    rule.pathSuffix = pathSuffix;
    m_rules.append(rule);
    return m_rules.last();
}

// The count runs over the whole file system: with `nth` 2 the second call of the operation fails,
// whichever path it is on.
void FaultyFileSystem::fail(Op op, int nth, FailureKind kind)
{
    add(op, nth).kind = kind;
}

// Fails each call on a matching path. For an operation with two paths it is enough that one of
// them ends with the suffix.
void FaultyFileSystem::failOn(Op op, const QString &suffix, FailureKind kind)
{
    add(op, 0, suffix).kind = kind;
}

// `bytes` is measured within the nth write call, not from the start of the file.
void FaultyFileSystem::failWriteAfter(int nth, qint64 bytes, FailureKind kind)
{
    Rule &rule = add(Op::Write, nth);
    rule.kind = kind;
    rule.partialBytes = bytes;
}

// `nth` counts write calls over all handles, not files. With three files written in one call each,
// corruptWrite(2, 40) hits the second file; a file written in several calls shifts that. `offset`
// is likewise a position within that one call.
void FaultyFileSystem::corruptWrite(int nth, qint64 offset)
{
    add(Op::Write, nth).corruptAt = offset;
}

// Such a rule makes nothing fail by itself: check() runs the action and goes on to the other
// rules.
void FaultyFileSystem::before(Op op, int nth, std::function<void()> action)
{
    add(op, nth).before = std::move(action);
}

// Returns the first added rule that makes this call fail, or null. The pointer leads into m_rules,
// so it is to be used before another rule is added.
FaultyFileSystem::Rule *FaultyFileSystem::check(Op op, const QString &path,
                                                const QString &otherPath)
{
    // Written before the rules are looked at, so that calls which fail are in the log too, and an
    // action finds the call it precedes already there.
    log.append(otherPath.isEmpty() ? opName(op) + u' ' + path
                                   : opName(op) + u' ' + path + u' ' + otherPath);
    // Counted per operation, whatever the path. The local copy keeps this call's number even when
    // an action below makes further calls of the same operation.
    const int call = ++m_calls[int(op)];
    Rule *failing = nullptr;
    for (Rule &rule : m_rules) {
        if (rule.op != op)
            continue;
        const bool onPath = rule.pathSuffix.isEmpty() || path.endsWith(rule.pathSuffix)
                            || (!otherPath.isEmpty() && otherPath.endsWith(rule.pathSuffix));
        if (!onPath)
            continue;
        // A rule with a suffix counts just the calls on its own paths. For calls on a, b and a
        // again, the last is number 2 for a rule on a, while the operation's own count is 3.
        const int count = rule.pathSuffix.isEmpty() ? call : ++rule.matched;
        if (rule.nth != 0 && count != rule.nth)
            continue;
        // The action runs before the real operation, which then meets whatever the action changed
        // on the disk. It runs in the middle of the loop over m_rules, so it must not add rules.
        if (rule.before) {
            rule.before();
            continue;
        }
        // The first hit wins, but the loop goes on: later rules with a suffix must still count
        // this call, and later actions must still run.
        if (!failing)
            failing = &rule;
    }
    return failing;
}

// Leaves the second path empty; operations on two paths that report both set otherPath themselves.
Failure FaultyFileSystem::failureOf(const Rule &rule, const QString &path)
{
    return Failure{rule.kind, path, {}, rule.reason};
}

Result<std::unique_ptr<ReadHandle>> FaultyFileSystem::openRead(const QString &path)
{
    // Checked before the real call, so an injected failure opens nothing. A real failure further
    // down is passed on unchanged.
    if (auto *rule = check(Op::OpenRead, path))
        return failureOf(*rule, path);
    auto inner = m_inner.openRead(path);
    if (!inner)
        return inner.failure();
    return std::unique_ptr<ReadHandle>(new FaultyReadHandle(*this, std::move(inner.value()), path));
}

Result<std::unique_ptr<FolderHandle>> FaultyFileSystem::openFolder(const QString &path)
{
    if (auto *rule = check(Op::OpenFolder, path))
        return failureOf(*rule, path);
    auto inner = m_inner.openFolder(path);
    if (!inner)
        return inner.failure();
    // Files opened through this folder are wrapped in turn, so their reads stay under the same
    // rules.
    return std::unique_ptr<FolderHandle>(
        new FaultyFolderHandle(*this, std::move(inner.value()), path));
}

Result<std::unique_ptr<WriteHandle>> FaultyFileSystem::createNew(const QString &path)
{
    if (auto *rule = check(Op::CreateNew, path))
        return failureOf(*rule, path);
    auto inner = m_inner.createNew(path);
    if (!inner)
        return inner.failure();
    return std::unique_ptr<WriteHandle>(
        new FaultyWriteHandle(*this, std::move(inner.value()), path));
}

// A volume without such files is asked first and, as it makes none, shows no call: the caller
// makes its temporary file then, which counts as the one createNew.
Result<std::unique_ptr<WriteHandle>> FaultyFileSystem::createUnnamed(const QString &path)
{
    auto inner = m_inner.createUnnamed(path);
    if (!inner && inner.failure().kind == FailureKind::Unsupported)
        return inner.failure();
    // The real call has already been made. An injected failure drops its result and takes
    // precedence over a real failure other than Unsupported, which is logged as a createNew as
    // well.
    if (auto *rule = check(Op::CreateNew, path))
        return failureOf(*rule, path);
    if (!inner)
        return inner.failure();
    return std::unique_ptr<WriteHandle>(
        new FaultyWriteHandle(*this, std::move(inner.value()), path, true));
}

Result<std::unique_ptr<LockedFile>> FaultyFileSystem::createLocked(const QString &path)
{
    if (auto *rule = check(Op::CreateLocked, path))
        return failureOf(*rule, path);
    return wrapLocked(*this, m_inner.createLocked(path), path);
}

Result<std::unique_ptr<LockedFile>> FaultyFileSystem::lockExisting(const QString &path)
{
    if (auto *rule = check(Op::LockExisting, path))
        return failureOf(*rule, path);
    return wrapLocked(*this, m_inner.lockExisting(path), path);
}

Result<EntryInfo> FaultyFileSystem::entryInfo(const QString &path)
{
    if (auto *rule = check(Op::EntryInfo, path))
        return failureOf(*rule, path);
    return m_inner.entryInfo(path);
}

Result<QList<EntryInfo>> FaultyFileSystem::listFolder(const QString &folder, ListDetail detail)
{
    if (auto *rule = check(Op::ListFolder, folder))
        return failureOf(*rule, folder);
    return m_inner.listFolder(folder, detail);
}

// Has no Op, so it is not logged and the answer is always that of the wrapped file system.
bool FaultyFileSystem::comparesNamesExactly(const QString &folder)
{
    return m_inner.comparesNamesExactly(folder);
}

bool FaultyFileSystem::isWritableFolder(const QString &folder)
{
    // The answer is a bool, so a rule can just turn it into false; its kind and reason are lost.
    // The real folder is then not asked.
    return !check(Op::WritableFolder, folder) && m_inner.isWritableFolder(folder);
}

Result<FileStatus> FaultyFileSystem::status(const QString &path)
{
    if (auto *rule = check(Op::Status, path))
        return failureOf(*rule, path);
    return m_inner.status(path);
}

Result<void> FaultyFileSystem::checkRemovable(const QString &path)
{
    // The rule is asked about the folder, not the file, under the same operation as
    // isWritableFolder(). The two share one count, and a path suffix must match the end of the
    // folder's path.
    const QString folder = folderOf(path);
    if (auto *rule = check(Op::WritableFolder, folder))
        return failureOf(*rule, folder);
    return m_inner.checkRemovable(path);
}

Result<void> FaultyFileSystem::makeFolder(const QString &path)
{
    if (auto *rule = check(Op::MakeFolder, path))
        return failureOf(*rule, path);
    return m_inner.makeFolder(path);
}

Result<void> FaultyFileSystem::renameNoReplace(const QString &from, const QString &to)
{
    // Both paths are given to the rules, so a suffix rule hits a rename to that name as well as
    // one away from it.
    if (auto *rule = check(Op::Rename, from, to)) {
        Failure failure = failureOf(*rule, from);
        failure.otherPath = to;
        return failure;
    }
    return m_inner.renameNoReplace(from, to);
}

Result<void> FaultyFileSystem::replace(const QString &from, const QString &to)
{
    if (auto *rule = check(Op::Replace, from, to)) {
        Failure failure = failureOf(*rule, from);
        failure.otherPath = to;
        return failure;
    }
    return m_inner.replace(from, to);
}

Result<void> FaultyFileSystem::removeFile(const QString &path)
{
    if (auto *rule = check(Op::Remove, path))
        return failureOf(*rule, path);
    return m_inner.removeFile(path);
}

Result<void> FaultyFileSystem::flushPath(const QString &path)
{
    if (auto *rule = check(Op::FlushPath, path))
        return failureOf(*rule, path);
    return m_inner.flushPath(path);
}

Result<void> FaultyFileSystem::flushVolume(const QString &folder)
{
    if (auto *rule = check(Op::FlushVolume, folder))
        return failureOf(*rule, folder);
    return m_inner.flushVolume(folder);
}

// Shares the setTimes operation, and so its count and log name, with setExactFileTimes().
Result<void> FaultyFileSystem::setFileTimes(const QString &path, const QDateTime &accessed,
                                            const QDateTime &modified)
{
    if (auto *rule = check(Op::SetTimes, path))
        return failureOf(*rule, path);
    return m_inner.setFileTimes(path, accessed, modified);
}

Result<void> FaultyFileSystem::setExactFileTimes(const QString &path, qint64 accessed,
                                                 qint64 modified)
{
    if (auto *rule = check(Op::SetTimes, path))
        return failureOf(*rule, path);
    return m_inner.setExactFileTimes(path, accessed, modified);
}

Result<void> FaultyFileSystem::removeFolder(const QString &path)
{
    if (auto *rule = check(Op::RemoveFolder, path))
        return failureOf(*rule, path);
    return m_inner.removeFolder(path);
}

Result<QString> FaultyFileSystem::followLinks(const QString &path)
{
    if (auto *rule = check(Op::FollowLinks, path))
        return failureOf(*rule, path);
    return m_inner.followLinks(path);
}

Result<std::unique_ptr<WriteHandle>> FaultyFileSystem::openExisting(const QString &path)
{
    if (auto *rule = check(Op::OpenExisting, path))
        return failureOf(*rule, path);
    auto inner = m_inner.openExisting(path);
    if (!inner)
        return inner.failure();
    // Wrapped like the handle of a new file, so writes into an existing file advance the same
    // write count and can be damaged or cut short in the same way.
    return std::unique_ptr<WriteHandle>(
        new FaultyWriteHandle(*this, std::move(inner.value()), path));
}

Result<void> FaultyFileSystem::takeOwnerAndMode(const QString &to, const QString &of)
{
    if (auto *rule = check(Op::TakeOwner, to, of)) {
        // The failure is reported on the file that is to change, with the model file as the other
        // path.
        Failure failure = failureOf(*rule, to);
        failure.otherPath = of;
        return failure;
    }
    return m_inner.takeOwnerAndMode(to, of);
}

Result<bool> FaultyFileSystem::sameFile(const QString &a, const QString &b)
{
    if (auto *rule = check(Op::SameFile, a, b))
        return failureOf(*rule, a);
    return m_inner.sameFile(a, b);
}

QStringList FaultyFileSystem::mountedVolumes()
{
    // The call has no path, so a rule with a suffix does not reach it. A list cannot carry a
    // failure, so a rule shows as no volumes at all.
    if (check(Op::MountedVolumes, {}))
        return {};
    return m_inner.mountedVolumes();
}

QString FaultyFileSystem::volumeRoot(const QString &path)
{
    // A rule cannot report a failure here either; the path is then said to lie on the root volume,
    // wherever it really is.
    if (check(Op::VolumeRoot, path))
        return QStringLiteral("/");
    return m_inner.volumeRoot(path);
}

// True when the log shows the target written in one step: each changing call worked on a single
// temporary file beside it, and the last one gave that file the target's name. Changes from a
// test's preparation would make the answer false, so they must not be in the log.
bool wroteThroughOneTemp(const QStringList &log, const QString &target)
{
    // Calls that do not count as changes. Those on locked files are among them although they
    // write, so they may appear beside the one temporary file. An operation not listed here counts
    // as a change even if it alters nothing, as openFolder does.
    static const QStringList readOnly
        = {opName(FaultyFileSystem::Op::OpenRead),     opName(FaultyFileSystem::Op::Read),
           opName(FaultyFileSystem::Op::EntryInfo),    opName(FaultyFileSystem::Op::ListFolder),
           opName(FaultyFileSystem::Op::Size),         opName(FaultyFileSystem::Op::Status),
           opName(FaultyFileSystem::Op::FollowLinks),  opName(FaultyFileSystem::Op::SameFile),
           opName(FaultyFileSystem::Op::CreateLocked), opName(FaultyFileSystem::Op::LockedWrite),
           opName(FaultyFileSystem::Op::LockExisting), opName(FaultyFileSystem::Op::LockedRemove)};
    QStringList changes;
    for (const QString &call : log) {
        if (!readOnly.contains(call.section(u' ', 0, 0)))
            changes.append(call);
    }
    // Without a change nothing was written, and last() below needs a list that is not empty.
    if (changes.isEmpty())
        return false;
    // A call with two paths splits into three parts, as in "rename temp target". A space within a
    // path would give more, so the check is meant for paths without spaces.
    const QStringList last = changes.last().split(u' ');
    if (last.size() != 3 || (last[0] != u"rename" && last[0] != u"replace") || last[2] != target)
        return false;
    const QString &temp = last[1];
    // For the target /d/a.txt the slash is at 2, so temp must begin with the same three
    // characters, /d/, and go on with the prefix. A file in a subfolder /d/e/ passes the first
    // test but not the second, as its rest begins with e/.
    const qsizetype slash = target.lastIndexOf(u'/');
    if (temp.left(slash + 1) != target.left(slash + 1)
        || !temp.mid(slash + 1).startsWith(QStringView(FileActions::tempPrefix)))
        return false;
    for (const QString &call : changes) {
        // Part 1 is the first path, so the closing rename passes as well. A second temporary file
        // or a change to another path gives false.
        if (call.section(u' ', 1, 1) != temp)
            return false;
    }
    return true;
}

} // namespace pilo::test
