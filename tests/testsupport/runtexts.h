#pragma once

#include <QString>

namespace pilo::test {

// The text of the run's "NG!" box for a file that could not be handled: its source, then on the
// next line the path that failed and why (`why`: the Japanese sentence and the system's text).
inline QString failureBox(const QString &source, const QString &why)
{
    return source + QStringLiteral(u"(ファイルを変換できませんでした)\n") + why;
}

} // namespace pilo::test
