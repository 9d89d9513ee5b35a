#include "folderfiles.h"

#include "fileactions.h"
#include "filepatternlist.h"
#include "filesystem.h"
#include "platformterms.h"

#include <algorithm>
#include <vector>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

bool isAscii(const QString &name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The comparison ignoring letter case, for two names of ASCII alone: as QString::compare with
// Qt::CaseInsensitive gives it, without its tables.
int compareAsciiIgnoringCase(const QString &a, const QString &b)
{
    const auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = lower(a[i].unicode()), y = lower(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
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
    const Result<QList<EntryInfo>> entries
        = fs.listFolder(folderWithoutSeparator(folder),
                        m_withTimes ? FileSystem::ListDetail::Full : FileSystem::ListDetail::Kinds);
    if (!entries)
        return entries.failure();
    // Names of ASCII alone compare ignoring case at a fraction of the cost of the tables.
    struct Keyed
    {
        QString name;
        bool ascii;
        const EntryInfo *entry;
    };
    std::vector<Keyed> keyed;
    for (const EntryInfo &entry : *entries) {
        if (entry.type == EntryInfo::Type::File && !entry.hidden
            && !FileActions::isTempName(entry.name)
            && FilePatternList::matches(pattern, entry.name))
            keyed.push_back({entry.name, isAscii(entry.name), &entry});
    }
    // Names that differ only in letter case, which a volume may hold side by side, stand in
    // code order, so the list is the same however the folder was read.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        const int folded = a.ascii && b.ascii ? compareAsciiIgnoringCase(a.name, b.name)
                                              : a.name.compare(b.name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.name.compare(b.name, Qt::CaseSensitive) < 0;
    });
    QStringList names;
    QList<EntryInfo> infos;
    names.reserve(qsizetype(keyed.size()));
    for (Keyed &k : keyed) {
        names << std::move(k.name);
        if (m_withTimes)
            infos << *k.entry;
    }
    m_folder = folder;
    m_pattern = pattern;
    m_names = names;
    m_entries = infos;
    return Result<void>::success();
}

} // namespace pilo
