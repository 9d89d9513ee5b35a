#include "linuxfilesystem.h"

#include "filedescriptor.h"
#include "platformterms.h"

#include <QFile>
#include <QStorageInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace pilo {

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// A file name in the file-name encoding, for one call: a short name of ASCII alone (the usual
// camera file name) is copied as it is, without a new block of memory.
class NativeName
{
public:
    explicit NativeName(QStringView name)
    {
        const bool ascii = std::all_of(name.begin(), name.end(), [](QChar c) {
            return c.unicode() != 0 && c.unicode() < 0x80;
        });
        if (ascii && name.size() < qsizetype(sizeof m_short)) {
            for (qsizetype i = 0; i < name.size(); ++i)
                m_short[i] = char(name[i].unicode());
            m_short[name.size()] = '\0';
            m_text = m_short;
        } else {
            m_long = native(name.toString());
            m_text = m_long.constData();
        }
    }
    NativeName(const NativeName &) = delete;
    NativeName &operator=(const NativeName &) = delete;

    const char *text() const { return m_text; }

private:
    char m_short[256];
    QByteArray m_long;
    const char *m_text;
};

// `count` units of 1/`perSecond` second since 1970 as seconds and nanoseconds, the nanoseconds
// never negative (a time before 1970 counts back whole seconds).
timespec splitSeconds(qint64 count, qint64 perSecond)
{
    timespec ts;
    ts.tv_sec = static_cast<time_t>(count / perSecond);
    ts.tv_nsec = static_cast<long>((count % perSecond) * (1000000000 / perSecond));
    if (ts.tv_nsec < 0) {
        ts.tv_sec -= 1;
        ts.tv_nsec += 1000000000L;
    }
    return ts;
}

timespec toTimespec(const QDateTime &t)
{
    return splitSeconds(t.toMSecsSinceEpoch(), 1000);
}

QDateTime fromTimespec(const timespec &ts)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

qint64 nanoseconds(const timespec &ts)
{
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

timespec fromNanoseconds(qint64 ns)
{
    return splitSeconds(ns, 1000000000);
}

FileStatus statusOf(const struct stat &s)
{
    FileStatus status;
    status.device = quint64(s.st_dev);
    status.inode = quint64(s.st_ino);
    status.size = qint64(s.st_size);
    status.permissions = quint32(s.st_mode & 0777);
    status.accessed = nanoseconds(s.st_atim);
    status.modified = nanoseconds(s.st_mtim);
    status.changed = nanoseconds(s.st_ctim);
    status.allocated = qint64(s.st_blocks) * 512;
    status.isLink = S_ISLNK(s.st_mode);
    return status;
}

// A name that the file system refuses with EINVAL holds characters it cannot store (a FAT or
// exFAT card refuses "?", ":" and the like so).
Failure nameFailure(int error, const QString &path, const QString &otherPath = {})
{
    Failure failure = Failure::fromErrno(error, path, otherPath);
    if (error == EINVAL)
        failure.kind = FailureKind::BadName;
    return failure;
}

// Links the open file `fd`, made without a name, to `name` in the folder `folder` (AT_FDCWD for a
// whole path): 0, or -1 with errno. The open file itself where the process may link it so, else
// through its entry in /proc, which any process may; once refused, the first way is not tried
// again.
int linkUnnamed(int fd, int folder, const char *name)
{
    static std::atomic<bool> byEntry{false};
    if (!byEntry.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT && errno != EPERM)
            return -1;
        byEntry.store(true, std::memory_order_relaxed);
    }
    char entry[40];
    std::snprintf(entry, sizeof entry, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, entry, folder, name, AT_SYMLINK_FOLLOW);
}

// Calls `call` again while a signal interrupts it: its result, negative with errno on failure.
template<typename Call>
auto retried(Call call)
{
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

// Success when a system call gave 0, else the failure its errno tells, for `path`.
Result<void> succeeded(int result, const QString &path, const QString &otherPath = {})
{
    if (result != 0)
        return Failure::fromErrno(errno, path, otherPath);
    return Result<void>::success();
}

// Writes all of `bytes` at the position of `fd`, through short writes and signals.
Result<void> writeAll(int fd, const QByteArray &bytes, const QString &path)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = retried(
            [&] { return ::write(fd, bytes.constData() + done, size_t(bytes.size() - done)); });
        if (n < 0)
            return Failure::fromErrno(errno, path);
        done += n;
    }
    return Result<void>::success();
}

// A folder read entry by entry, closed when it goes.
struct CloseFolder
{
    void operator()(DIR *dir) const { ::closedir(dir); }
};
using FolderStream = std::unique_ptr<DIR, CloseFolder>;

// Fills type, size and time from stat data of the entry itself and, for a link, its target.
void describe(EntryInfo &info, const struct stat &own, const struct stat *target)
{
    info.isLink = S_ISLNK(own.st_mode);
    const struct stat *s = info.isLink ? target : &own;
    if (!s) {
        info.type = EntryInfo::Type::Other;
        info.modified = fromTimespec(own.st_mtim);
        return;
    }
    info.type = S_ISREG(s->st_mode)   ? EntryInfo::Type::File
                : S_ISDIR(s->st_mode) ? EntryInfo::Type::Folder
                                      : EntryInfo::Type::Other;
    info.size = s->st_size;
    info.executable = (s->st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    info.modified = fromTimespec(s->st_mtim);
}

void nameEntry(EntryInfo &info, QByteArrayView rawName)
{
    info.hidden = rawName.startsWith('.');
    // A name of ASCII alone, as camera files have, reads back as it is.
    if (std::all_of(rawName.begin(), rawName.end(), [](char c) { return uchar(c) < 0x80; })) {
        info.name = QString::fromLatin1(rawName);
        info.exactName = true;
        return;
    }
    const QByteArray stored = rawName.toByteArray();
    info.name = QFile::decodeName(stored);
    info.exactName = QFile::encodeName(info.name) == stored;
}

// The whole path of `name` in `folder`; `folder` empty when `name` is the whole path already.
QString wholePath(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? name : joinPath(folder, name);
}

class LinuxReadHandle : public ReadHandle
{
public:
    // The path is kept in its two parts and joined only for a failure.
    LinuxReadHandle(FileDescriptor fd, QString folder, QString name)
        : m_fd(std::move(fd))
        , m_folder(std::move(folder))
        , m_name(std::move(name))
    {}
    Result<QByteArray> read(qint64 maxBytes) override
    {
        QByteArray bytes(qMax<qint64>(maxBytes, 0), Qt::Uninitialized);
        const auto got = readInto(bytes.data(), bytes.size());
        if (!got)
            return got.failure();
        bytes.truncate(*got);
        return bytes;
    }

    Result<qint64> readInto(char *buffer, qint64 maxBytes) override
    {
        // One read(2): a file gives fewer bytes than asked only at its end, so a second call
        // would only learn what the first one already told.
        const ssize_t n = retried(
            [&] { return ::read(m_fd.get(), buffer, size_t(qMax<qint64>(maxBytes, 0))); });
        if (n < 0)
            return Failure::fromErrno(errno, wholePath(m_folder, m_name));
        return qint64(n);
    }

    Result<qint64> size() override
    {
        struct stat s;
        if (::fstat(m_fd.get(), &s) != 0)
            return Failure::fromErrno(errno, wholePath(m_folder, m_name));
        return qint64(s.st_size);
    }

    Result<FileStatus> status() override
    {
        struct stat s;
        if (::fstat(m_fd.get(), &s) != 0)
            return Failure::fromErrno(errno, wholePath(m_folder, m_name));
        return statusOf(s);
    }

    std::optional<QList<DataRange>> dataRanges() override
    {
        struct stat s;
        // A file that takes as many blocks as its length has no holes worth looking for.
        if (::fstat(m_fd.get(), &s) != 0 || !S_ISREG(s.st_mode)
            || qint64(s.st_blocks) * 512 >= s.st_size)
            return std::nullopt;
        QList<DataRange> ranges;
        off_t at = 0;
        while (at < s.st_size) {
            const off_t data = ::lseek(m_fd.get(), at, SEEK_DATA);
            if (data < 0) {
                if (errno == ENXIO)
                    break; // only a hole up to the end
                return std::nullopt;
            }
            const off_t hole = ::lseek(m_fd.get(), data, SEEK_HOLE);
            if (hole < 0)
                return std::nullopt;
            ranges.append(DataRange{qint64(data), qint64(hole - data)});
            at = hole;
        }
        if (::lseek(m_fd.get(), 0, SEEK_SET) != 0)
            return std::nullopt;
        return ranges;
    }

    Result<void> seek(qint64 offset) override
    {
        if (::lseek(m_fd.get(), off_t(offset), SEEK_SET) < 0)
            return Failure::fromErrno(errno, wholePath(m_folder, m_name));
        return Result<void>::success();
    }

    Result<void> dropCachedPages() override
    {
        // Only pages already on the disk go; posix_fadvise returns its error rather than errno.
        if (const int error = ::posix_fadvise(m_fd.get(), 0, 0, POSIX_FADV_DONTNEED); error != 0)
            return Failure::fromErrno(error, wholePath(m_folder, m_name));
        return Result<void>::success();
    }

    Result<qint64> readAt(qint64 offset, char *buffer, qint64 maxBytes) override
    {
        const ssize_t n = retried([&] {
            return ::pread(m_fd.get(), buffer, size_t(qMax<qint64>(maxBytes, 0)), off_t(offset));
        });
        if (n < 0)
            return Failure::fromErrno(errno, wholePath(m_folder, m_name));
        return qint64(n);
    }

private:
    FileDescriptor m_fd;
    QString m_folder;
    QString m_name;
};

// True when the two names, each in its folder, are one file.
bool sameFile(int aDir, const char *a, int bDir, const char *b)
{
    struct stat sa, sb;
    return ::fstatat(aDir, a, &sa, AT_SYMLINK_NOFOLLOW) == 0
           && ::fstatat(bDir, b, &sb, AT_SYMLINK_NOFOLLOW) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

// True when `to` names the file `from` itself in another letter case on a volume that ignores
// case: the two lie in one folder, the name `to` is found, and yet the folder holds no entry of
// exactly that spelling. A volume that gives each spelling an inode of its own (FAT and exFAT
// through FUSE) cannot be asked by inode.
bool foldsOntoItself(int bDir, const char *b, const QString &from, const QString &to)
{
    if (from == to || from.compare(to, Qt::CaseInsensitive) != 0 || folderOf(from) != folderOf(to))
        return false;
    struct stat st;
    if (::fstatat(bDir, b, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const QByteArray folder = QFile::encodeName(folderOf(to));
    const QByteArray name = QFile::encodeName(nameOf(to));
    const FolderStream dir(::opendir(folder.constData()));
    if (!dir)
        return false;
    while (const dirent *d = ::readdir(dir.get())) {
        if (name == d->d_name)
            return false;
    }
    return true;
}

// Renames `a` in the folder `aDir` to `b` in `bDir` (AT_FDCWD: the names are whole paths) without
// replacing; `paths` gives the two whole paths, for the failure and the letter-case test.
template<typename Paths>
Result<void> renameNoReplaceAt(const LinuxFileSystem::RenameCalls &calls, int aDir, const char *a,
                               int bDir, const char *b, Paths paths)
{
    if (calls.renameNoReplace(aDir, a, bDir, b) == 0)
        return Result<void>::success();
    int error = errno;
    const std::pair<QString, QString> named = paths();
    const QString &from = named.first;
    const QString &to = named.second;
    // A volume that ignores letter case finds the file's own name under the new spelling.
    auto renameCase = [&]() -> Result<void> {
        if (::renameat(aDir, a, bDir, b) == 0)
            return Result<void>::success();
        return Failure::fromErrno(errno, from, to);
    };
    if (error == EEXIST && from != to && from.compare(to, Qt::CaseInsensitive) == 0
        && (sameFile(aDir, a, bDir, b) || foldsOntoItself(bDir, b, from, to)))
        return renameCase();
    if (error == EINVAL || error == ENOSYS) {
        // The file system cannot rename without replacing: a hard link cannot replace either.
        if (calls.link(aDir, a, bDir, b) == 0) {
            if (::unlinkat(aDir, a, 0) == 0)
                return Result<void>::success();
            error = errno;
            ::unlinkat(bDir, b, 0);
            return Failure::fromErrno(error, from, to);
        }
        error = errno;
        if (error == EEXIST && foldsOntoItself(bDir, b, from, to))
            return renameCase();
        if (error == EPERM || error == EOPNOTSUPP || error == EMLINK) {
            // No links either (FAT): no rename here can be kept from replacing; the caller
            // reserves the name first. A change of the name's case alone replaces nothing.
            if (foldsOntoItself(bDir, b, from, to))
                return renameCase();
            return Failure{FailureKind::Unsupported, from, to,
                           QStringLiteral("the volume cannot rename without replacing")};
        }
    }
    return nameFailure(error, from, to);
}

// Non-blocking, so that a FIFO without a writer reads as empty where it would hang the open.
constexpr int readFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

class LinuxFolderHandle : public FolderHandle
{
public:
    LinuxFolderHandle(FileDescriptor fd, QString path, const LinuxFileSystem::RenameCalls &calls)
        : m_fd(std::make_shared<FileDescriptor>(std::move(fd)))
        , m_path(std::move(path))
        , m_calls(calls)
    {}
    Result<std::unique_ptr<ReadHandle>> openRead(const QString &name) override
    {
        FileDescriptor fd(::openat(m_fd->get(), NativeName(name).text(), readFlags));
        if (!fd)
            return Failure::fromErrno(errno, joinPath(m_path, name));
        return {std::make_unique<LinuxReadHandle>(std::move(fd), m_path, name)};
    }

    Result<void> renameNoReplace(const QString &name, FolderHandle &to,
                                 const QString &toName) override
    {
        const auto paths = [&] {
            return std::pair{joinPath(m_path, name), joinPath(to.path(), toName)};
        };
        const auto *other = dynamic_cast<LinuxFolderHandle *>(&to);
        if (!other) {
            const auto [from, target] = paths();
            return Failure{FailureKind::Unsupported, from, target,
                           QStringLiteral("not a folder of this file system")};
        }
        return renameNoReplaceAt(m_calls, m_fd->get(), NativeName(name).text(), other->m_fd->get(),
                                 NativeName(toName).text(), paths);
    }

    Result<FileStatus> status(const QString &name) override
    {
        struct stat s;
        if (::fstatat(m_fd->get(), NativeName(name).text(), &s, AT_SYMLINK_NOFOLLOW) != 0)
            return Failure::fromErrno(errno, joinPath(m_path, name));
        return statusOf(s);
    }

    std::optional<Result<std::unique_ptr<WriteHandle>>> createUnnamed(const QString &path) override;

    Result<qint64> freeBytes() override
    {
        struct statvfs volume;
        if (::fstatvfs(m_fd->get(), &volume) != 0)
            return Failure::fromErrno(errno, m_path);
        return qint64(volume.f_bavail) * qint64(volume.f_frsize);
    }

    QString path() const override { return m_path; }
    const std::shared_ptr<FileDescriptor> &descriptor() const { return m_fd; }

private:
    // Shared with the files made without a name here, which are named in it after the folder
    // may have been let go.
    std::shared_ptr<FileDescriptor> m_fd;
    QString m_path;
    LinuxFileSystem::RenameCalls m_calls;
    std::optional<std::optional<quint32>> m_newFileMode; // once asked
};

class LinuxWriteHandle : public WriteHandle
{
public:
    LinuxWriteHandle(FileDescriptor fd, QString path)
        : m_fd(std::move(fd))
        , m_path(std::move(path))
    {}
    ~LinuxWriteHandle() override { (void)endAppending(); }
    LinuxWriteHandle(const LinuxWriteHandle &) = delete;
    LinuxWriteHandle &operator=(const LinuxWriteHandle &) = delete;

    Result<void> write(const QByteArray &bytes) override
    {
        Result<void> written = writeAll(m_fd.get(), bytes, m_path);
        if (written) {
            m_position += bytes.size();
            startWritingBack();
        }
        return written;
    }

    Result<void> append(const QByteArray &bytes) override
    {
        const char *from = bytes.constData();
        qint64 left = bytes.size();
        while (left > 0) {
            if (!m_map || m_appended == m_mapEnd) {
                if (Result<void> mapped = mapBlock(); !mapped)
                    return mapped;
            }
            const qint64 count = std::min(left, m_mapEnd - m_appended);
            std::memcpy(m_map + (m_appended - m_mapStart), from, size_t(count));
            m_appended += count;
            from += count;
            left -= count;
        }
        return Result<void>::success();
    }

    Result<void> endAppending() override
    {
        // The block made ready ahead goes unused: the file is cut to what was appended.
        if (std::optional<Block> ahead = takeAhead(); ahead && ahead->map)
            ::munmap(ahead->map, size_t(appendBlock));
        if (!m_map)
            return Result<void>::success();
        ::munmap(m_map, size_t(m_mapEnd - m_mapStart));
        m_map = nullptr;
        return succeeded(::ftruncate(m_fd.get(), off_t(m_appended)), m_path);
    }

    Result<void> flush() override { return succeeded(::fsync(m_fd.get()), m_path); }

    Result<void> close() override
    {
        // A second close fails as close(2) does on a descriptor that is gone.
        if (!m_fd)
            return Failure::fromErrno(EBADF, m_path);
        if (Result<void> ended = endAppending(); !ended)
            return ended;
        return succeeded(m_fd.close(), m_path);
    }

    Result<void> setPermissions(quint32 permissions) override
    {
        return succeeded(::fchmod(m_fd.get(), mode_t(permissions & 0777)), m_path);
    }

    Result<void> setTimes(qint64 accessed, qint64 modified) override
    {
        const timespec times[2] = {fromNanoseconds(accessed), fromNanoseconds(modified)};
        return succeeded(::futimens(m_fd.get(), times), m_path);
    }

    Result<void> seek(qint64 offset) override
    {
        if (::lseek(m_fd.get(), off_t(offset), SEEK_SET) < 0)
            return Failure::fromErrno(errno, m_path);
        m_position = offset;
        m_sentOn = std::min(m_sentOn, offset);
        return Result<void>::success();
    }

    Result<void> resize(qint64 length) override
    {
        return succeeded(::ftruncate(m_fd.get(), off_t(length)), m_path);
    }

    Result<FileStatus> status() override
    {
        struct stat s;
        if (::fstat(m_fd.get(), &s) != 0)
            return Failure::fromErrno(errno, m_path);
        return statusOf(s);
    }

protected:
    int descriptor() const { return m_fd.get(); }
    const QString &path() const { return m_path; }

private:
    // How much the file is made longer, and mapped, at a time: a journal line takes a few hundred
    // bytes, so the system is called once for thousands of them.
    static constexpr qint64 appendBlock = qint64(1) << 20;

    // A block of the file reserved on the disk and mapped with its pages made writable; no map
    // where that failed.
    struct Block
    {
        char *map = nullptr;
        qint64 start = 0;
    };

    // Reserves the block of appendBlock bytes at `start` (a page a mapping cannot hold on the
    // disk would end the process when written) and maps it; errno tells why not.
    static Block reserveBlock(int fd, qint64 start)
    {
        if (::fallocate(fd, 0, off_t(start), off_t(appendBlock)) != 0)
            return {};
        void *map = ::mmap(nullptr, size_t(appendBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd,
                           off_t(start));
        if (map == MAP_FAILED)
            return {};
#ifdef MADV_POPULATE_WRITE
        // The block's pages made writable in one call rather than at a fault each; where the
        // system cannot, each page faults when first written, as before.
        (void)::madvise(map, size_t(appendBlock), MADV_POPULATE_WRITE);
#endif
        return {static_cast<char *>(map), start};
    }

    // The block after the one being filled is reserved and mapped on a thread, and the one filled
    // before (`filled`, of `filledLength` bytes) is let go there: about a millisecond a block
    // that the appender does not wait for. The file then reaches a block further ahead, whose
    // zero bytes a kill leaves as it leaves those of the block being filled. Where no thread can
    // be started, the next block is mapped when it is reached, as the first one is.
    void prepareAhead(char *filled, qint64 filledLength)
    {
        try {
            m_ahead = std::thread([this, fd = m_fd.get(), start = m_mapEnd, filled, filledLength] {
                if (filled)
                    ::munmap(filled, size_t(filledLength));
                m_aheadBlock = reserveBlock(fd, start);
            });
        } catch (const std::system_error &) {
            if (filled)
                ::munmap(filled, size_t(filledLength));
        }
    }

    // The block prepared ahead, once it is ready; none when none was asked for.
    std::optional<Block> takeAhead()
    {
        if (!m_ahead.joinable())
            return std::nullopt;
        m_ahead.join();
        return std::exchange(m_aheadBlock, std::nullopt);
    }

    // Maps the block of the file where the next byte appended goes: the one prepared ahead when
    // it is that one and ready, else one reserved now.
    Result<void> mapBlock()
    {
        const bool first = m_appending == false;
        char *const filled = std::exchange(m_map, nullptr);
        const qint64 filledLength = m_mapEnd - m_mapStart;
        const qint64 page = ::sysconf(_SC_PAGESIZE);
        const qint64 start = m_appended / page * page;
        const std::optional<Block> ahead = takeAhead();
        if (ahead && ahead->map && ahead->start == start) {
            m_map = ahead->map;
        } else {
            if (ahead && ahead->map)
                ::munmap(ahead->map, size_t(appendBlock));
            if (filled)
                ::munmap(filled, size_t(filledLength));
            if (first) {
                struct stat s;
                if (::fstat(m_fd.get(), &s) != 0 || !S_ISREG(s.st_mode) || s.st_size != 0)
                    return Failure{FailureKind::Unsupported, m_path, {}, {}};
            }
            const Block block = reserveBlock(m_fd.get(), start);
            if (!block.map) {
                const int error = errno;
                (void)::ftruncate(m_fd.get(), off_t(m_appended));
                if (first)
                    return Failure{FailureKind::Unsupported, m_path, {}, {}};
                Failure failure = Failure::fromErrno(error, m_path);
                // Bytes were appended: the caller must not take this for a file it may write
                // instead.
                if (failure.kind == FailureKind::Unsupported)
                    failure.kind = FailureKind::Other;
                return failure;
            }
            m_map = block.map;
        }
        const bool tookAhead = ahead && m_map == ahead->map;
        m_mapStart = start;
        m_mapEnd = start + appendBlock;
        m_appending = true;
        prepareAhead(tookAhead ? filled : nullptr, filledLength);
        return Result<void>::success();
    }

    // Each MiB written goes to the device in the background at once, while the next is
    // written: a group of large copies then finds most of its bytes on the disk when it is
    // flushed, where it would otherwise wait for all of them at once. Small files are left to
    // the flush: a call for each of them costs more than it saves.
    void startWritingBack()
    {
        constexpr qint64 span = qint64(1) << 20;
        if (m_position - m_sentOn < span)
            return;
        (void)::sync_file_range(m_fd.get(), off_t(m_sentOn), off_t(m_position - m_sentOn),
                                SYNC_FILE_RANGE_WRITE);
        m_sentOn = m_position;
    }

    FileDescriptor m_fd;
    QString m_path;
    // The write position, and how far from the start the bytes were sent on to the device.
    qint64 m_position = 0;
    qint64 m_sentOn = 0;
    // What append() mapped of the file: from m_mapStart to m_mapEnd, at m_map; m_appended bytes
    // appended in all.
    bool m_appending = false;
    char *m_map = nullptr;
    qint64 m_mapStart = 0;
    qint64 m_mapEnd = 0;
    qint64 m_appended = 0;
    // The thread that prepares the next block, and the block it made, read once it is joined.
    std::thread m_ahead;
    std::optional<Block> m_aheadBlock;
};

// A file made without a name, which gets one by a link of the open file: a link never replaces.
class LinuxUnnamedHandle : public LinuxWriteHandle
{
public:
    // `made`: the permission bits the file was made with, where they are known.
    // `folder`: the folder it was made in, held open, where a name in it is linked by the name
    // alone; none to link whole paths.
    LinuxUnnamedHandle(FileDescriptor fd, QString path, int (*nameUnnamed)(int, const char *),
                       std::optional<quint32> made,
                       std::shared_ptr<const FileDescriptor> folder = nullptr,
                       QString folderPath = {})
        : LinuxWriteHandle(std::move(fd), std::move(path))
        , m_nameUnnamed(nameUnnamed)
        , m_made(made)
        , m_folder(std::move(folder))
        , m_folderPath(std::move(folderPath))
    {
        ++held;
    }
    ~LinuxUnnamedHandle() override { --held; }
    LinuxUnnamedHandle(const LinuxUnnamedHandle &) = delete;
    LinuxUnnamedHandle &operator=(const LinuxUnnamedHandle &) = delete;

    // How many such files the process holds open now.
    static inline std::atomic<qint64> held{0};

    Result<void> giveName(const QString &to) override
    {
        const std::optional<QStringView> name
            = m_folder ? nameIn(m_folderPath, to) : std::optional<QStringView>();
        const int linked
            = name ? linkUnnamed(descriptor(), m_folder->get(), NativeName(*name).text())
                   : m_nameUnnamed(descriptor(), native(to).constData());
        if (linked != 0)
            return nameFailure(errno, path(), to);
        return Result<void>::success();
    }

    Result<qint64> readAt(qint64 offset, char *buffer, qint64 maxBytes) override
    {
        const ssize_t n = retried([&] {
            return ::pread(descriptor(), buffer, size_t(qMax<qint64>(maxBytes, 0)), off_t(offset));
        });
        if (n < 0)
            return Failure::fromErrno(errno, path());
        return qint64(n);
    }

    void nameIn(FolderHandle &folder) override
    {
        if (const auto *linuxFolder = dynamic_cast<LinuxFolderHandle *>(&folder)) {
            m_folder = linuxFolder->descriptor();
            m_folderPath = linuxFolder->path();
        }
    }

    // Bits the file has already need no call: a copy mostly has those of its source.
    Result<void> setPermissions(quint32 permissions) override
    {
        if (m_made && (permissions & 0777) == *m_made)
            return Result<void>::success();
        return LinuxWriteHandle::setPermissions(permissions);
    }

private:
    // The name of `path` when it lies right in `folder`.
    static std::optional<QStringView> nameIn(const QString &folder, const QString &path)
    {
        const qsizetype start = folder == u"/" ? 1 : folder.size() + 1;
        if (path.size() <= start || !path.startsWith(folder) || path[start - 1] != u'/'
            || path.indexOf(u'/', start) >= 0)
            return std::nullopt;
        return QStringView(path).sliced(start);
    }

    int (*m_nameUnnamed)(int, const char *);
    std::optional<quint32> m_made;
    std::shared_ptr<const FileDescriptor> m_folder;
    QString m_folderPath;
};

// The permission bits asked for a file without a name, and the kernel's call that makes one.
constexpr mode_t unnamedMode = 0644;
int openUnnamed(const char *folder)
{
    return ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, unnamedMode);
}

// The process's umask, read once from /proc (asking umask(2) sets it, for a moment, for every
// thread); none where /proc does not tell it.
std::optional<quint32> processUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("Umask:"))
            continue;
        bool ok = false;
        const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok)
            return quint32(mask & 0777);
    }
    return std::nullopt;
}

// Raises the soft limit of open files to the hard one, since a group of copies without names
// holds each of them open until the group is flushed: how many of them may be open at once. Half
// of the limit, less a margin, so that the sources, the folders and the readers always find
// files to open; more copies wait under temporary names instead.
qint64 raiseOpenFileLimit()
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        const rlim_t before = limit.rlim_cur;
        limit.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            limit.rlim_cur = before;
    }
    constexpr qint64 margin = 256;
    const qint64 soft = limit.rlim_cur == RLIM_INFINITY ? qint64(1) << 30 : qint64(limit.rlim_cur);
    return std::max<qint64>(0, (soft - margin) / 2);
}

// The limit is raised once for the process, and the same count holds for every file system.
qint64 processUnnamedFilesAllowed()
{
    static const qint64 allowed = raiseOpenFileLimit();
    return allowed;
}

// True when the descriptor and the path name one file: a lock taken on a file whose name went
// meanwhile (its holder removed it, and perhaps made a new one) tells nothing.
bool namesOpenFile(int fd, const QByteArray &path)
{
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0
           && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

class LinuxLockedFile : public LockedFile
{
public:
    LinuxLockedFile(FileDescriptor fd, QString path)
        : m_fd(std::move(fd))
        , m_path(std::move(path))
    {}

    Result<void> append(const QByteArray &bytes) override
    {
        return writeAll(m_fd.get(), bytes, m_path);
    }

    Result<QByteArray> readAll(qint64 maxBytes) override
    {
        QByteArray bytes(qMax<qint64>(maxBytes, 0), Qt::Uninitialized);
        qint64 got = 0;
        while (got < bytes.size()) {
            const ssize_t n = retried([&] {
                return ::pread(m_fd.get(), bytes.data() + got, size_t(bytes.size() - got), got);
            });
            if (n < 0)
                return Failure::fromErrno(errno, m_path);
            if (n == 0)
                break;
            got += n;
        }
        bytes.truncate(got);
        return bytes;
    }

    Result<void> remove() override
    {
        return succeeded(::unlink(native(m_path).constData()), m_path);
    }

private:
    FileDescriptor m_fd;
    QString m_path;
};

// The volumes whose syncfs writes every file's data and names to the device. Elsewhere (FUSE,
// network volumes) the call may return without the daemon or the server hearing of it.
bool syncfsReachesDevice(int fd)
{
    constexpr unsigned long exfatMagic = 0x2011BAB0;
    struct statfs volume;
    if (::fstatfs(fd, &volume) != 0)
        return false;
    switch (static_cast<unsigned long>(volume.f_type)) {
    case EXT4_SUPER_MAGIC: // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC: // vfat
    case exfatMagic:
    case TMPFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC: // flushes its upper volume
        return true;
    default:
        return false;
    }
}

// The last part of `raw` as its folder holds it. A volume that ignores letter case finds a file
// under any spelling of its name; only the folder's own entry gives the spelling it keeps. One
// extra lookup under the opposite case tells such a volume from one that minds case, so the
// folder is read only on the former.
QByteArray storedName(const QByteArray &raw, const struct stat &own)
{
    const qsizetype slash = raw.lastIndexOf('/');
    const QByteArray name = raw.mid(slash + 1);
    QByteArray swapped = name;
    for (char &c : swapped) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    if (name.isEmpty() || swapped == name)
        return name;
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : raw.left(slash);
    // A volume that gives each spelling an inode of its own (FAT and exFAT through FUSE) finds
    // the other spelling under another inode: the folder is read for it too.
    struct stat other;
    const QByteArray otherPath = folder + '/' + swapped;
    if (::lstat(otherPath.constData(), &other) != 0 || other.st_dev != own.st_dev)
        return name;
    const FolderStream dir(::opendir(folder.constData()));
    if (!dir)
        return name;
    QByteArray sameInode, folded;
    while (const dirent *d = ::readdir(dir.get())) {
        const QByteArray entry(d->d_name);
        // An entry of the very spelling asked for: the volume minds case.
        if (entry == name)
            return name;
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (folded.isEmpty())
            folded = entry;
        struct stat s;
        if (::fstatat(::dirfd(dir.get()), d->d_name, &s, AT_SYMLINK_NOFOLLOW) == 0
            && s.st_dev == own.st_dev && s.st_ino == own.st_ino)
            sameInode = entry;
    }
    // No entry of the very spelling asked for, and yet the name was found: the volume folds case.
    return !sameInode.isEmpty() ? sameInode : !folded.isEmpty() ? folded : name;
}

} // namespace

Result<std::unique_ptr<ReadHandle>> LinuxFileSystem::openRead(const QString &path)
{
    FileDescriptor fd(::open(native(path).constData(), readFlags));
    if (!fd)
        return Failure::fromErrno(errno, path);
    return {std::make_unique<LinuxReadHandle>(std::move(fd), QString(), path)};
}

Result<std::unique_ptr<FolderHandle>> LinuxFileSystem::openFolder(const QString &path)
{
    // O_PATH needs no permission on the folder itself: opening a file in it asks for exactly
    // what opening it by the whole path asks for.
    FileDescriptor fd(::open(native(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return Failure::fromErrno(errno, path);
    return {std::make_unique<LinuxFolderHandle>(std::move(fd), path, m_calls)};
}

Result<std::unique_ptr<WriteHandle>> LinuxFileSystem::createNew(const QString &path)
{
    // Open for reading too, which a file mapped to be appended to needs (WriteHandle::append);
    // the file is new, so its permissions refuse the process nothing yet.
    FileDescriptor fd(
        ::open(native(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd)
        return nameFailure(errno, path);
    return {std::make_unique<LinuxWriteHandle>(std::move(fd), path)};
}

namespace {

// The failure of a file without a name for `path` that could not be made.
Failure unnamedFailure(int error, const QString &path)
{
    switch (error) {
    case EOPNOTSUPP: // the volume has no such files
    case EISDIR:     // nor the kernel
    case EINVAL:
    case EMFILE: // the process holds as many files as it may: the caller writes a named one
    case ENFILE: {
        Failure failure = Failure::fromErrno(error, path);
        failure.kind = FailureKind::Unsupported;
        return failure;
    }
    default:
        return nameFailure(error, path);
    }
}

// The permission bits a file made without a name in `folder` has, where the umask alone decides
// them: a default ACL of the folder gives its new files bits of its own; without one (or where
// the volume has no ACLs) they are the bits asked for less the umask.
std::optional<quint32> unnamedFileMode(const QByteArray &folder)
{
    static const std::optional<quint32> umask = processUmask();
    if (!umask)
        return std::nullopt;
    if (::getxattr(folder.constData(), "system.posix_acl_default", nullptr, 0) < 0
        && (errno == ENODATA || errno == EOPNOTSUPP))
        return unnamedMode & ~*umask;
    return std::nullopt;
}

} // namespace

Result<std::unique_ptr<WriteHandle>> LinuxFileSystem::createUnnamed(const QString &path)
{
    const int made = !m_calls.createUnnamed || !m_calls.nameUnnamed ? (errno = EOPNOTSUPP, -1)
                     : LinuxUnnamedHandle::held >= processUnnamedFilesAllowed()
                         ? (errno = EMFILE, -1)
                         : m_calls.createUnnamed(native(folderOf(path)).constData());
    if (made < 0)
        return unnamedFailure(errno, path);
    return {std::make_unique<LinuxUnnamedHandle>(FileDescriptor(made), path, m_calls.nameUnnamed,
                                                 newFileMode(native(folderOf(path))))};
}

std::optional<Result<std::unique_ptr<WriteHandle>>>
LinuxFolderHandle::createUnnamed(const QString &path)
{
    // Only the kernel's own call makes such a file in a folder held open; a test's stand-in for a
    // volume without them goes by the whole path.
    if (m_calls.createUnnamed != openUnnamed || !m_calls.nameUnnamed)
        return std::nullopt;
    const int made = LinuxUnnamedHandle::held >= processUnnamedFilesAllowed()
                         ? (errno = EMFILE, -1)
                         : ::openat(m_fd->get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, unnamedMode);
    if (made < 0)
        return Result<std::unique_ptr<WriteHandle>>(unnamedFailure(errno, path));
    if (!m_newFileMode)
        m_newFileMode = unnamedFileMode(native(m_path));
    return Result<std::unique_ptr<WriteHandle>>(std::make_unique<LinuxUnnamedHandle>(
        FileDescriptor(made), path, m_calls.nameUnnamed, *m_newFileMode, m_fd, m_path));
}

std::optional<quint32> LinuxFileSystem::newFileMode(const QByteArray &folder)
{
    if (m_calls.createUnnamed != openUnnamed)
        return std::nullopt;
    const std::lock_guard lock(m_modesLock);
    const auto known = m_newFileModes.constFind(folder);
    if (known != m_newFileModes.cend())
        return *known;
    const std::optional<quint32> mode = unnamedFileMode(folder);
    m_newFileModes.insert(folder, mode);
    return mode;
}

LinuxFileSystem::RenameCalls LinuxFileSystem::kernelRenameCalls()
{
    RenameCalls calls;
    calls.renameNoReplace = [](int aDir, const char *a, int bDir, const char *b) {
        return int(::syscall(SYS_renameat2, aDir, a, bDir, b, RENAME_NOREPLACE));
    };
    calls.link = [](int aDir, const char *a, int bDir, const char *b) {
        return ::linkat(aDir, a, bDir, b, 0);
    };
    calls.createUnnamed = openUnnamed;
    calls.nameUnnamed = [](int fd, const char *to) {
        return linkUnnamed(fd, AT_FDCWD, to);
    };
    return calls;
}

LinuxFileSystem::LinuxFileSystem(RenameCalls calls)
    : m_calls(calls)
{
    (void)processUnnamedFilesAllowed();
}

qint64 LinuxFileSystem::unnamedFilesAllowed() const
{
    return m_calls.createUnnamed && m_calls.nameUnnamed ? processUnnamedFilesAllowed() : 0;
}

namespace {

// What a new file takes from the folder it is made in, and where a link of it may go.
struct NewFileSource
{
    quint64 device = 0;
    quint64 mount = 0;
    quint32 group = 0; // the group of its new files
    bool acl = false;  // a default ACL (or one that cannot be told)
    int flags = 0;     // the inode flags its new files inherit
    quint32 project = 0;

    bool operator==(const NewFileSource &) const = default;
};

std::optional<NewFileSource> newFileSource(const QByteArray &folder)
{
    struct statx s;
    if (::statx(AT_FDCWD, folder.constData(), 0, STATX_BASIC_STATS | STATX_MNT_ID, &s) != 0
        || !(s.stx_mask & STATX_MNT_ID) || !S_ISDIR(s.stx_mode))
        return std::nullopt;
    NewFileSource source;
    source.device = (quint64(s.stx_dev_major) << 32) | s.stx_dev_minor;
    source.mount = s.stx_mnt_id;
    source.group = (s.stx_mode & S_ISGID) ? s.stx_gid : quint32(::getegid());
    source.acl = !(::getxattr(folder.constData(), "system.posix_acl_default", nullptr, 0) < 0
                   && (errno == ENODATA || errno == EOPNOTSUPP));
    const FileDescriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    int flags = 0;
    if (::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0) {
        // Those a new file takes from its folder, as ext4 and its kin pass them on; a folder's
        // own (an index, a folder that folds case) are not.
        constexpr int inherited = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL
                                  | FS_NOATIME_FL | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_NOCOW_FL
                                  | FS_PROJINHERIT_FL | FS_NOCOMP_FL | FS_DAX_FL | FS_ENCRYPT_FL;
        source.flags = flags & inherited;
    }
    struct fsxattr attributes;
    if (::ioctl(fd.get(), FS_IOC_FSGETXATTR, &attributes) == 0)
        source.project = attributes.fsx_projid;
    return source;
}

} // namespace

bool LinuxFileSystem::makesFilesAlike(const QString &made, const QString &named)
{
    if (m_calls.createUnnamed != openUnnamed || !m_calls.nameUnnamed)
        return false;
    const std::optional<NewFileSource> a = newFileSource(native(made));
    const std::optional<NewFileSource> b = a ? newFileSource(native(named)) : std::nullopt;
    return a && b && !a->acl && *a == *b;
}

Result<std::unique_ptr<LockedFile>> LinuxFileSystem::createLocked(const QString &path)
{
    const QByteArray raw = native(path);
    for (;;) {
        FileDescriptor fd(
            ::open(raw.constData(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (!fd)
            return Failure::fromErrno(errno, path);
        const int locked = retried([&] { return ::flock(fd.get(), LOCK_EX); });
        // A process that took the new file for a stale one may have held it for a moment and
        // removed it: the name is made again.
        if (locked == 0 && !namesOpenFile(fd.get(), raw))
            continue;
        // Without locks on this volume the file marks nothing, and nobody can take it away.
        return {std::make_unique<LinuxLockedFile>(std::move(fd), path)};
    }
}

Result<std::unique_ptr<LockedFile>> LinuxFileSystem::lockExisting(const QString &path)
{
    const QByteArray raw = native(path);
    // For reading and appending where that is allowed; a lock file of another user is read.
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    FileDescriptor fd(::open(raw.constData(), O_RDWR | O_APPEND | flags));
    if (!fd && (errno == EACCES || errno == EROFS))
        fd = FileDescriptor(::open(raw.constData(), O_RDONLY | flags));
    if (!fd)
        return Failure::fromErrno(errno, path);
    const int locked = retried([&] { return ::flock(fd.get(), LOCK_EX | LOCK_NB); });
    if (locked != 0 || !namesOpenFile(fd.get(), raw))
        return std::unique_ptr<LockedFile>();
    return {std::make_unique<LinuxLockedFile>(std::move(fd), path)};
}

Result<EntryInfo> LinuxFileSystem::entryInfo(const QString &path)
{
    const QByteArray raw = native(path);
    struct stat own;
    if (::lstat(raw.constData(), &own) != 0)
        return Failure::fromErrno(errno, path);
    EntryInfo info;
    nameEntry(info, storedName(raw, own));
    struct stat target;
    const bool reached = S_ISLNK(own.st_mode) && ::stat(raw.constData(), &target) == 0;
    describe(info, own, reached ? &target : nullptr);
    return info;
}

Result<QList<EntryInfo>> LinuxFileSystem::listFolder(const QString &folder, ListDetail detail)
{
    FileDescriptor opened(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened)
        return Failure::fromErrno(errno, folder);
    const FolderStream dir(::fdopendir(opened.get()));
    if (!dir)
        return Failure::fromErrno(errno, folder);
    // The folder stream owns the descriptor now.
    const int dirFd = opened.release();
    QList<EntryInfo> entries;
    for (;;) {
        // Only readdir's own errno tells a failed read from the end of the folder; the calls
        // below set it for entries that went away meanwhile.
        errno = 0;
        const dirent *d = ::readdir(dir.get());
        if (!d)
            break;
        // Looked at where readdir left it, not copied: a folder of camera files lists tens of
        // thousands.
        const QByteArrayView rawName(d->d_name);
        if (rawName == "." || rawName == "..")
            continue;
        EntryInfo info;
        nameEntry(info, rawName);
        if (detail == ListDetail::Kinds && d->d_type != DT_UNKNOWN && d->d_type != DT_LNK) {
            info.type = d->d_type == DT_REG   ? EntryInfo::Type::File
                        : d->d_type == DT_DIR ? EntryInfo::Type::Folder
                                              : EntryInfo::Type::Other;
            entries.append(std::move(info));
            errno = 0;
            continue;
        }
        struct stat own;
        if (::fstatat(dirFd, d->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since the folder was read
        struct stat target;
        const bool reached = S_ISLNK(own.st_mode) && ::fstatat(dirFd, d->d_name, &target, 0) == 0;
        describe(info, own, reached ? &target : nullptr);
        entries.append(std::move(info));
    }
    if (errno != 0)
        return Failure::fromErrno(errno, folder);
    return entries;
}

void LinuxFileSystem::startReaderThread()
{
    // Only the standard streams are kept, so that a sanitizer's report from the thread still
    // reaches standard error. Where the kernel gives no table of its own (before Linux 5.9),
    // the thread shares the process's, as any thread does.
    ::close_range(3, ~0U, CLOSE_RANGE_UNSHARE);
}

bool LinuxFileSystem::comparesNamesExactly(const QString &folder)
{
    const FileDescriptor fd(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return false;
    struct statfs volume;
    bool exact = false;
    if (::fstatfs(fd.get(), &volume) == 0) {
        // The volumes that compare names byte for byte, unless a folder asks them to fold case
        // (ext4, f2fs and tmpfs can, folder by folder). An overlay compares as its layers, which
        // never fold case.
        switch (volume.f_type) {
        case EXT4_SUPER_MAGIC:
        case F2FS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case OVERLAYFS_SUPER_MAGIC: {
            int flags = 0;
            exact = ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0 || !(flags & FS_CASEFOLD_FL);
            break;
        }
        default:
            break;
        }
    }
    return exact;
}

bool LinuxFileSystem::isWritableFolder(const QString &folder)
{
    return ::access(native(folder).constData(), W_OK | X_OK) == 0;
}

Result<FileStatus> LinuxFileSystem::status(const QString &path)
{
    struct stat s;
    if (::lstat(native(path).constData(), &s) != 0)
        return Failure::fromErrno(errno, path);
    return statusOf(s);
}

Result<void> LinuxFileSystem::checkRemovable(const QString &path)
{
    const QString folder = folderOf(path);
    const QByteArray raw = native(folder);
    struct statvfs volume;
    if (::statvfs(raw.constData(), &volume) != 0)
        return Failure::fromErrno(errno, folder);
    if (volume.f_flag & ST_RDONLY)
        return Failure::fromErrno(EROFS, folder);
    if (::access(raw.constData(), W_OK | X_OK) != 0)
        return Failure::fromErrno(errno, folder);
    // In a folder with the sticky bit (as /tmp) only the owner of a file, or of the folder, may
    // remove it.
    struct stat dir, file;
    if (::stat(raw.constData(), &dir) == 0 && (dir.st_mode & S_ISVTX) && ::geteuid() != 0
        && ::lstat(native(path).constData(), &file) == 0 && file.st_uid != ::geteuid()
        && dir.st_uid != ::geteuid())
        return Failure::fromErrno(EPERM, path);
    return Result<void>::success();
}

Result<void> LinuxFileSystem::makeFolder(const QString &path)
{
    if (::mkdir(native(path).constData(), 0755) != 0)
        return nameFailure(errno, path);
    return Result<void>::success();
}

Result<void> LinuxFileSystem::renameNoReplace(const QString &from, const QString &to)
{
    return renameNoReplaceAt(m_calls, AT_FDCWD, native(from).constData(), AT_FDCWD,
                             native(to).constData(), [&] {
                                 return std::pair{from, to};
                             });
}

Result<void> LinuxFileSystem::replace(const QString &from, const QString &to)
{
    return succeeded(::rename(native(from).constData(), native(to).constData()), from, to);
}

Result<void> LinuxFileSystem::removeFile(const QString &path)
{
    return succeeded(::unlink(native(path).constData()), path);
}

Result<void> LinuxFileSystem::flushPath(const QString &path)
{
    const FileDescriptor fd(::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd)
        return Failure::fromErrno(errno, path);
    return succeeded(::fsync(fd.get()), path);
}

Result<void> LinuxFileSystem::flushVolume(const QString &folder)
{
    const FileDescriptor fd(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return Failure::fromErrno(errno, folder);
    if (!syncfsReachesDevice(fd.get()))
        return Failure{FailureKind::Unsupported,
                       folder,
                       {},
                       QStringLiteral("the volume is not known to flush as a whole")};
    return succeeded(::syncfs(fd.get()), folder);
}

void LinuxFileSystem::startFlushVolume(const QString &folder)
{
    // The thread owns nothing but its descriptor, so it may outlive the file system and even
    // run on while the process ends.
    static std::atomic<bool> underWay{false};
    if (underWay.exchange(true))
        return;
    FileDescriptor fd(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd || !syncfsReachesDevice(fd.get())) {
        underWay = false;
        return;
    }
    try {
        std::thread([fd = std::move(fd)] {
            (void)::syncfs(fd.get());
            underWay = false;
        }).detach();
    } catch (const std::system_error &) {
        underWay = false; // no thread to be had: the flush later does all of it
    }
}

Result<void> LinuxFileSystem::setFileTimes(const QString &path, const QDateTime &accessed,
                                           const QDateTime &modified)
{
    const timespec times[2] = {toTimespec(accessed), toTimespec(modified)};
    // A symbolic link gets its own times: what it points to is no file of the run's.
    return succeeded(::utimensat(AT_FDCWD, native(path).constData(), times, AT_SYMLINK_NOFOLLOW),
                     path);
}

Result<void> LinuxFileSystem::setExactFileTimes(const QString &path, qint64 accessed,
                                                qint64 modified)
{
    const timespec times[2]
        = {splitSeconds(accessed, 1000000000), splitSeconds(modified, 1000000000)};
    return succeeded(::utimensat(AT_FDCWD, native(path).constData(), times, AT_SYMLINK_NOFOLLOW),
                     path);
}

Result<void> LinuxFileSystem::removeFolder(const QString &path)
{
    return succeeded(::rmdir(native(path).constData()), path);
}

Result<QString> LinuxFileSystem::followLinks(const QString &path)
{
    // As many links as the system itself follows in one path.
    constexpr int maxLinks = 40;
    QString current = path;
    for (int i = 0; i < maxLinks; ++i) {
        const QByteArray raw = native(current);
        struct stat own;
        if (::lstat(raw.constData(), &own) != 0 || !S_ISLNK(own.st_mode))
            return current;
        QByteArray target(qMax<qsizetype>(own.st_size, 255) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(raw.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return Failure::fromErrno(errno, current);
        if (length == target.size())
            return Failure::fromErrno(ENAMETOOLONG, current); // grew while it was read
        target.truncate(length);
        const QString text = QFile::decodeName(target);
        current = text.startsWith(pathSeparator) ? text : joinPath(folderOf(current), text);
    }
    return Failure::fromErrno(ELOOP, path);
}

Result<std::unique_ptr<WriteHandle>> LinuxFileSystem::openExisting(const QString &path)
{
    FileDescriptor fd(::open(native(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        return Failure::fromErrno(errno, path);
    struct stat own;
    if (::fstat(fd.get(), &own) != 0)
        return Failure::fromErrno(errno, path);
    if (S_ISBLK(own.st_mode))
        return Failure::fromErrno(EACCES, path);
    if (S_ISREG(own.st_mode) && ::ftruncate(fd.get(), 0) != 0)
        return Failure::fromErrno(errno, path);
    return {std::make_unique<LinuxWriteHandle>(std::move(fd), path)};
}

Result<void> LinuxFileSystem::takeOwnerAndMode(const QString &to, const QString &of)
{
    struct stat own;
    if (::stat(native(of).constData(), &own) != 0)
        return Failure::fromErrno(errno, of);
    const QByteArray raw = native(to);
    // The owner first: giving a file away may clear its set-user-ID and set-group-ID bits.
    if (Result<void> owned = succeeded(::chown(raw.constData(), own.st_uid, own.st_gid), to, of);
        !owned)
        return owned;
    return succeeded(::chmod(raw.constData(), own.st_mode & 07777), to, of);
}

Result<bool> LinuxFileSystem::sameFile(const QString &a, const QString &b)
{
    struct stat first, second;
    if (::stat(native(a).constData(), &first) != 0 || ::stat(native(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

QStringList LinuxFileSystem::mountedVolumes()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots.append(volume.rootPath());
    }
    roots.sort();
    return roots;
}

QString LinuxFileSystem::volumeRoot(const QString &path)
{
    const QStorageInfo volume(path.isEmpty() ? QStringLiteral("/") : path);
    return volume.isValid() ? volume.rootPath() : QStringLiteral("/");
}

} // namespace pilo
