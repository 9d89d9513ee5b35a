#pragma once

#include <QString>

namespace pilo::cli {

// One line of UTF-8 on standard output.
void printLine(const QString &line);
// One line of UTF-8 on standard error.
void printError(const QString &line);

// Ends pilo-cli with `status` once everything printed is written out, without freeing what the
// command still holds: a command that reads a folder ends holding tens of thousands of names and
// dates, which the system takes back with the process at once rather than one by one. Only for a
// command that has no file open for writing and no thread writing one.
[[noreturn]] void endProcess(int status);

} // namespace pilo::cli
