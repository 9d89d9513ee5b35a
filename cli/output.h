#pragma once

#include <QString>

namespace pilo::cli {

// One line of UTF-8 on standard output.
void printLine(const QString &line);
// One line of UTF-8 on standard error.
void printError(const QString &line);

} // namespace pilo::cli
