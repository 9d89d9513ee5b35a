#include "filepatternlist.h"

#include <QList>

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

} // namespace pilo
