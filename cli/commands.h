#pragma once

#include "clidialogs.h"
#include "clockshift.h"
#include "commandline.h"

#include "filelist.h"
#include "filesystem.h"
#include "foldertree.h"
#include "sequence.h"
#include "system.h"
#include "writtenform.h"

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

// Every command, in the order the list of commands shows them.
const QList<Command> &commands();

// Each command takes the arguments its command line read and returns the exit code.

// Prints the program's version.
int runVersion(CliPlatform &platform, const Arguments &arguments);
// Prints what the main window's reader takes from a settings file: key, tab, rest of the item.
int runSettings(CliPlatform &platform, const Arguments &arguments);
// Expands one name format and prints the new name and the time-stamp mark.
int runExpand(CliPlatform &platform, const Arguments &arguments);
// Prints datesrc, readerr and dtstamp of each file as the per-file naming reads them; a folder
// stands for the files of it that the file list shows, in name order. 1 when a file or a folder
// could not be read (a file named that is not there among them).
int runDate(CliPlatform &platform, const Arguments &arguments);
// Prints the entries of the file list as the main window lists them: name, tab, sort key.
int runList(CliPlatform &platform, const Arguments &arguments);
// Prints the three texts the preview of one file leaves in Text1, Text2 and Text3.
int runPreview(CliPlatform &platform, const Arguments &arguments);
// Runs the conversion over every matching file of a folder and prints its result lines; 0 when
// every file was handled, 1 when any was skipped or failed.
int runRun(CliPlatform &platform, const Arguments &arguments);
// Puts back the files of the run that a journal records (the last run's when none is named), one
// line a file and the counts; 0 when every file was put back, 1 when any was left.
int runUndo(CliPlatform &platform, const Arguments &arguments);

// The words of the options that take only some, and what each means.
extern const Word<SortOrder> sortOrderWords[3];
extern const Word<LetterCase> letterCaseWords[2];
extern const Word<CliDialogs::Answer> answerWords[2];

// The main window's sequence boxes as --start and --step fill them, the window's first values
// where not given.
SequenceBoxes sequenceBoxes(const Arguments &arguments);

// The clock shift --shift gives (none when not given); no value when its text is no shift, which
// the command refuses with clockShiftFault().
std::optional<ClockShift> clockShift(const Arguments &arguments);
QString clockShiftFault(const Arguments &arguments);

// Whether --recursive asks for the files of the folders below too.
bool recursiveAsked(const Arguments &arguments);

// Prints that each folder of `unread`, below the folder asked for, could not be read; true when
// there was any.
bool printUnread(const QList<FolderTree::Unread> &unread);

} // namespace pilo::cli
