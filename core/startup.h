#pragma once

#include "fileops.h"
#include "system.h"

#include <QString>

namespace pilo::Startup {

// The main window's caption: " Pilo - " then major, minor as two digits, and revision (1.05.9).
QString caption(const Version &version);

// The folder that holds the settings file, the legacy files and the default report: the
// program's folder, or the per-user configuration folder when the program's folder is not
// writable (an installed program). Held without trailing separator.
QString resolveAppPath(const QString &programFolder);

// Takes a legacy settings file "wsq4.v3d" over as the settings file. When both exist the
// settings file stays in use and the legacy file is left alone. Fails only when a rename that
// should take place fails.
FileResult migrateLegacySettings(FileOps &files, const QString &apppath);

// 0 when the settings file exists; else 1 with the legacy data file "wsq4.ddd", 99 without it.
qint16 firstRunCode(const QString &apppath);

} // namespace pilo::Startup
