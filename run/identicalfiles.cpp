#include "identicalfiles.h"

#include "fileactions.h"
#include "platformterms.h"

#include <QCryptographicHash>

namespace pilo {

namespace {

// Blocks of a digest read: large enough that the system calls cost little beside the bytes.
constexpr qint64 digestBlock = 1024 * 1024;
// A digest of 256 bits: two different pictures never share one.
constexpr auto digestKind = QCryptographicHash::Blake2b_256;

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
                if (entry.type != EntryInfo::Type::File || entry.isLink
                    || FileActions::isTempName(entry.name))
                    continue;
                listed->sizes.insert(entry.name, entry.size);
                listed->bySize.insert(entry.size, entry.name);
            }
        }
        it = m_folders.insert(folder, listed);
    }
    return it->has_value() ? &**it : nullptr;
}

QStringList IdenticalFiles::sameSize(const QString &folder, qint64 size, const QString &except)
{
    const Folder *f = this->folder(folder);
    if (!f)
        return {};
    QStringList names = f->bySize.values(size);
    names.removeAll(except);
    names.sort();
    return names;
}

bool IdenticalFiles::holds(const QString &folder, const QString &name, const QByteArray &digest)
{
    const QString path = folder + name;
    if (auto it = m_digests.constFind(path); it != m_digests.cend()) {
        const Result<FileStatus> now = m_fs.status(path);
        if (now && it->status.sameFileUnchanged(*now))
            return it->digest == digest;
        m_digests.remove(path);
    }
    std::optional<FileStatus> status;
    const Result<QByteArray> read = digestOf(m_fs, path, &status);
    if (!read)
        return false;
    // Kept only for a file that can be known again unchanged; another is read each time.
    if (status)
        m_digests.insert(path, Digest{*read, *status});
    return *read == digest;
}

Result<QByteArray> IdenticalFiles::digestOf(FileSystem &fs, const QString &path,
                                            std::optional<FileStatus> *status)
{
    auto file = fs.openRead(path);
    if (!file)
        return file.failure();
    ReadHandle &in = *file.value();
    const Result<FileStatus> before = in.status();
    QCryptographicHash hash(digestKind);
    for (;;) {
        auto block = in.read(digestBlock);
        if (!block)
            return block.failure();
        hash.addData(*block);
        if (block->size() < digestBlock)
            break;
    }
    if (before) {
        const Result<FileStatus> after = in.status();
        if (!after)
            return after.failure();
        if (!before->sameFileUnchanged(*after))
            return Failure{FailureKind::Changed, path, {}, {}};
        if (status)
            *status = *before;
    }
    return hash.result();
}

QByteArray IdenticalFiles::digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, digestKind);
}

void IdenticalFiles::added(const QString &folder, const QString &name, qint64 size)
{
    auto it = m_folders.find(folder);
    // A folder not asked about yet is listed as it then is.
    if (it == m_folders.end() || !it->has_value())
        return;
    removed(folder, name);
    if (size < 0) {
        const Result<EntryInfo> info = m_fs.entryInfo(folder + name);
        if (!info || info->type != EntryInfo::Type::File || info->isLink)
            return;
        size = info->size;
    }
    (*it)->sizes.insert(name, size);
    (*it)->bySize.insert(size, name);
}

void IdenticalFiles::removed(const QString &folder, const QString &name)
{
    m_digests.remove(folder + name);
    auto it = m_folders.find(folder);
    if (it == m_folders.end() || !it->has_value())
        return;
    Folder &f = **it;
    const auto size = f.sizes.constFind(name);
    if (size == f.sizes.cend())
        return;
    f.bySize.remove(*size, name);
    f.sizes.erase(size);
}

} // namespace pilo
