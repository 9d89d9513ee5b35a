/*
 * Drives the start window through clicks, typed keys and index changes, and checks the file list,
 * the preview texts, the quick-add panel and the viewer start against files written for the case.
 * Each test makes its own StartFixture, writes files and settings, and then calls f.start(), which
 * hands back the window with its list already built. Files and settings therefore have to be in
 * place first, unless a test needs a file the list does not know. Results are read from the
 * widgets by object name, from the window's own state and file list, and from the fixture's
 * records of dialogs, file access and started programs.
 */
#include "uifixture.h"

#include "readerfixtures.h"

#include "folderlist.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The date is written as Exif has it, "1999:12:25 14:05:09", with colons in the day too; the
// preview shows this same text back.
QByteArray exifJpeg(const QByteArray &date)
{
    return jpegFile({exifSegment(cameraTiff(Order::Intel, date))});
}

// How often the log holds `operation` on `path`.
int calls(const FaultyFileSystem &fs, const QString &operation, const QString &path)
{
    // The path must be spelled in full as the window passes it, so callers build it with
    // f.photo(). The cast is there because QCOMPARE wants both sides of one type, and the expected
    // counts are plain int.
    return int(fs.log.count(operation + u' ' + path));
}

} // namespace

// The class has no fields, so nothing is carried from one slot to the next and they can run alone
// or in any order.
class tst_StartWindowList : public QObject
{
    Q_OBJECT

private slots:
    void activationBuildsTheListThroughTheHandlers();
    void aSecondActivationPreviewsThroughTheFormatBox();
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once for every
    // row; renaming one of them without the other breaks the pair.
    void eachOrderOverAMixedFolder_data();
    void eachOrderOverAMixedFolder();
    void aPatternThatCannotBeTakenLeavesTheList();
    void readingDatesShowsABusyCursor();
    void aLongRebuildRepaintsUnderTheBusyCursor();
    void selectsAllClearsAndInverts();
    void theUsersSelectionReachesTheList();
    void previewsTheClickedEntry();
    void previewsTheErrorsOfAnEntry_data();
    void previewsTheErrorsOfAnEntry();
    void theStartValueRefreshesThePreviewAndTheStepDoesNot();
    void anEmptyListPreviewsNothing();
    void theViewerWithoutRegistrationTellsTheUser();
    void theViewerGetsThePathAsOneArgument();
    void aViewerThatCannotStartIsReported();
    void typingOpensTheQuickAddPanel_data();
    void typingOpensTheQuickAddPanel();
    void cancelGoesBackToTheEntryChosenLast();
    void addAppendsTheEditedFormatAndPreviewsIt();
    void programChangesDoNotOpenThePanel();
};

// Follows one window from its first listing through a change of order, of pattern and of folder.
// The steps build on each other: the pattern typed in the middle is still in force when the folder
// changes.
void tst_StartWindowList::activationBuildsTheListThroughTheHandlers()
{
    StartFixture f;
    writeBytes(f.photo(u"b.JPG"_s), jpegFile({jfifSegment()}));
    writeBytes(f.photo(u"a.JPG"_s), exifJpeg("2001:02:03 04:05:06"));
    writeBytes(f.photo(u"c.pmp"_s), pmpFile({99, 12, 31, 23, 59, 58}));
    writeBytes(f.photo(u"notes.txt"_s), "text");
    // S3 turns on the order by image date, which gives 1999 for c.pmp, then 2001 for a.JPG, with
    // the undated b.JPG last. The text file fits neither half of the pattern.
    f.settings({u"J*.JPG;*.pmp"_s, u"S3"_s, u"F@Y2@M2@D2_@N2"_s});
    StartWindow &w = f.start();

    QListWidget *lfile = find<QListWidget>(w, "Lfile");
    QCOMPARE(entries(lfile), QStringList({u"c.pmp"_s, u"a.JPG"_s, u"b.JPG"_s}));
    QCOMPARE(selection(lfile), QList<bool>(3, false));
    QCOMPARE(w.fileList().file1().folder(), f.pictures.path());
    QCOMPARE(w.fileList().file1().pattern(), u"*.JPG;*.pmp"_s);
    QCOMPARE(w.state().curdir, f.pictures.path());
    // The pattern came before the folder and the order was on already: the folder's handler
    // built the list once, reading each date once. No entry is current, so nothing is previewed.
    QCOMPARE(calls(f.files, u"openRead"_s, f.photo(u"a.JPG"_s)), 1);
    QCOMPARE(find<QLineEdit>(w, "Text1")->text(), u"filename"_s);

    // Another order rebuilds the list from the hidden list without reading the folder again.
    const int listings = calls(f.files, u"listFolder"_s, f.pictures.path());
    find<QRadioButton>(w, "Ops1")->click();
    // The log count was taken just before the click, so the check holds however often the start
    // itself listed the folder.
    QCOMPARE(entries(lfile), QStringList({u"a.JPG"_s, u"b.JPG"_s, u"c.pmp"_s}));
    QCOMPARE(calls(f.files, u"listFolder"_s, f.pictures.path()), listings);
    QCOMPARE(calls(f.files, u"openRead"_s, f.photo(u"a.JPG"_s)), 1);
    find<QRadioButton>(w, "Ops3")->click();
    // The dates are not kept between rebuilds: coming back to this order opens a.JPG again, and
    // its count goes from 1 to 2.
    QCOMPARE(calls(f.files, u"openRead"_s, f.photo(u"a.JPG"_s)), 2);

    // Typing the pattern rebuilds the list for every change of the text.
    QLineEdit *filepa = find<QLineEdit>(w, "Filepa");
    // With the old text selected the first key replaces it. The box then goes through "*", "*.",
    // "*.p" and "*.pm" before the full pattern, and only the last list is checked.
    filepa->selectAll();
    QTest::keyClicks(filepa, u"*.pmp"_s);
    QCOMPARE(entries(lfile), QStringList({u"c.pmp"_s}));
    QCOMPARE(w.fileList().file1().pattern(), u"*.pmp"_s);

    // A new folder of the folder list rebuilds the list from it.
    QVERIFY(QDir(f.pictures.path()).mkdir(u"sub"_s));
    writeBytes(f.photo(u"sub/x.pmp"_s), pmpFile({99, 1, 1, 0, 0, 0}));
    QVERIFY(find<FolderList>(w, "Dir1")->setPath(f.photo(u"sub"_s)));
    // Only "*.pmp" is in force by now, and the folder's single file fits it.
    QCOMPARE(entries(lfile), QStringList({u"x.pmp"_s}));
    QCOMPARE(w.state().curdir, f.photo(u"sub"_s));
}

// Uses two formats that give different names for the same file, so that Text3 tells which of them
// made the last preview.
void tst_StartWindowList::aSecondActivationPreviewsThroughTheFormatBox()
{
    StartFixture f;
    writeBytes(f.photo(u"DSC00123.JPG"_s), exifJpeg("1999:12:25 14:05:09"));
    f.settings({u"S3"_s, u"F@Y2@M2@D2_@N2"_s, u"FDSC@N3"_s});
    StartWindow &w = f.start();
    QListWidget *lfile = find<QListWidget>(w, "Lfile");
    QComboBox *list1 = find<QComboBox>(w, "list1");
    // The box has to leave its first entry here. Otherwise the return to index 0 on the second
    // activation would be no change, and the preview could not show that it took place.
    list1->setCurrentIndex(1);
    clickEntry(lfile, 0);
    // @N3 writes the number with three digits, so the first free one is 001.
    QCOMPARE(find<QLineEdit>(w, "Text3")->text(), f.photo(u"DSC001.JPG"_s));

    // Folder, pattern and order stay as they were: the list keeps its current entry, and
    // selecting the first format runs the box's click handler, which previews it.
    w.activate();
    QCOMPARE(list1->currentIndex(), 0);
    QCOMPARE(int(w.state().lastfmtidx), 0);
    QCOMPARE(find<QLineEdit>(w, "Text3")->text(), f.photo(u"991225_01.JPG"_s));
}

// Each row names the radio button to click and the order expected of the same six files. A file
// added to the mixed folder has to be put into all three lists.
void tst_StartWindowList::eachOrderOverAMixedFolder_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("by file name upper-case letters come before lower-case ones")
        << u"Ops1"_s
        << QStringList{u"B.JPG"_s, u"a.JPG"_s, u"c.pmp"_s, u"d.jpg"_s, u"e.JPG"_s, u"f.JPG"_s};
    QTest::newRow("by time stamp equal times keep the name order")
        << u"Ops2"_s
        << QStringList{u"d.jpg"_s, u"B.JPG"_s, u"f.JPG"_s, u"a.JPG"_s, u"c.pmp"_s, u"e.JPG"_s};
    QTest::newRow("by image date every source interleaves and undated files come last")
        << u"Ops3"_s
        << QStringList{u"c.pmp"_s, u"B.JPG"_s, u"e.JPG"_s, u"d.jpg"_s, u"a.JPG"_s, u"f.JPG"_s};
}

void tst_StartWindowList::eachOrderOverAMixedFolder()
{
    QFETCH(QString, option);
    QFETCH(QStringList, listed);
    StartFixture f;
    writeMixedFolder(f.pictures.path());
    f.settings({u"J*.JPG;*.pmp"_s, u"S2"_s});
    StartWindow &w = f.start();
    // Ops2 is on from the settings; turning it on again is no click.
    find<QRadioButton>(w, "Ops1")->click();
    // In the Ops1 row this button is on already, and the order checked is the one the click before
    // it set.
    find<QRadioButton>(w, qPrintable(option))->click();
    QCOMPARE(entries(find<QListWidget>(w, "Lfile")), listed);
}

// A refused pattern leaves three things alone: the entries, the pattern the file list works with,
// and the user, who gets no dialog. Only the text box keeps what was typed.
void tst_StartWindowList::aPatternThatCannotBeTakenLeavesTheList()
{
    StartFixture f;
    writeBytes(f.photo(u"a.JPG"_s), {});
    f.settings({u"J*.JPG"_s, u"S1"_s});
    StartWindow &w = f.start();
    QLineEdit *filepa = find<QLineEdit>(w, "Filepa");
    // Without selectAll() the keys join the pattern in the box. Both texts on the way contain the
    // slash, so neither may reach the file list.
    QTest::keyClicks(filepa, u"/x"_s);
    QCOMPARE(entries(find<QListWidget>(w, "Lfile")), QStringList{u"a.JPG"_s});
    QCOMPARE(w.fileList().file1().pattern(), u"*.JPG"_s);
    QVERIFY(f.dialogs.shown.isEmpty());
}

// The cursor is sampled from inside the file access, since it is back to normal by the time
// click() returns.
void tst_StartWindowList::readingDatesShowsABusyCursor()
{
    StartFixture f;
    writeBytes(f.photo(u"a.JPG"_s), exifJpeg("2001:02:03 04:05:06"));
    f.settings({u"S1"_s});
    StartWindow &w = f.start();
    QList<int> shapes;
    // Set after the start, so that only reads caused by the clicks below are recorded. A read
    // without an override cursor would be recorded as -1.
    f.files.before(FaultyFileSystem::Op::OpenRead, 0, [&shapes] {
        const QCursor *cursor = QApplication::overrideCursor();
        shapes << (cursor ? int(cursor->shape()) : -1);
    });
    find<QRadioButton>(w, "Ops3")->click();
    // One file means one read, so the list must hold exactly one shape.
    QCOMPARE(shapes, QList<int>{int(Qt::WaitCursor)});
    // Override cursors are stacked for the whole application; one that was not taken off would
    // stay on every window.
    QVERIFY(!QApplication::overrideCursor());
    // The other orders read no date and change no cursor.
    find<QRadioButton>(w, "Ops2")->click();
    QCOMPARE(shapes.size(), 1);
}

void tst_StartWindowList::aLongRebuildRepaintsUnderTheBusyCursor()
{
    StartFixture f;
    // The number is padded to three digits, P000.JPG to P099.JPG, so no two names are equal and
    // their name order is the order of the numbers.
    for (int i = 0; i < 100; ++i)
        writeBytes(f.photo(u"P%1.JPG"_s.arg(i, 3, 10, QChar(u'0'))),
                   exifJpeg("2001:02:03 04:05:06"));
    f.settings({u"S1"_s});
    StartWindow &w = f.start();
    QList<int> shapes;
    // As with the read hook, this is set after the start so that repaints of the first listing are
    // not counted.
    f.system.onRepaint = [&shapes] {
        const QCursor *cursor = QApplication::overrideCursor();
        shapes << (cursor ? int(cursor->shape()) : -1);
    };
    find<QRadioButton>(w, "Ops3")->click();
    // The count is exact: a fourth repaint fails as much as a missing one, and a repaint without
    // the wait cursor shows as -1. The expected three belongs to the hundred files written above.
    QCOMPARE(shapes, QList<int>(3, int(Qt::WaitCursor)));
    QCOMPARE(entries(find<QListWidget>(w, "Lfile")).size(), 100);
}

// The selection exists twice, in the widget and in the window's file list. Each button has to
// change both, so both are compared after every press.
void tst_StartWindowList::selectsAllClearsAndInverts()
{
    StartFixture f;
    for (const QString &name : {u"a.JPG"_s, u"b.JPG"_s, u"c.JPG"_s, u"d.JPG"_s})
        writeBytes(f.photo(name), {});
    // Empty files are enough here, because the order by name opens none of them for a date.
    f.settings({u"J*.JPG"_s, u"S1"_s});
    StartWindow &w = f.start();
    QListWidget *lfile = find<QListWidget>(w, "Lfile");
    const auto press = [&w](const char *button) {
        QTest::mouseClick(find<QPushButton>(w, button), Qt::LeftButton);
    };

    press("Czen");
    QCOMPARE(selection(lfile), QList<bool>(4, true));
    QCOMPARE(w.fileList().lfile().selected, QList<bool>(4, true));
    press("Ckai");
    QCOMPARE(selection(lfile), QList<bool>(4, false));
    QCOMPARE(w.fileList().lfile().selected, QList<bool>(4, false));

    clickEntry(lfile, 0);
    // With Control the click adds to the selection; a plain click would drop entry 0 and leave
    // only entry 2.
    clickEntry(lfile, 2, Qt::ControlModifier);
    QCOMPARE(w.fileList().lfile().selected, QList<bool>({true, false, true, false}));
    press("Chan");
    // Inverting turns entries 0 and 2 off and 1 and 3 on, so a button that merely selected or
    // cleared all would fail.
    QCOMPARE(selection(lfile), QList<bool>({false, true, false, true}));
    QCOMPARE(w.fileList().lfile().selected, QList<bool>({false, true, false, true}));
    QVERIFY(f.dialogs.shown.isEmpty());
}

// Follows the selection in the other direction, from clicks on the widget to the window's file
// list.
void tst_StartWindowList::theUsersSelectionReachesTheList()
{
    StartFixture f;
    for (const QString &name : {u"a.JPG"_s, u"b.JPG"_s, u"c.JPG"_s})
        writeBytes(f.photo(name), {});
    f.settings({u"J*.JPG"_s, u"S1"_s, u"Z1"_s});
    StartWindow &w = f.start();
    QListWidget *lfile = find<QListWidget>(w, "Lfile");
    // Z1 selects every entry after each listing.
    QCOMPARE(selection(lfile), QList<bool>(3, true));
    // A plain click replaces the selection, so the three entries chosen by Z1 shrink to the middle
    // one.
    clickEntry(lfile, 1);
    QCOMPARE(w.fileList().lfile().selected, QList<bool>({false, true, false}));
    // Shift extends from the entry clicked last, which takes in entries 1 and 2.
    clickEntry(lfile, 2, Qt::ShiftModifier);
    QCOMPARE(w.fileList().lfile().selected, QList<bool>({false, true, true}));
    find<QRadioButton>(w, "Ops2")->click();
    // The new order is a new listing, so Z1 applies again and the user's own selection is lost.
    QCOMPARE(selection(lfile), QList<bool>(3, true));
}

// Goes through both kinds of picture, then through a folder format, with one file placed so that
// it takes a number in the current folder only.
void tst_StartWindowList::previewsTheClickedEntry()
{
    StartFixture f;
    writeBytes(f.photo(u"DSC00123.JPG"_s), exifJpeg("1999:12:25 14:05:09"));
    writeBytes(f.photo(u"P1.pmp"_s), pmpFile({99, 12, 31, 23, 59, 58}));
    writeBytes(f.photo(u"991225_01.JPG"_s), {});
    f.settings({u"J*.JPG;*.pmp"_s, u"S1"_s, u"F@Y2@M2@D2_@N2"_s, u"M@y4@m2"_s});
    StartWindow &w = f.start();
    QListWidget *lfile = find<QListWidget>(w, "Lfile");
    // Digits sort before letters, which puts the file holding the number at index 0 and the two
    // clicked entries at 1 and 2.
    QCOMPARE(entries(lfile), QStringList({u"991225_01.JPG"_s, u"DSC00123.JPG"_s, u"P1.pmp"_s}));

    // The first number is taken in the current folder.
    clickEntry(lfile, 1);
    QCOMPARE(find<QLineEdit>(w, "Text1")->text(), u"DSC00123.JPG"_s);
    QCOMPARE(find<QLineEdit>(w, "Text2")->text(), u"Exif情報 = 1999:12:25 14:05:09 "_s);
    QCOMPARE(find<QLineEdit>(w, "Text3")->text(), f.photo(u"991225_02.JPG"_s));

    clickEntry(lfile, 2);
    QCOMPARE(find<QLineEdit>(w, "Text1")->text(), u"P1.pmp"_s);
    QCOMPARE(find<QLineEdit>(w, "Text2")->text(), u"pmp 情報 = 1999:12:31 23:59:58 "_s);
    // Numbers are looked for under the whole name: nothing is called 991231_01.pmp, so this day
    // starts at 01, and the file keeps its own extension.
    QCOMPARE(find<QLineEdit>(w, "Text3")->text(), f.photo(u"991231_01.pmp"_s));

    // A folder format: the entry is named in the folder it goes to.
    find<QComboBox>(w, "Combocf")->setCurrentIndex(1);
    // Choosing the format is enough to preview the current entry again, without a click. The
    // format is entry 1 because the box starts with an entry for the folder itself.
    QCOMPARE(find<QLineEdit>(w, "Text3")->text(), f.photo(u"199912/991231_01.pmp"_s));
    clickEntry(lfile, 1);
    // The same picture that got 02 above gets 01 here, because the taken name is in the current
    // folder and not in 199912.
    QCOMPARE(find<QLineEdit>(w, "Text3")->text(), f.photo(u"199912/991225_01.JPG"_s));
}

// Each row gives the bytes of a.JPG and the three texts expected after a click on it. Text3 is
// "Error" in all rows, so the first two texts have to tell the cases apart.
void tst_StartWindowList::previewsTheErrorsOfAnEntry_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QString>("text3");
    QTest::newRow("no Exif information and no date text")
        << jpegFile({jfifSegment()}) << u"a.JPG"_s << u"Exif情報が見つかりません"_s << u"Error"_s;
    QTest::newRow("an Exif block without a date tag")
        << jpegFile({exifSegment(tiffBlock(Order::Intel, {0x010F, 0x8769}, {}))}) << u"a.JPG"_s
        << u"日付情報が見つかりません"_s << u"Error"_s;
    // The date itself is read without trouble and shown; the clash appears as the two asterisks
    // before the name and in Text3.
    QTest::newRow("a name that is taken exactly")
        << exifJpeg("1999:12:25 14:05:09") << u"**a.JPG"_s << u"Exif情報 = 1999:12:25 14:05:09 "_s
        << u"Error"_s;
}

void tst_StartWindowList::previewsTheErrorsOfAnEntry()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text1);
    QFETCH(QString, text2);
    QFETCH(QString, text3);
    StartFixture f;
    writeBytes(f.photo(u"a.JPG"_s), bytes);
    // T2 leaves a file without a date unnamed, where T1 would fall back to its time stamp and the
    // first two rows would get a name. The format has no number, so a taken name cannot be passed
    // over for the next free one.
    f.settings({u"J*.JPG"_s, u"S1"_s, u"T2"_s, u"Ftaken"_s});
    StartWindow &w = f.start();
    // The format names the file "taken.JPG", which is there once the list is made.
    writeBytes(f.photo(u"taken.JPG"_s), {});
    // The file list was made before taken.JPG existed, so entry 0 is still a.JPG.
    clickEntry(find<QListWidget>(w, "Lfile"), 0);
    QCOMPARE(find<QLineEdit>(w, "Text1")->text(), text1);
    QCOMPARE(find<QLineEdit>(w, "Text2")->text(), text2);
    QCOMPARE(find<QLineEdit>(w, "Text3")->text(), text3);
}

void tst_StartWindowList::theStartValueRefreshesThePreviewAndTheStepDoesNot()
{
    StartFixture f;
    writeBytes(f.photo(u"DSC00123.JPG"_s), exifJpeg("1999:12:25 14:05:09"));
    f.settings({u"J*.JPG"_s, u"S1"_s, u"F@Y2@M2@D2_@N2"_s});
    StartWindow &w = f.start();
    clickEntry(find<QListWidget>(w, "Lfile"), 0);
    QLineEdit *tno = find<QLineEdit>(w, "Tno");
    // Selecting first makes the key replace the start value instead of adding a digit to it.
    tno->selectAll();
    QTest::keyClicks(tno, u"7"_s);
    // No click follows the typing: the handler of the box names the current entry again, with 7
    // written as 07 by @N2.
    QCOMPARE(find<QLineEdit>(w, "Text3")->text(), f.photo(u"991225_07.JPG"_s));
    QLineEdit *tnoz = find<QLineEdit>(w, "Tnoz");
    tnoz->selectAll();
    QTest::keyClicks(tnoz, u"5"_s);
    // A new step leaves the name of the current entry as it was, at the start value 7.
    QCOMPARE(find<QLineEdit>(w, "Text3")->text(), f.photo(u"991225_07.JPG"_s));
}

// Runs the handlers of the start value and the folder box with no entry to work on. The preview
// texts must stay as they are before any click.
void tst_StartWindowList::anEmptyListPreviewsNothing()
{
    StartFixture f;
    f.settings({u"J*.JPG"_s, u"S1"_s, u"F@Y2@M2@D2_@N2"_s, u"M@y4"_s});
    StartWindow &w = f.start();
    QTest::keyClicks(find<QLineEdit>(w, "Tno"), u"2"_s);
    find<QComboBox>(w, "Combocf")->setCurrentIndex(1);
    QCOMPARE(find<QLineEdit>(w, "Text1")->text(), u"filename"_s);
    QCOMPARE(find<QLineEdit>(w, "Text2")->text(), u"  "_s);
    QCOMPARE(find<QLineEdit>(w, "Text3")->text(), QString());
    // The choice is remembered even though there was nothing to preview.
    QCOMPARE(int(w.state().lastdiridx), 1);
}

// The settings have no V line, so the double click must end in exactly one message and no attempt
// to start a program.
void tst_StartWindowList::theViewerWithoutRegistrationTellsTheUser()
{
    StartFixture f;
    writeBytes(f.photo(u"a.JPG"_s), {});
    f.settings({u"J*.JPG"_s, u"S1"_s});
    StartWindow &w = f.start();
    QListWidget *lfile = find<QListWidget>(w, "Lfile");
    doubleClickEntry(lfile, 0);
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown[0].text, u"初期設定ができてません"_s);
    QCOMPARE(f.dialogs.shown[0].title, u"Pilo"_s);
    QVERIFY(f.system.started.isEmpty());
}

void tst_StartWindowList::theViewerGetsThePathAsOneArgument()
{
    StartFixture f;
    // The blanks in the folder and file names are the point: a command line split at blanks would
    // break the path into several arguments.
    const QString folder = f.photo(u"夏の 写真"_s);
    QVERIFY(QDir().mkdir(folder));
    writeBytes(folder + u"/DSC 0001.JPG"_s, exifJpeg("1999:12:25 14:05:09"));
    // The quotes keep a program path with a blank in one piece. The path of the picture is not in
    // the template; it is added as the last argument.
    f.settings({u"J*.JPG"_s, u"S1"_s, u"V'/opt/my viewer/view' --title @Y4"_s}, folder);
    StartWindow &w = f.start();
    QListWidget *lfile = find<QListWidget>(w, "Lfile");
    doubleClickEntry(lfile, 0);
    QVERIFY(f.dialogs.shown.isEmpty());
    QCOMPARE(f.system.started.size(), 1);
    QCOMPARE(f.system.started[0].first, u"/opt/my viewer/view"_s);
    // The click before the double click previewed the entry: the template has its date.
    QCOMPARE(f.system.started[0].second,
             QStringList({u"--title"_s, u"1999"_s, folder + u"/DSC 0001.JPG"_s}));
}

void tst_StartWindowList::aViewerThatCannotStartIsReported()
{
    StartFixture f;
    writeBytes(f.photo(u"a.JPG"_s), {});
    f.settings({u"J*.JPG"_s, u"S1"_s, u"Vmissing-viewer"_s});
    // The fixture's system reports a failed start, so the outcome does not depend on the programs
    // installed on the machine.
    f.system.startSucceeds = false;
    StartWindow &w = f.start();
    QListWidget *lfile = find<QListWidget>(w, "Lfile");
    doubleClickEntry(lfile, 0);
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown[0].title, u"Pilo"_s);
    QVERIFY(f.dialogs.shown[0].text.contains(u"missing-viewer"_s));
    // The message needs both the program's name and the reason, and the window must survive the
    // failure.
    QVERIFY(f.dialogs.shown[0].text.contains(u"No such file"_s));
    QVERIFY(w.isVisible());
}

// The format column is what entry 1 of each box holds. In the file-name box that is the second F
// line, in the folder box the first M line, since entry 0 there comes from the program.
void tst_StartWindowList::typingOpensTheQuickAddPanel_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("format");
    QTest::newRow("the file-name format box")
        << u"list1"_s << u"ファイル名フォーマット追加"_s << u"DSC@N2"_s;
    QTest::newRow("the folder-format box")
        << u"Combocf"_s << u"フォルダ名フォーマット追加"_s << u"@y4"_s;
}

// Both boxes are put on entry 1, so the row decides only which of them gets the key.
void tst_StartWindowList::typingOpensTheQuickAddPanel()
{
    QFETCH(QString, box);
    QFETCH(QString, caption);
    QFETCH(QString, format);
    StartFixture f;
    f.settings({u"S1"_s, u"F@Y2@M2@D2_@N2"_s, u"FDSC@N2"_s, u"M@y4"_s, u"M@y4@m2"_s});
    StartWindow &w = f.start();
    find<QComboBox>(w, "list1")->setCurrentIndex(1);
    find<QComboBox>(w, "Combocf")->setCurrentIndex(1);
    QWidget *pftu = find<QWidget>(w, "Pftu");
    QVERIFY(!pftu->isVisible());

    // The key goes to the line edit inside the box, because only an edit by the user opens the
    // panel.
    QTest::keyClicks(find<QComboBox>(w, qPrintable(box))->lineEdit(), u"x"_s);
    QVERIFY(pftu->isVisible());
    // 105 twips from the top left corner, at the window's scale.
    const int inset = qRound(7.0 * w.width() / 624);
    // The inset grows with the window: 7 at a width of 624, 14 at 1248.
    QCOMPARE(pftu->pos(), QPoint(inset, inset));
    QCOMPARE(find<QLabel>(w, "Label10")->text(), caption);
    // The panel starts from the format chosen last; the typed character does not reach it.
    QCOMPARE(find<QLineEdit>(w, "Ttf")->text(), format);
    // These widgets are hidden while the panel is open, and the cancel button has to bring them
    // back.
    QVERIFY(!find<QWidget>(w, "P2")->isVisible());
    QVERIFY(!find<QCheckBox>(w, "ChTime")->isVisible());
    QVERIFY(!find<QCheckBox>(w, "Cpmp")->isVisible());
    QCOMPARE(find<QPushButton>(w, "Ctft1")->text(), u"追\u3000加"_s);
    QCOMPARE(find<QPushButton>(w, "Ctft2")->text(), u"中\u3000止"_s);
}

// Prepares traces of the earlier state, a second entry, a checked box and an emptied preview, and
// checks each after the cancel.
void tst_StartWindowList::cancelGoesBackToTheEntryChosenLast()
{
    StartFixture f;
    writeBytes(f.photo(u"DSC00123.JPG"_s), exifJpeg("1999:12:25 14:05:09"));
    f.settings({u"J*.JPG"_s, u"S1"_s, u"F@Y2@M2@D2_@N2"_s, u"FDSC@N2"_s});
    StartWindow &w = f.start();
    QComboBox *list1 = find<QComboBox>(w, "list1");
    list1->setCurrentIndex(1);
    clickEntry(find<QListWidget>(w, "Lfile"), 0);
    find<QCheckBox>(w, "ChTime")->setChecked(true);
    // Emptied so that a name found here later can only come from a new preview; the one from the
    // click above would otherwise still be there.
    find<QLineEdit>(w, "Text3")->clear();

    QTest::keyClicks(list1->lineEdit(), u"zz"_s);
    QTest::mouseClick(find<QPushButton>(w, "Ctft2"), Qt::LeftButton);
    QVERIFY(!find<QWidget>(w, "Pftu")->isVisible());
    // Nothing was added, and the typed text gave way to the text of the entry chosen before.
    QCOMPARE(list1->count(), 2);
    QCOMPARE(list1->currentIndex(), 1);
    QCOMPARE(list1->currentText(), u"DSC@N2"_s);
    // The box's click handler ran: the entry is previewed again.
    QCOMPARE(find<QLineEdit>(w, "Text3")->text(), f.photo(u"DSC01.JPG"_s));
    QVERIFY(find<QWidget>(w, "P2")->isVisible());
    QVERIFY(find<QCheckBox>(w, "ChTime")->isVisible());
    QVERIFY(find<QCheckBox>(w, "ChTime")->isChecked());
    QVERIFY(find<QCheckBox>(w, "Cpmp")->isVisible());
}

// Adds twice to the folder box, which starts with a single entry as the settings have no M line.
void tst_StartWindowList::addAppendsTheEditedFormatAndPreviewsIt()
{
    StartFixture f;
    writeBytes(f.photo(u"DSC00123.JPG"_s), exifJpeg("1999:12:25 14:05:09"));
    f.settings({u"J*.JPG"_s, u"S1"_s, u"F@Y2@M2@D2_@N2"_s});
    StartWindow &w = f.start();
    clickEntry(find<QListWidget>(w, "Lfile"), 0);

    QComboBox *combocf = find<QComboBox>(w, "Combocf");
    QTest::keyClicks(combocf->lineEdit(), u"q"_s);
    QLineEdit *ttf = find<QLineEdit>(w, "Ttf");
    QCOMPARE(ttf->text(), u"このフォルダ"_s);
    // The panel opens with the text of the current entry, which has to be selected for the keys to
    // replace it.
    ttf->selectAll();
    QTest::keyClicks(ttf, u"@y4"_s);
    QTest::mouseClick(find<QPushButton>(w, "Ctft1"), Qt::LeftButton);

    QVERIFY(!find<QWidget>(w, "Pftu")->isVisible());
    QCOMPARE(combocf->count(), 2);
    QCOMPARE(combocf->currentIndex(), 1);
    QCOMPARE(combocf->currentText(), u"@y4"_s);
    QCOMPARE(int(w.state().lastdiridx), 1);
    // The added format is chosen at once and used for the current entry, whose number starts at 01
    // in the folder 1999.
    QCOMPARE(find<QLineEdit>(w, "Text3")->text(), f.photo(u"1999/991225_01.JPG"_s));

    // An unchanged text is added as a second, equal entry.
    QTest::keyClicks(combocf->lineEdit(), u"q"_s);
    QTest::mouseClick(find<QPushButton>(w, "Ctft1"), Qt::LeftButton);
    QCOMPARE(combocf->count(), 3);
    QCOMPARE(combocf->itemText(2), u"@y4"_s);
    QCOMPARE(int(w.state().lastdiridx), 2);

    // The next activation rebuilds the boxes from the settings file.
    w.activate();
    // Added formats live in the box only. With no M line in the settings, both go and the first
    // entry remains.
    QCOMPARE(combocf->count(), 1);
}

// Changes both boxes in each way the program does, by index, text, new entry and activation, and
// checks the panel once after all of them.
void tst_StartWindowList::programChangesDoNotOpenThePanel()
{
    StartFixture f;
    f.settings({u"S1"_s, u"F@Y2@M2@D2_@N2"_s, u"FDSC@N2"_s, u"M@y4"_s});
    StartWindow &w = f.start();
    QComboBox *list1 = find<QComboBox>(w, "list1");
    QComboBox *combocf = find<QComboBox>(w, "Combocf");
    list1->setCurrentIndex(1);
    combocf->setCurrentIndex(1);
    // Setting the text from code changes it without the textEdited signal that QLineEdit sends for
    // typed keys.
    list1->setEditText(u"other"_s);
    combocf->setEditText(u"other"_s);
    list1->addItem(u"more"_s);
    w.activate();
    QVERIFY(!find<QWidget>(w, "Pftu")->isVisible());
    QVERIFY(find<QWidget>(w, "P2")->isVisible());
    // Choosing an entry from the list is no edit of the text either.
    QTest::keyClick(combocf, Qt::Key_Down);
    // The only M line is the entry after the first, so the key ends at index 1.
    QCOMPARE(combocf->currentIndex(), 1);
    QVERIFY(!find<QWidget>(w, "Pftu")->isVisible());
}

// The macro makes the application object that widgets need and runs the slots. The moc file is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_StartWindowList)
#include "tst_startwindowlist.moc"
