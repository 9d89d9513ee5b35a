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

enum class Flush { Now, Later };

// The temporary file's failure is the action's own business: the failure names the target.
Failure namingTarget(Failure failure, const QString &temp, const QString &target)
{
    if (failure.path == temp) {
        failure.path = target;
        if (failure.otherPath == target)
            failure.otherPath.clear();
    }
    return failure;
}

// Writes the temporary file beside `target` through `fill`, flushes it when asked, and closes
// it. On any failure the temporary file is removed.
template<typename Fill>
Result<StagedFile> writeTemp(FileSystem &fs, const QString &target, Fill fill, Flush flush)
{
    auto temp = createTemp(fs, target);
    if (!temp)
        return temp.failure();
    auto fail = [&](const Failure &failure) -> Result<StagedFile> {
        temp->handle.reset();
        (void)fs.removeFile(temp->path);
        return namingTarget(failure, temp->path, target);
    };
    Result<qint64> filled = fill(*temp->handle);
    if (!filled)
        return fail(filled.failure());
    if (flush == Flush::Now) {
        if (Result<void> flushed = temp->handle->flush(); !flushed)
            return fail(flushed.failure());
    }
    if (Result<void> closed = temp->handle->close(); !closed)
        return fail(closed.failure());
    return StagedFile{temp->path, target, *filled};
}

// Writes, flushes and closes the temporary file through `fill`, then puts it in place with
// `finish`. On any failure the temporary file is removed.
template<typename Fill, typename Finish>
Result<void> throughTemp(FileSystem &fs, const QString &target, Fill fill, Finish finish)
{
    auto staged = writeTemp(fs, target, fill, Flush::Now);
    if (!staged)
        return staged.failure();
    if (Result<void> done = finish(staged->temp); !done) {
        (void)fs.removeFile(staged->temp);
        return namingTarget(done.failure(), staged->temp, target);
    }
    return Result<void>::success();
}

// Fills a temporary file with `bytes`.
auto bytesFill(const QByteArray &bytes)
{
    return [&bytes](WriteHandle &out) -> Result<qint64> {
        if (Result<void> written = out.write(bytes); !written)
            return written.failure();
        return qint64(bytes.size());
    };
}

// Fills a temporary file with the file `from` in blocks; its length afterwards must be what was
// copied, since a source that changed length while it was read must not pass as copied.
Result<StagedFile> copyToTemp(FileSystem &fs, const QString &from, const QString &to, Flush flush)
{
    auto source = fs.openRead(from);
    if (!source)
        return source.failure();
    auto fill = [&](WriteHandle &out) -> Result<qint64> {
        qint64 copied = 0;
        for (;;) {
            auto block = source.value()->read(copyBlock);
            if (!block) {
                Failure failure = block.failure();
                failure.otherPath = to;
                return failure;
            }
            if (Result<void> written = out.write(*block); !written)
                return written.failure();
            copied += block->size();
            // A read gives fewer bytes than asked only at the end of the file.
            if (block->size() < copyBlock)
                break;
        }
        auto length = source.value()->size();
        if (!length)
            return length.failure();
        if (*length != copied)
            return Failure{FailureKind::Other, from, to,
                           QStringLiteral("length changed during copy")};
        return copied;
    };
    return writeTemp(fs, to, fill, flush);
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
    return throughTemp(fs, to, bytesFill(bytes),
                       [&](const QString &temp) { return fs.renameNoReplace(temp, to); });
}

namespace {

// Writes `bytes` into the existing `path` itself: flushed when it is a file (a device or a FIFO
// has nothing to flush).
Result<void> writeInPlace(FileSystem &fs, const QString &path, const QByteArray &bytes, bool file)
{
    auto out = fs.openExisting(path);
    if (!out)
        return out.failure();
    if (Result<void> written = out.value()->write(bytes); !written)
        return written;
    if (file) {
        if (Result<void> flushed = out.value()->flush(); !flushed)
            return flushed;
    }
    return out.value()->close();
}

} // namespace

Result<void> writeReplacing(FileSystem &fs, const QString &path, const QByteArray &bytes)
{
    const Result<QString> followed = fs.followLinks(path);
    if (!followed)
        return followed.failure();
    const QString &target = *followed;
    const Result<EntryInfo> info = fs.entryInfo(target);
    if (!info) {
        if (info.failure().kind != FailureKind::NotFound)
            return info.failure();
        // A link that names no path but that the system resolves itself, as /dev/stdout through
        // /proc/self/fd/1 to a pipe, leads to a device or FIFO: written in place through the link.
        if (target != path) {
            const Result<EntryInfo> through = fs.entryInfo(path);
            if (through && through->type == EntryInfo::Type::Other && through->isLink) {
                // A link that points nowhere shows as such, and the file is made where it points.
                Result<void> inPlace = writeInPlace(fs, path, bytes, false);
                if (inPlace || inPlace.failure().kind != FailureKind::NotFound)
                    return inPlace;
            }
        }
        return throughTemp(fs, target, bytesFill(bytes),
                           [&](const QString &temp) { return fs.renameNoReplace(temp, target); });
    }
    switch (info->type) {
    case EntryInfo::Type::Folder:
        return Failure{FailureKind::IsAFolder, target, {}, {}};
    case EntryInfo::Type::Other:
        return writeInPlace(fs, target, bytes, false);
    case EntryInfo::Type::File:
        break;
    }
    auto staged = writeTemp(fs, target, bytesFill(bytes), Flush::Now);
    if (staged) {
        Result<void> done = fs.takeOwnerAndMode(staged->temp, target);
        if (done)
            done = fs.replace(staged->temp, target);
        if (done)
            return done;
        (void)fs.removeFile(staged->temp);
        if (done.failure().kind != FailureKind::Denied)
            return namingTarget(done.failure(), staged->temp, target);
    } else if (staged.failure().kind != FailureKind::Denied) {
        return staged.failure();
    }
    // A folder that takes no new file, or a file of another owner: the file itself is written.
    return writeInPlace(fs, target, bytes, true);
}

Result<void> copyNoReplace(FileSystem &fs, const QString &from, const QString &to)
{
    auto staged = copyToTemp(fs, from, to, Flush::Now);
    if (!staged)
        return staged.failure();
    return commitStaged(fs, *staged);
}

namespace {

// The move of `from` to `to` on another volume: a copy, then the removal of the source.
Result<void> moveAcrossVolumes(FileSystem &fs, const QString &from, const QString &to)
{
    if (Result<void> copied = copyNoReplace(fs, from, to); !copied)
        return copied;
    // Until the copy's name is on the disk, a power failure would leave it only in a temporary
    // file, which the next run removes: the source stays until then.
    if (Result<void> named = fs.flushPath(folderOf(to)); !named)
        return named;
    return fs.removeFile(from);
}

} // namespace

Result<void> moveNoReplace(FileSystem &fs, const QString &from, const QString &to)
{
    Result<void> renamed = fs.renameNoReplace(from, to);
    if (renamed || renamed.failure().kind != FailureKind::CrossVolume)
        return renamed;
    return moveAcrossVolumes(fs, from, to);
}

Result<StagedFile> stageCopy(FileSystem &fs, const QString &from, const QString &to)
{
    return copyToTemp(fs, from, to, Flush::Later);
}

Result<StagedFile> stageBytes(FileSystem &fs, const QString &to, const QByteArray &bytes)
{
    return writeTemp(fs, to, bytesFill(bytes), Flush::Later);
}

Result<void> commitStaged(FileSystem &fs, const StagedFile &staged)
{
    if (Result<void> renamed = fs.renameNoReplace(staged.temp, staged.target); !renamed) {
        (void)fs.removeFile(staged.temp);
        return namingTarget(renamed.failure(), staged.temp, staged.target);
    }
    return Result<void>::success();
}

Result<void> moveNoReplace(FileSystem &fs, FolderHandle &from, const QString &name,
                           FolderHandle &to, const QString &toName)
{
    Result<void> renamed = from.renameNoReplace(name, to, toName);
    if (renamed || renamed.failure().kind != FailureKind::CrossVolume)
        return renamed;
    return moveAcrossVolumes(fs, joinPath(from.path(), name), joinPath(to.path(), toName));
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

} // namespace pilo::FileActions
