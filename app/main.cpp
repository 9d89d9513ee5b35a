// Pilo: renames, copies and moves batches of camera image files.

#include "platform.h"
#include "posixfilesystem.h"
#include "qtdialogs.h"
#include "qtfileops.h"
#include "qtsystem.h"
#include "startwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pilo"));

    pilo::QtDialogs dialogs;
    pilo::QtSystem system;
    pilo::QtFileOps files;
    pilo::Platform platform{dialogs, system, files};

    pilo::PosixFileSystem fileSystem;
    pilo::StartWindow start(platform, fileSystem);
    start.load();
    return app.exec();
}
