#include "fileactions.h"

#include "platformterms.h"

#include <QRandomGenerator>

#include <cerrno>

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
    return StagedFile{temp->path, target, *filled, std::nullopt};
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

// What the open file is, when the file system tells it; none where it cannot (a test's file
// system), a failure where it could but did not.
Result<std::optional<FileStatus>> statusOf(ReadHandle &file)
{
    Result<FileStatus> status = file.status();
    if (status)
        return std::optional<FileStatus>(*status);
    if (status.failure().kind == FailureKind::Unsupported)
        return std::optional<FileStatus>();
    return status.failure();
}

// Checks, after a file was read, that it is still what it was before: a file written to while
// it was read must not pass as read.
Result<void> checkUnchanged(ReadHandle &file, const std::optional<FileStatus> &before,
                            const QString &path, const QString &otherPath)
{
    if (!before)
        return Result<void>::success();
    Result<FileStatus> after = file.status();
    if (!after)
        return after.failure();
    if (!before->sameFileUnchanged(*after))
        return Failure{FailureKind::Changed, path, otherPath, {}};
    return Result<void>::success();
}

// Copies `length` bytes from the read position of `source` to `out`, in blocks: the bytes
// copied, fewer when the file ends sooner.
Result<qint64> copyBlocks(ReadHandle &source, WriteHandle &out, qint64 length, const QString &to)
{
    qint64 copied = 0;
    while (length < 0 || copied < length) {
        const qint64 asked = length < 0 ? copyBlock : qMin(copyBlock, length - copied);
        auto block = source.read(asked);
        if (!block) {
            Failure failure = block.failure();
            failure.otherPath = to;
            return failure;
        }
        if (Result<void> written = out.write(*block); !written)
            return written.failure();
        copied += block->size();
        // A read gives fewer bytes than asked only at the end of the file.
        if (block->size() < asked)
            break;
    }
    return copied;
}

// Copies the data ranges of a sparse file and leaves its holes as holes: the length of the
// file copied.
Result<qint64> copySparse(ReadHandle &source, WriteHandle &out, const QList<DataRange> &ranges,
                          qint64 length, const QString &to)
{
    for (const DataRange &range : ranges) {
        if (Result<void> at = source.seek(range.offset); !at)
            return at.failure();
        if (Result<void> at = out.seek(range.offset); !at)
            return at.failure();
        auto copied = copyBlocks(source, out, range.length, to);
        if (!copied)
            return copied.failure();
        if (*copied < range.length)
            return range.offset + *copied; // the file ends sooner: the length check tells
    }
    if (Result<void> sized = out.resize(length); !sized)
        return sized.failure();
    return length;
}

// Fills a temporary file with the file `from` in blocks (a sparse file range by range); its
// length afterwards must be what was copied, since a source that changed length while it was
// read must not pass as copied, and nor may one written to meanwhile. The copy keeps the
// source's permission bits and its access and modification times.
Result<StagedFile> copyToTemp(FileSystem &fs, const QString &from, const QString &to, Flush flush)
{
    auto source = fs.openRead(from);
    if (!source)
        return source.failure();
    ReadHandle &in = *source.value();
    auto before = statusOf(in);
    if (!before)
        return before.failure();
    const std::optional<FileStatus> status = *before;
    auto fill = [&](WriteHandle &out) -> Result<qint64> {
        // Before any byte is written, so that a private picture is never readable by others. A
        // volume that keeps no permission bits (FAT, exFAT) refuses them; its files are as its
        // mount says.
        if (status)
            (void)out.setPermissions(status->permissions);
        const std::optional<QList<DataRange>> ranges = status ? in.dataRanges() : std::nullopt;
        auto copied
            = ranges ? copySparse(in, out, *ranges, status->size, to) : copyBlocks(in, out, -1, to);
        if (!copied)
            return copied.failure();
        auto length = in.size();
        if (!length)
            return length.failure();
        if (*length != *copied)
            return Failure{FailureKind::Changed, from, to,
                           QStringLiteral("length changed during copy")};
        if (Result<void> same = checkUnchanged(in, status, from, to); !same)
            return same.failure();
        // Last, since every write moves the modification time.
        if (status)
            (void)out.setTimes(status->accessed, status->modified);
        return *copied;
    };
    auto staged = writeTemp(fs, to, fill, flush);
    if (staged)
        staged->source = status;
    return staged;
}

} // namespace

bool isTempName(const QString &name)
{
    return name.startsWith(QStringView(tempPrefix));
}

Result<QByteArray> readAll(FileSystem &fs, const QString &path, qint64 maxBytes,
                           std::optional<FileStatus> *status)
{
    auto file = fs.openRead(path);
    if (!file)
        return file.failure();
    std::optional<FileStatus> before;
    if (status) {
        auto known = statusOf(*file.value());
        if (!known)
            return known.failure();
        before = *known;
    }
    QByteArray bytes;
    for (;;) {
        // Never more than one byte past the limit, so that a small limit costs a small buffer.
        auto block = file.value()->read(qMin(copyBlock, maxBytes - bytes.size() + 1));
        if (!block)
            return block.failure();
        if (block->isEmpty())
            break;
        bytes += *block;
        if (bytes.size() > maxBytes)
            return Failure{FailureKind::TooLarge, path, {}, {}};
    }
    if (status) {
        if (Result<void> same = checkUnchanged(*file.value(), before, path, {}); !same)
            return same.failure();
        *status = before;
    }
    return bytes;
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
    if (Result<void> movable = checkMovable(fs, from); !movable)
        return movable;
    auto staged = copyToTemp(fs, from, to, Flush::Now);
    if (!staged)
        return staged.failure();
    if (Result<void> named = commitStaged(fs, *staged); !named)
        return named;
    // Until the copy's name is on the disk, a power failure would leave it only in a temporary
    // file, which the next run removes: the source stays until then.
    if (Result<void> named = fs.flushPath(folderOf(to)); !named)
        return named;
    bool intact = false;
    Result<void> removed = removeCopiedSource(fs, from, staged->source, intact);
    // A source that stays as it was takes its copy back: the failed file is as before the move,
    // and a second run does not make a second copy.
    if (!removed && intact)
        (void)fs.removeFile(to);
    return removed;
}

} // namespace

Result<void> moveNoReplace(FileSystem &fs, const QString &from, const QString &to)
{
    Result<void> renamed = fs.renameNoReplace(from, to);
    if (renamed || renamed.failure().kind != FailureKind::CrossVolume)
        return renamed;
    return moveAcrossVolumes(fs, from, to);
}

Result<void> checkMovable(FileSystem &fs, const QString &path)
{
    Result<FileStatus> status = fs.status(path);
    if (status && status->isLink)
        return Failure{FailureKind::Link, path, {}, {}};
    if (!status && status.failure().kind != FailureKind::Unsupported)
        return status.failure();
    return fs.checkRemovable(path);
}

Result<void> removeCopiedSource(FileSystem &fs, const QString &source,
                                const std::optional<FileStatus> &copied, bool &intact)
{
    intact = false;
    if (!copied)
        return Failure{FailureKind::Unsupported,
                       source,
                       {},
                       QStringLiteral("the copied file cannot be identified")};
    Result<FileStatus> now = fs.status(source);
    if (!now)
        return now.failure();
    if (!copied->sameFileUnchanged(*now))
        return Failure{FailureKind::Changed, source, {}, {}};
    Result<void> removed = fs.removeFile(source);
    if (!removed) {
        Result<FileStatus> after = fs.status(source);
        intact = after && copied->sameFileUnchanged(*after);
    }
    return removed;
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
        return Failure::fromErrno(ENOTDIR, path);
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
