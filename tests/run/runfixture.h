#pragma once

#include "fakesystem.h"
#include "faultyfilesystem.h"
#include "linuxfilesystem.h"
#include "mainstate.h"
#include "resultlist.h"
#include "runoptions.h"
#include "scripteddialogs.h"
#include "transfer.h"
#include "transfergroups.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pilo::test {

// One transfer's world: a fresh folder on the real disk seen through the fault-injecting file
// layer, scripted boxes, a fake system, and a MainState as the run leaves it before a transfer
// (Exif date 1999:12:25 14:05:09, result lines collected).
struct RunFixture
{
    RunFixture();

    // A path inside the folder.
    QString path(const QString &name) const;
    // Makes the source file `name` (in the folder, or in a subfolder given with it) and points
    // `srcpath` at it.
    void source(const QString &name, const QByteArray &bytes);
    // Makes the destination folder `sub` and points `destdir` at it.
    void destination(const QString &sub);
    // The files of a folder (hidden ones too), in name order.
    QStringList files(const QString &folder = {}) const;

    // Runs FCOPY, or FCOPY2 when `intoFolder`, as the run does, in a group of one that is put in
    // place at once: what became of the file.
    TransferOutcome transfer(bool intoFolder);
    // The same on the file system `through`.
    TransferOutcome transfer(bool intoFolder, FileSystem &through);

    QTemporaryDir dir;
    LinuxFileSystem posix;
    FaultyFileSystem fs{posix};
    ScriptedDialogs dialogs;
    FakeSystem system;
    ResultList results;
    MainState ms;
    RunOptions options;
    QStringList text1;         // what the transfer put into Text1
    QStringList stampFailures; // "path status" of each failed time-stamp rewrite
};

// A small JPEG file with an Exif date, and a PMP file that wraps it.
QByteArray sampleJpeg();
QByteArray samplePmp();

} // namespace pilo::test
