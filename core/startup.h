#pragma once

#include "filesystem.h"
#include "mainstate.h"
#include "settingsfile.h"
#include "system.h"

#include <QList>
#include <QString>

namespace pilo::Startup {

// The main window's caption: " Pilo - " then major, minor as two digits, and revision (1.05.9).
QString caption(const Version &version);

// The folder that holds the settings file, the legacy files and the default report: the
// program's folder, or the per-user configuration folder `configFolder` (made when missing) when
// the program's folder is not writable or is a system folder such as /usr/bin (an installed
// program). Held without trailing separator.
QString resolveAppPath(FileSystem &fs, const QString &programFolder, const QString &configFolder);

// The folder the folder lists start in before any is registered: the folder the program was
// started in; for an installed program (its folder a system folder such as /usr/bin), which a
// desktop starts in "/", the user's pictures folder, or the home folder when there is none.
QString startFolder(FileSystem &fs, const System &system);

// 0 when the settings file exists; else 1 with the legacy data file "wsq4.ddd" (in any letter
// case), 99 without it.
qint16 firstRunCode(FileSystem &fs, const QString &apppath);

// The working state as the main window holds it when a run can start: its load, then an
// activation that reset the state and read the settings `items`. The window takes these steps
// one by one with its controls' handlers between them; a run that no window has come before
// (the command line's) starts from this.
MainState activatedState(const QList<SettingsItem> &items);

} // namespace pilo::Startup
