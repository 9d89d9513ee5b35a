/*
 * Tests the window in which a viewer program is picked, reached as a user reaches it: main window,
 * settings window, double click on the viewer box. The tests check what the window lists on
 * opening, how a click on an entry builds the path, and what each way of leaving does to the box
 * in the settings window. The opening helper can be called again within a test, which is how a
 * hidden window is told apart from an unloaded one.
 */
#include "uifixture.h"

#include "drivelist.h"
#include "folderlist.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Opens the settings window from the main window and the viewer window from its viewer box.
void openViewer(UiFixture &f)
{
    // Only the first call in a test writes the settings and starts the program. A later call finds
    // the settings window still open and just double-clicks the box again.
    if (!f.window) {
        f.writeSettings(u"V/old/viewer\r\nFa\r\n"_s);
        f.start();
        click(f.window.get(), "Command3");
    }
    QTest::mouseDClick(find<QLineEdit>(f.ftou(), "Tviewexe"), Qt::LeftButton);
}

QString viewerBox(const UiFixture &f)
{
    return find<QLineEdit>(f.ftou(), "Tviewexe")->text();
}

void makeProgram(const QString &path)
{
    writeBytes(path, "#!/bin/sh\n");
    // The owner may execute this file; notes.txt is written without that permission and stays out
    // of the list.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Clicks the entry `name` of the file list.
void clickFile(const QWidget *window, const QString &name)
{
    QListWidget *files = find<QListWidget>(window, "File1");
    const auto found = files->findItems(name, Qt::MatchExactly);
    // A failed check returns from this helper only; the calling test carries on after it.
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualItemRect(found.first()).center());
}

} // namespace

class tst_ViewerWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensAtTheProgramFolder();
    void clickGivesTheFullPath();
    void fileInTheRootFolderHasOneSlash();
    void registerHandsThePathOver_data();
    void registerHandsThePathOver();
    void cancelAndCloseBoxLeaveTheViewerBox_data();
    void cancelAndCloseBoxLeaveTheViewerBox();
    void activationMovesBackToTheProgramFolder();
};

void tst_ViewerWindow::opensAtTheProgramFolder()
{
    UiFixture f;
    makeProgram(f.path(u"viewer"_s));
    writeBytes(f.path(u"notes.txt"_s), "text");
    QDir(f.dir.path()).mkdir(u"folder"_s);
    openViewer(f);
    const ViewerWindow *v = f.vetou();
    QCOMPARE(shownWindows(), QStringList{u"vetou"_s});
    QCOMPARE(find<FolderList>(v, "Dir1")->path(), f.dir.path());
    QCOMPARE(find<DriveList>(v, "Drive1")->drive(), f.disk.volumeRoot(f.dir.path()));
    // The program files of the folder, not its other files or folders.
    QCOMPARE(entries(find<QListWidget>(v, "File1")), QStringList{u"viewer"_s});
    QCOMPARE(find<QLineEdit>(v, "Text1")->text(), QString());
}

void tst_ViewerWindow::clickGivesTheFullPath()
{
    UiFixture f;
    makeProgram(f.path(u"viewer"_s));
    openViewer(f);
    clickFile(f.vetou(), u"viewer"_s);
    QCOMPARE(find<QLineEdit>(f.vetou(), "Text1")->text(), f.path(u"viewer"_s));
}

void tst_ViewerWindow::fileInTheRootFolderHasOneSlash()
{
    UiFixture f;
    openViewer(f);
    const ViewerWindow *v = f.vetou();
    QVERIFY(find<FolderList>(v, "Dir1")->setPath(u"/"_s));
    // Whatever the root holds, an entry there names the file behind a single separator.
    QListWidget *files = find<QListWidget>(v, "File1");
    // The entry is put into the widget by hand, so nothing has to exist in the real root. Joining
    // the folder "/" and the name with another slash would give "//rootviewer".
    files->addItem(u"rootviewer"_s);
    clickFile(v, u"rootviewer"_s);
    QCOMPARE(find<QLineEdit>(v, "Text1")->text(), u"/rootviewer"_s);
}

void tst_ViewerWindow::registerHandsThePathOver_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a chosen program") << u"/usr/bin/eog"_s;
    QTest::newRow("a path typed with its arguments") << u"/opt/view --full"_s;
    QTest::newRow("an empty path") << QString();
}

void tst_ViewerWindow::registerHandsThePathOver()
{
    QFETCH(QString, text);
    UiFixture f;
    openViewer(f);
    find<QLineEdit>(f.vetou(), "Text1")->setText(text);
    click(f.vetou(), "Command1");
    QCOMPARE(shownWindows(), QStringList{u"FTOU"_s});
    QCOMPARE(viewerBox(f), text);
    // Register hides the window and does not unload it.
    QVERIFY(f.vetou());
    // Only the settings window's register stores it.
    QCOMPARE(f.settingsBytes(), QByteArray("V/old/viewer\r\nFa\r\n"));
}

void tst_ViewerWindow::cancelAndCloseBoxLeaveTheViewerBox_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("中　止") << false;
    QTest::newRow("the close box") << true;
}

void tst_ViewerWindow::cancelAndCloseBoxLeaveTheViewerBox()
{
    QFETCH(bool, closeBox);
    UiFixture f;
    openViewer(f);
    ViewerWindow *v = f.vetou();
    find<QLineEdit>(v, "Text1")->setText(u"/not/taken"_s);
    // Closing unloads the window, so in that row v must not be used after this point; the checks
    // below ask the fixture for the window again.
    if (closeBox)
        QVERIFY(v->close());
    else
        click(v, "Command2");
    QCOMPARE(shownWindows(), QStringList{u"FTOU"_s});
    QCOMPARE(viewerBox(f), u"/old/viewer"_s);

    // Hidden, the window keeps its text for the next opening; unloaded, it starts empty.
    QCOMPARE(f.vetou() == nullptr, closeBox);
    openViewer(f);
    QCOMPARE(find<QLineEdit>(f.vetou(), "Text1")->text(), closeBox ? QString() : u"/not/taken"_s);
}

void tst_ViewerWindow::activationMovesBackToTheProgramFolder()
{
    UiFixture f;
    QTemporaryDir elsewhere;
    makeProgram(elsewhere.filePath(u"other"_s));
    openViewer(f);
    ViewerWindow *v = f.vetou();
    // The list has to show another folder first, or the check after reopening could pass without
    // any move.
    QVERIFY(find<FolderList>(v, "Dir1")->setPath(elsewhere.path()));
    QCOMPARE(entries(find<QListWidget>(v, "File1")), QStringList{u"other"_s});
    click(v, "Command2");

    openViewer(f);
    // The same object comes back, so the folder is reset by the activation and not by building a
    // new window. The program folder holds no program here, hence the empty list.
    QCOMPARE(f.vetou(), v);
    QCOMPARE(find<FolderList>(v, "Dir1")->path(), f.dir.path());
    QCOMPARE(entries(find<QListWidget>(v, "File1")), QStringList());
}

QTEST_MAIN(tst_ViewerWindow)
#include "tst_viewerwindow.moc"
