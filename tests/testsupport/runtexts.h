#pragma once

#include <QString>

namespace pilo::test {

// The labels of the result lines, spelled out as the user reads them (their blanks are ASCII
// blanks and ideographic spaces U+3000), once for every test: a line that a test expects is built
// from these, never from the run's own spelling, so that a label misspelt by the run fails.
inline const QString copyLabel = QStringLiteral(u"Copy\u3000 \u3000\u3000\u3000");
inline const QString renameLabel = QStringLiteral(u"Rename\u3000\u3000 ");
inline const QString moveLabel = QStringLiteral(u"Move\u3000\u3000\u3000 \u3000");
inline const QString clashLabel = QStringLiteral(u"Error(同名) ");
inline const QString failedLabel = QStringLiteral(u"Error(失敗) ");
inline const QString unreadableDateLabel = QStringLiteral(u"Error(Exif)\u3000");
inline const QString identicalLabel = QStringLiteral(u"Skip(同一) ");
// Between the source and the target of a transfer's line.
inline const QString arrow = QStringLiteral(u" \u2192 ");

// The text of the run's "NG!" box for a file that could not be handled: its source, then on the
// next line the path that failed and why (`why`: the Japanese sentence and the system's text).
inline QString failureBox(const QString &source, const QString &why)
{
    return source + QStringLiteral(u"(ファイルを変換できませんでした)\n") + why;
}

} // namespace pilo::test
