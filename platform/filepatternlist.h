#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace pilo {

// The patterns of the hidden file list: "*" and "?", several patterns separated by ";", letter
// case ignored.
class FilePatternList
{
public:
    // The patterns of `pattern`, taken apart once for the many names of a folder.
    explicit FilePatternList(const QString &pattern);
    // True when `name` matches one of the patterns.
    bool matches(const QString &name) const;
    // True when `name` matches one of the patterns of `pattern`.
    static bool matches(const QString &pattern, const QString &name);

private:
    QString m_text;
    QList<QStringView> m_patterns; // in m_text, trimmed, none empty
    bool m_all = false;            // "*.*" is among them
};

} // namespace pilo
