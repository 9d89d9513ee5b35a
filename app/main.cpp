// Pilo: renames, copies and moves batches of camera image files.

#include "platform.h"
#include "posixfilesystem.h"
#include "qtdialogs.h"
#include "qtsystem.h"
#include "startwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pilo"));

    pilo::QtDialogs dialogs;
    pilo::QtSystem system;
    pilo::PosixFileSystem files;
    pilo::Platform platform{dialogs, system, files};

    pilo::StartWindow start(platform);
    start.load();
    return app.exec();
}
