#include "fileactions.h"

#include "platformterms.h"

#include <QRandomGenerator>

namespace pilo::FileActions {

namespace {

// Blocks of a copy: large enough that the system calls cost little beside the bytes.
constexpr qint64 copyBlock = 1024 * 1024;
constexpr int tempAttempts = 16;

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString tempPathBeside(const QString &target)
{
    const QString folder = folderOf(target);
    const QString name = QString::fromUtf16(tempPrefix)
                         + QString::number(QRandomGenerator::global()->generate64(), 36);
    return folder == u"/" ? u'/' + name : folder + u'/' + name;
}

struct TempFile
{
    QString path;
    std::unique_ptr<WriteHandle> handle;
};

// A new temporary file beside `target`; a name that is taken is simply tried again.
Result<TempFile> createTemp(FileSystem &fs, const QString &target)
{
    Failure last;
    for (int i = 0; i < tempAttempts; ++i) {
        const QString path = tempPathBeside(target);
        auto created = fs.createNew(path);
        if (created)
            return TempFile{path, std::move(created.value())};
        last = created.failure();
        if (last.kind != FailureKind::Exists)
            break;
    }
    last.path = target;
    return last;
}

// Writes, flushes and closes the temporary file through `fill`, then puts it in place with
// `finish`. On any failure the temporary file is removed.
template<typename Fill, typename Finish>
Result<void> throughTemp(FileSystem &fs, const QString &target, Fill fill, Finish finish)
{
    auto temp = createTemp(fs, target);
    if (!temp)
        return temp.failure();
    auto fail = [&](Failure failure) -> Result<void> {
        temp->handle.reset();
        (void)fs.removeFile(temp->path);
        // The temporary file is the action's own business: the failure names the target.
        if (failure.path == temp->path) {
            failure.path = target;
            if (failure.otherPath == target)
                failure.otherPath.clear();
        }
        return failure;
    };
    if (Result<void> filled = fill(*temp->handle); !filled)
        return fail(filled.failure());
    if (Result<void> flushed = temp->handle->flush(); !flushed)
        return fail(flushed.failure());
    if (Result<void> closed = temp->handle->close(); !closed)
        return fail(closed.failure());
    temp->handle.reset();
    if (Result<void> done = finish(temp->path); !done)
        return fail(done.failure());
    return Result<void>::success();
}

} // namespace

bool isTempName(const QString &name)
{
    return name.startsWith(QStringView(tempPrefix));
}

Result<QByteArray> readAll(FileSystem &fs, const QString &path, qint64 maxBytes)
{
    auto file = fs.openRead(path);
    if (!file)
        return file.failure();
    QByteArray bytes;
    for (;;) {
        // Never more than one byte past the limit, so that a small limit costs a small buffer.
        auto block = file.value()->read(qMin(copyBlock, maxBytes - bytes.size() + 1));
        if (!block)
            return block.failure();
        if (block->isEmpty())
            return bytes;
        bytes += *block;
        if (bytes.size() > maxBytes)
            return Failure{FailureKind::TooLarge, path, {}, {}};
    }
}

Result<void> writeNoReplace(FileSystem &fs, const QString &to, const QByteArray &bytes)
{
    return throughTemp(
        fs, to, [&](WriteHandle &out) { return out.write(bytes); },
        [&](const QString &temp) { return fs.renameNoReplace(temp, to); });
}

Result<void> writeReplacing(FileSystem &fs, const QString &path, const QByteArray &bytes)
{
    return throughTemp(
        fs, path, [&](WriteHandle &out) { return out.write(bytes); },
        [&](const QString &temp) { return fs.replace(temp, path); });
}

Result<void> copyNoReplace(FileSystem &fs, const QString &from, const QString &to)
{
    auto source = fs.openRead(from);
    if (!source)
        return source.failure();
    qint64 copied = 0;
    auto fill = [&](WriteHandle &out) -> Result<void> {
        for (;;) {
            auto block = source.value()->read(copyBlock);
            if (!block) {
                Failure failure = block.failure();
                failure.otherPath = to;
                return failure;
            }
            if (block->isEmpty())
                return Result<void>::success();
            if (Result<void> written = out.write(*block); !written)
                return written;
            copied += block->size();
        }
    };
    auto finish = [&](const QString &temp) -> Result<void> {
        // The source may have changed length while it was read; a short copy must not pass.
        auto info = fs.entryInfo(from);
        if (!info)
            return info.failure();
        if (info->size != copied)
            return Failure{FailureKind::Other, from, to,
                           QStringLiteral("length changed during copy")};
        return fs.renameNoReplace(temp, to);
    };
    return throughTemp(fs, to, fill, finish);
}

Result<void> moveNoReplace(FileSystem &fs, const QString &from, const QString &to)
{
    Result<void> renamed = fs.renameNoReplace(from, to);
    if (renamed || renamed.failure().kind != FailureKind::CrossVolume)
        return renamed;
    if (Result<void> copied = copyNoReplace(fs, from, to); !copied)
        return copied;
    return fs.removeFile(from);
}

Result<void> moveNoReplace(FileSystem &fs, FolderHandle &from, const QString &name,
                           FolderHandle &to, const QString &toName)
{
    Result<void> renamed = from.renameNoReplace(name, to, toName);
    if (renamed || renamed.failure().kind != FailureKind::CrossVolume)
        return renamed;
    const QString source = joinPath(from.path(), name);
    if (Result<void> copied = copyNoReplace(fs, source, joinPath(to.path(), toName)); !copied)
        return copied;
    return fs.removeFile(source);
}

Result<void> makePath(FileSystem &fs, const QString &path)
{
    auto info = fs.entryInfo(path);
    if (info) {
        if (info->type == EntryInfo::Type::Folder)
            return Result<void>::success();
        return Failure{FailureKind::NotAFolder, path, {}, {}};
    }
    // A file in the way higher up shows as NotAFolder here; the parent names that file.
    if (info.failure().kind != FailureKind::NotFound
        && info.failure().kind != FailureKind::NotAFolder)
        return info.failure();
    const QString parent = folderOf(path);
    if (parent != path) {
        if (Result<void> made = makePath(fs, parent); !made)
            return made;
    }
    Result<void> made = fs.makeFolder(path);
    // Another program may have made it meanwhile; that is as good.
    if (!made && made.failure().kind == FailureKind::Exists) {
        auto again = fs.entryInfo(path);
        if (again && again->type == EntryInfo::Type::Folder)
            return Result<void>::success();
    }
    return made;
}

Result<void> removeStaleTemps(FileSystem &fs, const QString &folder)
{
    auto entries = fs.listFolder(folder, FileSystem::ListDetail::Kinds);
    if (!entries)
        return entries.failure();
    for (const EntryInfo &entry : *entries) {
        if (entry.type != EntryInfo::Type::File || !isTempName(entry.name))
            continue;
        const QString path = folder == u"/" ? u'/' + entry.name : folder + u'/' + entry.name;
        if (Result<void> removed = fs.removeFile(path); !removed)
            return removed;
    }
    return Result<void>::success();
}

} // namespace pilo::FileActions
