#include "folderfiles.h"

#include "fileactions.h"
#include "filepatternlist.h"
#include "filesystem.h"
#include "platformterms.h"

#include <algorithm>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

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
    return read(fs, m_folder, pattern);
}

Result<void> FolderFiles::refresh(FileSystem &fs)
{
    return read(fs, m_folder, m_pattern);
}

Result<void> FolderFiles::read(FileSystem &fs, const QString &folder, const QString &pattern)
{
    const Result<QList<EntryInfo>> entries
        = fs.listFolder(folderWithoutSeparator(folder), FileSystem::ListDetail::Kinds);
    if (!entries)
        return entries.failure();
    QStringList names;
    for (const EntryInfo &entry : *entries) {
        if (entry.type == EntryInfo::Type::File && !entry.hidden
            && !FileActions::isTempName(entry.name)
            && FilePatternList::matches(pattern, entry.name))
            names << entry.name;
    }
    // Names that differ only in letter case, which a volume may hold side by side, stand in
    // code order, so the list is the same however the folder was read.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
    });
    m_folder = folder;
    m_pattern = pattern;
    m_names = names;
    return Result<void>::success();
}

} // namespace pilo
