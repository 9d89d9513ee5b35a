// Feeds arbitrary patterns and names to the file list's pattern matcher and compares its answer
// with a plain table-driven match of the same rules.

#include "filepatternlist.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace pilo;

namespace {

// Whether the whole of `name` matches one pattern: "?" one character, "*" any run, anything else
// itself with letter case ignored. matched[i][j]: the first i characters of the pattern match
// the first j of the name.
bool reference(QStringView pattern, QStringView name)
{
    const qsizetype m = pattern.size();
    const qsizetype n = name.size();
    QList<QList<bool>> matched(m + 1, QList<bool>(n + 1, false));
    matched[0][0] = true;
    for (qsizetype i = 1; i <= m; ++i) {
        const QChar p = pattern[i - 1];
        for (qsizetype j = 0; j <= n; ++j) {
            if (p == u'*')
                matched[i][j] = matched[i - 1][j] || (j > 0 && matched[i][j - 1]);
            else if (j > 0)
                matched[i][j] = matched[i - 1][j - 1]
                                && (p == u'?' || p.toCaseFolded() == name[j - 1].toCaseFolded());
        }
    }
    return matched[m][n];
}

bool referenceList(const QString &patterns, const QString &name)
{
    for (QStringView one : QStringView(patterns).split(u';')) {
        one = one.trimmed();
        if (one == u"*.*" || (!one.isEmpty() && reference(one, name)))
            return true;
    }
    return false;
}

} // namespace

// The input is the pattern, a line end and the name, in UTF-8.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype cut = text.indexOf(u'\n');
    const QString pattern = cut < 0 ? text : text.left(cut);
    const QString name = cut < 0 ? QString() : text.mid(cut + 1);
    if (FilePatternList::matches(pattern, name) != referenceList(pattern, name)) {
        std::fprintf(stderr, "pattern: the matcher and the plain match differ\n");
        std::abort();
    }
    return 0;
}
