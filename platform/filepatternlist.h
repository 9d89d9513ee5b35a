#pragma once

#include <QString>
#include <QStringList>

namespace pilo {

// The hidden file list: the names of the files in a folder that match a pattern ("*" and "?",
// several patterns separated by ";", letter case ignored), in name order.
class FilePatternList
{
public:
    void setPath(const QString &folder) { m_path = folder; }
    QString path() const { return m_path; }
    void setPattern(const QString &pattern) { m_pattern = pattern; }
    QString pattern() const { return m_pattern; }

    // Reads the folder again and returns the matching names.
    QStringList names() const;

    // True when `name` matches one of the patterns of `pattern`.
    static bool matches(const QString &pattern, const QString &name);

private:
    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
};

} // namespace pilo
