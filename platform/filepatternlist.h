#pragma once

#include <QString>

namespace pilo {

// The patterns of the hidden file list: "*" and "?", several patterns separated by ";", letter
// case ignored.
class FilePatternList
{
public:
    // True when `name` matches one of the patterns of `pattern`.
    static bool matches(const QString &pattern, const QString &name);
};

} // namespace pilo
