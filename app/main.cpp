// Pilo: renames, copies and moves batches of camera image files.

#include "linuxfilesystem.h"
#include "platform.h"
#include "platformterms.h"
#include "qtdialogs.h"
#include "qtsystem.h"
#include "startwindow.h"

#include <QApplication>
#include <QCommandLineParser>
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

    // --help and --version print and end before any window opens.
    const pilo::Version v = system.version();
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("カメラの画像ファイルを撮影日時から名前変更・コピー・移動します。\n"
                       "Renames, copies and moves camera image files by their shooting date."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("FOLDER"),
        QStringLiteral("開くフォルダ（ファイルならそのフォルダでそのファイルを選択）/ the folder "
                       "to open (a file: its folder, with the file selected)"),
        QStringLiteral("[FOLDER]"));
    parser.process(app);

    pilo::StartWindow start(platform);
    if (!parser.positionalArguments().isEmpty()) {
        const QString path
            = pilo::absolutePath(system.currentFolder(), parser.positionalArguments().first());
        if (files.entryInfo(path))
            start.openAtStart(path);
        else
            qWarning("%s", qUtf8Printable(
                               QStringLiteral("pilo: %1 が見つかりません / not found").arg(path)));
    }
    start.load();
    return app.exec();
}
