// Pilo: renames, copies and moves batches of camera image files.

#include "linuxfilesystem.h"
#include "platform.h"
#include "qtdialogs.h"
#include "qtsystem.h"
#include "startwindow.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pilo"));
    QApplication::setDesktopFileName(QStringLiteral("pilo"));

    // From the resources, so that an uninstalled build shows the icon too.
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/pilo-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    // The texts Qt draws itself (the edit fields' context menus) are Japanese like the rest.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    pilo::QtDialogs dialogs;
    pilo::QtSystem system;
    pilo::LinuxFileSystem files;
    pilo::Platform platform{dialogs, system, files};

    pilo::StartWindow start(platform);
    start.load();
    return app.exec();
}
