#pragma once

#include <QStringList>

namespace pilo::cli {

// Each subcommand takes the arguments behind its name and returns the exit code.
int runVersion(const QStringList &arguments);
// Prints what the main window's reader takes from a settings file: key, tab, rest of the item.
int runSettings(const QStringList &arguments);
// Expands one name format and prints the new name and the time-stamp mark.
int runExpand(const QStringList &arguments);
// Prints datesrc, readerr and dtstamp of each file as the per-file naming reads them.
int runDate(const QStringList &arguments);
// Prints the entries of the file list as the main window lists them: name, tab, sort key.
int runList(const QStringList &arguments);
// Prints the three texts the preview of one file leaves in Text1, Text2 and Text3.
int runPreview(const QStringList &arguments);
// Runs the conversion over every matching file of a folder and prints its result lines; 0 when
// every file was handled, 1 when any was skipped or failed.
int runRun(const QStringList &arguments);

} // namespace pilo::cli
