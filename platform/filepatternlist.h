#pragma once

#include "filesystem.h"

#include <QList>
#include <QString>

namespace pilo {

// The hidden file list: the files of a folder whose names match a pattern ("*" and "?", several
// patterns separated by ";", letter case ignored), in name order.
class FilePatternList
{
public:
    void setPath(const QString &folder) { m_path = folder; }
    QString path() const { return m_path; }
    void setPattern(const QString &pattern) { m_pattern = pattern; }
    QString pattern() const { return m_pattern; }

    // Reads the folder again: its files (a link counts as its target) whose names match, in
    // name order with letter case ignored. Folders and hidden files (names starting with ".",
    // among them the program's own temporary files) are left out.
    Result<QList<EntryInfo>> files(FileSystem &fs) const;

    // True when `name` matches one of the patterns of `pattern`.
    static bool matches(const QString &pattern, const QString &name);

private:
    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
};

} // namespace pilo
