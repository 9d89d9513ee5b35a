#include "uifixture.h"

#include "clirun.h"
#include "corpus.h"
#include "readerfixtures.h"
#include "runtexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray exifJpeg(const QByteArray &date)
{
    return jpegFile({exifSegment(cameraTiff(Order::Intel, date))});
}

void press(const QWidget &window, const char *button)
{
    QTest::mouseClick(find<QPushButton>(window, button), Qt::LeftButton);
}

// Replaces the text of a text box as the user types it, Japanese through the input method.
void typeInto(QLineEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(box, &typed);
}

// Every file under `folder`, as paths relative to it, in name order.
QStringList filesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    std::sort(found.begin(), found.end());
    return found;
}

QStringList boxTexts(const ScriptedDialogs &dialogs)
{
    QStringList texts;
    for (const ScriptedDialogs::Shown &shown : dialogs.shown)
        texts << shown.text;
    return texts;
}

} // namespace

class tst_StartWindowRun : public QObject
{
    Q_OBJECT

private slots:
    void theTracedExampleIntoAFolder();
    void theReportIsWrittenInTheSystemCodePage();
    void aReportThatCannotBeWrittenIsReported_data();
    void aReportThatCannotBeWrittenIsReported();
    void aReportNeverReplacesThePicturesOfTheRun_data();
    void aReportNeverReplacesThePicturesOfTheRun();
    void theProgressBarCountsTheFilesDone();
    void aCloseDuringARunStopsAfterTheCurrentFile();
    void anEndDuringARunStopsItThenEndsTheProgram_data();
    void anEndDuringARunStopsItThenEndsTheProgram();
    void aSecondRunIsRefusedWhileOneGoes();
    void thePreviewWaitsWhileARunGoes();
    void corpusFilesGetTheNamesOfTheCommandLine();
    void theClockShiftBoxShiftsThePreviewAndTheRun();
    void aClockShiftThatIsNoShiftStopsTheRun();
    void theBoxOfTheFoldersBelowTakesTheirFilesToo_data();
    void theBoxOfTheFoldersBelowTakesTheirFilesToo();
    void theSkipBoxLeavesPicturesThatAreThereAlready();
    void thePreviewOfAPairShowsTheNumberOfItsShot();

private:
    // The traced example's folder and window: DSC00123.JPG of 1999:12:25 14:05:09, the format
    // "@Y2@M2@D2_@N2", copy mode, the folder format "@y4@m2", result lines on.
    StartWindow &tracedExample(StartFixture &f);
};

// The preview of a JPEG beside its RAW shows the name the run gives the pair: the RAW's date, and
// the first number free for both files.
void tst_StartWindowRun::thePreviewOfAPairShowsTheNumberOfItsShot()
{
    StartFixture f;
    writeBytes(f.photo(u"IMG_0001.CR2"_s), cameraTiff(Order::Intel, "1999:12:25 10:00:00"));
    writeBytes(f.photo(u"IMG_0001.JPG"_s), jpegFile({jfifSegment()}));
    writeBytes(f.photo(u"IMG_0001.xmp"_s), "<x:xmpmeta/>");
    writeBytes(f.photo(u"991225_01.CR2"_s), "theirs");
    f.settings({u"JIMG*.CR2;IMG*.JPG"_s, u"C1"_s, u"S1"_s, u"H1"_s, u"T2"_s, u"F@Y2@M2@D2_@N2"_s});
    StartWindow &w = f.start();
    QListWidget *lfile = find<QListWidget>(w, "Lfile");
    QCOMPARE(entries(lfile), (QStringList{u"IMG_0001.CR2"_s, u"IMG_0001.JPG"_s}));
    find<QComboBox>(w, "Combocf")->setCurrentIndex(0);
    clickEntry(lfile, 1);
    QCOMPARE(find<QLineEdit>(w, "Text1")->text(), u"IMG_0001.JPG"_s);
    QCOMPARE(find<QLineEdit>(w, "Text2")->text(), u"Exif情報 = 1999:12:25 10:00:00 "_s);
    QCOMPARE(find<QLineEdit>(w, "Text3")->text(), f.photo(u"991225_02.JPG"_s));
    press(w, "Czen");
    press(w, "Command2");

    QCOMPARE(entries(find<QListWidget>(w, "pic2List1")),
             (QStringList{
                 copyLabel + f.photo(u"IMG_0001.CR2"_s) + arrow + u"991225_02.CR2(Exif)"_s,
                 copyLabel + f.photo(u"IMG_0001.JPG"_s) + arrow + u"991225_02.JPG(Exif)"_s,
                 copyLabel + f.photo(u"IMG_0001.xmp"_s) + arrow + u"991225_02.xmp(Exif)"_s,
             }));
}

StartWindow &tst_StartWindowRun::tracedExample(StartFixture &f)
{
    writeBytes(f.photo(u"DSC00123.JPG"_s), exifJpeg("1999:12:25 14:05:09"));
    f.settings({u"J*.JPG;*.pmp"_s, u"C1"_s, u"S1"_s, u"H1"_s, u"T2"_s, u"F@Y2@M2@D2_@N2"_s,
                u"M@y4@m2"_s, u"E@y4@m2"_s});
    return f.start();
}

void tst_StartWindowRun::theTracedExampleIntoAFolder()
{
    StartFixture f;
    StartWindow &w = tracedExample(f);
    QCOMPARE(find<QComboBox>(w, "Combocf")->currentIndex(), 1);
    press(w, "Czen");
    press(w, "Command2");

    const QString target = f.photo(u"199912/991225_01.JPG"_s);
    QCOMPARE(readBytes(target), exifJpeg("1999:12:25 14:05:09"));
    QCOMPARE(readBytes(f.photo(u"DSC00123.JPG"_s)), exifJpeg("1999:12:25 14:05:09"));
    QCOMPARE(boxTexts(f.dialogs), QStringList{u"変換終了しました"_s});
    QCOMPARE(f.dialogs.shown[0].title, u"確認"_s);

    QListWidget *lines = find<QListWidget>(w, "pic2List1");
    QCOMPARE(entries(lines),
             QStringList{copyLabel + f.photo(u"DSC00123.JPG"_s) + arrow + target + u"(Exif)"_s});
    QWidget *pic2 = find<QWidget>(w, "Pic2");
    QVERIFY(pic2->isVisible());
    QCOMPARE(pic2->pos(), QPoint(0, 0));
    QCOMPARE(find<QLineEdit>(w, "Text1")->text(), u"DSC00123.JPG"_s);
    QCOMPARE(find<QLineEdit>(w, "Text2")->text(), u"Exif情報 = 1999:12:25 14:05:09 "_s);
    // The list is built again and the selection is gone.
    QListWidget *lfile = find<QListWidget>(w, "Lfile");
    QCOMPARE(entries(lfile), QStringList{u"DSC00123.JPG"_s});
    QCOMPARE(selection(lfile), QList<bool>{false});

    // "閉じる" hides the panel; the lines stay until the next run.
    press(w, "pic2Command5");
    QVERIFY(!pic2->isVisible());
    QCOMPARE(lines->count(), 1);

    // Nothing selected: only the box, and the panel stays hidden.
    press(w, "Command2");
    QCOMPARE(f.dialogs.shown.last().text, u"ファイルが選択されていません"_s);
    QVERIFY(!pic2->isVisible());
    QCOMPARE(lines->count(), 1);
}

void tst_StartWindowRun::theReportIsWrittenInTheSystemCodePage()
{
    StartFixture f;
    StartWindow &w = tracedExample(f);
    press(w, "Czen");
    press(w, "Command2");

    QLineEdit *path = find<QLineEdit>(w, "pic2Text1");
    QCOMPARE(path->text(), f.path(u"kekka.txt"_s));
    const QString report = f.photo(u"結果.txt"_s);
    typeInto(path, report);
    press(w, "pic2Command4");
    press(w, "pic2Command4");
    QCOMPARE(f.dialogs.shown.last().text, u"出力しました"_s);
    QCOMPARE(f.dialogs.shown.last().title, u"Pilo"_s);
    // Written twice, the report holds the lines once: the ideographic spaces and the arrow take
    // two bytes each in Shift_JIS.
    const QByteArray source = f.photo(u"DSC00123.JPG"_s).toUtf8();
    const QByteArray expected = "Copy\x81\x40 \x81\x40\x81\x40\x81\x40" + source + " \x81\xA8 "
                                + f.photo(u"199912/"_s).toUtf8() + "991225_01.JPG(Exif)\r\n";
    QCOMPARE(readBytes(report), expected);
}

void tst_StartWindowRun::aReportThatCannotBeWrittenIsReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder that does not exist") << u"missing/kekka.txt"_s << false << QString();
    QTest::newRow("a full disk") << u"kekka.txt"_s << true << u"Injected failure"_s;
}

void tst_StartWindowRun::aReportThatCannotBeWrittenIsReported()
{
    QFETCH(QString, name);
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);
    StartFixture f;
    StartWindow &w = tracedExample(f);
    press(w, "Czen");
    press(w, "Command2");
    const QString report = f.photo(name);
    typeInto(find<QLineEdit>(w, "pic2Text1"), report);
    if (fullDisk)
        f.files.failWriteAfter(0, 10);
    press(w, "pic2Command4");

    const ScriptedDialogs::Shown &box = f.dialogs.shown.last();
    QCOMPARE(box.title, u"Pilo"_s);
    QVERIFY2(box.text.startsWith(report), qPrintable(box.text));
    QVERIFY(box.text != u"出力しました"_s);
    QVERIFY(box.text.contains(reason));
    QVERIFY(!QFile::exists(report));
    QCOMPARE(filesUnder(f.pictures.path()),
             QStringList({u"199912/991225_01.JPG"_s, u"DSC00123.JPG"_s}));
}

void tst_StartWindowRun::aReportNeverReplacesThePicturesOfTheRun_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("the run's new picture") << u"199912/991225_01.JPG"_s;
    QTest::newRow("the picture the run copied") << u"DSC00123.JPG"_s;
}

void tst_StartWindowRun::aReportNeverReplacesThePicturesOfTheRun()
{
    QFETCH(QString, name);
    StartFixture f;
    StartWindow &w = tracedExample(f);
    press(w, "Czen");
    press(w, "Command2");
    const QString report = f.photo(name);
    typeInto(find<QLineEdit>(w, "pic2Text1"), report);
    press(w, "pic2Command4");

    QCOMPARE(
        f.dialogs.shown.last().text,
        report
            + u"(ファイルに出力できませんでした: 変換で読み書きしたファイルなので、結果で上書きしません)"_s);
    QCOMPARE(readBytes(report), exifJpeg("1999:12:25 14:05:09"));
    QCOMPARE(filesUnder(f.pictures.path()),
             QStringList({u"199912/991225_01.JPG"_s, u"DSC00123.JPG"_s}));
}

void tst_StartWindowRun::theProgressBarCountsTheFilesDone()
{
    StartFixture f;
    for (const QString &name : {u"a.JPG"_s, u"b.JPG"_s, u"c.JPG"_s})
        writeBytes(f.photo(name), exifJpeg("1999:12:25 14:05:09"));
    f.settings({u"J*.JPG"_s, u"S1"_s, u"F@Y2@M2@D2_@N2"_s});
    StartWindow &w = f.start();
    QProgressBar *bar = find<QProgressBar>(w, "runProgress");
    QVERIFY(!bar->isVisible());

    // A thin bar along the bottom edge that covers no control of the layout.
    QCOMPARE(bar->geometry().bottom(), w.height() - 1);
    QCOMPARE(bar->width(), w.width());
    QVERIFY(bar->height() <= 6);
    for (QWidget *control : w.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control != bar && control->isVisible())
            QVERIFY2(!control->geometry().intersects(bar->geometry()),
                     qPrintable(control->objectName()));
    }

    QListWidget *lfile = find<QListWidget>(w, "Lfile");
    clickEntry(lfile, 0);
    clickEntry(lfile, 2, Qt::ControlModifier);
    QStringList seen;
    f.system.onYield = [&] {
        seen << u"%1 %2/%3"_s.arg(bar->isVisible()).arg(bar->value()).arg(bar->maximum());
    };
    press(w, "Command2");
    // Each file yields once before it is named and once after its transfer.
    QCOMPARE(seen, QStringList({u"1 0/2"_s, u"1 0/2"_s, u"1 1/2"_s, u"1 1/2"_s}));
    QVERIFY(!bar->isVisible());
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 2);
    QCOMPARE(bar->value(), 2);
}

void tst_StartWindowRun::aCloseDuringARunStopsAfterTheCurrentFile()
{
    StartFixture f;
    for (const QString &name : {u"a.JPG"_s, u"b.JPG"_s, u"c.JPG"_s})
        writeBytes(f.photo(name), exifJpeg("1999:12:25 14:05:09"));
    f.settings({u"J*.JPG"_s, u"S1"_s, u"F@Y2@M2@D2_@N2"_s});
    StartWindow &w = f.start();
    press(w, "Czen");
    f.system.onYield = [&] {
        f.system.onYield = nullptr;
        w.close();
        QVERIFY(w.isVisible());
    };
    press(w, "Command2");

    QCOMPARE(filesUnder(f.pictures.path()),
             QStringList({u"991225_01.JPG"_s, u"a.JPG"_s, u"b.JPG"_s, u"c.JPG"_s}));
    QCOMPARE(boxTexts(f.dialogs), QStringList{u"変換終了しました"_s});
    QVERIFY(!w.isVisible());
    QCOMPARE(int(w.state().runphase), 1);
}

void tst_StartWindowRun::anEndDuringARunStopsItThenEndsTheProgram_data()
{
    QTest::addColumn<bool>("button");
    QTest::newRow("終 了") << true;
    QTest::newRow("the close box") << false;
}

// The program's end asked for while a run yields waits for the file at work, lets the run end as
// every run ends, and then ends the program: no file is worked on behind hidden windows.
void tst_StartWindowRun::anEndDuringARunStopsItThenEndsTheProgram()
{
    QFETCH(bool, button);
    StartFixture f;
    for (const QString &name : {u"a.JPG"_s, u"b.JPG"_s, u"c.JPG"_s})
        writeBytes(f.photo(name), exifJpeg("1999:12:25 14:05:09"));
    f.settings({u"J*.JPG"_s, u"S1"_s, u"H1"_s, u"F@Y2@M2@D2_@N2"_s});
    StartWindow &w = f.start();
    press(w, "Czen");
    QStringList seenAfterTheEnd;
    bool ended = false;
    f.system.onYield = [&] {
        if (ended) {
            seenAfterTheEnd << find<QLineEdit>(w, "Text1")->text();
            return;
        }
        ended = true;
        if (button)
            press(w, "Command1");
        else
            w.close();
    };
    QTimer::singleShot(0, &w, [&] { press(w, "Command2"); });
    // Should the program not end, this ends the wait with a failure.
    QTimer stuck;
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stuck.start(30000);
    QCOMPARE(QCoreApplication::exec(), 0);

    // The first file was at work: it is done, with its line; the others are untouched.
    QCOMPARE(filesUnder(f.pictures.path()),
             QStringList({u"991225_01.JPG"_s, u"a.JPG"_s, u"b.JPG"_s, u"c.JPG"_s}));
    QCOMPARE(seenAfterTheEnd, QStringList{u"a.JPG"_s}); // the yield after its transfer
    QCOMPARE(entries(find<QListWidget>(w, "pic2List1")),
             QStringList{copyLabel + f.photo(u"a.JPG"_s) + arrow + u"991225_01.JPG(Exif)"_s});
    QCOMPARE(boxTexts(f.dialogs), QStringList{u"変換終了しました"_s});
    QCOMPARE(shownWindows(), QStringList());
    QCOMPARE(int(w.state().runphase), 1);
}

void tst_StartWindowRun::aSecondRunIsRefusedWhileOneGoes()
{
    StartFixture f;
    for (const QString &name : {u"a.JPG"_s, u"b.JPG"_s})
        writeBytes(f.photo(name), exifJpeg("1999:12:25 14:05:09"));
    f.settings({u"J*.JPG"_s, u"S1"_s, u"F@Y2@M2@D2_@N2"_s});
    StartWindow &w = f.start();
    press(w, "Czen");
    int presses = 0;
    f.system.onYield = [&] {
        if (presses++ < 2)
            press(w, "Command2");
    };
    press(w, "Command2");

    QCOMPARE(filesUnder(f.pictures.path()),
             QStringList({u"991225_01.JPG"_s, u"991225_02.JPG"_s, u"a.JPG"_s, u"b.JPG"_s}));
    QCOMPARE(boxTexts(f.dialogs), QStringList{u"変換終了しました"_s});
    QVERIFY(w.isVisible());
}

void tst_StartWindowRun::thePreviewWaitsWhileARunGoes()
{
    StartFixture f;
    writeBytes(f.photo(u"a.JPG"_s), exifJpeg("1999:12:25 14:05:09"));
    writeBytes(f.photo(u"b.JPG"_s), exifJpeg("2004:05:06 07:08:09"));
    f.settings({u"J*.JPG"_s, u"S1"_s, u"F@Y2@M2@D2_@N2"_s});
    StartWindow &w = f.start();
    find<QCheckBox>(w, "ChTime")->setChecked(true);
    QListWidget *lfile = find<QListWidget>(w, "Lfile");
    clickEntry(lfile, 0);
    // A click on the other entry while the first is transferred would give the copy that
    // entry's date.
    f.system.onYield = [&] {
        clickEntry(lfile, 1);
    };
    press(w, "Command2");

    QCOMPARE(QFileInfo(f.photo(u"991225_01.JPG"_s)).lastModified(),
             QDateTime(QDate(1999, 12, 25), QTime(14, 5, 9, 350)));
    // The click changed the selection: the second entry, reached after it, was converted too.
    QVERIFY(QFile::exists(f.photo(u"040506_01.JPG"_s)));
}

void tst_StartWindowRun::corpusFilesGetTheNamesOfTheCommandLine()
{
    PILO_REQUIRE_CORPUS();
    QStringList names;
    for (const QFileInfo &file : QDir(corpusDir()).entryInfoList({u"*.jpg"_s}, QDir::Files))
        names << file.fileName();
    // Listed by name, compared by code unit.
    std::sort(names.begin(), names.end());
    names = names.mid(0, 8);
    QVERIFY(!names.isEmpty());

    StartFixture f;
    QTemporaryDir cli;
    QVERIFY(QDir(cli.path()).mkdir(u"src"_s));
    for (const QString &name : names) {
        QVERIFY(QFile::copy(corpusDir() + u'/' + name, f.photo(name)));
        QVERIFY(QFile::copy(corpusDir() + u'/' + name, cli.filePath(u"src/"_s + name)));
    }
    f.settings({u"J*.JPG;*.pmp"_s, u"C1"_s, u"S1"_s, u"H1"_s, u"T2"_s, u"F@Y4@M2@D2_@N3"_s,
                u"M@y4/@m2"_s, u"E@y4/@m2"_s});
    StartWindow &w = f.start();
    QCOMPARE(entries(find<QListWidget>(w, "Lfile")), names);
    press(w, "Czen");
    press(w, "Command2");
    const QString report = f.path(u"kekka.txt"_s);
    press(w, "pic2Command4");
    QCOMPARE(f.dialogs.shown.last().text, u"出力しました"_s);

    const CliRun run = runCli({u"run"_s, u"--dir"_s, u"src"_s, u"--format"_s, u"@Y4@M2@D2_@N3"_s,
                               u"--folder-format"_s, u"@y4/@m2"_s, u"--report"_s, u"r.txt"_s},
                              cli.path());
    QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.err));
    QCOMPARE(filesUnder(f.pictures.path()), filesUnder(cli.filePath(u"src"_s)));
    QVERIFY(filesUnder(f.pictures.path()).size() > names.size());
    // The same lines, but for the folder they name.
    const QByteArray windowReport = readBytes(report);
    QByteArray cliReport = readBytes(cli.filePath(u"r.txt"_s));
    cliReport.replace(cli.filePath(u"src"_s).toUtf8(), f.pictures.path().toUtf8());
    QVERIFY(!windowReport.isEmpty());
    QCOMPARE(windowReport, cliReport);
    QCOMPARE(entries(find<QListWidget>(w, "pic2List1")).size(), names.size());
}

// The box 時刻補正 adds its shift to the date the preview shows and the run names, labels and
// time-stamps the copy by, as pilo-cli run --shift does.
void tst_StartWindowRun::theClockShiftBoxShiftsThePreviewAndTheRun()
{
    StartFixture f;
    StartWindow &w = tracedExample(f);
    find<QComboBox>(w, "Combocf")->setCurrentIndex(0);
    find<QCheckBox>(w, "ChTime")->setChecked(true);
    QListWidget *lfile = find<QListWidget>(w, "Lfile");
    clickEntry(lfile, 0);
    QCOMPARE(find<QLineEdit>(w, "Text2")->text(), u"Exif情報 = 1999:12:25 14:05:09 "_s);

    typeInto(find<QLineEdit>(w, "Tshift"), u"+10:00"_s);
    QCOMPARE(find<QLineEdit>(w, "Text2")->text(), u"Exif情報 = 1999:12:26 00:05:09 (+10:00)"_s);
    QCOMPARE(find<QLineEdit>(w, "Text3")->text(), f.photo(u"991226_01.JPG"_s));
    press(w, "Czen");
    press(w, "Command2");

    const QString target = u"991226_01.JPG"_s;
    QCOMPARE(
        entries(find<QListWidget>(w, "pic2List1")),
        QStringList{copyLabel + f.photo(u"DSC00123.JPG"_s) + arrow + target + u"(Exif+10:00)"_s});
    QCOMPARE(QFileInfo(f.photo(target)).lastModified().toSecsSinceEpoch(),
             QDateTime(QDate(1999, 12, 26), QTime(0, 5, 9)).toSecsSinceEpoch());
}

// A text in the box that is no shift: the preview says so, and the run is refused with the
// message before any file is touched.
void tst_StartWindowRun::aClockShiftThatIsNoShiftStopsTheRun()
{
    StartFixture f;
    StartWindow &w = tracedExample(f);
    clickEntry(find<QListWidget>(w, "Lfile"), 0);
    typeInto(find<QLineEdit>(w, "Tshift"), u"1時間"_s);
    const QString message
        = u"時刻補正は ±時:分[:秒] または ±日:時:分:秒 の形で指定してください（例 +01:00、-00:30:15、+1:02:00:00）: 1時間"_s;
    QCOMPARE(find<QLineEdit>(w, "Text2")->text(), message);
    QCOMPARE(find<QLineEdit>(w, "Text3")->text(), u"Error"_s);
    press(w, "Czen");
    press(w, "Command2");

    QCOMPARE(boxTexts(f.dialogs), QStringList{message});
    QCOMPARE(filesUnder(QFileInfo(f.photo(u"DSC00123.JPG"_s)).path()),
             QStringList{u"DSC00123.JPG"_s});
    // Emptied, the box shifts nothing.
    typeInto(find<QLineEdit>(w, "Tshift"), QString());
    QCOMPARE(find<QLineEdit>(w, "Text2")->text(), u"Exif情報 = 1999:12:25 14:05:09 "_s);
}

void tst_StartWindowRun::theBoxOfTheFoldersBelowTakesTheirFilesToo_data()
{
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("told how many files they add, OK runs over them into the folder's own folders")
        << MessageAnswer::Ok
        << QStringList{u".thumbnails/DSC00001.JPG"_s, u"100CANON/DSC00123.JPG"_s,
                       u"199912/991225_01.JPG"_s, u"199912/991225_02.JPG"_s, u"DSC00123.JPG"_s};
    QTest::newRow("Cancel runs nothing")
        << MessageAnswer::Cancel
        << QStringList{u".thumbnails/DSC00001.JPG"_s, u"100CANON/DSC00123.JPG"_s,
                       u"DSC00123.JPG"_s};
}

// "下のフォルダも": the selected entries of the list, then every matching file of the folders
// below (hidden ones left out), numbered on as one run; the list shows the folder's own files
// again afterwards.
void tst_StartWindowRun::theBoxOfTheFoldersBelowTakesTheirFilesToo()
{
    QFETCH(MessageAnswer, answer);
    QFETCH(QStringList, files);

    StartFixture f;
    QVERIFY(QDir(f.pictures.path()).mkpath(u"100CANON"_s));
    QVERIFY(QDir(f.pictures.path()).mkpath(u".thumbnails"_s));
    writeBytes(f.photo(u"100CANON/DSC00123.JPG"_s), exifJpeg("1999:12:25 15:00:00"));
    writeBytes(f.photo(u".thumbnails/DSC00001.JPG"_s), exifJpeg("1999:12:25 16:00:00"));
    StartWindow &w = tracedExample(f);
    QListWidget *lfile = find<QListWidget>(w, "Lfile");
    QCOMPARE(entries(lfile), QStringList{u"DSC00123.JPG"_s});
    find<QCheckBox>(w, "Csub")->setChecked(true);
    f.dialogs.answers.enqueue(answer);
    press(w, "Czen");
    press(w, "Command2");

    QCOMPARE(filesUnder(f.pictures.path()), files);
    QCOMPARE(boxTexts(f.dialogs).value(0), u"下のフォルダ 1 個のファイル 1 個も変換します"_s);
    if (answer == MessageAnswer::Cancel) {
        QCOMPARE(f.dialogs.shown.size(), 1);
        return;
    }
    QCOMPARE(boxTexts(f.dialogs).value(1), u"変換終了しました"_s);
    QCOMPARE(readBytes(f.photo(u"199912/991225_02.JPG"_s)), exifJpeg("1999:12:25 15:00:00"));
    QCOMPARE(entries(find<QListWidget>(w, "pic2List1")),
             (QStringList{copyLabel + f.photo(u"DSC00123.JPG"_s) + arrow
                              + f.photo(u"199912/991225_01.JPG"_s) + u"(Exif)"_s,
                          copyLabel + f.photo(u"100CANON/DSC00123.JPG"_s) + arrow
                              + f.photo(u"199912/991225_02.JPG"_s) + u"(Exif)"_s}));
    QCOMPARE(entries(lfile), QStringList{u"DSC00123.JPG"_s});
    // The file worked on last was the one of the folder below: the preview shows none of the
    // folder's own files under its name.
    QCOMPARE(find<QLineEdit>(w, "Text1")->text(), u"filename"_s);
}

// The box 同一は飛ばす, off at the start so that a run copies as it always did, leaves a picture
// whose bytes are in its destination folder already where it is, as pilo-cli run
// --skip-identical does.
void tst_StartWindowRun::theSkipBoxLeavesPicturesThatAreThereAlready()
{
    StartFixture f;
    StartWindow &w = tracedExample(f);
    QCheckBox *skip = find<QCheckBox>(w, "Cskip");
    QVERIFY(!skip->isChecked());
    press(w, "Czen");
    press(w, "Command2");
    const QString target = f.photo(u"199912/991225_01.JPG"_s);
    QVERIFY(QFile::exists(target));

    QTest::mouseClick(skip, Qt::LeftButton, {}, QPoint(4, skip->height() / 2));
    QVERIFY(skip->isChecked());
    press(w, "Czen");
    press(w, "Command2");
    QCOMPARE(
        entries(find<QListWidget>(w, "pic2List1")),
        QStringList{identicalLabel + f.photo(u"DSC00123.JPG"_s) + arrow + target + u"(Exif)"_s});
    QCOMPARE(filesUnder(f.photo(u"199912"_s)), QStringList{u"991225_01.JPG"_s});
}

QTEST_MAIN(tst_StartWindowRun)
#include "tst_startwindowrun.moc"
