#include "identicalfiles.h"

#include "fileactions.h"
#include "platformterms.h"

#include <QCryptographicHash>
#include <QStringList>

namespace pilo {

namespace {

// The first bytes of a file, which hold its header and, in a camera's file, its date: two
// pictures that begin alike are rare, and only those are compared whole.
constexpr qint64 headBytes = 64 * 1024;
// Blocks of a comparison: large enough that the system calls cost little beside the bytes.
constexpr qint64 compareBlock = 1024 * 1024;
constexpr auto digestKind = QCryptographicHash::Blake2b_256;

// The values of `hash` for `key`, in name order, so that the same folder gives the same match.
template<typename Key>
QStringList sortedValues(const QMultiHash<Key, QString> &hash, const Key &key)
{
    QStringList names = hash.values(key);
    names.sort();
    return names;
}

} // namespace

IdenticalFiles::Folder *IdenticalFiles::folder(const QString &folder)
{
    auto it = m_folders.find(folder);
    if (it == m_folders.end()) {
        std::optional<Folder> listed;
        const Result<QList<EntryInfo>> entries
            = m_fs.listFolder(folderPath(folder), FileSystem::ListDetail::Full);
        if (entries) {
            listed.emplace();
            for (const EntryInfo &entry : *entries) {
                // A link's bytes are elsewhere, and may go; a temporary file is no one's file.
                if (entry.type == EntryInfo::Type::File && !entry.isLink
                    && !FileActions::isTempName(entry.name))
                    insert(*listed, entry.name, entry.size);
            }
        }
        it = m_folders.insert(folder, listed);
    }
    return it->has_value() ? &**it : nullptr;
}

QString IdenticalFiles::pathOf(const Folder &f, const QString &folder, const QString &name)
{
    return f.waiting.value(name, folder + name);
}

bool IdenticalFiles::holdsSize(const QString &folder, qint64 size)
{
    const Folder *f = this->folder(folder);
    return f && f->bySize.contains(size);
}

std::optional<IdenticalFiles::Found>
IdenticalFiles::find(const QString &folder, qint64 size, const QByteArray &head,
                     const std::function<bool(const QString &path)> &sameBytes,
                     const QString &except)
{
    Folder *f = this->folder(folder);
    if (!f)
        return std::nullopt;
    auto holds = [&](const QString &name) {
        return name != except && f->sizes.value(name) == size
               && sameBytes(pathOf(*f, folder, name));
    };
    for (const QString &name : sortedValues(f->byDigest, head)) {
        if (name != except && unchanged(*f, folder, name) && holds(name))
            return Found{name, f->waiting.contains(name)};
    }
    // The files of that length not read yet, each read once, until one holds those bytes.
    for (const QString &name : sortedValues(f->unread, size)) {
        if (name != except && read(*f, folder, name) == head && holds(name))
            return Found{name, f->waiting.contains(name)};
    }
    return std::nullopt;
}

bool IdenticalFiles::unchanged(Folder &f, const QString &folder, const QString &name)
{
    const QString key = folder + name;
    const auto known = m_digests.constFind(key);
    if (known == m_digests.cend())
        return false;
    const Result<FileStatus> now = m_fs.status(pathOf(f, folder, name));
    if (now && known->status.sameFileUnchanged(*now))
        return true;
    // Changed since it was read: read again when a file of its length comes; gone, forgotten.
    const QString temp = f.waiting.value(name);
    erase(f, folder, name);
    if (now) {
        insert(f, name, now->size);
        if (!temp.isEmpty())
            f.waiting.insert(name, temp);
    }
    return false;
}

std::optional<QByteArray> IdenticalFiles::read(Folder &f, const QString &folder,
                                               const QString &name)
{
    f.unread.remove(f.sizes.value(name), name);
    std::optional<FileStatus> status;
    const Result<QByteArray> digest = headDigest(m_fs, pathOf(f, folder, name), &status);
    if (!digest)
        return std::nullopt;
    // Filed only where the file can be known again unchanged; another is read when next asked.
    if (status) {
        m_digests.insert(folder + name, Digest{*digest, *status});
        f.byDigest.insert(*digest, name);
    } else {
        f.unread.insert(f.sizes.value(name), name);
    }
    return *digest;
}

namespace {

// What the open file is, when the file system tells it; none where it cannot.
std::optional<FileStatus> statusOf(ReadHandle &file)
{
    const Result<FileStatus> status = file.status();
    return status ? std::optional<FileStatus>(*status) : std::nullopt;
}

// True when the open file is still what it was when it was opened (`before`).
bool stillAsItWas(ReadHandle &file, const std::optional<FileStatus> &before)
{
    if (!before)
        return true;
    const std::optional<FileStatus> after = statusOf(file);
    return after && before->sameFileUnchanged(*after);
}

// Compares the file `path` block by block with what `expected` gives for each block.
template<typename Expected>
bool sameAs(FileSystem &fs, const QString &path, Expected expected)
{
    auto file = fs.openRead(path);
    if (!file)
        return false;
    ReadHandle &in = *file.value();
    const std::optional<FileStatus> before = statusOf(in);
    for (;;) {
        auto got = in.read(compareBlock);
        const std::optional<QByteArray> want = expected(compareBlock);
        if (!got || !want || *got != *want)
            return false;
        // A read gives fewer bytes than asked only at the end of the file.
        if (got->size() < compareBlock)
            return stillAsItWas(in, before);
    }
}

} // namespace

Result<QByteArray> IdenticalFiles::headDigest(FileSystem &fs, const QString &path,
                                              std::optional<FileStatus> *status)
{
    auto file = fs.openRead(path);
    if (!file)
        return file.failure();
    ReadHandle &in = *file.value();
    const std::optional<FileStatus> before = statusOf(in);
    QByteArray head;
    while (head.size() < headBytes) {
        auto block = in.read(headBytes - head.size());
        if (!block)
            return block.failure();
        if (block->isEmpty())
            break;
        head += *block;
    }
    if (!stillAsItWas(in, before))
        return Failure{FailureKind::Changed, path, {}, {}};
    if (status)
        *status = before;
    return headDigest(head);
}

QByteArray IdenticalFiles::headDigest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(QByteArrayView(bytes).first(qMin(bytes.size(), headBytes)),
                                    digestKind);
}

bool IdenticalFiles::sameBytes(FileSystem &fs, const QString &path, const QString &other)
{
    auto source = fs.openRead(other);
    if (!source)
        return false;
    ReadHandle &in = *source.value();
    const std::optional<FileStatus> before = statusOf(in);
    return sameAs(fs, path,
                  [&](qint64 block) -> std::optional<QByteArray> {
                      auto got = in.read(block);
                      return got ? std::optional<QByteArray>(*got) : std::nullopt;
                  })
           && stillAsItWas(in, before);
}

bool IdenticalFiles::sameBytes(FileSystem &fs, const QString &path, const QByteArray &bytes)
{
    qint64 at = 0;
    return sameAs(fs, path, [&](qint64 block) -> std::optional<QByteArray> {
        const QByteArray part = bytes.mid(at, block);
        at += part.size();
        return part;
    });
}

void IdenticalFiles::insert(Folder &f, const QString &name, qint64 size)
{
    f.sizes.insert(name, size);
    f.bySize.insert(size, name);
    f.unread.insert(size, name);
}

void IdenticalFiles::erase(Folder &f, const QString &folder, const QString &name)
{
    if (const auto known = m_digests.constFind(folder + name); known != m_digests.cend()) {
        f.byDigest.remove(known->digest, name);
        m_digests.erase(known);
    }
    f.waiting.remove(name);
    const auto size = f.sizes.constFind(name);
    if (size == f.sizes.cend())
        return;
    f.bySize.remove(*size, name);
    f.unread.remove(*size, name);
    f.sizes.erase(size);
}

void IdenticalFiles::added(const QString &folder, const QString &name, qint64 size,
                           const QString &temp)
{
    auto it = m_folders.find(folder);
    // A folder not asked about yet is listed as it then is.
    if (it == m_folders.end() || !it->has_value())
        return;
    Folder &f = **it;
    erase(f, folder, name);
    if (size < 0) {
        const Result<EntryInfo> info = m_fs.entryInfo(folder + name);
        if (!info || info->type != EntryInfo::Type::File || info->isLink)
            return;
        size = info->size;
    }
    insert(f, name, size);
    if (!temp.isEmpty())
        f.waiting.insert(name, temp);
}

void IdenticalFiles::named(const QString &folder, const QString &name)
{
    auto it = m_folders.find(folder);
    if (it == m_folders.end() || !it->has_value() || !(*it)->waiting.contains(name))
        return;
    Folder &f = **it;
    f.waiting.remove(name);
    // The run's own file, renamed: the same file as it was read, whose change time the rename
    // moved. Anything else is read again.
    const auto known = m_digests.find(folder + name);
    if (known == m_digests.end())
        return;
    const Result<FileStatus> now = m_fs.status(folder + name);
    const FileStatus &was = known->status;
    if (now && now->device == was.device && now->inode == was.inode && now->size == was.size
        && now->modified == was.modified) {
        known->status = *now;
        return;
    }
    f.byDigest.remove(known->digest, name);
    m_digests.erase(known);
    f.unread.insert(f.sizes.value(name), name);
}

void IdenticalFiles::removed(const QString &folder, const QString &name)
{
    auto it = m_folders.find(folder);
    if (it == m_folders.end() || !it->has_value())
        return;
    erase(**it, folder, name);
}

} // namespace pilo
