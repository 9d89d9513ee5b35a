#pragma once

#include "conversionrun.h"
#include "fakesystem.h"
#include "faultyfilesystem.h"
#include "filelist.h"
#include "folderpervolume.h"
#include "linuxfilesystem.h"
#include "mainstate.h"
#include "resultpanel.h"
#include "runoptions.h"
#include "scripteddialogs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pilo::test {

// A fresh temporary folder with the folder of the pictures in it, made by its name, and what is
// found in them afterwards.
struct PictureFolder
{
    explicit PictureFolder(const QString &name);

    // The pictures' folder, and a path in it.
    QString folder() const { return m_folder; }
    QString at(const QString &name) const { return m_folder + u'/' + name; }
    // Writes the file `name` of the pictures' folder.
    void add(const QString &name, const QByteArray &bytes) const;

    // The files of `folder`, hidden ones too, in name order.
    static QStringList files(const QString &folder);
    // Every file under `folder`, hidden ones too, as paths relative to it, in name order.
    static QStringList tree(const QString &folder);

    QTemporaryDir dir;

private:
    QString m_folder;
};

// The state as the main window holds it when the user starts a run: its activation has read
// settings that collect the result lines (H1) and leave an unreadable date undated.
MainState windowStartState();

// Where the folders of a run lie: all on one volume, or each on a volume of its own, so that a
// move into another folder is a copy, a flush and the removal of the source.
enum class Volumes { One, FolderEach };

// A run as the window starts it over the folder DCIM of a fresh temporary folder: the window's
// state, list, result panel and options (the format "@Y2@M2@D2_@N2" into the current folder),
// scripted boxes, a system whose yields a test can use, and the disk seen through the
// fault-injecting file layer.
struct RunWorld : PictureFolder
{
    explicit RunWorld(Volumes volumes = Volumes::One,
                      LinuxFileSystem::RenameCalls calls = LinuxFileSystem::kernelRenameCalls());

    QString dcim() const { return folder(); }

    // Lists DCIM as the window does, with `pattern`, and selects every entry; the destination is
    // DCIM, as the preview of an entry leaves it. False when DCIM cannot be listed.
    bool listed(const QString &pattern);
    // The same for a test that lists only what can be listed.
    void listAll(const QString &pattern = QStringLiteral("*.*"));
    // The run as the window's start button runs it.
    RunSummary run();

    // The boxes shown, each as "title: text".
    QStringList boxes() const;
    // The texts of the "NG!" boxes shown.
    QStringList ngBoxes() const;

    LinuxFileSystem posix;
    FolderPerVolume split;
    FaultyFileSystem fs;
    ScriptedDialogs dialogs;
    FakeSystem system;
    MainState ms = windowStartState();
    FileList list;
    ResultPanel panel;
    RunOptions options;
    RunStop stop;
    QStringList text1;         // what the run put into Text1
    QStringList progress;      // "done/selected" of each step of the progress bar
    QStringList stampWarnings; // "path status" of each failed time-stamp rewrite
};

} // namespace pilo::test
