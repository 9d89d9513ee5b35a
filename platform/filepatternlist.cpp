#include "filepatternlist.h"

#include <algorithm>

namespace pilo {

namespace {

bool matchOne(QStringView pattern, QStringView name)
{
    // Iterative wildcard match with one back-tracking point for the last "*".
    qsizetype p = 0, n = 0, star = -1, mark = 0;
    // A "*" is tested first: it is a wildcard also where the name holds a "*" of its own.
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            mark = n;
        } else if (p < pattern.size()
                   && (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool FilePatternList::matches(const QString &pattern, const QString &name)
{
    for (QStringView one : QStringView(pattern).split(u';')) {
        one = one.trimmed();
        // "*.*" matches every name, with or without a dot, as on the desktop it stands for.
        if (one == u"*.*" || (!one.isEmpty() && matchOne(one, name)))
            return true;
    }
    return false;
}

Result<QList<EntryInfo>> FilePatternList::files(FileSystem &fs) const
{
    auto entries = fs.listFolder(m_path);
    if (!entries)
        return entries.failure();
    QList<EntryInfo> result;
    for (EntryInfo &entry : *entries) {
        if (entry.type == EntryInfo::Type::File && !entry.hidden && matches(m_pattern, entry.name))
            result.append(std::move(entry));
    }
    // Names equal but for letter case keep a fixed order among themselves.
    std::sort(result.begin(), result.end(), [](const EntryInfo &a, const EntryInfo &b) {
        const int folded = a.name.compare(b.name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    return result;
}

} // namespace pilo
