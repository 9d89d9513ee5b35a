/*
 * Drives the settings window through its controls and compares the lists, the boxes, the bytes of
 * the settings file, the message boxes and the set of shown windows. Many tests write a settings
 * file, open the window with the main window's Command3 and press its buttons; the others meet it
 * on a first start, where it comes up by itself. Command1 registers, Command2 cancels and the
 * close box unloads the window. The tests follow these ways back to the main window, which reads
 * the file again when it takes over.
 */
#include "uifixture.h"

#include "drivelist.h"
#include "folderlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The file-name formats that the default settings file gives, in list order. The third is written
// with full-width signs, so an equal list also shows that these survive being written to the file
// and read back.
const QStringList defaultFormats = {u"@年2@月2@日2_@時2@分@秒"_s, u"@Y2@M2@D2_@N2"_s,
                                    u"＠T＠年２＠月２＠日２_＠通２"_s, u"DSC@M2@D2_@N2"_s};

QListWidget *list(const QWidget *w, const char *name)
{
    return find<QListWidget>(w, name);
}

QLineEdit *box(const QWidget *w, const char *name)
{
    return find<QLineEdit>(w, name);
}

// Gives the row of the first selected entry, or -1 when none is selected. It asks the selection
// and not currentRow(), because a list can have a current row that is not selected.
int selectedRow(const QListWidget *l)
{
    const auto items = l->selectedItems();
    return items.isEmpty() ? -1 : l->row(items.first());
}

// Starts with a settings file and opens the settings window with "設　定".
SettingsWindow *openWith(UiFixture &f, const QString &settings)
{
    // The file has to be there before the start: without it the settings window would come up by
    // itself, as on a first start, and not through the button.
    f.writeSettings(settings);
    f.start();
    click(f.window.get(), "Command3");
    return f.ftou();
}

// Three formats for each list, F lines for file names and M lines for folders, so that row 1 has a
// neighbour on both sides. The E line equals none of the M lines, so the window opens with no row
// of List2 selected.
const QString someSettings = u"[Pilo Ver.1 Data]\r\nJ*.jpg\r\nC1\r\nS1\r\nZ2\r\nH1\r\nT1\r\n"
                             "Fa\r\nFb\r\nFc\r\nMx\r\nMy\r\nMz\r\nEこのフォルダ\r\n"_s;

} // namespace

// A slot ending in _data fills the table for the test of the same name, which Qt Test then runs
// once for each row. QFETCH finds a column by its name and type, so both must agree with the
// addColumn call.
class tst_SettingsWindow : public QObject
{
    Q_OBJECT

private slots:
    void firstStartShowsOnlyTheSettingsWindow();
    void firstStartWithLegacyDataImportsIt();
    void missingFolderShowsProgramFolder_data();
    void missingFolderShowsProgramFolder();
    void readsTheSettingsFile();
    void sampleDateFromTheClock();
    void testDisplayUsesTheSampleDate();
    void moveAtTheEndsChangesNothing_data();
    void moveAtTheEndsChangesNothing();
    void moveExchangesWithTheNeighbour_data();
    void moveExchangesWithTheNeighbour();
    void changeMovesTheEntryToTheEnd();
    void changeButtonWaitsForASelection();
    void deleteKeepsTheLastEntry();
    void addTakesAnyText();
    void defaultFolderFormatButtons();
    void registerWritesWhatTheWindowShows();
    void registerAnsweredNoWritesNothing();
    void registerRefusesALineBreak();
    void registerFailingKeepsTheWindow();
    void cancelAsksFirst();
    void cancelThenReopenShowsTheCancelledEdits();
    void closeBoxThenReopenReadsTheFileAgain();
    void firstStartCloseBoxKeepsTheDefaultFile();
    void cancelStaysDisabledAfterAFirstStart();
    void viewerBoxDoubleClickOpensTheViewerWindow();
};

void tst_SettingsWindow::firstStartShowsOnlyTheSettingsWindow()
{
    UiFixture f;
    StartWindow &w = f.start();
    // The value tells the kinds of start apart: 99 with neither a settings file nor a legacy file,
    // 1 when legacy data was imported, and 0 when a settings file was there.
    QCOMPARE(int(w.program().firstrun), 99);
    QCOMPARE(shownWindows(), QStringList{u"FTOU"_s});
    const SettingsWindow *s = f.ftou();
    QCOMPARE(s->windowTitle(), u"初期登録"_s);
    // Cancel is disabled on a first start, while a window opened over an existing settings file
    // has it enabled. The two change buttons are off because nothing is selected yet.
    QVERIFY(!find<QPushButton>(s, "Command2")->isEnabled());
    QVERIFY(!find<QPushButton>(s, "Command3")->isEnabled());
    QVERIFY(!find<QPushButton>(s, "Command12")->isEnabled());

    // The load wrote the default file and shows it, with its default folder format.
    QVERIFY(f.settingsBytes().startsWith("D" + QDir::currentPath().toUtf8() + "\r\n"));
    QCOMPARE(entries(list(s, "List1")), defaultFormats);
    QCOMPARE(entries(list(s, "List2")),
             QStringList{SettingsFile::defaultFolderFormat(f.system.home)});
    QCOMPARE(box(s, "Textcd")->text(), u"このフォルダ"_s);
    QCOMPARE(box(s, "Filepa")->text(), u"*.JPG;*.pmp"_s);
    QCOMPARE(box(s, "Tviewexe")->text(), QString());
    QVERIFY(!find<QCheckBox>(s, "Chzen")->isChecked());
    QVERIFY(find<QCheckBox>(s, "Chshyj")->isChecked());
    QVERIFY(find<QCheckBox>(s, "Chtime")->isChecked());
    QVERIFY(find<QRadioButton>(s, "Ops1")->isChecked());
    QVERIFY(find<QRadioButton>(s, "Op1")->isChecked());
    QCOMPARE(find<FolderList>(s, "Dir1")->path(), QDir::currentPath());
    QCOMPARE(box(s, "Text1")->text(), QDir::currentPath());
}

void tst_SettingsWindow::firstStartWithLegacyDataImportsIt()
{
    UiFixture f;
    QTemporaryDir photos;
    // The first line of the legacy file is the bare folder. Lines that begin with @ and an option
    // letter set options, so @C2 checks Op2, @S2 checks Ops2 and @Z1 checks Chzen. The plain line
    // is a file-name format, and the @X line must leave no trace in List1.
    writeBytes(f.path(u"wsq4.ddd"_s), photos.path().toUtf8()
                                          + "\r\n@J*.jpg\r\n@V/opt/view\r\n@C2\r\n@S2\r\n@Z1\r\n"
                                            "IMG@N3\r\n@Xignored\r\n");
    StartWindow &w = f.start();
    QCOMPARE(int(w.program().firstrun), 1);
    const SettingsWindow *s = f.ftou();
    QVERIFY(s->isVisible());
    QVERIFY(!w.isVisible());
    QVERIFY(!find<QPushButton>(s, "Command2")->isEnabled());
    QCOMPARE(find<FolderList>(s, "Dir1")->path(), photos.path());
    QCOMPARE(box(s, "Filepa")->text(), u"*.jpg"_s);
    QCOMPARE(box(s, "Tviewexe")->text(), u"/opt/view"_s);
    QVERIFY(find<QRadioButton>(s, "Op2")->isChecked());
    QVERIFY(find<QRadioButton>(s, "Ops2")->isChecked());
    QVERIFY(find<QCheckBox>(s, "Chzen")->isChecked());
    // The legacy data has no line for this option and it ends up unchecked, although a first start
    // without legacy data checks it.
    QVERIFY(!find<QCheckBox>(s, "Chshyj")->isChecked());
    QCOMPARE(entries(list(s, "List1")), QStringList{u"IMG@N3"_s});
    QCOMPARE(entries(list(s, "List2")),
             QStringList{SettingsFile::defaultFolderFormat(f.system.home)});
    // The default file is written all the same; the legacy file is left as it was.
    QVERIFY(f.settingsBytes().contains("J*.JPG;*.pmp"));
    QVERIFY(readBytes(f.path(u"wsq4.ddd"_s)).contains("IMG@N3"));
}

void tst_SettingsWindow::missingFolderShowsProgramFolder_data()
{
    QTest::addColumn<bool>("legacy");
    QTest::newRow("a D line naming a deleted folder") << false;
    QTest::newRow("a legacy folder of another system") << true;
}

void tst_SettingsWindow::missingFolderShowsProgramFolder()
{
    QFETCH(bool, legacy);
    UiFixture f;
    if (legacy) {
        // The literal gives c:\photo, which names no folder on this system, so the window has to
        // fall back just as it does for a deleted folder.
        writeBytes(f.path(u"wsq4.ddd"_s), "c:\\photo\r\nA@N2\r\n");
        f.start();
    } else {
        // The folder is named but never made, which looks to the window like one deleted since the
        // last registration.
        openWith(f, u"D%1\r\nFa\r\n"_s.arg(f.path(u"deleted"_s)));
    }
    const SettingsWindow *s = f.ftou();
    QCOMPARE(find<FolderList>(s, "Dir1")->path(), f.dir.path());
    QCOMPARE(box(s, "Text1")->text(), f.dir.path());
    // The fallback is silent: no message box tells of the missing folder.
    QVERIFY(f.dialogs.shown.isEmpty());
}

void tst_SettingsWindow::readsTheSettingsFile()
{
    UiFixture f;
    QTemporaryDir photos;
    // Each item differs from what a first start shows, so a control that was not filled from the
    // file would give itself away. The E line equals the second M line, which selects row 1 of
    // List2.
    const SettingsWindow *s = openWith(
        f, u"[Pilo Ver.1 Data]\r\nD%1\r\nJ*.gif\r\nC2\r\nS2\r\nV/usr/bin/eog\r\nZ1\r\nH2\r\nT2\r\n"
           "F@Y4\r\nMa\r\nMb\r\nEb\r\n"_s.arg(photos.path()));
    QCOMPARE(shownWindows(), QStringList{u"FTOU"_s});
    QVERIFY(find<QPushButton>(s, "Command2")->isEnabled());
    QCOMPARE(find<FolderList>(s, "Dir1")->path(), photos.path());
    QCOMPARE(box(s, "Filepa")->text(), u"*.gif"_s);
    QCOMPARE(box(s, "Tviewexe")->text(), u"/usr/bin/eog"_s);
    QVERIFY(find<QRadioButton>(s, "Op2")->isChecked());
    QVERIFY(find<QRadioButton>(s, "Ops2")->isChecked());
    QVERIFY(find<QCheckBox>(s, "Chzen")->isChecked());
    QVERIFY(!find<QCheckBox>(s, "Chshyj")->isChecked());
    QVERIFY(!find<QCheckBox>(s, "Chtime")->isChecked());
    QCOMPARE(entries(list(s, "List1")), QStringList{u"@Y4"_s});
    QCOMPARE(entries(list(s, "List2")), QStringList({u"a"_s, u"b"_s}));
    // Selecting the default folder format ran the list's click handler.
    QCOMPARE(selectedRow(list(s, "List2")), 1);
    QCOMPARE(box(s, "Text11")->text(), u"b"_s);
    // Only the folder side has a selection after the load, so its change button is enabled and the
    // one for file names is not.
    QVERIFY(find<QPushButton>(s, "Command12")->isEnabled());
    QVERIFY(!find<QPushButton>(s, "Command3")->isEnabled());
    QCOMPARE(box(s, "Textcd")->text(), u"b"_s);
}

void tst_SettingsWindow::sampleDateFromTheClock()
{
    UiFixture f;
    // Month, day, hour, minute and second are single digits here, so a missing leading zero would
    // show in the expected two-digit texts.
    f.system.clock = QDateTime(QDate(2007, 3, 4), QTime(5, 6, 7));
    f.start();
    const SettingsWindow *s = f.ftou();
    QStringList shown;
    for (const char *name : {"Text3", "Text4", "Text5", "Text6", "Text7", "Text8"})
        shown.append(box(s, name)->text());
    QCOMPARE(shown, QStringList({u"2007"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s, u"07"_s}));
    // The window also hands the sample date to other code, and there the six parts must be the
    // same texts as in the boxes, zeros included.
    const SampleDate &sample = s->sample();
    QCOMPARE(QStringList({sample.smpyear, sample.smpmonth, sample.smpday, sample.smphour,
                          sample.smpmin, sample.smpsec}),
             shown);
}

void tst_SettingsWindow::testDisplayUsesTheSampleDate()
{
    UiFixture f;
    f.system.clock = QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0));
    f.start();
    SettingsWindow *s = f.ftou();
    box(s, "Text2")->setText(u"@Y2@M2@D2_@N2"_s);
    click(s, "Command6");
    // The clock's 2026-12-20 gives 26, 12 and 20 for @Y2, @M2 and @D2. The number @N2 has no value
    // here and shows as two asterisks, one for each digit.
    QCOMPARE(box(s, "Text9")->text(), u"261220_**"_s);

    // The user types another year: the next test of either format uses it.
    QLineEdit *year = box(s, "Text3");
    // Selecting everything first makes the typed digits replace the old year. Key clicks raise
    // textEdited as a user's typing does, which setText would not.
    year->selectAll();
    QTest::keyClicks(year, u"1996"_s);
    QCOMPARE(s->sample().smpyear, u"1996"_s);
    click(s, "Command6");
    QCOMPARE(box(s, "Text9")->text(), u"961220_**"_s);
    // The folder format uses small letters: with the typed year 1996 and the clock's month, @y2
    // gives 96 and @m2 gives 12. The full-width ＠T adds nothing to the text shown.
    box(s, "Text11")->setText(u"/data/@y2@m2＠T"_s);
    click(s, "Command10");
    QCOMPARE(box(s, "Text12")->text(), u"/data/9612"_s);
    QCOMPARE(s->testresult(), u"/data/9612"_s);
}

void tst_SettingsWindow::moveAtTheEndsChangesNothing_data()
{
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("button");
    // Rows 0 and 2 are the two ends of the three-entry lists in someSettings; -1 leaves the list
    // as the window opened it, with nothing selected.
    QTest::addColumn<int>("row");
    QTest::newRow("the first file-name format up") << u"List1"_s << u"Clup"_s << 0;
    QTest::newRow("the last file-name format down") << u"List1"_s << u"Cldn"_s << 2;
    QTest::newRow("the first folder format up") << u"List2"_s << u"Command7"_s << 0;
    QTest::newRow("the last folder format down") << u"List2"_s << u"Command8"_s << 2;
    QTest::newRow("no file-name format selected") << u"List1"_s << u"Cldn"_s << -1;
    QTest::newRow("no folder format selected") << u"List2"_s << u"Command7"_s << -1;
}

void tst_SettingsWindow::moveAtTheEndsChangesNothing()
{
    QFETCH(QString, listName);
    QFETCH(QString, button);
    QFETCH(int, row);
    UiFixture f;
    const SettingsWindow *s = openWith(f, someSettings);
    // Looked up directly because the names come out of the table as QString, while the helpers
    // take a C string. The result is used without a check, so a name in the table has to match a
    // control.
    QListWidget *l = s->findChild<QListWidget *>(listName);
    const QStringList before = entries(l);
    if (row >= 0)
        l->setCurrentRow(row);
    s->findChild<QPushButton *>(button)->click();
    QCOMPARE(entries(l), before);
    // A move that cannot be done must not drop the selection either.
    QCOMPARE(selectedRow(l), row);
}

void tst_SettingsWindow::moveExchangesWithTheNeighbour_data()
{
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("change");
    // The step is the change of row that the button makes: -1 for up, 1 for down.
    QTest::addColumn<int>("step");
    QTest::newRow("a file-name format up")
        << u"List1"_s << u"Clup"_s << u"Text2"_s << u"Command3"_s << -1;
    QTest::newRow("a file-name format down")
        << u"List1"_s << u"Cldn"_s << u"Text2"_s << u"Command3"_s << 1;
    QTest::newRow("a folder format up")
        << u"List2"_s << u"Command7"_s << u"Text11"_s << u"Command12"_s << -1;
    QTest::newRow("a folder format down")
        << u"List2"_s << u"Command8"_s << u"Text11"_s << u"Command12"_s << 1;
}

void tst_SettingsWindow::moveExchangesWithTheNeighbour()
{
    QFETCH(QString, listName);
    QFETCH(QString, button);
    QFETCH(QString, input);
    QFETCH(QString, change);
    QFETCH(int, step);
    UiFixture f;
    // The replacement works on a copy, since the constant is shared with the other tests. Emptying
    // the E line opens the window without a remembered folder format.
    const SettingsWindow *s
        = openWith(f, QString(someSettings).replace(u"Eこのフォルダ"_s, u"E"_s));
    QListWidget *l = s->findChild<QListWidget *>(listName);
    const QStringList before = entries(l);
    QLineEdit *inputBox = s->findChild<QLineEdit *>(input);
    QPushButton *changeButton = s->findChild<QPushButton *>(change);
    l->setCurrentRow(1);
    // The box and the change button are put into a state that the move must undo: selecting the
    // entry at its new row writes its text back into the box and enables the button again. Without
    // these two lines the values left by setCurrentRow would pass the checks.
    inputBox->setText(u"typed"_s);
    changeButton->setEnabled(false);

    s->findChild<QPushButton *>(button)->click();
    QStringList expected = before;
    // With a, b, c and row 1 selected, a step of -1 gives b, a, c and leaves b selected at row 0.
    expected.swapItemsAt(1, 1 + step);
    QCOMPARE(entries(l), expected);
    QCOMPARE(selectedRow(l), 1 + step);
    QCOMPARE(inputBox->text(), before.at(1));
    QVERIFY(changeButton->isEnabled());
}

void tst_SettingsWindow::changeMovesTheEntryToTheEnd()
{
    UiFixture f;
    const SettingsWindow *s = openWith(f, someSettings);
    QListWidget *l = list(s, "List1");
    l->setCurrentRow(0);
    // The row was selected by code and not by a click, so the box has to follow the selection
    // itself.
    QCOMPARE(box(s, "Text2")->text(), u"a"_s);
    box(s, "Text2")->setText(u"new@N2"_s);
    click(s, "Command3");
    // The changed entry does not keep its place: a leaves row 0 and the new text is added behind
    // c, with nothing selected afterwards.
    QCOMPARE(entries(l), QStringList({u"b"_s, u"c"_s, u"new@N2"_s}));
    QCOMPARE(selectedRow(l), -1);
    // With nothing selected a second press changes nothing.
    box(s, "Text2")->setText(u"again"_s);
    click(s, "Command3");
    QCOMPARE(entries(l), QStringList({u"b"_s, u"c"_s, u"new@N2"_s}));

    QListWidget *folders = list(s, "List2");
    folders->setCurrentRow(1);
    box(s, "Text11")->setText(u"/photos/@y4"_s);
    click(s, "Command12");
    // Row 1 held y, so x and z keep their order in front of the new text.
    QCOMPARE(entries(folders), QStringList({u"x"_s, u"z"_s, u"/photos/@y4"_s}));
    QCOMPARE(selectedRow(folders), -1);
}

void tst_SettingsWindow::changeButtonWaitsForASelection()
{
    UiFixture f;
    const SettingsWindow *s = openWith(f, someSettings);
    QPushButton *change = find<QPushButton>(s, "Command3");
    QVERIFY(!change->isEnabled());
    // The click goes to the viewport, the child widget that shows the entries and receives the
    // mouse, at the centre of row 2.
    QTest::mouseClick(list(s, "List1")->viewport(), Qt::LeftButton, {},
                      list(s, "List1")->visualItemRect(list(s, "List1")->item(2)).center());
    QVERIFY(change->isEnabled());
    QCOMPARE(box(s, "Text2")->text(), u"c"_s);
    // It stays enabled once the selection is gone.
    click(s, "Command3");
    QVERIFY(change->isEnabled());
    QVERIFY(find<QPushButton>(s, "Command5")->isEnabled());
}

void tst_SettingsWindow::deleteKeepsTheLastEntry()
{
    UiFixture f;
    // One file-name format and two folder formats, to press the delete buttons on a list with a
    // single entry and on one with more.
    const SettingsWindow *s = openWith(f, u"Fonly\r\nMa\r\nMb\r\n"_s);
    QListWidget *formats = list(s, "List1");
    formats->setCurrentRow(0);
    click(s, "Command4");
    QCOMPARE(entries(formats), QStringList{u"only"_s});

    QListWidget *folders = list(s, "List2");
    // No folder format is selected at this point, so the press must delete nothing although there
    // are two entries.
    click(s, "Command9");
    QCOMPARE(entries(folders), QStringList({u"a"_s, u"b"_s}));
    folders->setCurrentRow(0);
    click(s, "Command9");
    QCOMPARE(entries(folders), QStringList{u"b"_s});
    // The entry left over stays even when it is selected, so the delete buttons cannot empty a
    // list.
    folders->setCurrentRow(0);
    click(s, "Command9");
    QCOMPARE(entries(folders), QStringList{u"b"_s});
}

void tst_SettingsWindow::addTakesAnyText()
{
    UiFixture f;
    const SettingsWindow *s = openWith(f, u"Fa\r\nMm\r\n"_s);
    // The add button checks nothing: a text already in the list becomes a second entry, and the
    // cleared box adds an empty one.
    box(s, "Text2")->setText(u"a"_s);
    click(s, "Command5");
    box(s, "Text2")->clear();
    click(s, "Command5");
    QCOMPARE(entries(list(s, "List1")), QStringList({u"a"_s, u"a"_s, QString()}));
    box(s, "Text11")->setText(u"m"_s);
    click(s, "Command11");
    QCOMPARE(entries(list(s, "List2")), QStringList({u"m"_s, u"m"_s}));
}

void tst_SettingsWindow::defaultFolderFormatButtons()
{
    UiFixture f;
    const SettingsWindow *s = openWith(f, u"Ma\r\nMb\r\nE\r\n"_s);
    QLineEdit *textcd = box(s, "Textcd");
    QCOMPARE(textcd->text(), u"このフォルダ"_s);
    textcd->setText(u"typed"_s);
    // Nothing is selected in List2, as the E line is empty, so the button has no entry to copy and
    // must leave the typed text alone.
    click(s, "Command13");
    QCOMPARE(textcd->text(), u"typed"_s);
    list(s, "List2")->setCurrentRow(1);
    click(s, "Command13");
    QCOMPARE(textcd->text(), u"b"_s);
    // Row 1 is still selected, yet this button puts back the text for the current folder and
    // ignores the selection.
    click(s, "Command14");
    QCOMPARE(textcd->text(), u"このフォルダ"_s);
}

void tst_SettingsWindow::registerWritesWhatTheWindowShows()
{
    UiFixture f;
    QTemporaryDir photos;
    SettingsWindow *s = openWith(f, u"D%1\r\nFa\r\nMm\r\n"_s.arg(photos.path()));
    // The literal gives x\y@N2. The settings file takes the backslash as @, so the line becomes
    // Fx@y@N2 and the main window shows x@y@N2 after reading it back.
    box(s, "Text2")->setText(u"x\\y@N2"_s);
    click(s, "Command5");
    box(s, "Text11")->setText(u"/dest/@y4"_s);
    click(s, "Command11");
    // Row 1 is the format just added. Command13 makes it the default folder format, which becomes
    // the E line of the file.
    list(s, "List2")->setCurrentRow(1);
    click(s, "Command13");
    box(s, "Filepa")->setText(u"*.png"_s);
    box(s, "Tviewexe")->setText(u"/usr/bin/eog"_s);
    find<QRadioButton>(s, "Op2")->setChecked(true);
    find<QRadioButton>(s, "Ops2")->setChecked(true);
    find<QCheckBox>(s, "Chzen")->setChecked(true);
    find<QCheckBox>(s, "Chtime")->setChecked(true);

    click(s, "Command1");
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown.first().text, u"記録しますか？"_s);
    QCOMPARE(f.dialogs.shown.first().title, u"確認"_s);
    QCOMPARE(f.dialogs.shown.first().buttons, MessageButtons::YesNo);
    // The items come in the fixed order of the file, whatever order the controls were changed in.
    // The opened file had no H line and the test leaves Chshyj alone, so H2 also shows that an
    // unchecked box is written out and not left away.
    const QString expected
        = u"[Pilo Ver.1 Data]\r\nD%1\r\nJ*.png\r\nC2\r\nS2\r\nV/usr/bin/eog\r\n"
          "Z1\r\nH2\r\nT1\r\nFa\r\nFx@y@N2\r\nMm\r\nM/dest/@y4\r\nE/dest/@y4\r\n"_s.arg(
              photos.path());
    QCOMPARE(f.settingsBytes(), TextCodec::encodeFile(expected).value());

    // The window is hidden, still loaded; the main window's activation applied the file.
    QCOMPARE(shownWindows(), QStringList{u"start"_s});
    QCOMPARE(f.ftou(), s);
    StartWindow &w = *f.window;
    QCOMPARE(find<QLineEdit>(&w, "Filepa")->text(), u"*.png"_s);
    QVERIFY(find<QRadioButton>(&w, "Op2")->isChecked());
    QVERIFY(find<QRadioButton>(&w, "Ops2")->isChecked());
    QCOMPARE(w.state().viewer, u"/usr/bin/eog"_s);
    // The state holds numbers for the option items: Z1 becomes 1, H2 becomes 0 where H1 would give
    // -1, and T1 becomes 1 where T2 would give 5.
    QCOMPARE(int(w.state().selectall), 1);
    QCOMPARE(int(w.state().showdetail), 0);
    QCOMPARE(int(w.state().exiffallback), 1);
    QComboBox *formats = find<QComboBox>(&w, "list1");
    QCOMPARE(formats->count(), 2);
    QCOMPARE(formats->itemText(1), u"x@y@N2"_s);
    QComboBox *folders = find<QComboBox>(&w, "Combocf");
    // Entry 0 of this box is the fixed one for the current folder. The two M lines follow as 1 and
    // 2, so the E line's /dest/@y4 is entry 2.
    QCOMPARE(folders->count(), 3);
    QCOMPARE(folders->currentIndex(), 2);
    QCOMPARE(find<FolderList>(&w, "Dir1")->path(), photos.path());
}

void tst_SettingsWindow::registerAnsweredNoWritesNothing()
{
    UiFixture f;
    SettingsWindow *s = openWith(f, u"Fa\r\n"_s);
    box(s, "Text2")->setText(u"b"_s);
    click(s, "Command5");
    // A queued answer goes to the next question. Where a test queues none, the question is taken
    // as agreed to and the action goes on.
    f.dialogs.answers.enqueue(MessageAnswer::No);
    click(s, "Command1");
    // The bytes are still those the test wrote, without the heading line that a registration puts
    // at the top.
    QCOMPARE(f.settingsBytes(), QByteArray("Fa\r\n"));
    QCOMPARE(shownWindows(), QStringList{u"FTOU"_s});
}

void tst_SettingsWindow::registerRefusesALineBreak()
{
    UiFixture f;
    SettingsWindow *s = openWith(f, u"Fa\r\n"_s);
    // The file holds one item a line, so this entry would be read back as two formats, b and c.
    // The registration is refused to keep one entry from becoming several items.
    box(s, "Text2")->setText(u"b\nFc"_s);
    click(s, "Command5");
    click(s, "Command1");
    // The question comes first and then the refusal, which names the list and the line break so
    // that the user can find the entry.
    QCOMPARE(f.dialogs.shown.size(), 2);
    QVERIFY(f.dialogs.shown.last().text.contains(u"「ファイル名変換フォーマット」"_s));
    QVERIFY(f.dialogs.shown.last().text.contains(u"改行"_s));
    QCOMPARE(f.settingsBytes(), QByteArray("Fa\r\n"));
    QCOMPARE(shownWindows(), QStringList{u"FTOU"_s});
}

void tst_SettingsWindow::registerFailingKeepsTheWindow()
{
    UiFixture f;
    SettingsWindow *s = openWith(f, u"Fa\r\n"_s);
    // Added after the window has opened, so that the fault meets the registration and not the
    // start.
    f.files.add(FaultyFileSystem::Op::Write).reason = u"テスト用の失敗"_s;
    click(s, "Command1");
    QCOMPARE(f.dialogs.shown.size(), 2);
    QVERIFY(f.dialogs.shown.last().text.contains(f.path(u"Pilo.v1d"_s)));
    QVERIFY(f.dialogs.shown.last().text.contains(u"テスト用の失敗"_s));
    // A failed write leaves the old settings in place, and the window stays open with the user's
    // edits so that registering can be tried again.
    QCOMPARE(f.settingsBytes(), QByteArray("Fa\r\n"));
    QCOMPARE(shownWindows(), QStringList{u"FTOU"_s});
}

void tst_SettingsWindow::cancelAsksFirst()
{
    UiFixture f;
    SettingsWindow *s = openWith(f, u"Fa\r\n"_s);
    // Only one No is queued: the first press leaves the window open, and the second, with the
    // queue empty, closes it without writing.
    f.dialogs.answers.enqueue(MessageAnswer::No);
    click(s, "Command2");
    QCOMPARE(f.dialogs.shown.first().text, u"記録しないで終了しますか？"_s);
    QCOMPARE(f.dialogs.shown.first().title, u"確認"_s);
    QCOMPARE(shownWindows(), QStringList{u"FTOU"_s});
    click(s, "Command2");
    QCOMPARE(shownWindows(), QStringList{u"start"_s});
    QCOMPARE(f.settingsBytes(), QByteArray("Fa\r\n"));
}

void tst_SettingsWindow::cancelThenReopenShowsTheCancelledEdits()
{
    UiFixture f;
    SettingsWindow *s = openWith(f, u"Fa\r\n"_s);
    box(s, "Text2")->setText(u"kept"_s);
    click(s, "Command5");
    box(s, "Text3")->setText(u"1980"_s);
    // Cancelling hides the window but keeps it loaded, so its boxes and lists hold the edits that
    // were not written.
    click(s, "Command2");
    // The main window has read the file again, and the file knows nothing of the added format.
    QCOMPARE(find<QComboBox>(f.window.get(), "list1")->count(), 1);

    click(f.window.get(), "Command3");
    QCOMPARE(f.ftou(), s);
    QCOMPARE(shownWindows(), QStringList{u"FTOU"_s});
    QCOMPARE(entries(list(s, "List1")), QStringList({u"a"_s, u"kept"_s}));
    QCOMPARE(box(s, "Text3")->text(), u"1980"_s);
    // Registering writes whatever the window holds, so an edit cancelled earlier reaches the file
    // now and the main window's list grows from one entry to two.
    click(s, "Command1");
    QVERIFY(f.settingsBytes().contains("Fa\r\nFkept\r\n"));
    QCOMPARE(find<QComboBox>(f.window.get(), "list1")->count(), 2);
}

void tst_SettingsWindow::closeBoxThenReopenReadsTheFileAgain()
{
    UiFixture f;
    f.start();
    SettingsWindow *first = f.ftou();
    box(first, "Text2")->setText(u"lost"_s);
    click(first, "Command5");
    // The close box unloads the window, where Command2 only hides it. The fixture then finds no
    // settings window, so the old pointer must not be used after this.
    QVERIFY(first->close());
    QCOMPARE(shownWindows(), QStringList{u"start"_s});
    QCOMPARE(f.ftou(), nullptr);

    click(f.window.get(), "Command3");
    const SettingsWindow *again = f.ftou();
    QVERIFY(again);
    QCOMPARE(shownWindows(), QStringList{u"FTOU"_s});
    // This is a new window, loaded while a settings file exists. Cancel is therefore enabled, and
    // the format added before the close is gone.
    QVERIFY(find<QPushButton>(again, "Command2")->isEnabled());
    QCOMPARE(entries(list(again, "List1")), defaultFormats);
}

void tst_SettingsWindow::firstStartCloseBoxKeepsTheDefaultFile()
{
    UiFixture f;
    writeBytes(f.path(u"wsq4.ddd"_s), "c:\\photo\r\nLEGACY@N2\r\n");
    f.start();
    QCOMPARE(entries(list(f.ftou(), "List1")), QStringList{u"LEGACY@N2"_s});
    // Taken before the close, to show that closing writes nothing. The file already holds the
    // defaults although the window shows the imported legacy format.
    const QByteArray defaults = f.settingsBytes();
    QVERIFY(f.ftou()->close());

    StartWindow &w = *f.window;
    QVERIFY(w.isVisible());
    QCOMPARE(int(w.program().firstrun), 0);
    QCOMPARE(f.settingsBytes(), defaults);
    QComboBox *formats = find<QComboBox>(&w, "list1");
    // The main window reads the file, so it gets the four default formats and not LEGACY@N2.
    // Imported data reaches the file only by registering.
    QCOMPARE(formats->count(), 4);
    QCOMPARE(formats->itemText(0), defaultFormats.first());
    QCOMPARE(find<QLineEdit>(&w, "Filepa")->text(), u"*.JPG;*.pmp"_s);
}

void tst_SettingsWindow::cancelStaysDisabledAfterAFirstStart()
{
    UiFixture f;
    f.start();
    SettingsWindow *s = f.ftou();
    click(s, "Command1");
    QCOMPARE(shownWindows(), QStringList{u"start"_s});
    click(f.window.get(), "Command3");
    // It is the window of the first start, only hidden in between. Cancel was disabled when it was
    // loaded, and opening it again does not load it anew, so the button stays as it was.
    QCOMPARE(f.ftou(), s);
    QVERIFY(!find<QPushButton>(s, "Command2")->isEnabled());
}

void tst_SettingsWindow::viewerBoxDoubleClickOpensTheViewerWindow()
{
    UiFixture f;
    SettingsWindow *s = openWith(f, u"Fa\r\n"_s);
    // The double click hides the settings window behind the viewer window but does not unload it,
    // so the pointer taken before must still be the current one.
    QTest::mouseDClick(box(s, "Tviewexe"), Qt::LeftButton);
    QCOMPARE(shownWindows(), QStringList{u"vetou"_s});
    QCOMPARE(f.vetou()->windowTitle(), u"画像表示プログラム登録"_s);
    QCOMPARE(f.ftou(), s);
}

// The class is declared with Q_OBJECT in a source file, so the moc output has to be included below
// it; without that include its signal and slot code would be missing at link time.
QTEST_MAIN(tst_SettingsWindow)
#include "tst_settingswindow.moc"
