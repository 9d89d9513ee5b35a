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

// The name with its ASCII letters lower-cased, when it holds no other characters; null else.
// Compared by code unit, such keys order as the comparison ignoring case does, at a fraction of
// its cost.
QString asciiFolded(const QString &name)
{
    bool upper = false;
    for (const QChar c : name) {
        if (c.unicode() >= 0x80)
            return {};
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    if (!upper)
        return name;
    QString folded = name;
    for (QChar &c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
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
    const Result<QList<EntryInfo>> entries
        = fs.listFolder(folderWithoutSeparator(folder),
                        m_withTimes ? FileSystem::ListDetail::Full : FileSystem::ListDetail::Kinds);
    if (!entries)
        return entries.failure();
    struct Keyed
    {
        QString name;
        QString folded;
        const EntryInfo *entry;
    };
    std::vector<Keyed> keyed;
    QSet<QString> inexact;
    for (const EntryInfo &entry : *entries) {
        if (entry.type == EntryInfo::Type::File && !entry.hidden
            && !FileActions::isTempName(entry.name)
            && FilePatternList::matches(pattern, entry.name)) {
            keyed.push_back({entry.name, asciiFolded(entry.name), &entry});
            // Listed all the same, so that the user sees the file and the run can say why it
            // leaves it alone.
            if (!entry.exactName)
                inexact.insert(entry.name);
        }
    }
    // Names that differ only in letter case, which a volume may hold side by side, stand in
    // code order, so the list is the same however the folder was read.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        const int folded = !a.folded.isNull() && !b.folded.isNull()
                               ? a.folded.compare(b.folded, Qt::CaseSensitive)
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
    m_inexactNames = inexact;
    m_entries = infos;
    return Result<void>::success();
}

} // namespace pilo
