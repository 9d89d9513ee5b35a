#include "folderfiles.h"

#include "fileactions.h"
#include "filepatternlist.h"
#include "filesystem.h"
#include "platformterms.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

// An ASCII capital as its small letter; every other character as it is.
char16_t folded(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
}

// The comparison ignoring letter case, for names of ASCII alone: letter by letter, each folded
// on the way, with no folded copy of either name.
int asciiFoldedCompare(const QString &a, const QString &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = folded(a[i]);
        const char16_t y = folded(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// For a name of ASCII alone, its first sixteen letters folded, one byte each from the highest of
// `high` (the first eight) and of `low`: two such keys order as the names' beginnings do ignoring
// letter case (a name shorter than sixteen letters ends in zeros, below every letter). Camera
// files differ in them, so sorting them seldom looks at a name itself, which in a folder of
// tens of thousands lies far from the key in memory. Null for any other name.
struct AsciiKey
{
    quint64 high = 0;
    quint64 low = 0;
};

std::optional<AsciiKey> asciiKey(const QString &name)
{
    AsciiKey key;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = folded(name[i]);
        if (c >= 0x80)
            return std::nullopt;
        if (i < 8)
            key.high |= quint64(c) << (8 * (7 - i));
        else if (i < 16)
            key.low |= quint64(c) << (8 * (15 - i));
    }
    return key;
}

} // namespace

Result<void> FolderFiles::setFolder(FileSystem &fs, const QString &folder)
{
    return read(fs, folderWithoutSeparator(folder), m_pattern);
}

Result<void> FolderFiles::setPattern(FileSystem &fs, const QString &pattern)
{
    for (const QChar c : pattern) {
        if (c == pathSeparator || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return Failure{FailureKind::BadValue, pattern, {}, u"invalid file pattern"_s};
    }
    // Before any folder there is nothing to read: the pattern waits for the folder.
    if (m_folder.isNull()) {
        m_pattern = pattern;
        return Result<void>::success();
    }
    return read(fs, m_folder, pattern);
}

Result<void> FolderFiles::refresh(FileSystem &fs)
{
    return read(fs, m_folder, m_pattern);
}

Result<void> FolderFiles::read(FileSystem &fs, const QString &folder, const QString &pattern)
{
    // Before it is given a folder the list holds nothing; it keeps the pattern for that folder.
    if (folder.isEmpty()) {
        m_pattern = pattern;
        return Result<void>::success();
    }
    m_listing.reset();
    Result<QList<EntryInfo>> entries
        = fs.listFolder(folderWithoutSeparator(folder),
                        m_withTimes ? FileSystem::ListDetail::Full : FileSystem::ListDetail::Kinds);
    if (!entries)
        return entries.failure();
    // Small, so that sorting tens of thousands of them moves little: the name stays in its entry.
    struct Keyed
    {
        AsciiKey key;
        EntryInfo *entry;
        bool ascii;
    };
    std::vector<Keyed> keyed;
    std::vector<Keyed> folders;
    keyed.reserve(size_t(entries->size()));
    QSet<QString> inexact;
    const FilePatternList patterns(pattern);
    for (EntryInfo &entry : *entries) {
        if (entry.type == EntryInfo::Type::Folder && !entry.isLink && !entry.hidden) {
            const std::optional<AsciiKey> key = asciiKey(entry.name);
            folders.push_back({key.value_or(AsciiKey()), &entry, key.has_value()});
            if (!entry.exactName)
                inexact.insert(entry.name);
        }
        if (entry.type == EntryInfo::Type::File && !entry.hidden
            && !FileActions::isTempName(entry.name) && patterns.matches(entry.name)) {
            const std::optional<AsciiKey> key = asciiKey(entry.name);
            keyed.push_back({key.value_or(AsciiKey()), &entry, key.has_value()});
            // Listed all the same, so that the user sees the file and the run can say why it
            // leaves it alone.
            if (!entry.exactName)
                inexact.insert(entry.name);
        }
    }
    // Names that differ only in letter case, which a volume may hold side by side, stand in
    // code order, so the list is the same however the folder was read.
    const auto byName = [](const Keyed &a, const Keyed &b) {
        const bool ascii = a.ascii && b.ascii;
        if (ascii && a.key.high != b.key.high)
            return a.key.high < b.key.high;
        if (ascii && a.key.low != b.key.low)
            return a.key.low < b.key.low;
        const QString &x = a.entry->name;
        const QString &y = b.entry->name;
        const int folded = ascii ? asciiFoldedCompare(x, y) : x.compare(y, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : x.compare(y, Qt::CaseSensitive) < 0;
    };
    std::sort(keyed.begin(), keyed.end(), byName);
    std::sort(folders.begin(), folders.end(), byName);
    QStringList subfolders;
    subfolders.reserve(qsizetype(folders.size()));
    for (const Keyed &k : folders)
        subfolders << k.entry->name;
    QStringList names;
    QList<EntryInfo> infos;
    names.reserve(qsizetype(keyed.size()));
    if (m_withTimes)
        infos.reserve(qsizetype(keyed.size()));
    // Unless the listing is kept, its names are moved out rather than shared: a shared name is
    // counted in its own memory, one more place to reach for each file.
    for (const Keyed &k : keyed) {
        if (m_withTimes)
            infos << *k.entry;
        if (m_keepListing)
            names << k.entry->name;
        else
            names << std::move(k.entry->name);
    }
    m_folder = folder;
    m_pattern = pattern;
    m_names = std::move(names);
    m_subfolders = std::move(subfolders);
    m_inexactNames = std::move(inexact);
    m_entries = std::move(infos);
    if (m_keepListing)
        m_listing = std::move(*entries);
    return Result<void>::success();
}

} // namespace pilo
