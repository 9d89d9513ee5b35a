#pragma once

#include "filesystem.h"
#include "system.h"

#include <QStringList>

namespace pilo::cli {

// The platform services of pilo-cli: no dialogs and no window system.
struct CliPlatform
{
    System &system;
    FileSystem &files;
};

// Each subcommand takes the arguments behind its name and returns the exit code.
int runVersion(CliPlatform &platform, const QStringList &arguments);
// Prints what the main window's reader takes from a settings file: key, tab, rest of the item.
int runSettings(CliPlatform &platform, const QStringList &arguments);
// Expands one name format and prints the new name and the time-stamp mark.
int runExpand(CliPlatform &platform, const QStringList &arguments);
// The arguments of the date command, for its usage line.
inline const QString dateUsage = QStringLiteral("date <ファイルまたはフォルダ>...");
// Prints datesrc, readerr and dtstamp of each file as the per-file naming reads them; a folder
// stands for the files of it that the file list shows, in name order. 1 when a folder named
// could not be read.
int runDate(CliPlatform &platform, const QStringList &arguments);
// Prints the entries of the file list as the main window lists them: name, tab, sort key.
int runList(CliPlatform &platform, const QStringList &arguments);
// Prints the three texts the preview of one file leaves in Text1, Text2 and Text3.
int runPreview(CliPlatform &platform, const QStringList &arguments);
// Runs the conversion over every matching file of a folder and prints its result lines; 0 when
// every file was handled, 1 when any was skipped or failed.
int runRun(CliPlatform &platform, const QStringList &arguments);

} // namespace pilo::cli
