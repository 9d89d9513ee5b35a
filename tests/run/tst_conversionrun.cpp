/*
 * Runs whole conversions over real files in temporary folders and checks what is left on the disk,
 * which result lines and boxes appeared and how the run reported its end. A test builds a
 * RunWorld, writes pictures with chosen Exif dates, lists and selects them, sets options and calls
 * run(). The pictures are written before the listing, because a run works on the entries selected
 * in the list. Box answers are queued in the order the boxes will come, so in a move the first one
 * goes to the confirmation. Hooks on yields and on file operations let a test act in the middle of
 * a run.
 */
#include "conversionrun.h"
#include "faultyfilesystem.h"
#include "filelist.h"
#include "linuxfilesystem.h"
#include "readerfixtures.h"
#include "runfixture.h"
#include "runtexts.h"
#include "runworld.h"
#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The conversion run over the selected entries of the file list: naming, destination folders,
// the PMP switch and the case option, the run's boxes, stopping, and the list rebuilt afterwards.
class tst_ConversionRun : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared. A slot ending in _data is not run as a test:
    // it fills the rows for the slot of the same name without the ending, which then runs once per
    // row.
    void tracedExampleCopiesUnderTheNewName();
    void runWithoutRebuildLeavesTheListAndReadsNoFolder();
    void filesOfTwoDatesCountFromTheStartEach();
    void filesOfOneDayGetTheNextNumberUnderACaseOption_data();
    void filesOfOneDayGetTheNextNumberUnderACaseOption();
    void jpegAndPmpOfOneDayAreNumberedAsTheyAreWritten();
    void pmpSwitch_data();
    void pmpSwitch();
    void unreadableDate_data();
    void unreadableDate();
    void cancelledMoveConfirmationTouchesNothing();
    void clashThroughAWholeRun_data();
    void clashThroughAWholeRun();
    void numberedNameTakenBeforeItsRenameTakesTheNextNumber_data();
    void numberedNameTakenBeforeItsRenameTakesTheNextNumber();
    void destinationFolders_data();
    void destinationFolders();
    void eachFileGoesToTheFolderOfItsOwnParts_data();
    void eachFileGoesToTheFolderOfItsOwnParts();
    void eachFileShowsWhereItsOwnDateCameFrom_data();
    void eachFileShowsWhereItsOwnDateCameFrom();
    void folderThatCannotBeMade_data();
    void folderThatCannotBeMade();
    void aGroupFlushesEachTargetVolumeOnce_data();
    void aGroupFlushesEachTargetVolumeOnce();
    void staleTemporaryFilesAreRemovedOncePerFolder();
    void secondRunIsRefusedWhileOneGoes();
    void stopRequestEndsTheRunAfterTheCurrentFile();
    void nothingSelectedOnlySaysSo();
    void manyFilesReadAheadRunAsFilesReadOneByOne_data();
    void manyFilesReadAheadRunAsFilesReadOneByOne();
};

namespace {

// A JPEG file with the Exif date `date` ("YYYY:MM:DD HH:MM:SS").
QByteArray jpegOf(const char *date)
{
    // The date is all that tells these pictures apart, so a test finds out which picture lies
    // under a new name by comparing its bytes with a second call for the same date.
    return jpegFile({exifSegment(cameraTiff(Order::Intel, date))});
}

// A PMP file of 1999-12-25 14:05:09 around the sample JPEG.
QByteArray pmpOfChristmas()
{
    // Wrapper and picture hold one date, so the digits of the new name are the same from either,
    // and a cut file has to equal sampleJpeg() to the byte.
    return pmpFile({99, 12, 25, 14, 5, 9}, sampleJpeg());
}

} // namespace

void tst_ConversionRun::tracedExampleCopiesUnderTheNewName()
{
    RunWorld w;
    w.add(u"DSC00123.JPG"_s, jpegOf("1999:12:25 14:05:09"));
    w.listAll();

    const RunSummary summary = w.run();

    QCOMPARE(summary.end, RunSummary::End::Completed);
    QVERIFY(summary.everyFileHandled());
    // The format "@Y2@M2@D2_@N2" turns 1999:12:25 into 99, 12 and 25 and adds the first free
    // number, 01; the extension is that of the old name.
    QCOMPARE(RunWorld::files(w.dcim()), (QStringList{u"991225_01.JPG"_s, u"DSC00123.JPG"_s}));
    QCOMPARE(readBytes(w.at(u"991225_01.JPG"_s)), readBytes(w.at(u"DSC00123.JPG"_s)));
    // In the current folder a result line names the target without its path; destinationFolders()
    // expects the full path for other folders.
    QCOMPARE(w.panel.results().lines(),
             QStringList{copyLabel + w.at(u"DSC00123.JPG"_s) + arrow + u"991225_01.JPG(Exif)"_s});
    QCOMPARE(w.boxes(), QStringList{u"確認: 変換終了しました"_s});
    QCOMPARE(w.text1, QStringList{u"DSC00123.JPG"_s});
    QCOMPARE(w.progress, (QStringList{u"0/1"_s, u"1/1"_s}));
    QCOMPARE(w.system.yields, 2); // once for the entry, once after its transfer
    QVERIFY(w.panel.isVisible());
    QCOMPARE(w.ms.runphase, 1);
    QCOMPARE(w.ms.destdir, w.dcim() + u'/');
    // The list is rebuilt from the disk, so the copy is listed and nothing is selected.
    QCOMPARE(w.list.lfile().entries, (QStringList{u"991225_01.JPG"_s, u"DSC00123.JPG"_s}));
    QCOMPARE(w.list.lfile().selected, (QList<bool>{false, false}));
}

void tst_ConversionRun::runWithoutRebuildLeavesTheListAndReadsNoFolder()
{
    RunWorld w;
    w.add(u"DSC00123.JPG"_s, jpegOf("1999:12:25 14:05:09"));
    w.listAll();
    w.options.rebuildList = false;
    w.options.mode = TransferMode::RenameMove;
    // listAll() has put its own calls into the log; with them cleared, the count at the end is of
    // the run's calls alone.
    w.fs.log.clear();

    const RunSummary summary = w.run();

    QVERIFY(summary.everyFileHandled());
    QCOMPARE(RunWorld::files(w.dcim()), QStringList{u"991225_01.JPG"_s});
    QCOMPARE(w.panel.results().lines(),
             QStringList{renameLabel + w.at(u"DSC00123.JPG"_s) + arrow + u"991225_01.JPG(Exif)"_s});
    QCOMPARE(w.boxes(),
             (QStringList{u"確認: 元ファイルを削除します"_s, u"確認: 変換終了しました"_s}));
    // The list stays as the run found it; the folder was listed once, for the numbering.
    QCOMPARE(w.list.lfile().entries, QStringList{u"DSC00123.JPG"_s});
    QCOMPARE(w.list.lfile().selected, QList<bool>{true});
    QCOMPARE(w.fs.log.filter(u"listFolder "_s).size(), 1);
}

void tst_ConversionRun::filesOfTwoDatesCountFromTheStartEach()
{
    // The dates alternate, so the numbers have to follow each picture's date and not its place in
    // the list: A takes 991225_01, B 991226_01, C 991225_02, D 991226_02 and E 991225_03.
    RunWorld w;
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(u"B.JPG"_s, jpegOf("1999:12:26 10:00:00"));
    w.add(u"C.JPG"_s, jpegOf("1999:12:25 11:00:00"));
    w.add(u"D.JPG"_s, jpegOf("1999:12:26 11:00:00"));
    w.add(u"E.JPG"_s, jpegOf("1999:12:25 12:00:00"));
    w.listAll();
    w.options.mode = TransferMode::RenameMove;

    const RunSummary summary = w.run();

    QVERIFY(summary.everyFileHandled());
    QCOMPARE(summary.transferred, 5);
    QCOMPARE(RunWorld::files(w.dcim()),
             (QStringList{u"991225_01.JPG"_s, u"991225_02.JPG"_s, u"991225_03.JPG"_s,
                          u"991226_01.JPG"_s, u"991226_02.JPG"_s}));
    QCOMPARE(readBytes(w.at(u"991225_02.JPG"_s)), jpegOf("1999:12:25 11:00:00"));
    QCOMPARE(readBytes(w.at(u"991226_02.JPG"_s)), jpegOf("1999:12:26 11:00:00"));
    QCOMPARE(w.boxes(),
             (QStringList{u"確認: 元ファイルを削除します"_s, u"確認: 変換終了しました"_s}));
    QCOMPARE(w.progress, (QStringList{u"0/5"_s, u"1/5"_s, u"2/5"_s, u"3/5"_s, u"4/5"_s, u"5/5"_s}));
    QCOMPARE(w.panel.results().lines().at(3),
             renameLabel + w.at(u"D.JPG"_s) + arrow + u"991226_02.JPG(Exif)"_s);
}

void tst_ConversionRun::filesOfOneDayGetTheNextNumberUnderACaseOption_data()
{
    QTest::addColumn<LetterCase>("letterCase");
    QTest::addColumn<TransferMode>("mode");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("copies lower-cased by 小 take _01 and _02")
        << LetterCase::Lower << TransferMode::Copy << QStringList{u"A.JPG"_s, u"B.JPG"_s}
        << QStringList{u"991225_01.jpg"_s, u"991225_02.jpg"_s, u"A.JPG"_s, u"B.JPG"_s};
    QTest::newRow("copies upper-cased by 大 take _01 and _02")
        << LetterCase::Upper << TransferMode::Copy << QStringList{u"a.jpg"_s, u"b.jpg"_s}
        << QStringList{u"991225_01.JPG"_s, u"991225_02.JPG"_s, u"a.jpg"_s, u"b.jpg"_s};
    QTest::newRow("renames lower-cased by 小 take _01 and _02")
        << LetterCase::Lower << TransferMode::RenameMove << QStringList{u"A.JPG"_s, u"B.JPG"_s}
        << QStringList{u"991225_01.jpg"_s, u"991225_02.jpg"_s};
}

// The free number has to be looked for under the name as it will be written. Looked for as
// 991225_01.JPG, the number 01 would still seem free for the second file while 991225_01.jpg is
// already there, and the run would clash with its own file.
void tst_ConversionRun::filesOfOneDayGetTheNextNumberUnderACaseOption()
{
    QFETCH(LetterCase, letterCase);
    QFETCH(TransferMode, mode);
    QFETCH(QStringList, sources);
    QFETCH(QStringList, expected);

    RunWorld w;
    w.add(sources[0], jpegOf("1999:12:25 10:00:00"));
    w.add(sources[1], jpegOf("1999:12:25 11:00:00"));
    w.listAll();
    w.options.mode = mode;
    w.options.naming.form.letterCase = letterCase;

    const RunSummary summary = w.run();

    QVERIFY(summary.everyFileHandled());
    QCOMPARE(RunWorld::files(w.dcim()), expected);
    // Digits sort ahead of letters, so index 1 is the second picture's new name in all three rows.
    QCOMPARE(readBytes(w.at(expected[1])), jpegOf("1999:12:25 11:00:00"));
    QVERIFY(!w.boxes().join(u'\n').contains(u"NG!"_s));
}

// Cutting turns b.pmp into a .jpg, so both files want 991225_01.jpg and the second one gets 02.
// Numbered by its old extension, the PMP file would find 991225_01.pmp free and get 01 as well.
void tst_ConversionRun::jpegAndPmpOfOneDayAreNumberedAsTheyAreWritten()
{
    RunWorld w;
    w.add(u"a.jpg"_s, sampleJpeg());
    w.add(u"b.pmp"_s, pmpOfChristmas());
    w.listAll();
    w.options.naming.form.pmpCut = true;

    const RunSummary summary = w.run();

    QVERIFY(summary.everyFileHandled());
    QCOMPARE(RunWorld::files(w.dcim()),
             (QStringList{u"991225_01.jpg"_s, u"991225_02.jpg"_s, u"a.jpg"_s, u"b.pmp"_s}));
    QCOMPARE(readBytes(w.at(u"991225_01.jpg"_s)), sampleJpeg());
    QCOMPARE(readBytes(w.at(u"991225_02.jpg"_s)), sampleJpeg()); // the JPEG held in the PMP
    QCOMPARE(w.panel.results().lines().at(1),
             copyLabel + w.at(u"b.pmp"_s) + arrow + u"991225_02.jpg(pmp)"_s);
    QCOMPARE(w.ms.pmpcut, 1);
}

void tst_ConversionRun::pmpSwitch_data()
{
    QTest::addColumn<bool>("pmpCut");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("cut");

    QTest::newRow("with PMPカット and 大 the name ends in .JPG and the file is cut")
        << true << u"991225_01.JPG"_s << true;
    QTest::newRow("without PMPカット and with 大 the name keeps .PMP and the file its bytes")
        << false << u"991225_01.PMP"_s << false;
}

void tst_ConversionRun::pmpSwitch()
{
    QFETCH(bool, pmpCut);
    QFETCH(QString, expected);
    QFETCH(bool, cut);

    RunWorld w;
    w.add(u"P0001.PMP"_s, pmpOfChristmas());
    w.listAll();
    // The upper case is set in both rows, so they differ in pmpCut alone. It decides the extension
    // and the bytes together: .JPG goes with the bare picture, .PMP with the whole wrapper.
    w.options.naming.form = {pmpCut, LetterCase::Upper};

    QVERIFY(w.run().everyFileHandled());

    QCOMPARE(RunWorld::files(w.dcim()), (QStringList{expected, u"P0001.PMP"_s}));
    QCOMPARE(readBytes(w.at(expected)), cut ? sampleJpeg() : pmpOfChristmas());
    QCOMPARE(w.ms.pmpcut, qint16(cut ? 1 : 0));
    QCOMPARE(w.ms.newname, expected);
}

void tst_ConversionRun::unreadableDate_data()
{
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<RunSummary::End>("end");

    QTest::newRow("OK goes on with the next entry")
        << MessageAnswer::Ok << QStringList{u"991225_01.JPG"_s, u"A.JPG"_s, u"B.JPG"_s}
        << RunSummary::End::Completed;
    QTest::newRow("Cancel ends the run there")
        << MessageAnswer::Cancel << QStringList{u"A.JPG"_s, u"B.JPG"_s} << RunSummary::End::Stopped;
}

void tst_ConversionRun::unreadableDate()
{
    QFETCH(MessageAnswer, answer);
    QFETCH(QStringList, expected);
    QFETCH(RunSummary::End, end);

    RunWorld w;
    w.add(u"A.JPG"_s, "no date in here");
    w.add(u"B.JPG"_s, sampleJpeg());
    w.listAll();
    // A.JPG comes first in the list, so its box is answered before B.JPG has been handled: OK
    // leaves B to be copied, Cancel leaves it without a copy. A counts as skipped either way.
    w.dialogs.answers.enqueue(answer);

    const RunSummary summary = w.run();

    QCOMPARE(summary.end, end);
    QCOMPARE(summary.skipped, 1);
    QVERIFY(!summary.everyFileHandled());
    QCOMPARE(RunWorld::files(w.dcim()), expected);
    QCOMPARE(w.panel.results().lines().first(), unreadableDateLabel + w.at(u"A.JPG"_s));
    QCOMPARE(w.panel.results().lines().size(), answer == MessageAnswer::Ok ? 2 : 1);
    QCOMPARE(w.dialogs.shown.first().buttons, MessageButtons::OkCancel);
    QCOMPARE(w.boxes().first(), u"NG!: "_s + w.at(u"A.JPG"_s) + u"(Exif情報が読めませんでした)"_s);
    QCOMPARE(w.boxes().last(), u"確認: 変換終了しました"_s);
    QVERIFY(w.panel.isVisible());
    QCOMPARE(w.list.lfile().entries, expected); // rebuilt after an early end too
}

void tst_ConversionRun::cancelledMoveConfirmationTouchesNothing()
{
    RunWorld w;
    w.add(u"DSC00123.JPG"_s, sampleJpeg());
    w.listAll();
    // The planted line shows that the panel is emptied even when the confirmation is then refused.
    w.panel.results().add(u"a line of the run before"_s);
    w.options.mode = TransferMode::RenameMove;
    w.dialogs.answers.enqueue(MessageAnswer::Cancel);
    w.fs.log.clear();

    const RunSummary summary = w.run();

    QCOMPARE(summary.end, RunSummary::End::Cancelled);
    QVERIFY(!summary.everyFileHandled());
    QCOMPARE(w.boxes(), (QStringList{u"確認: 元ファイルを削除します"_s, u"Pilo: ｷｬﾝｾﾙします"_s,
                                     u"確認: 変換終了しました"_s}));
    QCOMPARE(RunWorld::files(w.dcim()), QStringList{u"DSC00123.JPG"_s});
    QVERIFY(w.fs.log.isEmpty()); // nothing read, written or listed again
    QVERIFY(w.panel.isVisible());
    QVERIFY(w.panel.results().lines().isEmpty());
    QCOMPARE(w.list.lfile().selected, QList<bool>{true}); // the list was not rebuilt
    QCOMPARE(w.ms.runphase, 1);
}

void tst_ConversionRun::clashThroughAWholeRun_data()
{
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<int>("clashBoxes");
    QTest::addColumn<RunSummary::End>("end");

    QTest::newRow("OK skips each clashing file and goes on")
        << MessageAnswer::Ok << 2 << RunSummary::End::Completed;
    QTest::newRow("Cancel stops at the first clash")
        << MessageAnswer::Cancel << 1 << RunSummary::End::Stopped;
}

// Both rows end with the same files on the disk, since a skipped picture and one the run did not
// reach both keep their old names. The counts, boxes and lines are what tell the rows apart.
void tst_ConversionRun::clashThroughAWholeRun()
{
    QFETCH(MessageAnswer, answer);
    QFETCH(int, clashBoxes);
    QFETCH(RunSummary::End, end);

    RunWorld w;
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(u"B.JPG"_s, jpegOf("1999:12:25 11:00:00"));
    w.add(u"C.JPG"_s, jpegOf("1999:12:25 12:00:00"));
    w.listAll();
    w.options.naming.format = u"@Y2@M2@D2"_s; // no number: every file wants one name
    w.options.mode = TransferMode::RenameMove;
    // The first Ok goes to the confirmation of the move, the other two answers to the clash boxes
    // of B and C; with Cancel the last one stays in the queue.
    w.dialogs.answers << MessageAnswer::Ok << answer << answer;

    const RunSummary summary = w.run();

    QCOMPARE(summary.end, end);
    QCOMPARE(summary.transferred, 1);
    QCOMPARE(summary.skipped, clashBoxes);
    QCOMPARE(RunWorld::files(w.dcim()), (QStringList{u"991225.JPG"_s, u"B.JPG"_s, u"C.JPG"_s}));
    QCOMPARE(readBytes(w.at(u"991225.JPG"_s)), jpegOf("1999:12:25 10:00:00"));
    QCOMPARE(readBytes(w.at(u"B.JPG"_s)), jpegOf("1999:12:25 11:00:00"));
    QCOMPARE(w.boxes().at(1),
             u"NG!: "_s + w.at(u"B.JPG"_s) + u"(既に同名ファイルがあります)991225.JPG"_s);
    // The confirmation and the end box make two, and each clash adds one: four boxes with OK,
    // three with Cancel.
    QCOMPARE(w.dialogs.shown.size(), 2 + clashBoxes);
    QCOMPARE(w.panel.results().lines().at(1),
             clashLabel + w.at(u"B.JPG"_s) + arrow + u"991225.JPG(Exif)"_s);
    QCOMPARE(w.panel.results().lines().size(), 1 + clashBoxes);
    QCOMPARE(w.boxes().last(), u"確認: 変換終了しました"_s);
}

void tst_ConversionRun::numberedNameTakenBeforeItsRenameTakesTheNextNumber_data()
{
    QTest::addColumn<bool>("card");
    QTest::newRow("on a disk") << false;
    QTest::newRow("on a card that can neither rename without replacing nor link") << true;
}

// Another program makes a file under the number the second picture was given, after its naming
// and before its rename: the picture takes the next free number, as after a name of the run's
// own, and the other program's file stays. No box but the confirmation and the end.
void tst_ConversionRun::numberedNameTakenBeforeItsRenameTakesTheNextNumber()
{
    QFETCH(bool, card);
    LinuxFileSystem::RenameCalls calls = LinuxFileSystem::kernelRenameCalls();
    // These answer as Linux does on a file system that lacks both calls: a rename with the
    // no-replace flag gives EINVAL where the flag is not supported, and a hard link gives EPERM
    // where there are none. A name that is already taken has to be respected on this path too.
    if (card) {
        calls.renameNoReplace = [](int, const char *, int, const char *) {
            errno = EINVAL;
            return -1;
        };
        calls.link = [](int, const char *, int, const char *) {
            errno = EPERM;
            return -1;
        };
    }
    RunWorld w(Volumes::One, calls);
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(u"B.JPG"_s, jpegOf("1999:12:25 11:00:00"));
    w.add(u"C.JPG"_s, jpegOf("1999:12:25 12:00:00"));
    w.listAll();
    w.options.mode = TransferMode::RenameMove;
    w.dialogs.answers << MessageAnswer::Ok;
    // The hook writes the other file only when the rename to this name is about to start, so the
    // naming has already found 02 free. A file put there earlier would simply be numbered around,
    // and the late clash would not be tested.
    w.fs.add(FaultyFileSystem::Op::Rename, 1, u"/991225_02.JPG"_s).before = [&w] {
        writeBytes(w.at(u"991225_02.JPG"_s), "theirs");
    };

    const RunSummary summary = w.run();

    QCOMPARE(summary.end, RunSummary::End::Completed);
    QCOMPARE(summary.transferred, 3);
    // B moves on from 02 to 03, so C, which would otherwise have had 03, gets 04: the count goes
    // on from the number really used.
    QCOMPARE(RunWorld::files(w.dcim()), (QStringList{u"991225_01.JPG"_s, u"991225_02.JPG"_s,
                                                     u"991225_03.JPG"_s, u"991225_04.JPG"_s}));
    QCOMPARE(readBytes(w.at(u"991225_02.JPG"_s)), QByteArray("theirs"));
    QCOMPARE(readBytes(w.at(u"991225_03.JPG"_s)), jpegOf("1999:12:25 11:00:00"));
    QCOMPARE(readBytes(w.at(u"991225_04.JPG"_s)), jpegOf("1999:12:25 12:00:00"));
    QCOMPARE(w.boxes(),
             (QStringList{u"確認: 元ファイルを削除します"_s, u"確認: 変換終了しました"_s}));
}

void tst_ConversionRun::destinationFolders_data()
{
    QTest::addColumn<QString>("folderFormat");
    QTest::addColumn<TransferMode>("mode");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("label");

    // Here 1999:12:25 makes two levels, 1999 and 12 below it; in the next row @M2@D2 without a
    // slash between them makes the single level 1225.
    QTest::newRow("a relative folder format lies in the current folder, every level made")
        << u"@Y4/@M2"_s << TransferMode::Copy << u"DCIM/1999/12"_s << copyLabel;
    QTest::newRow("an absolute folder format whose parents are missing is made whole")
        << u"{root}/out/@Y4/@M2@D2/"_s << TransferMode::RenameMove << u"out/1999/1225"_s
        << moveLabel;
}

void tst_ConversionRun::destinationFolders()
{
    QFETCH(QString, folderFormat);
    QFETCH(TransferMode, mode);
    QFETCH(QString, folder);
    QFETCH(QString, label);

    RunWorld w;
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(u"B.JPG"_s, jpegOf("1999:12:25 11:00:00"));
    w.listAll();
    // The rows are filled in before this world's temporary folder exists, so its path can only be
    // put into the format here.
    w.options.naming.folderFormat = folderFormat.replace(u"{root}"_s, w.dir.path());
    w.options.mode = mode;

    QVERIFY(w.run().everyFileHandled());

    // One of the formats ends with a slash and the other does not; destdir is expected to end with
    // exactly one in both cases.
    const QString destdir = w.dir.path() + u'/' + folder + u'/';
    QCOMPARE(w.ms.destdir, destdir);
    QCOMPARE(RunWorld::files(destdir), (QStringList{u"991225_01.JPG"_s, u"991225_02.JPG"_s}));
    QCOMPARE(readBytes(destdir + u"991225_02.JPG"_s), jpegOf("1999:12:25 11:00:00"));
    QCOMPARE(w.panel.results().lines(),
             (QStringList{label + w.at(u"A.JPG"_s) + arrow + destdir + u"991225_01.JPG(Exif)"_s,
                          label + w.at(u"B.JPG"_s) + arrow + destdir + u"991225_02.JPG(Exif)"_s}));
    QCOMPARE(QFileInfo::exists(w.at(u"A.JPG"_s)), mode == TransferMode::Copy);
}

void tst_ConversionRun::eachFileGoesToTheFolderOfItsOwnParts_data()
{
    QTest::addColumn<QString>("folderFormat");
    QTest::addColumn<QStringList>("tree");

    // The files, in list order, each differ from the one before in one part of the date (or, all
    // of them, in the old name's first letter).
    QTest::newRow("a year folder parts the files of two years")
        << u"@Y4"_s
        << QStringList{u"/1998/981225_01.JPG"_s, u"/1999/991125_01.JPG"_s, u"/1999/991225_01.JPG"_s,
                       u"/1999/991225_02.JPG"_s, u"/1999/991225_03.JPG"_s, u"/1999/991225_04.JPG"_s,
                       u"/1999/991226_01.JPG"_s};
    // F is the one picture of November. The other six share folder 12 although they are of two
    // years and two days, and the number still counts per date: 981225_01 and 991226_01 lie beside
    // 991225_01 to 991225_04.
    QTest::newRow("a month folder takes the files of every year and day of its month")
        << u"@M2"_s
        << QStringList{u"/11/991125_01.JPG"_s, u"/12/981225_01.JPG"_s, u"/12/991225_01.JPG"_s,
                       u"/12/991225_02.JPG"_s, u"/12/991225_03.JPG"_s, u"/12/991225_04.JPG"_s,
                       u"/12/991226_01.JPG"_s};
    QTest::newRow("a day folder parts the files of one month")
        << u"@D2"_s
        << QStringList{u"/25/981225_01.JPG"_s, u"/25/991125_01.JPG"_s, u"/25/991225_01.JPG"_s,
                       u"/25/991225_02.JPG"_s, u"/25/991225_03.JPG"_s, u"/25/991225_04.JPG"_s,
                       u"/26/991226_01.JPG"_s};
    // In each of the three rows that use this list one picture stands apart: D by its hour, C by
    // its minute, B by its second. It lies alone in /B/ and starts again at 01, while the other
    // three of 25 December 1999 take 01 to 03 in /A/.
    const QStringList oneApart{u"/A/981225_01.JPG"_s, u"/A/991125_01.JPG"_s, u"/A/991225_01.JPG"_s,
                               u"/A/991225_02.JPG"_s, u"/A/991225_03.JPG"_s, u"/A/991226_01.JPG"_s,
                               u"/B/991225_01.JPG"_s};
    const auto named = [&oneApart](const QString &a, const QString &b) {
        // replaceInStrings() changes the list it is called on, so it works on a copy and
        // `oneApart` stays as it is for the next row. The slashes in the pattern keep the change
        // to folder names.
        return QStringList(oneApart)
            .replaceInStrings(u"/A/"_s, u'/' + a + u'/')
            .replaceInStrings(u"/B/"_s, u'/' + b + u'/');
    };
    QTest::newRow("an hour folder parts the files of one day")
        << u"@H2"_s << named(u"10"_s, u"11"_s);
    // @M with no digit gives the minutes, where @M2 gives the month: the picture of 10:06:01 goes
    // to folder 06.
    QTest::newRow("a minutes folder parts the files of one hour")
        << u"@M"_s << named(u"05"_s, u"06"_s);
    QTest::newRow("a seconds folder parts the files of one minute")
        << u"@S"_s << named(u"01"_s, u"02"_s);
    // Seven first letters give seven folders, so the number is 01 throughout, even for the four
    // pictures of 25 December 1999: a number is taken only within its own folder.
    QTest::newRow("a folder of the old name's first letter parts files of one date")
        << u"@F0101"_s
        << QStringList{u"/A/991225_01.JPG"_s, u"/B/991225_01.JPG"_s, u"/C/991225_01.JPG"_s,
                       u"/D/991225_01.JPG"_s, u"/E/991226_01.JPG"_s, u"/F/991125_01.JPG"_s,
                       u"/G/981225_01.JPG"_s};
}

// Files of a run mostly go by the dozen into one folder; each still goes to the folder that its
// own date and old name give.
void tst_ConversionRun::eachFileGoesToTheFolderOfItsOwnParts()
{
    QFETCH(QString, folderFormat);
    QFETCH(QStringList, tree);

    RunWorld w;
    // Against A, each later picture changes one part alone: from B to G the second, minute, hour,
    // day, month and year. If the folder of the file before were kept although the part it is made
    // from had changed, a picture would land in the wrong place.
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:05:01"));
    w.add(u"B.JPG"_s, jpegOf("1999:12:25 10:05:02"));
    w.add(u"C.JPG"_s, jpegOf("1999:12:25 10:06:01"));
    w.add(u"D.JPG"_s, jpegOf("1999:12:25 11:05:01"));
    w.add(u"E.JPG"_s, jpegOf("1999:12:26 10:05:01"));
    w.add(u"F.JPG"_s, jpegOf("1999:11:25 10:05:01"));
    w.add(u"G.JPG"_s, jpegOf("1998:12:25 10:05:01"));
    w.listAll();
    w.options.naming.folderFormat = folderFormat;
    w.options.mode = TransferMode::RenameMove;

    QVERIFY(w.run().everyFileHandled());

    QDirIterator files(w.dcim(), QDir::Files, QDirIterator::Subdirectories);
    QStringList found;
    // Cutting off the path of DCIM leaves the leading slash that the rows are written with; the
    // sort makes up for the iterator's lack of a fixed order.
    while (files.hasNext())
        found << files.next().mid(w.dcim().size());
    found.sort();
    QCOMPARE(found, tree);
}

void tst_ConversionRun::eachFileShowsWhereItsOwnDateCameFrom_data()
{
    QTest::addColumn<std::optional<QString>>("folderFormat");
    QTest::addColumn<QString>("shift");
    QTest::addColumn<QStringList>("shown");

    // The date box shows the date as the file holds it (here with the blank its field ends with).
    const QStringList read{u"Exif情報 = 1999:12:25 10:00:00 "_s, u" "_s,
                           u"Exif情報 = 1999:12:26 11:30:00 "_s};
    QTest::newRow("a rename in place") << std::optional<QString>() << QString() << read;
    QTest::newRow("a move into day folders")
        << std::optional<QString>(u"@Y4@M2@D2"_s) << QString() << read;
    // 10:00:00 and 11:30:00 each move on by one hour, and the shift itself follows the date in the
    // text.
    QTest::newRow("a move into day folders with the camera's clock shifted")
        << std::optional<QString>(u"@Y4@M2@D2"_s) << u"+01:00"_s
        << QStringList{u"Exif情報 = 1999:12:25 11:00:00 (+01:00)"_s, u" "_s,
                       u"Exif情報 = 1999:12:26 12:30:00 (+01:00)"_s};
}

// The date box shows each file's own date and source as the run names it, also where the file is
// named in two steps around its folder.
void tst_ConversionRun::eachFileShowsWhereItsOwnDateCameFrom()
{
    QFETCH(std::optional<QString>, folderFormat);
    QFETCH(QString, shift);
    QFETCH(QStringList, shown);

    RunWorld w;
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    // A JPEG file without an Exif segment has no date to show. Its text is a single blank, so that
    // the date of A does not stay in the box.
    w.add(u"B.JPG"_s, jpegFile({jfifSegment()}));
    w.add(u"C.JPG"_s, jpegOf("1999:12:26 11:30:00"));
    w.listAll();
    w.options.naming.folderFormat = folderFormat;
    if (!shift.isEmpty())
        w.options.naming.shift = *ClockShift::parse(shift);
    w.options.mode = TransferMode::RenameMove;
    // One answer is for the confirmation of the move, the other for the box about B, whose date
    // cannot be read.
    w.dialogs.answers << MessageAnswer::Ok << MessageAnswer::Ok;
    QStringList texts;
    w.options.feedback.showText2 = [&texts](const QString &text) {
        texts << text;
    };

    w.run();

    // The whole sequence is compared, so a file that showed its date twice, once for each naming
    // step, would fail as well.
    QCOMPARE(texts, shown);
}

void tst_ConversionRun::folderThatCannotBeMade_data()
{
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<int>("failed");

    QTest::newRow("OK goes on with the next file") << MessageAnswer::Ok << 2;
    QTest::newRow("Cancel stops the run") << MessageAnswer::Cancel << 1;
}

void tst_ConversionRun::folderThatCannotBeMade()
{
    QFETCH(MessageAnswer, answer);
    QFETCH(int, failed);

    RunWorld w;
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(u"B.JPG"_s, jpegOf("1999:12:25 11:00:00"));
    w.listAll();
    w.options.naming.folderFormat = u"@Y4/@M2"_s;
    w.options.mode = TransferMode::RenameMove;
    // The fault is tied to the path and not to a count of calls, so it meets both pictures when
    // the run goes on: two failures with OK, one with Cancel.
    w.fs.failOn(FaultyFileSystem::Op::MakeFolder, u"/1999/12"_s, FailureKind::Denied);
    w.dialogs.answers << MessageAnswer::Ok << answer << answer;

    const RunSummary summary = w.run();

    QCOMPARE(summary.failed, failed);
    QCOMPARE(summary.transferred, 0);
    QCOMPARE(RunWorld::files(w.dcim()), (QStringList{u"A.JPG"_s, u"B.JPG"_s}));
    QCOMPARE(readBytes(w.at(u"A.JPG"_s)), jpegOf("1999:12:25 10:00:00"));
    // files() leaves out folders but includes hidden files, so a temporary file left behind in the
    // parent folder would show here.
    QVERIFY(RunWorld::files(w.dcim() + u"/1999"_s).isEmpty());
    const QString target = w.dcim() + u"/1999/12/991225_01.JPG"_s;
    QCOMPARE(w.panel.results().lines().first(),
             failedLabel + w.at(u"A.JPG"_s) + arrow + target + u"(Exif)"_s);
    QCOMPARE(w.panel.results().lines().size(), failed);
    QCOMPARE(w.boxes().at(1),
             u"NG!: "_s
                 + failureBox(w.at(u"A.JPG"_s), w.dcim()
                                                    + u"/1999/12: アクセスの権限がありません"
                                                      u"（Injected failure）。"_s));
    QCOMPARE(w.dialogs.shown.size(), 2 + failed);
}

void tst_ConversionRun::aGroupFlushesEachTargetVolumeOnce_data()
{
    QTest::addColumn<bool>("juneElsewhere");
    QTest::addColumn<QStringList>("flushed");

    QTest::newRow("month folders of one volume are flushed by one flush of it")
        << false << QStringList{u"DCIM/1999/05"_s};
    QTest::newRow("a month folder that links to another volume is flushed besides")
        << true << QStringList{u"DCIM/1999/05"_s, u"DCIM/1999/06"_s};
}

// The copies of a group are on the disk once each volume they went to is flushed: one flush for
// all the folders of a volume, however many months they are, and one more for a folder that is a
// link to another volume.
void tst_ConversionRun::aGroupFlushesEachTargetVolumeOnce()
{
    QFETCH(bool, juneElsewhere);
    QFETCH(QStringList, flushed);

    RunWorld w;
    // A and D go to folder 05, B to 06 and C to 07. The flush of a volume is expected under the
    // first folder used on it, so 05 covers 07 too, and 06 as long as it is no link.
    w.add(u"A.JPG"_s, jpegOf("1999:05:01 10:00:00"));
    w.add(u"B.JPG"_s, jpegOf("1999:06:01 10:00:00"));
    w.add(u"C.JPG"_s, jpegOf("1999:07:01 10:00:00"));
    w.add(u"D.JPG"_s, jpegOf("1999:05:02 10:00:00"));
    std::unique_ptr<QTemporaryDir> shm;
    if (juneElsewhere) {
        // On a usual Linux system /dev/shm is a file system of its own in memory, which gives a
        // second volume without mounting one; where no folder can be made there, the row is
        // skipped.
        shm = std::make_unique<QTemporaryDir>(u"/dev/shm/pilo-test-XXXXXX"_s);
        if (!shm->isValid() || QFileInfo(shm->path()).canonicalFilePath().startsWith(w.dir.path()))
            QSKIP("no /dev/shm");
        QVERIFY(QDir(w.dcim()).mkpath(u"1999"_s));
        // The link is in place before the run, which then finds the folder 1999/06 there already
        // and writes through it to the other volume.
        QVERIFY(QFile::link(shm->path(), w.dcim() + u"/1999/06"_s));
    }
    w.listAll();
    w.options.naming.folderFormat = u"@Y4/@M2"_s;
    w.fs.log.clear();

    QVERIFY(w.run().everyFileHandled());

    // A line of the log is the operation, a blank and a path. section() drops the operation and
    // mid() the temporary folder with its slash, which leaves, for example, DCIM/1999/05.
    QStringList flushes = w.fs.log.filter(u"flushVolume "_s);
    for (QString &call : flushes)
        call = call.section(u' ', 1).mid(w.dir.path().size() + 1);
    QCOMPARE(flushes, flushed);
    // Reading from the far side of the link shows that B really went to the other volume.
    const QString june = (juneElsewhere ? shm->path() : w.dcim() + u"/1999/06"_s);
    QCOMPARE(readBytes(june + u"/990601_01.JPG"_s), jpegOf("1999:06:01 10:00:00"));
}

void tst_ConversionRun::staleTemporaryFilesAreRemovedOncePerFolder()
{
    RunWorld w;
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(u"B.JPG"_s, jpegOf("1999:12:25 11:00:00"));
    // files() lists hidden files too, so a leftover that survived would break the comparisons
    // below. In the folder out, the file .hidden checks the other side: being hidden is not enough
    // to be removed.
    w.add(u".pilo-tmp-left"_s, "half a copy");
    QVERIFY(QDir(w.dir.path()).mkpath(u"out"_s));
    writeBytes(w.dir.path() + u"/out/.pilo-tmp-old"_s, "half a cut");
    writeBytes(w.dir.path() + u"/out/.hidden"_s, "the user's own");
    w.listAll();

    // First into the current folder, then into a folder format, in two runs.
    QVERIFY(w.run().everyFileHandled());
    QCOMPARE(RunWorld::files(w.dcim()),
             (QStringList{u"991225_01.JPG"_s, u"991225_02.JPG"_s, u"A.JPG"_s, u"B.JPG"_s}));
    // The first run rebuilt the list with nothing selected. It now holds four entries, the two
    // pictures and their copies, all of 25 December 1999, so the second run takes the numbers 01
    // to 04 in out.
    w.list.zensen();
    w.options.naming.folderFormat = w.dir.path() + u"/out"_s;
    w.fs.log.clear();
    QVERIFY(w.run().everyFileHandled());

    QCOMPARE(RunWorld::files(w.dir.path() + u"/out"_s),
             (QStringList{u".hidden"_s, u"991225_01.JPG"_s, u"991225_02.JPG"_s, u"991225_03.JPG"_s,
                          u"991225_04.JPG"_s}));
    // Four files go into the folder in this run, yet it may be listed only once, so a single
    // listing has to serve the cleaning and the numbering.
    QCOMPARE(w.fs.log.count(u"listFolder "_s + w.dir.path() + u"/out"_s), 1);
}

void tst_ConversionRun::secondRunIsRefusedWhileOneGoes()
{
    RunWorld w;
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(u"B.JPG"_s, jpegOf("1999:12:25 11:00:00"));
    w.listAll();
    QList<RunSummary::End> inner;
    // The inner call uses the same world, as a second press of the start button would while the
    // run lets events through. It has to return before it yields, or it would call itself without
    // end.
    w.system.onYield = [&] {
        inner.append(w.run().end);
    };

    const RunSummary summary = w.run();

    QVERIFY(summary.everyFileHandled());
    // Two files with two yields each, one for the entry and one after its transfer, make four
    // refused calls.
    QCOMPARE(inner, QList<RunSummary::End>(4, RunSummary::End::Refused));
    QCOMPARE(w.boxes(), QStringList{u"確認: 変換終了しました"_s});
    QCOMPARE(RunWorld::files(w.dcim()),
             (QStringList{u"991225_01.JPG"_s, u"991225_02.JPG"_s, u"A.JPG"_s, u"B.JPG"_s}));
    QCOMPARE(w.ms.runphase, 1);
}

void tst_ConversionRun::stopRequestEndsTheRunAfterTheCurrentFile()
{
    RunWorld w;
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(u"B.JPG"_s, jpegOf("1999:12:25 11:00:00"));
    w.add(u"C.JPG"_s, jpegOf("1999:12:25 12:00:00"));
    w.listAll();
    w.options.mode = TransferMode::RenameMove;
    // The window's close comes while the first file's entry is shown.
    w.system.onYield = [&] {
        // The request comes at the first yield, before A is transferred. A is still finished, with
        // its progress step, and B is not even shown in Text1.
        w.stop.requested = true;
    };

    const RunSummary summary = w.run();

    QCOMPARE(summary.end, RunSummary::End::Stopped);
    QCOMPARE(summary.transferred, 1);
    QCOMPARE(RunWorld::files(w.dcim()), (QStringList{u"991225_01.JPG"_s, u"B.JPG"_s, u"C.JPG"_s}));
    QCOMPARE(w.text1, QStringList{u"A.JPG"_s});
    QCOMPARE(w.progress, (QStringList{u"0/3"_s, u"1/3"_s}));
    QCOMPARE(w.list.lfile().entries, RunWorld::files(w.dcim()));
    QCOMPARE(w.boxes().last(), u"確認: 変換終了しました"_s);
    QCOMPARE(w.ms.runphase, 1);
}

void tst_ConversionRun::nothingSelectedOnlySaysSo()
{
    RunWorld w;
    w.add(u"A.JPG"_s, sampleJpeg());
    w.listAll();
    // ckaiClick() undoes the selection that listAll() made, so the list is full but nothing in it
    // is chosen.
    w.list.ckaiClick();
    w.panel.results().add(u"a line of the run before"_s);

    const RunSummary summary = w.run();

    QCOMPARE(summary.end, RunSummary::End::NothingSelected);
    QCOMPARE(w.boxes(), QStringList{u"確認: ファイルが選択されていません"_s});
    // Unlike a cancelled move, this end leaves the panel as it was: the old line stays and the
    // panel is not shown.
    QCOMPARE(w.panel.results().lines(), QStringList{u"a line of the run before"_s});
    QVERIFY(!w.panel.isVisible());
    QCOMPARE(RunWorld::files(w.dcim()), QStringList{u"A.JPG"_s});
    // A later run may start.
    QCOMPARE(w.ms.runphase, 1);
    w.list.zensen();
    QVERIFY(w.run().everyFileHandled());
}

QTEST_GUILESS_MAIN(tst_ConversionRun)
#include "tst_conversionrun.moc"

void tst_ConversionRun::manyFilesReadAheadRunAsFilesReadOneByOne_data()
{
    QTest::addColumn<TransferMode>("mode");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("folderFormat");
    QTest::addColumn<bool>("changeSelection");

    // @N4 gives four digits, enough for the 300 pictures, most of which share only two dates and
    // so count far beyond 99.
    QTest::newRow("a rename in place")
        << TransferMode::RenameMove << u"@Y2@M2@D2_@N4"_s << QString() << false;
    QTest::newRow("a move into month folders")
        << TransferMode::RenameMove << u"@Y2@M2@D2_@N4"_s << u"@y4@m2"_s << false;
    QTest::newRow("a copy into month folders")
        << TransferMode::Copy << u"@Y2@M2@D2_@N4"_s << u"@y4@m2"_s << false;
    QTest::newRow("a rename whose selection changes while the run yields")
        << TransferMode::RenameMove << u"@Y2@M2@D2_@N4"_s << QString() << true;
    QTest::newRow("a rename by the time stamp, which reads no date")
        << TransferMode::RenameMove << u"@T@Y2@M2@D2_@N4"_s << QString() << false;
}

// The real disk reads the dates of many files ahead of the run on several threads; the fault
// layer, read from one thread, has the naming read each file. Both runs give the same names, lines
// and boxes.
void tst_ConversionRun::manyFilesReadAheadRunAsFilesReadOneByOne()
{
    QFETCH(TransferMode, mode);
    QFETCH(QString, format);
    QFETCH(QString, folderFormat);
    QFETCH(bool, changeSelection);

    const auto runOver = [&](bool ahead) {
        RunWorld w;
        // Only the file system handed to the listing and the run differs, so a difference in the
        // outcome comes from how the files are read. That is why henjikou() is called directly
        // below: RunWorld::run() would pass the fault layer both times.
        FileSystem &fs = ahead ? static_cast<FileSystem &>(w.posix) : w.fs;
        for (int i = 0; i < 300; ++i) {
            const QString name = u"P%1.JPG"_s.arg(i, 3, 10, QChar(u'0'));
            // From P005 on, one picture in 23 has no Exif date, 13 of the 300, which puts
            // unreadable dates between readable ones. Of the others, those whose number divides by
            // three are of 1 December and the rest of 30 November, so dates and month folders keep
            // alternating.
            if (i % 23 == 5)
                w.add(name, jpegFile({jfifSegment()}));
            else
                w.add(name, jpegOf(i % 3 ? "2023:11:30 10:00:00" : "2023:12:01 10:00:00"));
            // The time stamps alternate between 1 and 2 January 2022 for the row that names by
            // them. No Exif date falls on those days, so a name built from the wrong source would
            // stand out.
            setModified(w.at(name), QDateTime(QDate(2022, 1, 1 + i % 2), QTime(9, 0)));
        }
        if (!folderFormat.isEmpty())
            w.options.naming.folderFormat = w.dcim() + u'/' + folderFormat;
        w.options.naming.format = format;
        w.options.mode = mode;
        if (!w.list.dir1Change(w.ms, fs, w.dcim(), SortOrder::Name))
            return QStringList{u"the folder cannot be listed"_s};
        w.list.zensen();
        int yields = 0;
        if (changeSelection) {
            // Entries 200 to 209 leave the selection, 250 to 259 only join it, after the 20th file.
            for (int i = 250; i < 260; ++i)
                w.list.setSelected(i, false);
            // Both runs count their own yields, so the selection changes at the same point in
            // each. That point lies well before entry 200: dates read ahead for 200 to 209 are
            // then no longer wanted, while 250 to 259 are wanted although they were not selected
            // at the start.
            w.system.onYield = [&] {
                if (++yields != 40)
                    return;
                for (int i = 200; i < 210; ++i)
                    w.list.setSelected(i, false);
                for (int i = 250; i < 260; ++i)
                    w.list.setSelected(i, true);
            };
        }
        const RunSummary summary
            = henjikou(w.ms, w.list, w.panel, w.options, {fs, w.dialogs, w.system}, w.stop);
        QStringList outcome{QString::number(summary.transferred), QString::number(summary.skipped)};
        // Each run has a temporary folder of its own, so its path is replaced before the two
        // outcomes are compared.
        for (const QString &line : w.panel.results().lines())
            outcome << QString(line).replace(w.dir.path(), u"<dir>"_s);
        for (const QString &box : w.boxes())
            outcome << QString(box).replace(w.dir.path(), u"<dir>"_s);
        QDirIterator files(w.dcim(), QDir::Files, QDirIterator::Subdirectories);
        QStringList tree;
        while (files.hasNext())
            tree << files.next().mid(w.dcim().size());
        tree.sort();
        return outcome + tree;
    };
    const QStringList oneByOne = runOver(false);
    // Two runs that both failed to list the folder would compare equal with one line each. Asking
    // for more than 300 lines rules that out, and a full outcome has them: the tree alone names at
    // least 300 files.
    QVERIFY(oneByOne.size() > 300);
    QCOMPARE(runOver(true), oneByOne);
}
