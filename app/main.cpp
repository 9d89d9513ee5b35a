// Pilo: renames, copies and moves batches of camera image files.

#include "platform.h"
#include "qtdialogs.h"
#include "qtfileops.h"
#include "qtsystem.h"
#include "startwindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pilo"));

    // The texts Qt draws itself (the edit fields' context menus) are Japanese like the rest.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    pilo::QtDialogs dialogs;
    pilo::QtSystem system;
    pilo::QtFileOps files;
    pilo::Platform platform{dialogs, system, files};

    pilo::StartWindow start(platform);
    start.load();
    return app.exec();
}
