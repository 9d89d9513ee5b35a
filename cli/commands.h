#pragma once

#include <QStringList>

namespace pilo::cli {

// Each subcommand takes the arguments behind its name and returns the exit code.
int runVersion(const QStringList &arguments);
int runDate(const QStringList &arguments);

} // namespace pilo::cli
