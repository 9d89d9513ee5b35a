#pragma once

#include "mainstate.h"
#include "sequence.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace pilo {

class Dialogs;
class FileSystem;
class System;

// Cuts a command line into words as a POSIX shell does, and nothing more: blanks, tabs and line
// ends part the words; single quotes keep everything up to the next one; double quotes keep all
// but the backslash before $, `, ", \ and a line end; a backslash outside quotes keeps the next
// character. No variable, pattern or command is expanded. None for a quote left open or a
// backslash at the end.
std::optional<QStringList> splitCommandWords(const QString &line);

// The double click on an entry of `Lfile`: starts the registered viewer on the entry. With no
// viewer registered ("TEST") the user is told and nothing starts. `curdir` is taken again from
// `dir1Path`; the template is expanded into `newname` and split into the program and its
// arguments, and the entry's full path follows as one more argument. No shell is involved. A
// viewer that cannot be started is reported in a message box; the window goes on either way.
void launchViewer(MainState &ms, FileSystem &fs, System &system, Dialogs &dialogs,
                  const QString &dir1Path, const std::optional<QString> &currentEntry,
                  const SequenceBoxes &boxes);

} // namespace pilo
