/*
 * Follows the main window from its start to the end of the program: which window shows first, what
 * it takes from the settings file, where it sits on the screen and which close ends the program.
 * The tests prepare the files and the fake system, call start() and then read the controls and the
 * working state. That preparation has to come before start(), which reads the settings and places
 * the window. Further calls of activate(), or a way through the settings window, show what a
 * second reading of the file resets and what it leaves to the user.
 */
#include "uifixture.h"

#include "defaultsettings.h"
#include "missingconverter.h"

#include "folderlist.h"
#include "startup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Closes `window` from the event loop; the loop ends with 5 unless closing the window ended the
// program first.
int closeInEventLoop(QWidget *window)
{
    // The timer fires only once exec() runs, because a quit asked for earlier would have no
    // effect. The inner timer comes after the close, so a quit caused by the close ends the loop
    // first. It is not tied to the window, since closing may destroy the window and a timer tied
    // to it would then never fire.
    QTimer::singleShot(0, window, [window] {
        window->close();
        QTimer::singleShot(0, [] { QCoreApplication::exit(5); });
    });
    return QCoreApplication::exec();
}

} // namespace

// Qt Test runs the slots in the order of their declaration, so moving a line here changes when
// that test runs.
class tst_StartWindow : public QObject
{
    Q_OBJECT

private slots:
    void startsWithSettingsFile();
    void firstStartWaitsForTheSettingsWindow_data();
    void firstStartWaitsForTheSettingsWindow();
    void legacySettingsFileBecomesSettingsFile();
    void failedDefaultsAreReported();
    void settingsButtonHidesTheMainWindow();
    void captionFromVersion();
    void sitsAboveTheCentreOfTheScreen_data();
    void sitsAboveTheCentreOfTheScreen();
    void staysInsideASmallScreen();
    void withoutConverterWritesAndReadsNoSettings();
    void selectsRememberedFolderFormat_data();
    void selectsRememberedFolderFormat();
    void missingInitialFolderFallsBackToProgramFolder();
    void lastInitialFolderWins();
    void modeOtherThanOneRenames_data();
    void modeOtherThanOneRenames();
    void activationResetsSelectAllButNotDetailOrFallback();
    void runWithoutTheWindowStartsFromTheWindowsState_data();
    void runWithoutTheWindowStartsFromTheWindowsState();
    void firstStartInAFolderWithALineBreak();
    void activationResetsOptionsButKeepsUserFields();
    void removedSettingsFileKeepsResetValues();
    void controlsCarryLayoutTexts();
    // Last: they run the event loop.
    void closeBoxesOfTheOtherWindowsKeepTheProgram();
    void endsWhileOtherWindowsAreHidden_data();
    void endsWhileOtherWindowsAreHidden();
};

void tst_StartWindow::startsWithSettingsFile()
{
    UiFixture f;
    QTemporaryDir photos;
    f.writeSettings(u"[Pilo Ver.1 Data]\r\nD%1\r\nJ*.jpg\r\nC2\r\nS2\r\nVviewer @F\r\nZ1\r\nH2\r\n"
                    "T2\r\nF@Y2@M2\r\nFDSC@N2\r\nMc:@data\r\nE\r\n"_s.arg(photos.path()));
    StartWindow &w = f.start();

    QCOMPARE(int(w.program().firstrun), 0);
    QVERIFY(f.dialogs.shown.isEmpty());
    QVERIFY(w.isVisible());
    QCOMPARE(find<QLineEdit>(&w, "Filepa")->text(), u"*.jpg"_s);
    QVERIFY(find<QRadioButton>(&w, "Op2")->isChecked());
    QVERIFY(find<QRadioButton>(&w, "Ops2")->isChecked());
    QCOMPARE(w.state().viewer, u"viewer @F"_s);
    // Z1 is stored as 1, H2 as 0 and T2 as 5. The numbers are not those of the file, so the tests
    // state them one by one.
    QCOMPARE(int(w.state().selectall), 1);
    QCOMPARE(int(w.state().showdetail), 0);
    QCOMPARE(int(w.state().exiffallback), 5);
    QCOMPARE(entries(find<QComboBox>(&w, "list1")), QStringList({u"@Y2@M2"_s, u"DSC@N2"_s}));
    QCOMPARE(find<QComboBox>(&w, "list1")->currentIndex(), 0);
    // The first entry stands for the current folder and does not come from the file; the M line
    // follows it. The empty E line leaves entry 0 selected.
    QCOMPARE(entries(find<QComboBox>(&w, "Combocf")),
             QStringList({u"このフォルダ"_s, u"c:@data"_s}));
    QCOMPARE(find<QComboBox>(&w, "Combocf")->currentIndex(), 0);
    QCOMPARE(find<FolderList>(&w, "Dir1")->path(), photos.path());
    // The file listing has to take the folder and the pattern at the start, without the user
    // choosing anything.
    QCOMPARE(w.fileList().file1().folder(), photos.path());
    QCOMPARE(w.fileList().file1().pattern(), u"*.jpg"_s);
    QCOMPARE(find<QLineEdit>(&w, "pic2Text1")->text(), f.path(u"kekka.txt"_s));
    QVERIFY(!find<QWidget>(&w, "Pic2")->isVisible());
}

void tst_StartWindow::firstStartWaitsForTheSettingsWindow_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("register hands over") << u"Command1"_s;
    // An empty name stands for the close box, which is no button that could be looked up.
    QTest::newRow("the close box hands over") << QString();
}

void tst_StartWindow::firstStartWaitsForTheSettingsWindow()
{
    QFETCH(QString, button);
    UiFixture f;
    StartWindow &w = f.start();
    QVERIFY(!w.isVisible());
    QCOMPARE(int(w.program().firstrun), 99);
    // The default file is complete as soon as start() returns, before the user has answered the
    // settings window.
    const QByteArray expected = defaultSettingsBytes(f.system.current.toUtf8());
    QCOMPARE(f.settingsBytes(), expected);

    if (button.isEmpty())
        QVERIFY(f.ftou()->close());
    else
        f.ftou()->findChild<QPushButton *>(button)->click();
    QVERIFY(w.isVisible());
    QCOMPARE(int(w.program().firstrun), 0);
    // The defaults read back: name order, time-stamp fallback, details, four formats.
    QCOMPARE(find<QLineEdit>(&w, "Filepa")->text(), u"*.JPG;*.pmp"_s);
    QVERIFY(find<QRadioButton>(&w, "Ops1")->isChecked());
    QVERIFY(find<QRadioButton>(&w, "Op1")->isChecked());
    QCOMPARE(int(w.state().exiffallback), 1);
    QCOMPARE(int(w.state().showdetail), -1);
    QCOMPARE(w.state().viewer, u"TEST"_s);
    QCOMPARE(find<QComboBox>(&w, "list1")->count(), 4);
    // Registering writes the folder format the settings window offered; the close box does not.
    QStringList folders{u"このフォルダ"_s};
    if (!button.isEmpty())
        folders.append(SettingsFile::defaultFolderFormat(f.system.home));
    QCOMPARE(entries(find<QComboBox>(&w, "Combocf")), folders);
}

void tst_StartWindow::legacySettingsFileBecomesSettingsFile()
{
    UiFixture f;
    // A settings file under its earlier name holds the same kind of lines, so it is renamed with
    // its bytes unchanged and does not count as a first start.
    writeBytes(f.path(u"wsq4.v3d"_s), "J*.pmp\r\nFOLD@N2\r\n");
    StartWindow &w = f.start();
    QVERIFY(!folderNames(f.dir.path()).contains(u"wsq4.v3d"_s));
    QCOMPARE(f.settingsBytes(), QByteArray("J*.pmp\r\nFOLD@N2\r\n"));
    QCOMPARE(shownWindows(), QStringList{u"start"_s});
    QCOMPARE(find<QLineEdit>(&w, "Filepa")->text(), u"*.pmp"_s);
    // The first letter of a line is its item, so FOLD@N2 is the F item with the value OLD@N2.
    QCOMPARE(entries(find<QComboBox>(&w, "list1")), QStringList({u"OLD@N2"_s}));
}

void tst_StartWindow::failedDefaultsAreReported()
{
    UiFixture f;
    // Added before the start, so that it meets the writing of the default settings file.
    f.files.add(FaultyFileSystem::Op::Write).reason = u"テスト用の失敗"_s;
    f.start();
    QVERIFY(!f.dialogs.shown.isEmpty());
    const ScriptedDialogs::Shown &first = f.dialogs.shown.first();
    QCOMPARE(first.title, u"Pilo"_s);
    QVERIFY(first.text.contains(f.path(u"Pilo.v1d"_s)));
    QVERIFY(first.text.contains(u"テスト用の失敗"_s));
    // The settings window still opens, with what its load gives.
    QCOMPARE(shownWindows(), QStringList{u"FTOU"_s});
    // The single entry is the default folder format, which is made from the home folder and so
    // does not depend on the file that could not be written.
    QCOMPARE(f.ftou()->findChild<QListWidget *>(u"List2"_s)->count(), 1);
}

void tst_StartWindow::settingsButtonHidesTheMainWindow()
{
    UiFixture f;
    f.writeSettings(u"F@N2\r\n"_s);
    StartWindow &w = f.start();
    // Two kinds of change: the check box and the number belong to the user and must survive the
    // way through the settings window, while the added format sits in a list that is filled anew
    // from the file.
    find<QCheckBox>(&w, "ChTime")->setChecked(true);
    find<QLineEdit>(&w, "Tnoz")->setText(u"005"_s);
    find<QComboBox>(&w, "list1")->addItem(u"quick"_s);
    click(&w, "Command3");
    QCOMPARE(shownWindows(), QStringList{u"FTOU"_s});
    click(f.ftou(), "Command2");
    // Back from the settings window: the settings again, the user's boxes as they were.
    QCOMPARE(shownWindows(), QStringList{u"start"_s});
    QCOMPARE(entries(find<QComboBox>(&w, "list1")), QStringList({u"@N2"_s}));
    QVERIFY(find<QCheckBox>(&w, "ChTime")->isChecked());
    QCOMPARE(find<QLineEdit>(&w, "Tnoz")->text(), u"005"_s);
}

void tst_StartWindow::closeBoxesOfTheOtherWindowsKeepTheProgram()
{
    UiFixture f;
    f.start();
    // A result of 5 shows that the loop was still running after the close. Had the close ended the
    // program, exec() would have returned 0.
    QCOMPARE(closeInEventLoop(f.ftou()), 5);
    QCOMPARE(shownWindows(), QStringList{u"start"_s});
    click(f.window.get(), "Command3");
    QTest::mouseDClick(f.ftou()->findChild<QLineEdit *>(u"Tviewexe"_s), Qt::LeftButton);
    QCOMPARE(closeInEventLoop(f.vetou()), 5);
    // Closing the viewer window leads back to the window it was opened from, not to the main
    // window.
    QCOMPARE(shownWindows(), QStringList{u"FTOU"_s});
}

void tst_StartWindow::endsWhileOtherWindowsAreHidden_data()
{
    QTest::addColumn<bool>("button");
    QTest::newRow("終 了") << true;
    QTest::newRow("the close box") << false;
}

void tst_StartWindow::endsWhileOtherWindowsAreHidden()
{
    QFETCH(bool, button);
    UiFixture f;
    f.writeSettings(u"F@N2\r\n"_s);
    StartWindow &w = f.start();
    // The settings window and the viewer window loaded, then both hidden again.
    click(&w, "Command3");
    QTest::mouseDClick(f.ftou()->findChild<QLineEdit *>(u"Tviewexe"_s), Qt::LeftButton);
    // The windows are left in the reverse order of opening, since each one hides the window it was
    // opened from.
    click(f.vetou(), "Command2");
    click(f.ftou(), "Command2");
    QCOMPARE(shownWindows(), QStringList{u"start"_s});
    // Cancelling the settings window has already asked its question, so the boxes are counted here
    // and the end of the program must add none.
    const qsizetype boxes = f.dialogs.shown.size();

    // Run from inside the event loop, because a quit asked for before exec() would be lost and the
    // loop would go on.
    QTimer::singleShot(0, &w, [&] {
        if (button)
            click(&w, "Command1");
        else
            w.close();
    });
    // Should the program not end, this ends the wait with a failure.
    QTimer stuck;
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stuck.start(30000);
    // A normal quit returns 0 and the timer above returns 1. The loop must end although two loaded
    // windows are hidden and were not closed.
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(shownWindows(), QStringList());
    QCOMPARE(f.dialogs.shown.size(), boxes);
}

void tst_StartWindow::captionFromVersion()
{
    UiFixture f;
    // The middle number is padded to two digits and the last is not, so 1, 5 and 9 give 1.05.9.
    // The caption begins with a space.
    f.system.programVersion = {1, 5, 9};
    QCOMPARE(f.start().windowTitle(), u" Pilo - 1.05.9"_s);
}

void tst_StartWindow::sitsAboveTheCentreOfTheScreen_data()
{
    // Three of the four areas do not start at the origin, and one has negative coordinates, so a
    // position reckoned from (0, 0) and not from the area fails.
    QTest::addColumn<QRect>("area");
    QTest::newRow("a screen at the origin") << QRect(0, 0, 1920, 1080);
    QTest::newRow("a second screen right of the first") << QRect(1920, 0, 1280, 1024);
    QTest::newRow("an area below a top panel and right of a dock") << QRect(64, 27, 1856, 1053);
    QTest::newRow("a screen left of and above the first") << QRect(-1280, -800, 1280, 800);
}

void tst_StartWindow::sitsAboveTheCentreOfTheScreen()
{
    QFETCH(QRect, area);
    UiFixture f;
    f.system.screen = area;
    StartWindow &w = f.start();
    const QRect placed = w.geometry();

    // The layout's 9360 x 4845 twips, 15 twips a pixel, grown evenly when the font needs it.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    // 9360 / 15 = 624 and 4845 / 15 = 323 are the least width and height in pixels.
    QVERIFY(placed.width() >= 624 && placed.height() >= 323);
    // Compares the proportions by cross-multiplying, without fractions. At the least size both
    // products are 3023280; one pixel of height is worth 9360, so the height may be rounded by at
    // most one pixel.
    QVERIFY(qAbs(placed.width() * 4845 - placed.height() * 9360) <= 9360);

    // The window is placed before it is shown, when its frame is not known yet: allow for it.
    const QRect frame = w.frameGeometry();
    QVERIFY(area.contains(frame));
    // The slack is what the frame adds to the window, with a pixel or two more for rounding, since
    // an odd remainder cannot be halved evenly.
    const int slackX = frame.width() - placed.width() + 1;
    const int slackY = frame.height() - placed.height() + 2;
    // QRect::right() and bottom() give the last pixel inside, so a frame that touches the edge has
    // a gap of 0 on either side and the gaps can be compared directly.
    const int leftGap = frame.left() - area.left();
    const int rightGap = area.right() - frame.right();
    QVERIFY2(qAbs(leftGap - rightGap) <= slackX, qPrintable(u"%1 %2"_s.arg(leftGap).arg(rightGap)));
    // 200 twips above the centre: the gap below is larger by twice that.
    const qreal lift = 200.0 * placed.width() / 9360;
    const int topGap = frame.top() - area.top();
    const int bottomGap = area.bottom() - frame.bottom();
    QVERIFY2(qAbs(bottomGap - topGap - 2 * lift) <= slackY,
             qPrintable(u"%1 %2 %3"_s.arg(topGap).arg(bottomGap).arg(lift)));
}

void tst_StartWindow::staysInsideASmallScreen()
{
    QSize size;
    {
        // The size depends on the font, so a first window is started just to measure it. The block
        // ends its fixture before the next ones are made.
        UiFixture f;
        size = f.start().size();
    }
    // Room for the window but not for the lift: it keeps to the top of the area.
    UiFixture low;
    // Of the 40 spare pixels across, 20 go to the left: 10 + 20 = 30. Of the 10 spare pixels down,
    // centring would leave 5 above, less than the lift of at least 13, so the window is held at
    // the top of the area, 20.
    low.system.screen = QRect(10, 20, size.width() + 40, size.height() + 10);
    QCOMPARE(low.start().pos(), QPoint(30, 20));
    // Less room than the window: its top left corner stays on the screen.
    UiFixture small;
    // The area is 100 pixels narrower than the window. Centring would put the left edge at -350,
    // outside the area, so it is held at -300, and the top at 40 in the same way.
    small.system.screen = QRect(-300, 40, size.width() - 100, size.height() - 50);
    QCOMPARE(small.start().pos(), QPoint(-300, 40));
}

void tst_StartWindow::withoutConverterWritesAndReadsNoSettings()
{
    // Made before both fixtures and kept until the test ends, so that both starts run without the
    // converter.
    const MissingConverter missing;
    {
        UiFixture first;
        StartWindow &w = first.start();
        QCOMPARE(first.dialogs.shown.size(), 1);
        QVERIFY(first.dialogs.shown.first().text.contains(u"CP932"_s));
        QVERIFY(!QFile::exists(first.path(u"Pilo.v1d"_s)));
        // The main window comes up at once, without the settings window of a first start, and
        // works with its own values: the pattern *.JPG and the program folder.
        QVERIFY(w.isVisible());
        QCOMPARE(int(w.program().firstrun), 0);
        QCOMPARE(find<QLineEdit>(w, "Filepa")->text(), u"*.JPG"_s);
        QCOMPARE(find<FolderList>(w, "Dir1")->path(), first.dir.path());
    }
    UiFixture later;
    const QByteArray settings("J*.gif\r\nF@N2\r\n");
    writeBytes(later.path(u"Pilo.v1d"_s), settings);
    StartWindow &w = later.start();
    w.activate();
    // The start and the second activation together report the missing converter once.
    QCOMPARE(later.dialogs.shown.size(), 1);
    // The file is there and names *.gif and one format, yet none of it may be taken over, and the
    // bytes must stay as they were.
    QCOMPARE(find<QLineEdit>(w, "Filepa")->text(), u"*.JPG"_s);
    QCOMPARE(find<QComboBox>(w, "list1")->count(), 0);
    QCOMPARE(readBytes(later.path(u"Pilo.v1d"_s)), settings);
}

void tst_StartWindow::selectsRememberedFolderFormat_data()
{
    QTest::addColumn<QString>("lines");
    // The index counts the fixed entry for the current folder as 0, so the first M line is entry
    // 1.
    QTest::addColumn<int>("selected");
    QTest::newRow("the current folder stays entry 0") << u"Ma\r\nEこのフォルダ\r\n"_s << 0;
    QTest::newRow("a value equal to no entry keeps entry 0") << u"Ma\r\nMb\r\nEc\r\n"_s << 0;
    QTest::newRow("an empty value keeps entry 0") << u"Ma\r\nE\r\n"_s << 0;
    QTest::newRow("an equal entry is selected") << u"Ma\r\nMb\r\nEb\r\n"_s << 2;
    QTest::newRow("the first folder format can be selected") << u"Ma\r\nMb\r\nEa\r\n"_s << 1;
    // The entries are the fixed one, b, a and b. The value b equals entries 1 and 3, and the
    // search keeps the last match, 3.
    QTest::newRow("of two equal entries the later") << u"Mb\r\nMa\r\nMb\r\nEb\r\n"_s << 3;
    QTest::newRow("the comparison minds letter case") << u"Ma\r\nEA\r\n"_s << 0;
    QTest::newRow("a later E replaces an earlier one") << u"Ma\r\nMb\r\nEa\r\nEb\r\n"_s << 2;
}

void tst_StartWindow::selectsRememberedFolderFormat()
{
    QFETCH(QString, lines);
    QFETCH(int, selected);
    UiFixture f;
    f.writeSettings(lines);
    StartWindow &w = f.start();
    QCOMPARE(find<QComboBox>(&w, "Combocf")->currentIndex(), selected);
    // The working state has to follow the box, as it keeps the selected index in a field of its
    // own.
    QCOMPARE(int(w.state().lastdiridx), selected);
}

void tst_StartWindow::missingInitialFolderFallsBackToProgramFolder()
{
    UiFixture f;
    f.writeSettings(u"D%1\r\n"_s.arg(f.path(u"deleted"_s)));
    StartWindow &w = f.start();
    QCOMPARE(find<FolderList>(&w, "Dir1")->path(), f.dir.path());
    QVERIFY(f.dialogs.shown.isEmpty());
}

void tst_StartWindow::lastInitialFolderWins()
{
    UiFixture f;
    QTemporaryDir first, second;
    // The two D lines are kept apart by another item, so the later one has to win wherever it
    // stands in the file.
    f.writeSettings(u"D%1\r\nJ*.jpg\r\nD%2\r\n"_s.arg(first.path(), second.path()));
    StartWindow &w = f.start();
    QCOMPARE(find<FolderList>(w, "Dir1")->path(), second.path());
    QCOMPARE(w.fileList().file1().folder(), second.path());
}

void tst_StartWindow::modeOtherThanOneRenames_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("copy");
    QTest::newRow("C1 copies") << u"C1"_s << true;
    QTest::newRow("C2 renames") << u"C2"_s << false;
    // The character after the C decides, and only a 1 there copies. A bare C has no such character
    // and therefore renames.
    QTest::newRow("a bare C renames") << u"C"_s << false;
    QTest::newRow("C0 renames") << u"C0"_s << false;
    QTest::newRow("C followed by a letter renames") << u"Cx"_s << false;
    QTest::newRow("C11 copies: only the second character counts") << u"C11"_s << true;
}

void tst_StartWindow::modeOtherThanOneRenames()
{
    QFETCH(QString, item);
    QFETCH(bool, copy);
    UiFixture f;
    f.writeSettings(item + u"\r\n"_s);
    StartWindow &w = f.start();
    QCOMPARE(find<QRadioButton>(w, "Op1")->isChecked(), copy);
    // Both buttons are checked, so a window that left neither of them chosen would fail as well.
    QCOMPARE(find<QRadioButton>(w, "Op2")->isChecked(), !copy);
}

void tst_StartWindow::activationResetsSelectAllButNotDetailOrFallback()
{
    UiFixture f;
    f.writeSettings(u"Z1\r\nH1\r\nT1\r\n"_s);
    StartWindow &w = f.start();
    QCOMPARE(int(w.state().selectall), 1);
    QCOMPARE(int(w.state().showdetail), -1);
    QCOMPARE(int(w.state().exiffallback), 1);

    // Without Z, H and T items the next activation resets selectall only.
    f.writeSettings(u"J*.jpg\r\n"_s);
    w.activate();
    QCOMPARE(int(w.state().selectall), 0);
    QCOMPARE(int(w.state().showdetail), -1);
    QCOMPARE(int(w.state().exiffallback), 1);

    // With the items back in the file both values change: it is the missing line that keeps the
    // old value, not the second activation.
    f.writeSettings(u"H2\r\nT2\r\n"_s);
    w.activate();
    QCOMPARE(int(w.state().showdetail), 0);
    QCOMPARE(int(w.state().exiffallback), 5);
}

namespace {

// The working state field by field, as "name value", all but the folders that the listing takes.
QStringList fieldsOf(const MainState &ms)
{
    // Numbers become text so that one string list can hold the whole state. When a comparison
    // fails, the name in front of the value tells which field differs.
    const auto n = [](qint16 value) {
        return QString::number(value);
    };
    // The list is kept by hand: a field added to MainState takes part in the comparison only when
    // it is added here too.
    return {u"srcpath "_s + ms.srcpath,
            u"newname "_s + ms.newname,
            u"curname "_s + ms.curname,
            u"datesrc "_s + n(ms.datesrc),
            u"runphase "_s + n(ms.runphase),
            u"dtyear "_s + ms.dtyear,
            u"dtmonth "_s + ms.dtmonth,
            u"dtday "_s + ms.dtday,
            u"dthour "_s + ms.dthour,
            u"dtmin "_s + ms.dtmin,
            u"dtsec "_s + ms.dtsec,
            u"seqtext "_s + ms.seqtext,
            u"namehead "_s + ms.namehead,
            u"nametail "_s + ms.nametail,
            u"xferstat "_s + n(ms.xferstat),
            u"stampmark "_s + n(ms.stampmark),
            u"viewer "_s + ms.viewer,
            u"dtstamp "_s + ms.dtstamp,
            u"readerr "_s + n(ms.readerr),
            u"selectall "_s + n(ms.selectall),
            u"dirmode "_s + n(ms.dirmode),
            u"showdetail "_s + n(ms.showdetail),
            u"lastdiridx "_s + n(ms.lastdiridx),
            u"lastfmtidx "_s + n(ms.lastfmtidx),
            u"addtarget "_s + n(ms.addtarget),
            u"exiffallback "_s + n(ms.exiffallback),
            u"pmpcut "_s + n(ms.pmpcut)};
}

} // namespace

void tst_StartWindow::runWithoutTheWindowStartsFromTheWindowsState_data()
{
    // The rows give opposite values to the H and T items, and only the second has Z, V and S
    // items, so both the values from the file and those used without an item are compared.
    QTest::addColumn<QString>("settings");
    QTest::newRow("settings that collect the result lines and fall back to the time stamp")
        << u"H1\r\nT1\r\nF@Y2@M2@D2_@N2\r\n"_s;
    QTest::newRow("settings that select every file, name a viewer and collect no lines")
        << u"Z1\r\nVviewer @F\r\nH2\r\nT2\r\nS3\r\nF@Y2@M2@D2_@N2\r\n"_s;
}

// A run that no window comes before (the command line's) starts from the state the window holds
// after its start, for the same settings, in an empty folder where no preview changes it.
void tst_StartWindow::runWithoutTheWindowStartsFromTheWindowsState()
{
    QFETCH(QString, settings);
    UiFixture f;
    QTemporaryDir photos;
    f.writeSettings(u"D%1\r\n"_s.arg(photos.path()) + settings);
    StartWindow &w = f.start();

    // Reads the same file that the window was started with, so a difference in the states can only
    // come from how the items are turned into a state.
    const auto items = SettingsFile::readMainItems(f.files, f.path(u"Pilo.v1d"_s));
    // The items are taken out of the result below, which is allowed only when the reading
    // succeeded.
    QVERIFY(items);
    QCOMPARE(fieldsOf(Startup::activatedState(*items)), fieldsOf(w.state()));
}

void tst_StartWindow::firstStartInAFolderWithALineBreak()
{
    UiFixture f;
    QTemporaryDir parent;
    // Written as it is, this name would break the D line in two, and the second half, Fevil, would
    // be read as a file-name format called evil.
    const QString folder = parent.filePath(u"a\nFevil"_s);
    QVERIFY(QDir().mkdir(folder));
    f.system.current = folder;
    StartWindow &w = f.start();

    const QByteArray bytes = readBytes(f.path(u"Pilo.v1d"_s));
    // The program folder stands in for the folder that cannot be written, and the next line begins
    // with F, the first default format.
    QVERIFY2(bytes.startsWith("D" + f.dir.path().toUtf8() + "\r\nF"), bytes.constData());
    // The settings window's close box hands over to the main window, which reads the file.
    QVERIFY(f.ftou()->close());
    QVERIFY(!entries(find<QComboBox>(w, "list1")).contains(u"evil"_s));
    QCOMPARE(find<FolderList>(w, "Dir1")->path(), f.dir.path());
}

void tst_StartWindow::activationResetsOptionsButKeepsUserFields()
{
    UiFixture f;
    f.writeSettings(u"F@N2\r\nMa\r\n"_s);
    StartWindow &w = f.start();
    // The three radio buttons are set to something other than what an activation gives, so that a
    // reset can be seen. The check box and the number are the user's and have to stay.
    find<QRadioButton>(&w, "Op2")->setChecked(true);
    find<QRadioButton>(&w, "Ops1")->setChecked(true);
    find<QRadioButton>(&w, "OpM3")->setChecked(true);
    find<QCheckBox>(&w, "ChTime")->setChecked(true);
    find<QLineEdit>(&w, "Tno")->setText(u"0100"_s);
    find<QComboBox>(&w, "Combocf")->addItem(u"quick"_s);
    w.state().viewer = u"other"_s;
    w.state().dtyear = u"2020"_s;

    w.activate();
    QVERIFY(find<QRadioButton>(&w, "Op1")->isChecked());
    // The settings file has no C or S line, so Op1 and Ops3 are the choices that the reset itself
    // makes.
    QVERIFY(find<QRadioButton>(&w, "Ops3")->isChecked());
    QVERIFY(find<QRadioButton>(&w, "OpM1")->isChecked());
    QVERIFY(find<QCheckBox>(&w, "ChTime")->isChecked());
    QCOMPARE(find<QLineEdit>(&w, "Tno")->text(), u"0100"_s);
    QCOMPARE(entries(find<QComboBox>(&w, "Combocf")), QStringList({u"このフォルダ"_s, u"a"_s}));
    // Without a V line the viewer goes back to TEST, and the date parts go back to their first
    // values too, so nothing of an earlier file or run is carried over.
    QCOMPARE(w.state().viewer, u"TEST"_s);
    QCOMPARE(w.state().dtyear, u"1999"_s);
    QCOMPARE(w.state().dtsec, u"01"_s);
    QCOMPARE(int(w.state().runphase), 1);
}

void tst_StartWindow::removedSettingsFileKeepsResetValues()
{
    UiFixture f;
    f.writeSettings(u"J*.gif\r\nF@N2\r\n"_s);
    StartWindow &w = f.start();
    // Removed after the start has read it, so that the next activation finds no file where there
    // was one before.
    QVERIFY(f.disk.removeFile(f.path(u"Pilo.v1d"_s)));
    w.activate();
    QCOMPARE(f.dialogs.shown.size(), 1);
    QVERIFY(f.dialogs.shown.first().text.contains(f.path(u"Pilo.v1d"_s)));
    // The lists are emptied before the file is read, so a failed reading leaves them without the
    // earlier format, and only the fixed folder entry remains.
    QCOMPARE(find<QComboBox>(&w, "list1")->count(), 0);
    QCOMPARE(entries(find<QComboBox>(&w, "Combocf")), QStringList({u"このフォルダ"_s}));
    QCOMPARE(find<FolderList>(&w, "Dir1")->path(), f.dir.path());
}

void tst_StartWindow::controlsCarryLayoutTexts()
{
    UiFixture f;
    StartWindow &w = f.start();
    QCOMPARE(w.findChild<QPushButton *>(u"Chan"_s)->text(), u"反\u3000転"_s);
    QCOMPARE(w.findChild<QPushButton *>(u"Command3"_s)->text(), u"設\u3000定"_s);
    QCOMPARE(w.findChild<QPushButton *>(u"Command1"_s)->text(), u"終 了"_s);
    QCOMPARE(w.findChild<QLabel *>(u"Label5"_s)->text(), u"通しＮｏ\u3000\u3000開始値"_s);
    // The limits are counted in characters and bind what the user can type into the two number
    // boxes.
    QCOMPARE(find<QLineEdit>(&w, "Tno")->maxLength(), 4);
    QCOMPARE(find<QLineEdit>(&w, "Tnoz")->maxLength(), 3);
    QCOMPARE(find<QListWidget>(&w, "Lfile")->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Every caption fits the place the window gives it.
    for (QLabel *label : w.findChildren<QLabel *>()) {
        // Asks whether the label would show if the window did. The main window is still hidden on
        // this first start, so isVisible() would be false for each label and the loop would check
        // nothing.
        if (label->isVisibleTo(&w))
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
    }
}

QTEST_MAIN(tst_StartWindow)
#include "tst_startwindow.moc"
