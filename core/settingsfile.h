#pragma once

#include "filesystem.h"
#include "mainstate.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace pilo {

// One item of the settings file that the main window's reader acts on. `key` is what the
// reader's table tests: "J", "V", "C", "S", "Z1", "T", "H", "F", "M", "D" or "E"; `value` is the
// rest of the item behind the key ("C2" gives key "C" and value "2", "Z1" key "Z1" and "").
struct SettingsItem
{
    QString key;
    QString value;

    friend bool operator==(const SettingsItem &, const SettingsItem &) = default;
};

namespace SettingsFile {

// The folder format that stands for the current folder: entry 0 of the main window's folder
// format box and the settings window's default folder format when none is chosen.
inline constexpr char16_t thisFolder[] = u"このフォルダ";

} // namespace SettingsFile

// The values of the settings window that the settings file holds: what the writer reads and
// what the settings window's readers fill in. A default-constructed record holds the values the
// window has when it loads, before anything is read.
struct SettingsWindowValues
{
    QString initialFolder;                         // path of the folder list Dir1 (D)
    QString filePattern = QStringLiteral("*.JPG"); // Filepa (J)
    bool copyMode = true;                          // Op1 "COPY" on (C1), else Op2 "RENAME" (C2)
    int sortKey = 3;                               // 1 Ops1 "Name", 2 Ops2 "Time", 3 Ops3 "Exif"
    QString viewer;                                // Tviewexe (V)
    bool selectAll = false;                        // Chzen (Z1/Z2)
    bool showDetail = false;                       // Chshyj (H1/H2)
    bool timeFallback = false;                     // Chtime (T1/T2)
    QStringList fileFormats;                       // List1 (F)
    QStringList folderFormats;                     // List2 (M)
    int folderFormatIndex = -1;                    // selected entry of List2, -1 for none
    QString defaultFolderFormat = QStringView(SettingsFile::thisFolder).toString(); // Textcd (E)
};

// What the main window's controls take from the settings file: the activation copies these onto
// its controls. A default-constructed record holds what the activation's reset leaves.
struct MainWindowValues
{
    std::optional<QString> filePattern; // Filepa (the last J); Filepa keeps its text without one
    bool copyMode = true;               // Op1 "Copy" on (C1), else Op2 "Rename/Move"
    int sortKey = 3;                    // 1 Ops1 file name, 2 Ops2 time stamp, 3 Ops3 Exif date
    QStringList fileFormats;            // list1 (F), in file order
    QStringList folderFormats;          // Combocf behind its entry 0 (M), in file order
    QString initialFolder;              // the last D
    QString defaultFolderFormat;        // the last E: the folder format to select
};

namespace SettingsFile {

// File names in the program folder.
inline constexpr char16_t fileName[] = u"Pilo.v1d";
inline constexpr char16_t legacySettingsName[] = u"wsq4.v3d";
inline constexpr char16_t legacyDataName[] = u"wsq4.ddd";

// The full path of the settings file for a program folder held without trailing separator.
QString path(const QString &apppath);

// The fields of a text file: a comma or a line end ends a field, a field in double quotes is
// taken without them and may hold commas. A failure when the file cannot be read (TooLarge for
// a file far larger than any settings file).
Result<QStringList> readFields(FileSystem &fs, const QString &path);

// The items of the settings file that the main window's reader acts on, in file order; a
// failure when the file cannot be read, as readFields() gives it.
Result<QList<SettingsItem>> readMainItems(FileSystem &fs, const QString &path);

// The main window's reader: applies `items` to viewer, selectall, exiffallback and showdetail of
// `state` and gives the values for the controls.
MainWindowValues applyMainItems(const QList<SettingsItem> &items, MainState &state);

// The settings window's reader of the current settings file, over values already at their
// load values. A D item only sets initialFolder: the window tests that the folder exists. Applies
// the default folder format of `homeFolder` when no M item was read, then selects the
// remembered default folder format. Fails when the file cannot be read; the after-steps are
// applied all the same.
Result<void> readIntoSettingsWindow(FileSystem &fs, const QString &path, const QString &homeFolder,
                                    SettingsWindowValues &values);

// The settings window's reader of the legacy data file "wsq4.ddd", with the same after-steps.
Result<void> importLegacyData(FileSystem &fs, const QString &path, const QString &homeFolder,
                              SettingsWindowValues &values);

// The text the register button writes, every line ended by CR LF. A value holding a line break
// is refused (BadValue, with the key of its item, "D", "J", "V", "F", "M" or "E", as reason).
Result<QString> settingsText(const SettingsWindowValues &values);

// The default settings file's nine lines, with `currentFolder` in its D line.
QString defaultsText(const QString &currentFolder);

// Writes the settings file (CP932, or UTF-8 with a byte order mark when CP932 cannot hold it).
// On failure the reason names the file, and the item whose value holds a line break; the old
// file is left as it was.
Result<void> write(FileSystem &fs, const QString &apppath, const SettingsWindowValues &values);

// Writes the default settings file. A current folder whose name holds a line break is written
// as the program folder.
Result<void> writedefaults(FileSystem &fs, const QString &apppath, const QString &currentFolder);

// The path of the legacy file `name` ("wsq4.v3d", "wsq4.ddd") in the program folder, its name
// compared without regard to letter case ("WSQ4.V3D" too), as the file system spells it.
std::optional<QString> findLegacyFile(FileSystem &fs, const QString &apppath, QStringView name);

// Takes the legacy settings file "wsq4.v3d" over as the settings file when there is no settings
// file yet. With both present the settings file is used and the legacy file is left alone.
Result<void> migrateLegacySettings(FileSystem &fs, const QString &apppath);

// The default folder format offered when no folder format is registered: "data/@y2@m2" in the
// user's home folder.
QString defaultFolderFormat(const QString &homeFolder);

} // namespace SettingsFile

} // namespace pilo
