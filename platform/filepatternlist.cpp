#include "filepatternlist.h"

#include <algorithm>

namespace pilo {

namespace {

// Equal when letter case is ignored; between two ASCII characters without the tables (other
// characters may fold to ASCII ones, the Kelvin sign to "k").
bool sameIgnoringCase(QChar a, QChar b)
{
    if (a.unicode() < 0x80 && b.unicode() < 0x80) {
        const auto lower = [](char16_t c) {
            return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
        };
        return lower(a.unicode()) == lower(b.unicode());
    }
    return a.toCaseFolded() == b.toCaseFolded();
}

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
                   && (pattern[p] == u'?' || sameIgnoringCase(pattern[p], name[n]))) {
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

FilePatternList::FilePatternList(const QString &pattern)
    : m_text(pattern)
{
    const QStringView all(m_text);
    for (qsizetype start = 0; start <= all.size();) {
        qsizetype end = all.indexOf(u';', start);
        if (end < 0)
            end = all.size();
        const QStringView one = all.sliced(start, end - start).trimmed();
        // "*.*" matches every name, with or without a dot, as on the desktop it stands for.
        if (one == u"*.*")
            m_all = true;
        else if (!one.isEmpty())
            m_patterns.append(one);
        start = end + 1;
    }
}

bool FilePatternList::matches(const QString &name) const
{
    return m_all || std::any_of(m_patterns.cbegin(), m_patterns.cend(), [&name](QStringView one) {
               return matchOne(one, name);
           });
}

bool FilePatternList::matches(const QString &pattern, const QString &name)
{
    return FilePatternList(pattern).matches(name);
}

} // namespace pilo
