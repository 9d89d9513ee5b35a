#pragma once

#include "commandline.h"

#include "filelist.h"
#include "filesystem.h"
#include "sequence.h"
#include "system.h"

namespace pilo::cli {

// The platform services of pilo-cli: no dialogs and no window system.
struct CliPlatform
{
    System &system;
    FileSystem &files;
};

// Whether a command asks the application object for anything (the program's folder, its name
// for the settings folder). Those that only read files and print go without it: it is a good
// part of the start-up, which a script calling pilo-cli once per folder pays every time.
enum class Application { Needed, NotNeeded };

// A subcommand: its command line, and what it does with the arguments that line read (the exit
// code).
struct Command
{
    CommandLine line;
    int (*run)(CliPlatform &platform, const Arguments &arguments);
    Application application;
};

// Prints the program's version.
const Command &versionCommand();
// Prints what the main window's reader takes from a settings file: key, tab, rest of the item.
const Command &settingsCommand();
// Expands one name format and prints the new name and the time-stamp mark.
const Command &expandCommand();
// Prints datesrc, readerr and dtstamp of each file as the per-file naming reads them; a folder
// stands for the files of it that the file list shows, in name order. 1 when a file or a folder
// could not be read (a file named that is not there among them).
const Command &dateCommand();
// Prints the entries of the file list as the main window lists them: name, tab, sort key.
const Command &listCommand();
// Prints the three texts the preview of one file leaves in Text1, Text2 and Text3.
const Command &previewCommand();
// Runs the conversion over every matching file of a folder and prints its result lines; 0 when
// every file was handled, 1 when any was skipped or failed.
const Command &runCommand();

// The orders of the file list, as list and run take them.
extern const Word<SortOrder> sortOrderWords[3];

// The options of the sequence number that expand, preview and run share: the main window's
// start and step boxes.
QList<Option> sequenceOptions();
// The boxes as those options fill them, the window's first values where not given.
SequenceBoxes sequenceBoxes(const Arguments &arguments);
// The option of preview and run by which a file without a readable date is named by its time
// stamp.
Option fallbackOption();

} // namespace pilo::cli
