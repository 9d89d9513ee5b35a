// Shows the viewer registration window alone on the real platform, for the screenshots of
// tools/screenshots; its lists open at the folder given as the argument.

#include "linuxfilesystem.h"
#include "qtdialogs.h"
#include "qtsystem.h"
#include "viewerwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    pilo::QtDialogs dialogs;
    pilo::QtSystem system;
    pilo::LinuxFileSystem files;
    pilo::Platform platform{dialogs, system, files};
    pilo::ProgramState program;
    program.apppath = argc > 1 ? QString::fromLocal8Bit(argv[1]) : system.programFolder();

    pilo::ViewerWindow vetou(platform, program);
    vetou.load();
    vetou.activate();
    return app.exec();
}
