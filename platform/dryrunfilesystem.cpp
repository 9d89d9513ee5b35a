/*
 * Lets a run carry out its file work in memory over a real file system that it reads but does not
 * change. A path is first looked up by find(): a node of the overlay answers for it, or it counts
 * as gone, or the question goes on to the real file system. Changes pass their checks first, then
 * alter the nodes through put() and drop() and leave a line in the list of changes. Copied data is
 * kept as references to ranges of disk files where the writer receives the very block a tracked
 * reader gave out. The handles share the nodes and the one lock with the file system object, so
 * they must not outlive it. Public methods call each other with that lock held, which is why it
 * has to be recursive.
 */
#include "dryrunfilesystem.h"

#include "platformterms.h"

#include <QThread>

#include <cerrno>
#include <cstring>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

// A file or folder of the overlay. A file is the file of the disk it stands for (renamed, or given
// other times), or pieces: bytes in memory or a range of a file of the disk; what no piece covers
// reads as zeros.
struct DryRunFileSystem::Node
{
    // One stretch of a file's contents. Pieces lie in ascending order and do not overlap, because
    // the writer appends them at or after the end and turns the node into a single piece before it
    // writes over anything.
    struct Piece
    {
        qint64 at = 0;
        qint64 length = 0;
        QByteArray bytes; // empty for a range of `path`
        // A path on the real disk, not in the overlay. The range stays readable when the run
        // renames or removes that file, since the disk itself keeps it.
        QString path;
        qint64 offset = 0;
    };

    EntryInfo::Type type = EntryInfo::Type::File;
    QString name;
    // When set, the contents come from this disk path and `pieces` is not consulted. It keeps the
    // old path after a rename: with a.jpg renamed to b.jpg, the node named b.jpg still reads
    // a.jpg.
    std::optional<QString> disk;
    QList<Piece> pieces;
    // The logical length. It may reach beyond the last piece after a resize, and the rest then
    // reads as zeros.
    qint64 size = 0;
    quint32 permissions = 0644;
    // Times are nanoseconds since the epoch, as in FileStatus.
    qint64 accessed = 0;
    qint64 modified = 0;
    qint64 changed = 0;
    quint64 device = 0;
    quint64 inode = 0;
    // Set while a NodeLock on this node lives; lockExisting() looks at it.
    bool locked = false;
};

namespace {

using Node = DryRunFileSystem::Node;

Failure errnoFailure(int error, const QString &path, const QString &otherPath = {})
{
    return Failure::fromErrno(error, path, otherPath);
}

// QDateTime counts milliseconds, so 1500 ms becomes 1,500,000,000 ns and finer digits are zero.
qint64 nsOf(const QDateTime &time)
{
    return time.toMSecsSinceEpoch() * 1000000;
}

// `length` bytes of the file `path` of the disk from `offset` into `out`.
Result<void> readDisk(FileSystem &fs, const QString &path, qint64 offset, qint64 length, char *out)
{
    auto file = fs.openRead(path);
    if (!file)
        return file.failure();
    ReadHandle &in = *file.value();
    // Bytes the file cannot supply are left in `out` as they were, and the result is still a
    // success. readNode() hands in a zeroed buffer, so a file that ends early reads as zeros from
    // there on.
    qint64 done = 0;
    Result<qint64> read = in.readAt(offset, out, length);
    if (read) {
        // A read at an offset may give fewer bytes than asked before the end.
        for (done = read.value(); done < length && read.value() > 0; done += read.value()) {
            // The loop's step adds this new count. For 10 bytes of which the first read gave 6,
            // this asks for 4 at offset + 6; a count of 0 means the end and stops the loop.
            read = in.readAt(offset + done, out + done, length - done);
            if (!read)
                return read.failure();
        }
        return Result<void>::success();
    }
    // Reached when the positional read failed at its first attempt, for whatever reason; the range
    // is then read in sequence from the handle's own position.
    if (Result<void> at = in.seek(offset); !at) {
        // A file that cannot seek is read up to the range.
        for (qint64 skipped = 0; skipped < offset;) {
            auto block = in.read(qMin<qint64>(offset - skipped, 1024 * 1024));
            if (!block)
                return block.failure();
            // The file ends before the range begins, so there is nothing to copy.
            if (block->isEmpty())
                return Result<void>::success();
            skipped += block->size();
        }
    }
    while (done < length) {
        auto block = in.read(length - done);
        if (!block)
            return block.failure();
        if (block->isEmpty())
            break;
        std::memcpy(out + done, block->constData(), size_t(block->size()));
        done += block->size();
    }
    return Result<void>::success();
}

// `length` bytes of the node from `offset` (fewer at its end).
Result<QByteArray> readNode(FileSystem &real, const Node &node, qint64 offset, qint64 length)
{
    // Clamps the request to the node. With a size of 100, 20 bytes from 90 give 10, and a request
    // from 120 gives -20, raised to 0: the empty block that tells a reader it is at the end.
    const qint64 n = qMax<qint64>(0, qMin(length, node.size - offset));
    QByteArray out(n, '\0');
    if (n == 0)
        return out;
    if (node.disk) {
        if (Result<void> read = readDisk(real, *node.disk, offset, n, out.data()); !read)
            return read.failure();
        return out;
    }
    for (const Node::Piece &piece : node.pieces) {
        // The overlap of the request and the piece, in positions of the node. For a piece at 100
        // of length 50 and a request for 100 bytes from 120, this is 120 to 150: the copy starts
        // 20 bytes into the piece and at the start of `out`.
        const qint64 from = qMax(offset, piece.at);
        const qint64 to = qMin(offset + n, piece.at + piece.length);
        if (from >= to)
            continue;
        char *dest = out.data() + (from - offset);
        // The path tells the two kinds of piece apart; a range piece has no bytes to copy from.
        if (!piece.path.isEmpty()) {
            if (Result<void> read
                = readDisk(real, piece.path, piece.offset + (from - piece.at), to - from, dest);
                !read)
                return read.failure();
        } else {
            std::memcpy(dest, piece.bytes.constData() + (from - piece.at), size_t(to - from));
        }
    }
    return out;
}

// The node's bytes all in one piece in memory, so that any part of them can be written over.
Result<void> flatten(FileSystem &real, Node &node)
{
    // Read before anything is cleared, so a failed read leaves the node as it was. The whole file
    // is held in memory from here on.
    auto all = readNode(real, node, 0, node.size);
    if (!all)
        return all.failure();
    node.disk.reset();
    node.pieces.clear();
    if (!all->isEmpty())
        node.pieces.append({0, all->size(), *all, {}, 0});
    return Result<void>::success();
}

// Expects a node without `disk`, since only the pieces are cut. Growing changes just the size, and
// the new part reads as zeros.
void resizeNode(Node &node, qint64 length)
{
    if (length < node.size) {
        QList<Node::Piece> kept;
        for (Node::Piece piece : node.pieces) {
            // Pieces beyond the new end must go: if they stayed, a later growth would bring the
            // old bytes back in place of zeros.
            if (piece.at >= length)
                continue;
            if (piece.at + piece.length > length) {
                // A piece at 100 of length 50 cut at 120 keeps 20. A range piece needs no more
                // than the shorter length, while a piece in memory also gives up its bytes.
                piece.length = length - piece.at;
                if (!piece.bytes.isEmpty())
                    piece.bytes.truncate(piece.length);
            }
            kept.append(piece);
        }
        node.pieces = kept;
    }
    node.size = length;
}

} // namespace

// Reads a node of the overlay.
class DryRunFileSystem::NodeReader : public ReadHandle
{
public:
    NodeReader(DryRunFileSystem &fs, std::shared_ptr<Node> node)
        : m_fs(fs)
        , m_node(std::move(node))
    {}
    Result<QByteArray> read(qint64 maxBytes) override
    {
        const QMutexLocker guard(&m_fs.m_lock);
        // The node is read as it is at this moment, so bytes written through another handle since
        // the opening are seen. A position past the end gives an empty block.
        auto block = readNode(m_fs.m_real, *m_node, m_pos, maxBytes);
        if (block)
            m_pos += block->size();
        return block;
    }
    Result<qint64> size() override
    {
        const QMutexLocker guard(&m_fs.m_lock);
        return m_node->size;
    }
    Result<FileStatus> status() override
    {
        const QMutexLocker guard(&m_fs.m_lock);
        return m_fs.statusOf(*m_node);
    }
    Result<void> seek(qint64 offset) override
    {
        m_pos = offset;
        return Result<void>::success();
    }
    Result<qint64> readAt(qint64 offset, char *buffer, qint64 maxBytes) override
    {
        // Leaves `m_pos` alone, so positional and sequential reads can be mixed on one handle.
        const QMutexLocker guard(&m_fs.m_lock);
        auto block = readNode(m_fs.m_real, *m_node, offset, maxBytes);
        if (!block)
            return block.failure();
        std::memcpy(buffer, block->constData(), size_t(block->size()));
        return block->size();
    }

private:
    DryRunFileSystem &m_fs;
    // Shared with the overlay: the handle goes on reading the same file after its name was moved
    // or removed.
    std::shared_ptr<Node> m_node;
    qint64 m_pos = 0;
};

// Writes into a node of the overlay. A block that a file of the disk gave just before is kept as
// where it lies there.
class DryRunFileSystem::NodeWriter : public WriteHandle
{
public:
    NodeWriter(DryRunFileSystem &fs, std::shared_ptr<Node> node, QString path)
        : m_fs(fs)
        , m_node(std::move(node))
        , m_path(std::move(path))
    {}
    Result<void> write(const QByteArray &bytes) override
    {
        // Nothing is written and no time changes. The empty block a reader gives at its end must
        // not become a piece either.
        if (bytes.isEmpty())
            return Result<void>::success();
        const QMutexLocker guard(&m_fs.m_lock);
        Node &node = *m_node;
        // Pieces can only be added behind a node that consists of pieces. A node that stands for a
        // disk file, or a write before the end, first needs the contents in memory.
        if (node.disk || m_pos < node.size) {
            if (Result<void> flat = flatten(m_fs.m_real, node); !flat)
                return flat;
        }
        const qint64 length = bytes.size();
        if (m_pos < node.size) {
            // Written over: the one piece in memory takes the bytes.
            if (node.pieces.isEmpty())
                node.pieces.append({0, 0, {}, {}, 0});
            QByteArray &all = node.pieces.first().bytes;
            // Writing 4 bytes at position 8 of a 10-byte file stretches the buffer to 12; a write
            // wholly inside keeps its length.
            all.resize(qMax<qint64>(all.size(), m_pos + length));
            std::memcpy(all.data() + m_pos, bytes.constData(), size_t(length));
            node.pieces.first().length = all.size();
        } else {
            // QByteArray shares its buffer between copies, so the same address and size mean that
            // the caller passes on the block unaltered. `m_served` holds a reference to that
            // buffer: it cannot be reused for other bytes meanwhile, and a caller who changes the
            // block gets a buffer of its own. The block is looked up by thread, so it is
            // recognised when read and written on the same thread; otherwise its bytes are simply
            // kept in memory.
            const Served served = m_fs.m_served.value(QThread::currentThreadId());
            const bool asRead = served.block.constData() == bytes.constData()
                                && served.block.size() == bytes.size();
            Node::Piece *last = node.pieces.isEmpty() ? nullptr : &node.pieces.last();
            // False when a seek or a resize left a gap before this write. A new piece is then
            // started, and the gap reads as zeros.
            const bool follows = last && last->at + last->length == m_pos;
            // Joins a range that goes on in the file and on the disk alike: blocks of 1 MiB read
            // at 0 and at 1 MiB and written in order become one piece of 2 MiB. A copied file thus
            // needs one small record, whatever its length.
            if (asRead && follows && last->bytes.isEmpty() && last->path == served.path
                && last->offset + last->length == served.offset)
                last->length += length;
            else if (asRead)
                node.pieces.append({m_pos, length, {}, served.path, served.offset});
            else if (follows && !last->bytes.isEmpty()) {
                last->bytes += bytes;
                last->length += length;
            } else
                node.pieces.append({m_pos, length, bytes, {}, 0});
        }
        m_pos += length;
        node.size = qMax(node.size, m_pos);
        // Each write sets the time to now, so a caller that wants to keep the source's times has
        // to call setTimes() after its last write.
        node.modified = node.changed = m_fs.nowNs();
        return Result<void>::success();
    }
    Result<void> flush() override
    {
        const QMutexLocker guard(&m_fs.m_lock);
        // A flush changes no contents; it is noted so that the list of changes shows where it
        // falls among the other steps.
        m_fs.note(u"flush "_s + m_path);
        return Result<void>::success();
    }
    Result<void> close() override { return Result<void>::success(); }
    Result<void> setPermissions(quint32 permissions) override
    {
        // Permissions and times set through a handle leave no line in the list of changes, unlike
        // setFileTimes() on a path.
        const QMutexLocker guard(&m_fs.m_lock);
        m_node->permissions = permissions;
        return Result<void>::success();
    }
    Result<void> setTimes(qint64 accessed, qint64 modified) override
    {
        const QMutexLocker guard(&m_fs.m_lock);
        m_node->accessed = accessed;
        m_node->modified = modified;
        return Result<void>::success();
    }
    Result<void> seek(qint64 offset) override
    {
        m_pos = offset;
        return Result<void>::success();
    }
    Result<void> resize(qint64 length) override
    {
        const QMutexLocker guard(&m_fs.m_lock);
        // resizeNode() cuts pieces and knows nothing of `disk`, so a node that stands for a disk
        // file is read into memory first.
        if (m_node->disk) {
            if (Result<void> flat = flatten(m_fs.m_real, *m_node); !flat)
                return flat;
        }
        resizeNode(*m_node, length);
        return Result<void>::success();
    }

private:
    DryRunFileSystem &m_fs;
    std::shared_ptr<Node> m_node;
    QString m_path;
    qint64 m_pos = 0;
};

// Reads a file of the disk and tells the overlay which block it gave last.
class DryRunFileSystem::TrackedReader : public ReadHandle
{
public:
    TrackedReader(DryRunFileSystem &fs, std::unique_ptr<ReadHandle> inner, QString path)
        : m_fs(fs)
        , m_inner(std::move(inner))
        , m_path(std::move(path))
    {}
    Result<QByteArray> read(qint64 maxBytes) override
    {
        auto block = m_inner->read(maxBytes);
        if (block) {
            const QMutexLocker guard(&m_fs.m_lock);
            // Replaces the thread's previous block, so one block for each thread is held. The
            // position is recorded before it moves on: it has to be the offset at which this block
            // begins.
            m_fs.m_served.insert(QThread::currentThreadId(), {*block, m_path, m_pos});
            m_pos += block->size();
        }
        return block;
    }
    // The caller's own buffer is filled, so there is no shared block for a writer to recognise.
    // The position still has to advance, or a later read() would be recorded at the wrong offset.
    Result<qint64> readInto(char *buffer, qint64 maxBytes) override
    {
        auto read = m_inner->readInto(buffer, maxBytes);
        if (read)
            m_pos += *read;
        return read;
    }
    Result<qint64> size() override { return m_inner->size(); }
    Result<FileStatus> status() override { return m_inner->status(); }
    std::optional<QList<DataRange>> dataRanges() override { return m_inner->dataRanges(); }
    Result<void> seek(qint64 offset) override
    {
        Result<void> done = m_inner->seek(offset);
        // Moved only when the inner handle did move, so that the two positions stay equal.
        if (done)
            m_pos = offset;
        return done;
    }
    Result<qint64> readAt(qint64 offset, char *buffer, qint64 maxBytes) override
    {
        return m_inner->readAt(offset, buffer, maxBytes);
    }

private:
    DryRunFileSystem &m_fs;
    std::unique_ptr<ReadHandle> m_inner;
    QString m_path;
    qint64 m_pos = 0;
};

// The lock of a file the overlay made: held while the handle lives.
class DryRunFileSystem::NodeLock : public LockedFile
{
public:
    // Takes no lock itself: createLocked() and lockExisting() call it with the file system's lock
    // held.
    NodeLock(DryRunFileSystem &fs, std::shared_ptr<Node> node, QString path)
        : m_fs(fs)
        , m_node(std::move(node))
        , m_path(std::move(path))
    {
        m_node->locked = true;
    }
    ~NodeLock() override
    {
        // The handle dies in its owner's hands, outside any call of the file system, so the lock
        // is taken here. The node is released even if it has been renamed or removed in the
        // meantime.
        const QMutexLocker guard(&m_fs.m_lock);
        m_node->locked = false;
    }
    NodeLock(const NodeLock &) = delete;
    NodeLock &operator=(const NodeLock &) = delete;

    Result<void> append(const QByteArray &bytes) override
    {
        const QMutexLocker guard(&m_fs.m_lock);
        // A short-lived writer placed at the node's current end. Its write() takes the same lock
        // again, and with the outer lock held no other thread can move the end between the two
        // steps.
        NodeWriter writer(m_fs, m_node, m_path);
        if (Result<void> at = writer.seek(m_node->size); !at)
            return at;
        return writer.write(bytes);
    }
    Result<QByteArray> readAll(qint64 maxBytes) override
    {
        const QMutexLocker guard(&m_fs.m_lock);
        return readNode(m_fs.m_real, *m_node, 0, maxBytes);
    }
    Result<void> remove() override
    {
        const QMutexLocker guard(&m_fs.m_lock);
        // The name may have passed to another file since the lock was taken. Removing by path
        // alone would then take away that other file, so the node must still be the one this
        // handle locked.
        const Found found = m_fs.find(m_path);
        if (found.node != m_node)
            return errnoFailure(ENOENT, m_path);
        return m_fs.removeFile(m_path);
    }

private:
    DryRunFileSystem &m_fs;
    std::shared_ptr<Node> m_node;
    QString m_path;
};

// The lock of a file of the disk (a lock file an earlier run left), held for real, since a lock
// changes nothing in the file; its removal is the overlay's.
class DryRunFileSystem::DiskLock : public LockedFile
{
public:
    DiskLock(DryRunFileSystem &fs, std::unique_ptr<LockedFile> inner, QString path)
        : m_fs(fs)
        , m_inner(std::move(inner))
        , m_path(std::move(path))
    {}
    Result<void> append(const QByteArray &bytes) override
    {
        Q_UNUSED(bytes);
        // Appending would have to change the disk file itself, so it is refused whatever the bytes
        // are.
        return Failure{FailureKind::Unsupported, m_path, {}, u"a dry run writes no file"_s};
    }
    Result<QByteArray> readAll(qint64 maxBytes) override { return m_inner->readAll(maxBytes); }
    // Hides the name in the overlay. The file stays on the disk, and the real lock is held until
    // this handle is destroyed.
    Result<void> remove() override { return m_fs.removeFile(m_path); }

private:
    DryRunFileSystem &m_fs;
    std::unique_ptr<LockedFile> m_inner;
    QString m_path;
};

// A folder of the overlay held open: its files are opened and renamed by their whole paths.
class DryRunFileSystem::Folder : public FolderHandle
{
public:
    Folder(DryRunFileSystem &fs, QString path)
        : m_fs(fs)
        , m_path(std::move(path))
    {}
    Result<std::unique_ptr<ReadHandle>> openRead(const QString &name) override
    {
        return m_fs.openRead(joinPath(m_path, name));
    }
    Result<void> renameNoReplace(const QString &name, FolderHandle &to,
                                 const QString &toName) override
    {
        // Of the target handle only the path is used, and the move goes through the same checks as
        // a rename by path.
        return m_fs.renameNoReplace(joinPath(m_path, name), joinPath(to.path(), toName));
    }
    QString path() const override { return m_path; }

private:
    DryRunFileSystem &m_fs;
    QString m_path;
};

// `real` is kept by reference and has to outlive this object. An empty `now` is allowed; times set
// by the overlay are then 0.
DryRunFileSystem::DryRunFileSystem(FileSystem &real, std::function<QDateTime()> now)
    : m_real(real)
    , m_now(std::move(now))
{}

DryRunFileSystem::~DryRunFileSystem() = default;

QStringList DryRunFileSystem::changes() const
{
    const QMutexLocker guard(&m_lock);
    return m_changes;
}

qint64 DryRunFileSystem::bytesHeld() const
{
    const QMutexLocker guard(&m_lock);
    qint64 held = 0;
    // Counts the bytes of nodes that still have a name. Ranges of disk files hold no bytes and add
    // nothing.
    for (const std::shared_ptr<Node> &node : m_nodes) {
        for (const Node::Piece &piece : node->pieces)
            held += piece.bytes.size();
    }
    return held;
}

qint64 DryRunFileSystem::nowNs() const
{
    return m_now ? nsOf(m_now()) : 0;
}

// The key under which the overlay's tables hold a name. Where the folder ignores letter case, only
// the last part is folded: IMG.JPG and img.jpg there share a key, while the folder's part stays as
// it was given.
QString DryRunFileSystem::keyOf(const QString &path)
{
    const QString folder = folderOf(path);
    const QString name = nameOf(path);
    return joinPath(folder, comparesNamesExactly(folder) ? name : name.toCaseFolded());
}

// Nodes of type Folder come from makeFolder() alone, since diskNode() refuses folders; finding one
// means that the disk has nothing below it.
bool DryRunFileSystem::madeFolder(const QString &folder)
{
    const auto it = m_nodes.constFind(keyOf(folderWithoutSeparator(folder)));
    return it != m_nodes.cend() && it.value()->type == EntryInfo::Type::Folder;
}

// The nearest folder at or above `folder` that the disk holds: the overlay makes folders only
// where the disk has none.
QString DryRunFileSystem::diskAncestor(const QString &folder)
{
    QString f = folderWithoutSeparator(folder);
    while (f != QString(pathSeparator)) {
        // Climbs past made folders: with /p/a and /p/a/b both made here, /p/a/b leads to /p. The
        // folder at which it stops is not checked for existence on the disk.
        const auto it = m_nodes.constFind(keyOf(f));
        if (it == m_nodes.cend() || it.value()->type != EntryInfo::Type::Folder)
            break;
        f = folderOf(f);
    }
    return f;
}

// Decides who answers for a path. The disk's answer says only that the overlay knows nothing of
// the name; whether the file exists is for the real file system to tell.
DryRunFileSystem::Found DryRunFileSystem::find(const QString &path)
{
    const QString p = folderWithoutSeparator(path);
    if (p == QString(pathSeparator))
        return {};
    const QString key = keyOf(p);
    // Nodes come before `m_gone` because put() does not clear that mark: a name that was removed
    // and made again is in both tables, and the node must win.
    if (const auto it = m_nodes.constFind(key); it != m_nodes.cend())
        return {Where::Node, it.value()};
    // Below a folder made here the disk holds nothing, so a name without a node does not exist.
    if (m_gone.contains(key) || madeFolder(folderOf(p)))
        return {Where::Gone, nullptr};
    return {};
}

// Why no file can be made in `folder` (the path of the attempt: `path`); none when one can. A
// folder the overlay made is as writable as the folder of the disk it lies in.
std::optional<Failure> DryRunFileSystem::writeFault(const QString &folder, const QString &path)
{
    const QString disk = diskAncestor(folder);
    // Asked of the disk once for each folder, successes included, and the answer is kept for the
    // life of this object.
    auto it = m_writeFaults.find(disk);
    if (it == m_writeFaults.end()) {
        // The test of a removal in the folder tells what a new name there would meet.
        const Result<void> removable = m_real.checkRemovable(joinPath(disk, u".pilo-dry-run"_s));
        it = m_writeFaults.insert(disk, removable ? std::nullopt
                                                  : std::optional<Failure>(removable.failure()));
    }
    if (!*it)
        return std::nullopt;
    // A copy, because the stored failure serves later attempts that have paths of their own.
    Failure failure = **it;
    failure.path = path;
    return failure;
}

// Succeeds when `folder` is a folder, here or on the disk.
Result<void> DryRunFileSystem::needFolder(const QString &folder)
{
    const QString f = folderWithoutSeparator(folder);
    // A folder of the disk is looked up once: the run names many files in each.
    if (m_diskFolders.contains(f))
        return Result<void>::success();
    const Found found = find(f);
    auto info = entryInfo(f);
    if (!info)
        return info.failure();
    if (info->type != EntryInfo::Type::Folder)
        return errnoFailure(ENOTDIR, f);
    // A folder of the disk can be remembered for good, because the overlay neither removes nor
    // moves one. Made folders are answered from the nodes.
    if (found.where == Where::Disk)
        m_diskFolders.insert(f);
    return Result<void>::success();
}

// The device of the folder of the disk `folder`, once for each; none where it cannot be told.
std::optional<quint64> DryRunFileSystem::deviceOf(const QString &folder)
{
    auto it = m_devices.constFind(folder);
    if (it == m_devices.cend()) {
        const Result<FileStatus> status = m_real.status(folder);
        // A failed query is stored as well and not repeated; moveEntry() then compares volume
        // roots instead.
        it = m_devices.insert(folder,
                              status ? std::optional<quint64>(status->device) : std::nullopt);
    }
    return *it;
}

// Succeeds when nothing holds the name `path` and a new file can be made there.
Result<void> DryRunFileSystem::needFree(const QString &path)
{
    // The order of the checks decides which failure the caller sees: a taken name is EEXIST even
    // in a folder that cannot be written to. A look-up that failed for another reason than a
    // missing name is passed on, since the name may well be taken.
    if (auto info = entryInfo(path); info)
        return errnoFailure(EEXIST, path);
    else if (info.failure().kind != FailureKind::NotFound)
        return info.failure();
    if (Result<void> folder = needFolder(folderOf(path)); !folder)
        return folder;
    if (const std::optional<Failure> fault = writeFault(folderOf(path), path))
        return *fault;
    return Result<void>::success();
}

// Builds the node without entering it anywhere; the caller has to put() it.
std::shared_ptr<Node> DryRunFileSystem::newNode(const QString &path, EntryInfo::Type type)
{
    auto node = std::make_shared<Node>();
    node->type = type;
    node->name = nameOf(path);
    node->permissions = type == EntryInfo::Type::Folder ? 0755 : 0644;
    node->accessed = node->modified = node->changed = nowNs();
    // A new file lies on the volume of the nearest disk folder above it, so sameFile() and
    // status() see the device that a real file there would have; 0 stands for an unknown one.
    node->device = deviceOf(diskAncestor(folderOf(path))).value_or(0);
    // Numbers are handed out in sequence, so no two nodes made here share one.
    node->inode = m_nextInode++;
    return node;
}

// The node that stands for the file `path` of the disk, as it is now.
Result<std::shared_ptr<Node>> DryRunFileSystem::diskNode(const QString &path)
{
    auto info = m_real.entryInfo(path);
    if (!info)
        return info.failure();
    // A node carries no entries of a disk folder. This refusal also reaches setFileTimes() and
    // openExisting(), which get their node here.
    if (info->type == EntryInfo::Type::Folder)
        return Failure{FailureKind::Unsupported, path, {}, u"a dry run moves no folder"_s};
    auto node = std::make_shared<Node>();
    node->name = info->name;
    node->disk = path;
    node->size = info->size;
    // Taking over the device and inode keeps the file's identity: after a rename in the overlay,
    // sameFile() still matches it with another name of the same file on the disk.
    if (Result<FileStatus> status = m_real.status(path); status) {
        node->size = status->size;
        node->permissions = status->permissions;
        node->accessed = status->accessed;
        node->modified = status->modified;
        node->changed = status->changed;
        node->device = status->device;
        node->inode = status->inode;
    } else {
        // Without a status there is one time, in milliseconds, for all three fields. The device
        // stays 0 and the inode is one of the overlay's own.
        node->modified = node->accessed = node->changed = nsOf(info->modified);
        node->inode = m_nextInode++;
    }
    return node;
}

// This and drop() are the places that change `m_nodes` and `m_children`, always together:
// listFolder() dereferences the node of each key in `m_children` without a test.
void DryRunFileSystem::put(const QString &path, const std::shared_ptr<Node> &node)
{
    const QString key = keyOf(path);
    m_nodes.insert(key, node);
    m_children[folderOf(path)].insert(key);
}

// Takes the name `path` away: what the disk holds there is gone too.
void DryRunFileSystem::drop(const QString &path)
{
    const QString key = keyOf(path);
    m_nodes.remove(key);
    m_children[folderOf(path)].remove(key);
    // The mark stays for good and hides the disk's file of that name. Handles that are still open
    // keep the node itself alive.
    m_gone.insert(key);
}

EntryInfo DryRunFileSystem::infoOf(const Node &node) const
{
    EntryInfo info;
    info.name = node.name;
    info.type = node.type;
    info.hidden = node.name.startsWith(u'.');
    // 0100 is the owner's execute bit; the bits of the group and of others are not looked at.
    info.executable = node.type == EntryInfo::Type::File && (node.permissions & 0100);
    info.size = node.type == EntryInfo::Type::File ? node.size : 0;
    // Back to milliseconds, the finer digits cut off: 1,500,900,000 ns gives 1500 ms.
    info.modified = QDateTime::fromMSecsSinceEpoch(node.modified / 1000000);
    return info;
}

Result<FileStatus> DryRunFileSystem::statusOf(const Node &node)
{
    FileStatus status;
    status.device = node.device;
    status.inode = node.inode;
    status.size = node.type == EntryInfo::Type::File ? node.size : 0;
    status.permissions = node.permissions;
    status.accessed = node.accessed;
    status.modified = node.modified;
    status.changed = node.changed;
    return status;
}

// Opens without holding the lock; the returned reader takes it briefly for each block it records.
Result<std::unique_ptr<ReadHandle>> DryRunFileSystem::tracked(const QString &path)
{
    auto opened = m_real.openRead(path);
    if (!opened)
        return opened.failure();
    std::unique_ptr<ReadHandle> handle
        = std::make_unique<TrackedReader>(*this, std::move(opened.value()), path);
    return handle;
}

Result<std::unique_ptr<ReadHandle>> DryRunFileSystem::openRead(const QString &path)
{
    QMutexLocker guard(&m_lock);
    const Found found = find(path);
    switch (found.where) {
    case Where::Gone:
        return errnoFailure(ENOENT, path);
    case Where::Node: {
        if (found.node->type == EntryInfo::Type::Folder)
            return errnoFailure(EISDIR, path);
        if (found.node->disk) {
            // Copied while the lock is held: once it is released, another thread may open the file
            // for writing and clear `disk`.
            const QString disk = *found.node->disk;
            guard.unlock();
            return tracked(disk);
        }
        std::unique_ptr<ReadHandle> handle = std::make_unique<NodeReader>(*this, found.node);
        return handle;
    }
    case Where::Disk:
        break;
    }
    // Read outside the lock: the file system below takes reads from several threads.
    guard.unlock();
    return tracked(path);
}

Result<std::unique_ptr<FolderHandle>> DryRunFileSystem::openFolder(const QString &path)
{
    const QMutexLocker guard(&m_lock);
    if (Result<void> folder = needFolder(path); !folder)
        return folder.failure();
    // No folder of the disk is opened. The handle is just the path, resolved anew at each use.
    std::unique_ptr<FolderHandle> handle
        = std::make_unique<Folder>(*this, folderWithoutSeparator(path));
    return handle;
}

Result<std::unique_ptr<WriteHandle>> DryRunFileSystem::createNew(const QString &path)
{
    const QMutexLocker guard(&m_lock);
    if (Result<void> free = needFree(path); !free)
        return free.failure();
    auto node = newNode(path, EntryInfo::Type::File);
    // The check and the entry happen under one hold of the lock, so two threads cannot both make
    // the same name. The file is there for other calls from now on, still empty.
    put(path, node);
    note(u"create "_s + path);
    std::unique_ptr<WriteHandle> handle = std::make_unique<NodeWriter>(*this, node, path);
    return handle;
}

Result<std::unique_ptr<LockedFile>> DryRunFileSystem::createLocked(const QString &path)
{
    const QMutexLocker guard(&m_lock);
    if (Result<void> free = needFree(path); !free)
        return free.failure();
    auto node = newNode(path, EntryInfo::Type::File);
    put(path, node);
    note(u"lock "_s + path);
    // The node is marked as locked before the guard lets go, so no other thread finds the new file
    // unlocked.
    std::unique_ptr<LockedFile> handle = std::make_unique<NodeLock>(*this, node, path);
    return handle;
}

Result<std::unique_ptr<LockedFile>> DryRunFileSystem::lockExisting(const QString &path)
{
    const QMutexLocker guard(&m_lock);
    const Found found = find(path);
    switch (found.where) {
    case Where::Gone:
        return errnoFailure(ENOENT, path);
    case Where::Node: {
        if (found.node->type == EntryInfo::Type::Folder)
            return errnoFailure(EISDIR, path);
        // A success that holds a null pointer: the file is there, but its lock is taken. Callers
        // have to test the pointer as well as the result.
        if (found.node->locked)
            return std::unique_ptr<LockedFile>();
        std::unique_ptr<LockedFile> handle = std::make_unique<NodeLock>(*this, found.node, path);
        return handle;
    }
    case Where::Disk:
        break;
    }
    auto inner = m_real.lockExisting(path);
    // Failures and null pointers go back as they are; only a real lock gets the wrapper that keeps
    // writes and the removal away from the disk.
    if (!inner || !inner.value())
        return inner;
    std::unique_ptr<LockedFile> handle
        = std::make_unique<DiskLock>(*this, std::move(inner.value()), path);
    return handle;
}

Result<EntryInfo> DryRunFileSystem::entryInfo(const QString &path)
{
    const QMutexLocker guard(&m_lock);
    const Found found = find(path);
    switch (found.where) {
    case Where::Gone:
        return errnoFailure(ENOENT, path);
    case Where::Node:
        return infoOf(*found.node);
    case Where::Disk:
        break;
    }
    return m_real.entryInfo(path);
}

Result<QList<EntryInfo>> DryRunFileSystem::listFolder(const QString &folder, ListDetail detail)
{
    const QMutexLocker guard(&m_lock);
    const QString f = folderWithoutSeparator(folder);
    if (Result<void> isFolder = needFolder(f); !isFolder)
        return isFolder.failure();
    QList<EntryInfo> entries;
    if (!madeFolder(f)) {
        auto disk = m_real.listFolder(f, detail);
        if (!disk)
            return disk.failure();
        for (const EntryInfo &entry : std::as_const(*disk)) {
            // A disk entry is left out when its name is gone or a node stands for it. Without the
            // second test a file whose times were set here would be listed twice, once from the
            // disk and once from the overlay.
            const QString key = keyOf(joinPath(f, entry.name));
            if (!m_gone.contains(key) && !m_nodes.contains(key))
                entries.append(entry);
        }
    }
    // Added after the disk's entries, so callers cannot count on any order of names.
    for (const QString &key : m_children.value(f))
        entries.append(infoOf(*m_nodes.value(key)));
    return entries;
}

bool DryRunFileSystem::comparesNamesExactly(const QString &folder)
{
    // Called from keyOf(), and calling it in turn through madeFolder(), each time for the folder
    // one level up. The recursion ends at a remembered answer or at the root, which is not looked
    // up among the made folders.
    const QMutexLocker guard(&m_lock);
    const QString f = folderWithoutSeparator(folder);
    if (const auto it = m_exact.constFind(f); it != m_exact.cend())
        return *it;
    // A folder made here compares names as the folder it was made in. One that is not there yet
    // is asked again once it is.
    bool exact = false;
    if (f != QString(pathSeparator) && madeFolder(f))
        exact = comparesNamesExactly(folderOf(f));
    else if (m_real.comparesNamesExactly(f))
        exact = true;
    else if (!m_real.entryInfo(f))
        return false;
    m_exact.insert(f, exact);
    return exact;
}

bool DryRunFileSystem::isWritableFolder(const QString &folder)
{
    const QMutexLocker guard(&m_lock);
    // A folder made here answers as the disk folder it would lie in.
    return m_real.isWritableFolder(diskAncestor(folder));
}

Result<FileStatus> DryRunFileSystem::status(const QString &path)
{
    const QMutexLocker guard(&m_lock);
    const Found found = find(path);
    switch (found.where) {
    case Where::Gone:
        return errnoFailure(ENOENT, path);
    case Where::Node:
        return statusOf(*found.node);
    case Where::Disk:
        break;
    }
    return m_real.status(path);
}

Result<void> DryRunFileSystem::checkRemovable(const QString &path)
{
    const QMutexLocker guard(&m_lock);
    const Found found = find(path);
    if (found.where == Where::Disk)
        return m_real.checkRemovable(path);
    // For a node or a gone name just the folder is tested, since removal depends on the right to
    // change the folder; whether the name exists is not asked here.
    if (const std::optional<Failure> fault = writeFault(folderOf(path), path))
        return *fault;
    return Result<void>::success();
}

Result<void> DryRunFileSystem::makeFolder(const QString &path)
{
    const QMutexLocker guard(&m_lock);
    const QString p = folderWithoutSeparator(path);
    // The parent has to be there already, on the disk or made here, so nested folders are made one
    // by one from the top.
    if (Result<void> free = needFree(p); !free)
        return free;
    put(p, newNode(p, EntryInfo::Type::Folder));
    note(u"folder "_s + p);
    return Result<void>::success();
}

// Puts the file `from` under the name `to`; with `replacing`, in place of what holds it.
Result<void> DryRunFileSystem::moveEntry(const QString &from, const QString &to, bool replacing)
{
    const Found source = find(from);
    if (source.where == Where::Gone)
        return errnoFailure(ENOENT, from, to);
    // Equal keys mean one directory entry: the same spelling, or a change of letter case in a
    // folder that ignores it.
    const bool sameName = keyOf(from) == keyOf(to);
    if (auto target = entryInfo(to); target) {
        if (target->type == EntryInfo::Type::Folder)
            return errnoFailure(EISDIR, from, to);
        // Without `replacing`, a name that exists is a clash unless the rename changes only its
        // spelling. In a folder that ignores case, IMG.jpg to img.jpg goes through, while IMG.jpg
        // to IMG.jpg is EEXIST.
        if (!replacing && (!sameName || target->name == nameOf(to)))
            return errnoFailure(EEXIST, from, to);
    } else if (target.failure().kind != FailureKind::NotFound) {
        return target.failure();
    }
    // Rebuilt so that the failure names both ends of the move and not the folder.
    if (Result<void> folder = needFolder(folderOf(to)); !folder)
        return Failure{folder.failure().kind, from, to, folder.failure().reason};
    // A rename between volumes fails as the kernel's does, for the caller to copy.
    const QString fromDisk = diskAncestor(folderOf(from));
    const QString toDisk = diskAncestor(folderOf(to));
    // Made folders have no device of their own, hence the disk folders above both ends. If either
    // device is unknown, the volume roots decide.
    const std::optional<quint64> a = deviceOf(fromDisk);
    const std::optional<quint64> b = deviceOf(toDisk);
    const bool apart = a && b ? *a != *b : m_real.volumeRoot(fromDisk) != m_real.volumeRoot(toDisk);
    if (apart)
        return errnoFailure(EXDEV, from, to);
    // A rename takes a name out of one folder and adds one to the other, so both have to be
    // writable.
    for (const QString &folder : {folderOf(from), folderOf(to)}) {
        if (std::optional<Failure> fault = writeFault(folder, from)) {
            fault->otherPath = to;
            return *fault;
        }
    }
    std::shared_ptr<Node> node = source.node;
    if (!node) {
        // For a source on the disk this is also the first test that it exists. It is the last step
        // that can fail; the tables are untouched up to here, so a failed move leaves no trace.
        auto disk = diskNode(from);
        if (!disk)
            return disk.failure();
        node = *disk;
    }
    // Must come before put(): when both names share a key, dropping afterwards would take away the
    // entry just made.
    drop(from);
    if (replacing && !sameName)
        drop(to);
    // The node takes the new spelling, also when only letter case changed. `modified` and `disk`
    // stay, so the file keeps its date and still reads from its old place on the disk.
    node->name = nameOf(to);
    node->changed = nowNs();
    put(to, node);
    return Result<void>::success();
}

Result<void> DryRunFileSystem::renameNoReplace(const QString &from, const QString &to)
{
    const QMutexLocker guard(&m_lock);
    Result<void> moved = moveEntry(from, to, false);
    // Noted on success alone, so the list holds no attempt that failed.
    if (moved)
        note(u"rename "_s + from + u' ' + to);
    return moved;
}

Result<void> DryRunFileSystem::replace(const QString &from, const QString &to)
{
    const QMutexLocker guard(&m_lock);
    Result<void> moved = moveEntry(from, to, true);
    if (moved)
        note(u"replace "_s + from + u' ' + to);
    return moved;
}

Result<void> DryRunFileSystem::removeFile(const QString &path)
{
    const QMutexLocker guard(&m_lock);
    const Found found = find(path);
    switch (found.where) {
    case Where::Gone:
        return errnoFailure(ENOENT, path);
    case Where::Node:
        if (found.node->type == EntryInfo::Type::Folder)
            return errnoFailure(EISDIR, path);
        if (const std::optional<Failure> fault = writeFault(folderOf(path), path))
            return *fault;
        break;
    case Where::Disk: {
        auto info = m_real.entryInfo(path);
        if (!info)
            return info.failure();
        if (info->type == EntryInfo::Type::Folder)
            return errnoFailure(EISDIR, path);
        // A disk file is tested itself, where a node is judged by the cached answer for its
        // folder.
        if (Result<void> removable = m_real.checkRemovable(path); !removable)
            return removable;
        break;
    }
    }
    // Reached by both kinds once their checks have passed. For a disk file there is no node to
    // remove, and the mark in `m_gone` does the work.
    drop(path);
    note(u"remove "_s + path);
    return Result<void>::success();
}

Result<void> DryRunFileSystem::flushPath(const QString &path)
{
    const QMutexLocker guard(&m_lock);
    // The name must exist, here or on the disk; beyond that a flush is just a line in the list.
    if (auto info = entryInfo(path); !info)
        return info.failure();
    note(u"flush "_s + folderWithoutSeparator(path));
    return Result<void>::success();
}

Result<void> DryRunFileSystem::flushVolume(const QString &folder)
{
    const QMutexLocker guard(&m_lock);
    if (Result<void> isFolder = needFolder(folder); !isFolder)
        return isFolder;
    note(u"flush volume "_s + folderWithoutSeparator(folder));
    return Result<void>::success();
}

Result<void> DryRunFileSystem::setFileTimes(const QString &path, const QDateTime &accessed,
                                            const QDateTime &modified)
{
    const QMutexLocker guard(&m_lock);
    Found found = find(path);
    if (found.where == Where::Gone)
        return errnoFailure(ENOENT, path);
    if (found.where == Where::Disk) {
        auto disk = diskNode(path);
        if (!disk)
            return disk.failure();
        // From here on a node stands for the disk file, with its contents still read from there.
        // No drop() is needed, because find() prefers a node to the disk.
        found.node = *disk;
        put(path, found.node);
    }
    found.node->accessed = nsOf(accessed);
    found.node->modified = nsOf(modified);
    note(u"times "_s + path);
    return Result<void>::success();
}

Result<QString> DryRunFileSystem::followLinks(const QString &path)
{
    const QMutexLocker guard(&m_lock);
    // A path the overlay holds or has removed is returned unchanged, without a test that it
    // exists; links are followed for paths that are still the disk's.
    if (find(path).where != Where::Disk)
        return path;
    return m_real.followLinks(path);
}

Result<std::unique_ptr<WriteHandle>> DryRunFileSystem::openExisting(const QString &path)
{
    const QMutexLocker guard(&m_lock);
    Found found = find(path);
    if (found.where == Where::Gone)
        return errnoFailure(ENOENT, path);
    if (found.where == Where::Disk) {
        auto disk = diskNode(path);
        if (!disk)
            return disk.failure();
        found.node = *disk;
        put(path, found.node);
    }
    // Catches folders made here; one of the disk has already been refused by diskNode().
    if (found.node->type == EntryInfo::Type::Folder)
        return errnoFailure(EISDIR, path);
    // Opening empties the file at once, before the first write, and readers of this node see it
    // empty. The bytes on the disk stay, and so does a range of them that another node refers to.
    found.node->disk.reset();
    found.node->pieces.clear();
    found.node->size = 0;
    note(u"write "_s + path);
    std::unique_ptr<WriteHandle> handle = std::make_unique<NodeWriter>(*this, found.node, path);
    return handle;
}

Result<void> DryRunFileSystem::takeOwnerAndMode(const QString &to, const QString &of)
{
    const QMutexLocker guard(&m_lock);
    auto source = status(of);
    if (!source)
        return source.failure();
    const Found target = find(to);
    // The target has to be a node already, as a file made, moved or opened for writing here is. A
    // name that is still the disk's gives ENOENT.
    if (target.where != Where::Node)
        return errnoFailure(ENOENT, to);
    // Nodes record no owner, so the mode is all that is taken over.
    target.node->permissions = source->permissions;
    return Result<void>::success();
}

Result<bool> DryRunFileSystem::sameFile(const QString &a, const QString &b)
{
    const QMutexLocker guard(&m_lock);
    // The real file system compares two paths only when both are still its own; it could not find
    // one that was made or renamed here.
    if (find(a).where == Where::Disk && find(b).where == Where::Disk)
        return m_real.sameFile(a, b);
    auto first = status(a);
    auto second = status(b);
    // A path that cannot be looked up is the same file as nothing: the answer is false and not a
    // failure.
    if (!first || !second)
        return false;
    return first->device == second->device && first->inode == second->inode;
}

QStringList DryRunFileSystem::mountedVolumes()
{
    return m_real.mountedVolumes();
}

QString DryRunFileSystem::volumeRoot(const QString &path)
{
    const QMutexLocker guard(&m_lock);
    // Asks about the nearest disk folder above the path, because the path itself may exist in the
    // overlay alone.
    return m_real.volumeRoot(diskAncestor(folderOf(path)));
}

} // namespace pilo
