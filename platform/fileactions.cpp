#include "fileactions.h"

#include "platformterms.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <pthread.h>

namespace pilo::FileActions {

class FolderLock
{
public:
    explicit FolderLock(std::unique_ptr<LockedFile> file)
        : m_file(std::move(file))
    {}
    // The name goes first, while the lock is still held, so that no other process ever takes a
    // named lock file of a running writer for a stale one.
    ~FolderLock() { (void)m_file->remove(); }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    LockedFile &file() { return *m_file; }

private:
    std::unique_ptr<LockedFile> m_file;
};

namespace {

// Blocks of a copy: large enough that the system calls cost little beside the bytes, small enough
// that a block read stays in the processor's cache while it is written (a block of 1 MiB made the
// kernel's copies of 2 MiB files a third dearer), and as large as a FUSE volume reads at once.
constexpr qint64 copyBlock = 128 * 1024;
constexpr int tempAttempts = 16;

// This process as a writer of temporary files: its name in them, random so that no other
// process (on this machine or another one sharing the folder) has it, and the locks it holds, by
// folder; each lock goes (its file removed) once nothing of the process in that folder needs it.
// A child made by fork is a writer of its own.
struct Writer
{
    QMutex mutex;
    qint64 pid = -1;
    QString name;
    QHash<QString, std::weak_ptr<FolderLock>> locks;
};

Writer &theWriter()
{
    static Writer writer;
    return writer;
}

// Set in a child made by fork, so that the writer need not ask the process id at every file.
std::atomic<bool> forked{false};

// The writer of this process; its mutex is held by the caller.
Writer &thisWriter()
{
    static const bool toldOfForks
        = ::pthread_atfork(nullptr, nullptr, [] { forked.store(true); }) == 0;
    Writer &writer = theWriter();
    const bool anew = toldOfForks ? forked.exchange(false) || writer.pid < 0
                                  : writer.pid != QCoreApplication::applicationPid();
    if (anew) {
        writer.pid = QCoreApplication::applicationPid();
        writer.name = QString::number(QRandomGenerator::system()->generate64(), 36);
        writer.locks.clear();
    }
    return writer;
}

QString ownName()
{
    QMutexLocker guard(&theWriter().mutex);
    return thisWriter().name;
}

// The lock file of the process `owner` in a folder.
QString lockName(const QString &owner)
{
    return QString::fromUtf16(tempPrefix) + owner + QStringLiteral(".lock");
}

// The writer of a temporary or lock file `name`: the process name, and whether it is the lock
// file. An empty name for a file of the earlier form, named after no process.
struct TempOwner
{
    QString owner;
    bool lock = false;
};

TempOwner ownerOf(const QString &name)
{
    const QString rest = name.mid(QStringView(tempPrefix).size());
    qsizetype end = 0;
    while (
        end < rest.size()
        && ((rest[end] >= u'0' && rest[end] <= u'9') || (rest[end] >= u'a' && rest[end] <= u'z')))
        ++end;
    if (end == rest.size())
        return {};
    return {rest.left(end), rest.mid(end) == QStringLiteral(".lock")};
}

// This process's lock in `folder`, made when it holds none there yet.
Result<std::shared_ptr<FolderLock>> holdFolder(FileSystem &fs, const QString &folder)
{
    QMutexLocker guard(&theWriter().mutex);
    Writer &writer = thisWriter();
    if (std::shared_ptr<FolderLock> lock = writer.locks.value(folder).lock())
        return lock;
    const QString path = joinPath(folder, lockName(writer.name));
    auto made = fs.createLocked(path);
    if (!made && made.failure().kind == FailureKind::Exists) {
        // Left by this very process, whose removal of it failed: the name is its own alone.
        auto again = fs.lockExisting(path);
        if (again && again.value())
            made = std::move(again.value());
    }
    if (!made)
        return made.failure();
    for (auto it = writer.locks.begin(); it != writer.locks.end();)
        it = it->expired() ? writer.locks.erase(it) : std::next(it);
    auto lock = std::make_shared<FolderLock>(std::move(made.value()));
    writer.locks.insert(folder, lock);
    return lock;
}

QString tempPathBeside(const QString &target)
{
    return joinPath(folderOf(target),
                    QString::fromUtf16(tempPrefix) + ownName() + u'-'
                        + QString::number(QRandomGenerator::global()->generate64(), 36));
}

// How a file without a name is called in failures and logs until it gets its name: a temporary
// name beside `target` that no file ever has. Numbered rather than drawn at random, since nothing
// else can take it, and made for every copy.
QString unnamedLabelBeside(const QString &target)
{
    static std::atomic<quint64> made{0};
    const qsizetype slash = target.lastIndexOf(pathSeparator);
    if (slash < 0)
        return tempPathBeside(target);
    const QString number = QString::number(++made, 36);
    const QString owner = ownName();
    QString label;
    label.reserve(slash + 1 + qsizetype(std::size(tempPrefix)) + owner.size() + 2 + number.size());
    label.append(QStringView(target).first(slash + 1))
        .append(QStringView(tempPrefix))
        .append(owner)
        .append(u"-u")
        .append(number);
    return label;
}

struct TempFile
{
    QString path;
    std::unique_ptr<WriteHandle> handle;
    std::shared_ptr<FolderLock> writer;
};

// A new temporary file beside `target`, under this process's lock there; a name that is taken is
// simply tried again.
Result<TempFile> createTemp(FileSystem &fs, const QString &target)
{
    Failure last;
    auto writer = holdFolder(fs, folderOf(target));
    if (!writer) {
        last = writer.failure();
        last.path = target;
        return last;
    }
    for (int i = 0; i < tempAttempts; ++i) {
        const QString path = tempPathBeside(target);
        auto created = fs.createNew(path);
        if (created)
            return TempFile{path, std::move(created.value()), *writer};
        last = created.failure();
        if (last.kind != FailureKind::Exists)
            break;
    }
    last.path = target;
    return last;
}

// When a new file is flushed: now, or later with others (as a file without a name where the
// volume makes one, or by its temporary name in any case).
enum class Flush { Now, Later, LaterByName };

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

// A new file without a name for `label`: in `folder`, its folder held open, where that makes one.
Result<std::unique_ptr<WriteHandle>> createUnnamed(FileSystem &fs, const QString &label,
                                                   FolderHandle *folder)
{
    if (folder) {
        if (auto made = folder->createUnnamed(label))
            return std::move(*made);
    }
    return fs.createUnnamed(label);
}

// Writes the temporary file beside `target` through `fill`, flushes it when asked, and closes
// it. On any failure the temporary file is removed. A file to be flushed later is made without a
// name where the volume can (in `folder`, the target's folder held open, where one is given), and
// stays open until it gets its name.
template<typename Fill>
Result<StagedFile> writeTemp(FileSystem &fs, const QString &target, Fill fill, Flush flush,
                             FolderHandle *folder = nullptr)
{
    if (flush == Flush::Later) {
        const QString label = unnamedLabelBeside(target);
        auto unnamed = createUnnamed(fs, label, folder);
        if (unnamed) {
            Result<qint64> filled = fill(*unnamed.value());
            if (!filled)
                return namingTarget(filled.failure(), label, target);
            StagedFile staged{label, target, *filled, std::nullopt, nullptr, nullptr, {}};
            staged.unnamed = std::move(unnamed.value());
            return staged;
        }
        if (unnamed.failure().kind != FailureKind::Unsupported)
            return namingTarget(unnamed.failure(), label, target);
    }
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
    return StagedFile{temp->path, target, *filled, std::nullopt, temp->writer, nullptr, {}};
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
// copied, fewer when the file ends sooner. With `single`, the bytes themselves when they were
// one block; with `expected`, the length the whole file is known to have.
Result<qint64> copyBlocks(ReadHandle &source, WriteHandle &out, qint64 length, const QString &to,
                          QByteArray *single = nullptr, qint64 expected = -1)
{
    qint64 copied = 0;
    while (length < 0 || copied < length) {
        // A file of a known length of less than a block is read in a block of its length and one
        // byte more, which tells its end as well: no block larger than the file is made.
        const qint64 whole = copied == 0 && expected >= 0 ? expected + 1 : copyBlock;
        const qint64 asked = length < 0 ? qMin(copyBlock, whole) : qMin(copyBlock, length - copied);
        auto block = source.read(asked);
        if (!block) {
            Failure failure = block.failure();
            failure.otherPath = to;
            return failure;
        }
        if (Result<void> written = out.write(*block); !written)
            return written.failure();
        const bool first = copied == 0;
        copied += block->size();
        // A read gives fewer bytes than asked only at the end of the file.
        if (block->size() < asked) {
            if (single && first)
                *single = std::move(*block);
            break;
        }
    }
    return copied;
}

// The first and the last `kept` bytes of the file `bytes` (see StagedFile::ends).
QByteArray endsOf(const QByteArray &bytes, qint64 kept)
{
    if (bytes.size() <= 2 * kept)
        return bytes;
    return bytes.left(kept) + bytes.right(kept);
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

// What fills a new file with the open file `in` (`from`, for failures with `to`) in blocks (a
// sparse file range by range); its length afterwards must be what was copied, since a source that
// changed length while it was read must not pass as copied, and nor may one written to meanwhile:
// one look at the open file before the copy (`status`) and one after tell both. The copy keeps
// the source's permission bits and its access and modification times. With `single`, the whole
// file where it was read in one block.
auto copyFill(ReadHandle &in, const std::optional<FileStatus> &status, const QString &from,
              const QString &to, QByteArray *single)
{
    return [&in, &status, &from, &to, single](WriteHandle &out) -> Result<qint64> {
        // Before any byte is written, so that a private picture is never readable by others. A
        // volume that keeps no permission bits (FAT, exFAT) refuses them; its files are as its
        // mount says.
        if (status)
            (void)out.setPermissions(status->permissions);
        // A file that takes as many bytes on the disk as its length has no holes worth looking for.
        const bool holes = status && (status->allocated < 0 || status->allocated < status->size);
        const std::optional<QList<DataRange>> ranges = holes ? in.dataRanges() : std::nullopt;
        auto copied = ranges ? copySparse(in, out, *ranges, status->size, to)
                             : copyBlocks(in, out, -1, to, single, status ? status->size : -1);
        if (!copied)
            return copied.failure();
        // Read whole: its status now tells its length too, where the file system tells it.
        std::optional<FileStatus> after;
        qint64 length = 0;
        if (status) {
            Result<FileStatus> now = in.status();
            if (!now)
                return now.failure();
            after = *now;
            length = now->size;
        } else {
            Result<qint64> size = in.size();
            if (!size)
                return size.failure();
            length = *size;
        }
        if (length != *copied)
            return Failure{FailureKind::Changed, from, to,
                           QStringLiteral("length changed during copy")};
        if (after && !status->sameFileUnchanged(*after))
            return Failure{FailureKind::Changed, from, to, {}};
        // Last, since every write moves the modification time.
        if (status)
            (void)out.setTimes(status->accessed, status->modified);
        return *copied;
    };
}

// Fills a temporary file with the file `from` (copyFill).
Result<StagedFile> copyToTemp(FileSystem &fs, const QString &from, const QString &to, Flush flush,
                              qint64 keptEnd = 0, FolderHandle *fromFolder = nullptr,
                              FolderHandle *toFolder = nullptr)
{
    auto source = fromFolder ? fromFolder->openRead(nameOf(from)) : fs.openRead(from);
    if (!source)
        return source.failure();
    ReadHandle &in = *source.value();
    auto before = statusOf(in);
    if (!before)
        return before.failure();
    const std::optional<FileStatus> status = *before;
    QByteArray single; // the whole file, where it was read in one block
    auto staged = writeTemp(fs, to, copyFill(in, status, from, to, keptEnd > 0 ? &single : nullptr),
                            flush, toFolder);
    if (staged) {
        staged->source = status;
        if (!single.isEmpty())
            staged->ends = endsOf(single, keptEnd);
    }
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
                       [&](const QString &temp) { return renameNoReplace(fs, temp, to); });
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
                           [&](const QString &temp) { return renameNoReplace(fs, temp, target); });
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
    Result<void> renamed = renameNoReplace(fs, from, to);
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

namespace {

Flush laterAs(StagedAs as)
{
    return as == StagedAs::AnyFile ? Flush::Later : Flush::LaterByName;
}

} // namespace

Result<StagedFile> stageCopy(FileSystem &fs, const QString &from, const QString &to, StagedAs as,
                             qint64 keptEnd, FolderHandle *fromFolder, FolderHandle *toFolder)
{
    return copyToTemp(fs, from, to, laterAs(as), keptEnd, fromFolder, toFolder);
}

Result<StagedFile> stageCopyAhead(ReadHandle &source, const QString &from, FolderHandle &folder,
                                  qint64 keptEnd, qint64 largest)
{
    const QString label = unnamedLabelBeside(joinPath(folder.path(), nameOf(from)));
    auto before = statusOf(source);
    if (!before)
        return before.failure();
    const std::optional<FileStatus> status = *before;
    if (status && status->size > largest)
        return Failure{FailureKind::TooLarge, from, {}, {}};
    if (Result<void> atStart = source.seek(0); !atStart)
        return atStart.failure();
    std::optional<Result<std::unique_ptr<WriteHandle>>> made = folder.createUnnamed(label);
    if (!made)
        return Failure{FailureKind::Unsupported, label, {}, {}};
    if (!*made)
        return made->failure();
    QByteArray single;
    Result<qint64> filled
        = copyFill(source, status, from, label, keptEnd > 0 ? &single : nullptr)(*made->value());
    if (!filled)
        return filled.failure();
    StagedFile staged{label, {}, *filled, status, nullptr, std::move(made->value()), {}};
    if (!single.isEmpty())
        staged.ends = endsOf(single, keptEnd);
    return staged;
}

Result<StagedFile> stageBytes(FileSystem &fs, const QString &to, const QByteArray &bytes,
                              StagedAs as)
{
    return writeTemp(fs, to, bytesFill(bytes), laterAs(as));
}

Result<void> flushStaged(FileSystem &fs, const StagedFile &staged)
{
    return staged.unnamed ? staged.unnamed->flush() : fs.flushPath(staged.temp);
}

Result<void> nameStaged(FileSystem &fs, const StagedFile &staged)
{
    if (!staged.unnamed)
        return renameNoReplace(fs, staged.temp, staged.target);
    // Closed with its handle, which the caller may still ask what the named file is: the bytes
    // were on the disk before the name was given, so a failing close loses none.
    return staged.unnamed->giveName(staged.target);
}

void dropStaged(FileSystem &fs, StagedFile &staged)
{
    if (staged.unnamed)
        staged.unnamed.reset(); // the file goes with its last descriptor
    else
        (void)fs.removeFile(staged.temp);
}

Result<void> commitStaged(FileSystem &fs, StagedFile &staged)
{
    if (Result<void> named = nameStaged(fs, staged); !named) {
        dropStaged(fs, staged);
        return namingTarget(named.failure(), staged.temp, staged.target);
    }
    return Result<void>::success();
}

namespace {

// The written file opened for reading back, its cached pages dropped where the system allows.
Result<std::unique_ptr<ReadHandle>> openFromDisk(FileSystem &fs, const QString &written)
{
    auto file = fs.openRead(written);
    if (file)
        (void)file.value()->dropCachedPages();
    return file;
}

// Compares the written file block by block with what `expected` gives for each block.
template<typename Expected>
Result<void> compareBlocks(FileSystem &fs, const QString &written, const QString &source,
                           Expected expected)
{
    auto file = openFromDisk(fs, written);
    if (!file)
        return file.failure();
    for (;;) {
        auto got = file.value()->read(copyBlock);
        if (!got)
            return got.failure();
        Result<QByteArray> want = expected(copyBlock);
        if (!want)
            return want.failure();
        if (*got != *want)
            return Failure{FailureKind::Mismatch, written, source, {}};
        // A read gives fewer bytes than asked only at the end of the file.
        if (got->size() < copyBlock)
            return Result<void>::success();
    }
}

} // namespace

Result<void> compareWritten(FileSystem &fs, const QString &written, const QString &source)
{
    auto original = fs.openRead(source);
    if (!original)
        return original.failure();
    return compareBlocks(fs, written, source,
                         [&](qint64 block) { return original.value()->read(block); });
}

Result<void> compareWritten(FileSystem &fs, const QString &written, const QByteArray &bytes)
{
    qint64 at = 0;
    return compareBlocks(fs, written, {}, [&](qint64 block) -> Result<QByteArray> {
        const QByteArray part = bytes.mid(at, block);
        at += part.size();
        return part;
    });
}

Result<void> moveNoReplace(FileSystem &fs, FolderHandle &from, const QString &name,
                           FolderHandle &to, const QString &toName)
{
    Result<void> renamed = renameNoReplace(fs, from, name, to, toName);
    if (renamed || renamed.failure().kind != FailureKind::CrossVolume)
        return renamed;
    return moveAcrossVolumes(fs, joinPath(from.path(), name), joinPath(to.path(), toName));
}

namespace {

// What a reservation holds: a text no picture begins with, and a token no other reservation
// has, so that a file that holds exactly this is one this process made.
QByteArray reservationText(const QByteArray &token)
{
    return "Pilo: name reserved " + token + '\n';
}

// True when the file `path` holds the reservation `text`, or with `begun`, any beginning of it
// (none at all: a reservation made and not yet written).
bool holdsReservation(FileSystem &fs, const QString &path, const QByteArray &text, bool begun)
{
    auto info = fs.entryInfo(path);
    if (!info || info->type != EntryInfo::Type::File || info->isLink || info->size > text.size())
        return false;
    auto bytes = readAll(fs, path, text.size());
    return bytes && (*bytes == text || (begun && text.startsWith(*bytes)));
}

// Renames `from` onto the name `to`, reserved first by an exclusive create, on a volume that can
// neither rename without replacing nor link. The reservation is recorded in this process's lock
// file before it is made ("reserve", its token and name) and once it holds its token ("filled"),
// so that one left by a kill is told by the record, not by its look, and removed by the next
// sweep. Between the last look at the reservation and the rename over it, only a program that
// itself replaces the reservation can lose its file; no name that holds anything else is
// renamed over.
Result<void> renameOntoReservation(FileSystem &fs, const QString &from, const QString &to)
{
    auto fail = [&](Failure failure) {
        failure.path = from;
        failure.otherPath = to;
        return failure;
    };
    auto writer = holdFolder(fs, folderOf(to));
    if (!writer)
        return fail(writer.failure());
    LockedFile &record = writer.value()->file();
    const QByteArray token = QByteArray::number(QRandomGenerator::system()->generate64(), 36)
                             + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    const QByteArray text = reservationText(token);
    const QByteArray name = nameOf(to).toUtf8().toHex();
    if (Result<void> noted = record.append("reserve " + token + ' ' + name + '\n'); !noted)
        return fail(noted.failure());

    auto reserved = fs.createNew(to);
    if (!reserved)
        return fail(reserved.failure());
    auto drop = [&](bool begun) {
        if (holdsReservation(fs, to, text, begun))
            (void)fs.removeFile(to);
    };
    Result<void> written = reserved.value()->write(text);
    Result<void> closed = reserved.value()->close();
    if (!written || !closed) {
        drop(true);
        return fail(!written ? written.failure() : closed.failure());
    }
    if (Result<void> noted = record.append("filled " + token + '\n'); !noted) {
        drop(true);
        return fail(noted.failure());
    }
    // Another program may have removed the reservation and put a file of its own there.
    if (!holdsReservation(fs, to, text, false))
        return Failure::fromErrno(EEXIST, from, to);
    if (Result<void> moved = fs.replace(from, to); !moved) {
        drop(false);
        return fail(moved.failure());
    }
    return Result<void>::success();
}

// The reservations of a gone writer's record `record` in `folder` that are still there (holding
// their token, or, not yet filled, any beginning of it): removed; their names.
QStringList dropReservations(FileSystem &fs, const QString &folder, const QByteArray &record)
{
    QHash<QByteArray, QString> names;
    QSet<QByteArray> filled;
    for (const QByteArray &line : record.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words[0] == "reserve")
            names.insert(words[1], QString::fromUtf8(QByteArray::fromHex(words[2])));
        else if (words.size() == 2 && words[0] == "filled")
            filled.insert(words[1]);
    }
    QStringList removed;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const QString &name = it.value();
        if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..")
            continue;
        const QString path = joinPath(folder, name);
        if (holdsReservation(fs, path, reservationText(it.key()), !filled.contains(it.key()))
            && fs.removeFile(path))
            removed << name;
    }
    return removed;
}

// The longest record read back: many thousands of reservations.
constexpr qint64 recordLimit = 64 * 1024 * 1024;

} // namespace

Result<void> renameNoReplace(FileSystem &fs, const QString &from, const QString &to)
{
    Result<void> renamed = fs.renameNoReplace(from, to);
    if (renamed || renamed.failure().kind != FailureKind::Unsupported)
        return renamed;
    return renameOntoReservation(fs, from, to);
}

Result<void> renameNoReplace(FileSystem &fs, FolderHandle &from, const QString &name,
                             FolderHandle &to, const QString &toName)
{
    Result<void> renamed = from.renameNoReplace(name, to, toName);
    if (renamed || renamed.failure().kind != FailureKind::Unsupported)
        return renamed;
    // By the whole paths, which also serve folders the handles cannot rename between.
    return renameNoReplace(fs, joinPath(from.path(), name), joinPath(to.path(), toName));
}

QStringList removeStale(FileSystem &fs, const QString &folder, const QStringList &names)
{
    QHash<QString, QStringList> temps; // by writer
    QSet<QString> writers;
    QStringList earlier; // of the earlier form, named after no writer
    for (const QString &name : names) {
        if (!isTempName(name))
            continue;
        const TempOwner owner = ownerOf(name);
        if (owner.owner.isEmpty())
            earlier << name;
        else if (owner.owner != ownName()) {
            writers.insert(owner.owner);
            if (!owner.lock)
                temps[owner.owner] << name;
        }
    }
    QStringList removed;
    auto remove = [&](const QString &name) {
        if (fs.removeFile(joinPath(folder, name)))
            removed << name;
    };
    for (const QString &writer : writers) {
        // Its lock file goes last: while it is named, its files are told by it.
        auto lock = fs.lockExisting(joinPath(folder, lockName(writer)));
        if (lock ? !lock.value() : lock.failure().kind != FailureKind::NotFound)
            continue; // running, or it cannot be told
        for (const QString &name : temps.value(writer))
            remove(name);
        if (!lock)
            continue;
        LockedFile &file = *lock.value();
        auto record = file.readAll(recordLimit);
        if (!record)
            continue;
        removed << dropReservations(fs, folder, *record);
        if (file.remove())
            removed << lockName(writer);
    }
    for (const QString &name : earlier)
        remove(name);
    return removed;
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
