#include "conversionrun.h"
#include "faultyfilesystem.h"
#include "foldertree.h"
#include "mediafixtures.h"
#include "readerfixtures.h"
#include "runfixture.h"
#include "runtexts.h"
#include "runworld.h"
#include "testfiles.h"

#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(pilo::LetterCase)

// Files whose names differ only in the extension (a RAW and its JPEG, a sidecar) are one shot of
// the run: one date, one number free for all of them, transferred together.
class tst_Shots : public QObject
{
    Q_OBJECT

private slots:
    void pairsKeepOneNumber_data();
    void pairsKeepOneNumber();
    void theNumberIsFreeForTheNamesAsWritten_data();
    void theNumberIsFreeForTheNamesAsWritten();
    void theShotIsDatedByItsBestFile_data();
    void theShotIsDatedByItsBestFile();
    void sidecarsFollowTheirShot();
    void namesWithDotsOfTheirOwnAreShotsOfTheirOwn();
    void aFailedFileOfAShotLeavesTheOthersGoing();
    void aNameTakenMeanwhile_data();
    void aNameTakenMeanwhile();
    void aFormatWithoutANumberGivesTheShotOneName();
    void aFolderFormatTakesTheShotIntoTheFolderOfItsDate();
    void aStopRequestWaitsForTheRestOfTheShot();
    void theShotsOfTheFoldersBelowStayInTheirFolders();
    void aFileOfAShotThatIsThereAlreadyIsSkippedAlone();
};

namespace {

QByteArray jpegOf(const char *date)
{
    return jpegFile({exifSegment(cameraTiff(Order::Intel, date))});
}

// A TIFF-based RAW file (as CR2, NEF and ARW are) of the date `date`.
QByteArray rawOf(const char *date)
{
    return cameraTiff(Order::Intel, date) + QByteArray(64, '\x55');
}

// A JPEG file with no date in it.
QByteArray undatedJpeg()
{
    return jpegFile({jfifSegment()});
}

// "SOURCE>TARGET" for each file under `folder` whose bytes are those of a source in `sources`,
// so that a test sees which file went where.
QStringList whereEachWent(const QString &folder, const QHash<QString, QByteArray> &sources)
{
    QStringList went;
    for (const QString &name : PictureFolder::tree(folder)) {
        const QByteArray bytes = readBytes(folder + u'/' + name);
        for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
            if (it.value() == bytes && it.key() != name)
                went << it.key() + u'>' + name;
        }
    }
    went.sort();
    return went;
}

} // namespace

void tst_Shots::pairsKeepOneNumber_data()
{
    QTest::addColumn<bool>("separate");
    QTest::addColumn<QStringList>("existing"); // in the destination "out" before the run
    QTest::addColumn<QStringList>("went");

    // IMG_0002.JPG was deleted on the card.
    QTest::newRow("a missing JPEG leaves the next pair under one number")
        << false << QStringList{}
        << QStringList{u"IMG_0001.CR2>out/991225_01.CR2"_s, u"IMG_0001.JPG>out/991225_01.JPG"_s,
                       u"IMG_0002.CR2>out/991225_02.CR2"_s, u"IMG_0003.CR2>out/991225_03.CR2"_s,
                       u"IMG_0003.JPG>out/991225_03.JPG"_s};
    QTest::newRow("a number taken for one extension is passed for the whole pair")
        << false << QStringList{u"991225_01.JPG"_s}
        << QStringList{u"IMG_0001.CR2>out/991225_02.CR2"_s, u"IMG_0001.JPG>out/991225_02.JPG"_s,
                       u"IMG_0002.CR2>out/991225_01.CR2"_s, u"IMG_0003.CR2>out/991225_03.CR2"_s,
                       u"IMG_0003.JPG>out/991225_03.JPG"_s};
    QTest::newRow("separately numbered, the pairs drift apart as each file counts alone")
        << true << QStringList{}
        << QStringList{u"IMG_0001.CR2>out/991225_01.CR2"_s, u"IMG_0001.JPG>out/991225_01.JPG"_s,
                       u"IMG_0002.CR2>out/991225_02.CR2"_s, u"IMG_0003.CR2>out/991225_03.CR2"_s,
                       u"IMG_0003.JPG>out/991225_02.JPG"_s};
    QTest::newRow("separately numbered, a file in the destination parts the first pair")
        << true << QStringList{u"991225_01.JPG"_s}
        << QStringList{u"IMG_0001.CR2>out/991225_01.CR2"_s, u"IMG_0001.JPG>out/991225_02.JPG"_s,
                       u"IMG_0002.CR2>out/991225_02.CR2"_s, u"IMG_0003.CR2>out/991225_03.CR2"_s,
                       u"IMG_0003.JPG>out/991225_03.JPG"_s};
}

// The drift of numbered pairs, and --separate giving each file its own count as before.
void tst_Shots::pairsKeepOneNumber()
{
    QFETCH(bool, separate);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, went);
    RunWorld w;
    const QHash<QString, QByteArray> sources{
        {u"IMG_0001.CR2"_s, rawOf("1999:12:25 10:00:01")},
        {u"IMG_0001.JPG"_s, jpegOf("1999:12:25 10:00:01")},
        {u"IMG_0002.CR2"_s, rawOf("1999:12:25 10:00:02")},
        {u"IMG_0003.CR2"_s, rawOf("1999:12:25 10:00:03")},
        {u"IMG_0003.JPG"_s, jpegOf("1999:12:25 10:00:03")},
    };
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        w.add(it.key(), it.value());
    makeFolders(w.at(u"out"_s));
    for (const QString &name : existing)
        writeBytes(w.at(u"out/"_s + name), "theirs");
    w.listAll(u"*.CR2;*.JPG"_s);
    w.options.naming.folderFormat = u"out"_s;
    w.options.separate = separate;

    const RunSummary summary = w.run();

    QVERIFY(summary.everyFileHandled());
    QCOMPARE(whereEachWent(w.dcim(), sources), went);
    for (const QString &name : existing)
        QCOMPARE(readBytes(w.at(u"out/"_s + name)), QByteArray("theirs"));
}

void tst_Shots::theNumberIsFreeForTheNamesAsWritten_data()
{
    QTest::addColumn<QString>("other"); // beside IMG_0001.JPG
    QTest::addColumn<QByteArray>("otherBytes");
    QTest::addColumn<LetterCase>("letterCase");
    QTest::addColumn<bool>("pmpCut");
    QTest::addColumn<QString>("existing");  // in the destination before the run
    QTest::addColumn<QStringList>("files"); // the new files

    QTest::newRow("lower-cased, a lower-case name of the RAW is taken")
        << u"IMG_0001.CR2"_s << rawOf("1999:12:25 10:00:00") << LetterCase::Lower << false
        << u"991225_01.cr2"_s << QStringList{u"991225_02.cr2"_s, u"991225_02.jpg"_s};
    QTest::newRow("unchanged, a lower-case name is another name on this volume")
        << u"IMG_0001.CR2"_s << rawOf("1999:12:25 10:00:00") << LetterCase::Unchanged << false
        << u"991225_01.cr2"_s << QStringList{u"991225_01.CR2"_s, u"991225_01.JPG"_s};
    QTest::newRow("cut, a PMP file is numbered as the JPEG it becomes")
        << u"IMG_0001.pmp"_s << pmpFile({99, 12, 25, 10, 0, 0}, sampleJpeg())
        << LetterCase::Unchanged << true << u"991225_01.jpg"_s
        << QStringList{u"991225_02.JPG"_s, u"991225_02.jpg"_s};
}

// The shot's number is free for each of its files under the name the run writes.
void tst_Shots::theNumberIsFreeForTheNamesAsWritten()
{
    QFETCH(QString, other);
    QFETCH(QByteArray, otherBytes);
    QFETCH(LetterCase, letterCase);
    QFETCH(bool, pmpCut);
    QFETCH(QString, existing);
    QFETCH(QStringList, files);
    RunWorld w;
    w.add(u"IMG_0001.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(other, otherBytes);
    makeFolders(w.at(u"out"_s));
    writeBytes(w.at(u"out/"_s + existing), "theirs");
    w.listAll(u"*"_s);
    w.options.naming.folderFormat = u"out"_s;
    w.options.naming.form = {pmpCut, letterCase};

    const RunSummary summary = w.run();

    QVERIFY(summary.everyFileHandled());
    QStringList found = RunWorld::files(w.at(u"out"_s));
    found.removeOne(existing);
    QCOMPARE(found, files);
}

void tst_Shots::theShotIsDatedByItsBestFile_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QByteArray>("firstBytes");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QByteArray>("secondBytes");
    QTest::addColumn<QString>("name");  // the new name without its extension
    QTest::addColumn<QString>("label"); // the source label of both lines

    QTest::newRow("an undated JPEG takes the date of its RAW")
        << u"IMG_0001.JPG"_s << undatedJpeg() << u"IMG_0001.NEF"_s << rawOf("2024:09:14 10:00:00")
        << u"2409141000_01"_s << u"Exif"_s;
    QTest::newRow("a picture's date comes before a video's listed first")
        << u"IMG_0002.3GP"_s << movieFile("3gp4", mvhdBox(3809232000)) << u"IMG_0002.JPG"_s
        << jpegOf("2024:09:14 11:30:00") << u"2409141130_01"_s << u"Exif"_s;
    QTest::newRow("a video dates a shot whose picture has no date")
        << u"IMG_0003.JPG"_s << undatedJpeg() << u"IMG_0003.MOV"_s
        << movieFile("qt  ", mvhdBox(3809232000)) << u"2409150800_01"_s << u"Movie"_s;
}

// The shot is dated once, by its best file; every file of it is named and labelled by that date.
void tst_Shots::theShotIsDatedByItsBestFile()
{
    QFETCH(QString, first);
    QFETCH(QByteArray, firstBytes);
    QFETCH(QString, second);
    QFETCH(QByteArray, secondBytes);
    QFETCH(QString, name);
    QFETCH(QString, label);
    RunWorld w;
    w.add(first, firstBytes);
    w.add(second, secondBytes);
    w.listAll(u"*"_s);
    QCOMPARE(w.list.lfile().entries, (QStringList{first, second}));
    w.options.naming.format = u"@Y2@M2@D2@H2@M_@N2"_s;

    const RunSummary summary = w.run();

    QVERIFY(summary.everyFileHandled());
    const auto line = [&](const QString &source) {
        return copyLabel + w.at(source) + arrow + name + nameExtension(source) + u'(' + label
               + u')';
    };
    QCOMPARE(w.panel.results().lines(), (QStringList{line(first), line(second)}));
    QCOMPARE(readBytes(w.at(name + nameExtension(first))), firstBytes);
    QCOMPARE(readBytes(w.at(name + nameExtension(second))), secondBytes);
}

// Sidecars that the pattern does not list go with their shot, under its number, which must be
// free for them too; one without a shot in the selection stays where it is.
void tst_Shots::sidecarsFollowTheirShot()
{
    RunWorld w;
    w.add(u"IMG_0001.CR2"_s, rawOf("1999:12:25 10:00:01"));
    w.add(u"IMG_0001.JPG"_s, jpegOf("1999:12:25 10:00:01"));
    w.add(u"IMG_0001.xmp"_s, "<x:xmpmeta 1/>");
    w.add(u"IMG_0001.CR2.xmp"_s, "<x:xmpmeta CR2/>");
    w.add(u"IMG_0002.JPG"_s, jpegOf("1999:12:25 10:00:02"));
    w.add(u"IMG_0002.AAE"_s, "<plist 2/>");
    w.add(u"IMG_0003.JPG"_s, jpegOf("1999:12:25 10:00:03"));
    w.add(u"IMG_0003.THM"_s, "thumbnail 3");
    w.add(u"IMG_0009.XMP"_s, "<x:xmpmeta 9/>");
    w.add(u"IMG_0002.txt"_s, "notes");
    makeFolders(w.at(u"out"_s));
    // Number 01 is free for the pictures but not for the sidecar of the first shot.
    writeBytes(w.at(u"out/991225_01.xmp"_s), "theirs");
    w.listAll(u"*.CR2;*.JPG"_s);
    // IMG_0003 is not selected: its sidecar stays with it.
    w.list.setSelected(w.list.lfile().entries.indexOf(u"IMG_0003.JPG"_s), false);
    w.options.naming.folderFormat = u"out"_s;

    const RunSummary summary = w.run();

    QVERIFY(summary.everyFileHandled());
    QCOMPARE(summary.selected, 6);
    QCOMPARE(
        RunWorld::files(w.at(u"out"_s)),
        (QStringList{u"991225_01.AAE"_s, u"991225_01.JPG"_s, u"991225_01.xmp"_s, u"991225_02.CR2"_s,
                     u"991225_02.CR2.xmp"_s, u"991225_02.JPG"_s, u"991225_02.xmp"_s}));
    QCOMPARE(readBytes(w.at(u"out/991225_01.xmp"_s)), QByteArray("theirs"));
    QCOMPARE(readBytes(w.at(u"out/991225_02.xmp"_s)), QByteArray("<x:xmpmeta 1/>"));
    QCOMPARE(readBytes(w.at(u"out/991225_02.CR2.xmp"_s)), QByteArray("<x:xmpmeta CR2/>"));
    QCOMPARE(readBytes(w.at(u"out/991225_01.AAE"_s)), QByteArray("<plist 2/>"));
    QCOMPARE(readBytes(w.at(u"out/991225_01.JPG"_s)), jpegOf("1999:12:25 10:00:02"));
    // A sidecar's line says where its shot's date came from.
    QVERIFY(w.panel.results().lines().contains(copyLabel + w.at(u"IMG_0002.AAE"_s) + arrow
                                               + w.at(u"out/991225_01.AAE(Exif)"_s)));
}

// Names that agree up to a dot of their own, as some tools name pictures by their time, are
// shots of their own, each dated by itself; a RAW and a JPEG of such a name still pair.
void tst_Shots::namesWithDotsOfTheirOwnAreShotsOfTheirOwn()
{
    RunWorld w;
    w.add(u"2024-09-14 12.00.00.jpg"_s, jpegOf("1999:12:25 12:00:00"));
    w.add(u"2024-09-14 12.00.00.nef"_s, rawOf("1999:12:25 12:00:00"));
    w.add(u"2024-09-14 12.05.13.jpg"_s, jpegOf("1999:12:26 12:05:13"));
    w.listAll(u"*"_s);
    w.options.naming.folderFormat = u"out"_s;

    const RunSummary summary = w.run();

    QVERIFY(summary.everyFileHandled());
    QCOMPARE(RunWorld::files(w.at(u"out"_s)),
             (QStringList{u"991225_01.00.00.jpg"_s, u"991225_01.00.00.nef"_s,
                          u"991226_01.05.13.jpg"_s}));
}

// Each file of a shot goes on its own: one that fails is reported, the others of its shot still
// go under the shot's number.
void tst_Shots::aFailedFileOfAShotLeavesTheOthersGoing()
{
    RunWorld w;
    w.add(u"IMG_0001.CR2"_s, rawOf("1999:12:25 10:00:01"));
    w.add(u"IMG_0001.JPG"_s, jpegOf("1999:12:25 10:00:01"));
    w.add(u"IMG_0001.xmp"_s, "<x:xmpmeta/>");
    w.add(u"IMG_0002.JPG"_s, jpegOf("1999:12:25 10:00:02"));
    w.listAll(u"*.CR2;*.JPG"_s);
    w.fs.add(FaultyFileSystem::Op::Rename, 1, u"/991225_01.JPG"_s);
    w.dialogs.answers << MessageAnswer::Ok;

    const RunSummary summary = w.run();

    QCOMPARE(summary.end, RunSummary::End::Completed);
    QCOMPARE(summary.transferred, 3);
    QCOMPARE(summary.failed, 1);
    QCOMPARE(w.panel.results().lines(),
             (QStringList{
                 copyLabel + w.at(u"IMG_0001.CR2"_s) + arrow + u"991225_01.CR2(Exif)"_s,
                 failedLabel + w.at(u"IMG_0001.JPG"_s) + arrow + u"991225_01.JPG(Exif)"_s,
                 copyLabel + w.at(u"IMG_0001.xmp"_s) + arrow + u"991225_01.xmp(Exif)"_s,
                 // Named again after the failure, it takes the name that stayed free.
                 copyLabel + w.at(u"IMG_0002.JPG"_s) + arrow + u"991225_01.JPG(Exif)"_s,
             }));
    QCOMPARE(w.ngBoxes().size(), 1);
    QVERIFY(w.ngBoxes().first().startsWith(w.at(u"IMG_0001.JPG"_s)));
    QCOMPARE(
        RunWorld::files(w.dcim()),
        (QStringList{u"991225_01.CR2"_s, u"991225_01.JPG"_s, u"991225_01.xmp"_s, u"IMG_0001.CR2"_s,
                     u"IMG_0001.JPG"_s, u"IMG_0001.xmp"_s, u"IMG_0002.JPG"_s}));
    QCOMPARE(readBytes(w.at(u"991225_01.JPG"_s)), jpegOf("1999:12:25 10:00:02"));
}

void tst_Shots::aNameTakenMeanwhile_data()
{
    QTest::addColumn<QString>("taken"); // the name another program takes just before its rename
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("clashes");

    QTest::newRow("the first file's name: the whole shot takes the next number")
        << u"991225_01.CR2"_s
        << QStringList{u"991225_01.CR2"_s, u"991225_01.JPG"_s, u"991225_02.CR2"_s,
                       u"991225_02.JPG"_s, u"991225_02.xmp"_s}
        << 0;
    QTest::newRow("a later file's name: that file is a clash, never numbered apart")
        << u"991225_01.JPG"_s
        << QStringList{u"991225_01.CR2"_s, u"991225_01.JPG"_s, u"991225_01.xmp"_s,
                       u"991225_02.JPG"_s}
        << 1;
}

// Another program takes a name of the shot after the numbering and before the file gets it. The
// shot is never parted: with nothing of it in place it moves to a number free for all of it;
// with its first file in place, the file whose name was taken is reported and left alone.
void tst_Shots::aNameTakenMeanwhile()
{
    QFETCH(QString, taken);
    QFETCH(QStringList, files);
    QFETCH(int, clashes);
    RunWorld w;
    w.add(u"IMG_0001.CR2"_s, rawOf("1999:12:25 10:00:01"));
    w.add(u"IMG_0001.JPG"_s, jpegOf("1999:12:25 10:00:01"));
    w.add(u"IMG_0001.xmp"_s, "<x:xmpmeta/>");
    w.add(u"IMG_0002.JPG"_s, jpegOf("1999:12:25 10:00:02"));
    w.listAll(u"*.CR2;*.JPG"_s);
    w.options.naming.folderFormat = u"out"_s;
    w.options.mode = TransferMode::RenameMove;
    w.dialogs.answers << MessageAnswer::Ok << MessageAnswer::Ok;
    w.fs.add(FaultyFileSystem::Op::Rename, 1, u'/' + taken).before = [&w, taken] {
        writeBytes(w.at(u"out/"_s + taken), "theirs");
    };

    const RunSummary summary = w.run();

    QCOMPARE(summary.end, RunSummary::End::Completed);
    QCOMPARE(summary.skipped, clashes);
    QCOMPARE(RunWorld::files(w.at(u"out"_s)), files);
    QCOMPARE(readBytes(w.at(u"out/"_s + taken)), QByteArray("theirs"));
    if (clashes == 0) {
        QCOMPARE(readBytes(w.at(u"out/991225_02.CR2"_s)), rawOf("1999:12:25 10:00:01"));
        QCOMPARE(readBytes(w.at(u"out/991225_02.JPG"_s)), jpegOf("1999:12:25 10:00:01"));
        QCOMPARE(readBytes(w.at(u"out/991225_01.JPG"_s)), jpegOf("1999:12:25 10:00:02"));
        QCOMPARE(RunWorld::files(w.dcim()), QStringList{});
    } else {
        QCOMPARE(readBytes(w.at(u"out/991225_01.CR2"_s)), rawOf("1999:12:25 10:00:01"));
        QCOMPARE(readBytes(w.at(u"out/991225_01.xmp"_s)), QByteArray("<x:xmpmeta/>"));
        // The JPEG whose name was taken stays in the source folder.
        QCOMPARE(RunWorld::files(w.dcim()), QStringList{u"IMG_0001.JPG"_s});
        QVERIFY(w.panel.results().lines().contains(clashLabel + w.at(u"IMG_0001.JPG"_s) + arrow
                                                   + w.at(u"out/991225_01.JPG(Exif)"_s)));
    }
}

// Without a number the shot's files keep one name under their extensions; a name of it that is
// taken is that file's clash, and the others still go.
void tst_Shots::aFormatWithoutANumberGivesTheShotOneName()
{
    RunWorld w;
    w.add(u"IMG_0001.JPG"_s, undatedJpeg());
    w.add(u"IMG_0001.NEF"_s, rawOf("1999:12:25 10:00:01"));
    w.add(u"IMG_0001.xmp"_s, "<x:xmpmeta/>");
    w.add(u"991225_100001.NEF"_s, "theirs");
    w.listAll(u"IMG*"_s);
    w.options.naming.format = u"@Y2@M2@D2_@H2@M@S"_s;
    w.dialogs.answers << MessageAnswer::Ok;

    const RunSummary summary = w.run();

    QCOMPARE(summary.transferred, 2);
    QCOMPARE(summary.skipped, 1);
    QCOMPARE(readBytes(w.at(u"991225_100001.JPG"_s)), undatedJpeg());
    QCOMPARE(readBytes(w.at(u"991225_100001.NEF"_s)), QByteArray("theirs"));
    QCOMPARE(readBytes(w.at(u"991225_100001.xmp"_s)), QByteArray("<x:xmpmeta/>"));
    QVERIFY(w.panel.results().lines().contains(clashLabel + w.at(u"IMG_0001.NEF"_s) + arrow
                                               + u"991225_100001.NEF(Exif)"_s));
}

// The shot goes into the folder of its date, its undated files too.
void tst_Shots::aFolderFormatTakesTheShotIntoTheFolderOfItsDate()
{
    RunWorld w;
    w.add(u"IMG_0001.JPG"_s, undatedJpeg());
    w.add(u"IMG_0001.NEF"_s, rawOf("2024:09:14 10:00:01"));
    w.add(u"IMG_0001.xmp"_s, "<x:xmpmeta/>");
    w.listAll(u"*.JPG;*.NEF"_s);
    w.options.naming.folderFormat = u"@Y4-@M2-@D2"_s;

    const RunSummary summary = w.run();

    QVERIFY(summary.everyFileHandled());
    QCOMPARE(RunWorld::files(w.at(u"2024-09-14"_s)),
             (QStringList{u"240914_01.JPG"_s, u"240914_01.NEF"_s, u"240914_01.xmp"_s}));
}

// The window's close while the first file of a shot is shown: the shot is finished, and no other
// file is begun.
void tst_Shots::aStopRequestWaitsForTheRestOfTheShot()
{
    RunWorld w;
    w.add(u"IMG_0001.CR2"_s, rawOf("1999:12:25 10:00:01"));
    w.add(u"IMG_0001.JPG"_s, jpegOf("1999:12:25 10:00:01"));
    w.add(u"IMG_0001.xmp"_s, "<x:xmpmeta/>");
    w.add(u"IMG_0002.JPG"_s, jpegOf("1999:12:25 10:00:02"));
    w.listAll(u"*.CR2;*.JPG"_s);
    w.options.mode = TransferMode::RenameMove;
    w.system.onYield = [&] {
        w.stop.requested = true;
    };

    const RunSummary summary = w.run();

    QCOMPARE(summary.end, RunSummary::End::Stopped);
    QCOMPARE(summary.transferred, 3);
    QCOMPARE(RunWorld::files(w.dcim()), (QStringList{u"991225_01.CR2"_s, u"991225_01.JPG"_s,
                                                     u"991225_01.xmp"_s, u"IMG_0002.JPG"_s}));
}

// In a run over the folders of a card, a shot is the files of one name in one folder: the same
// name in another folder is another shot, with its own sidecar.
void tst_Shots::theShotsOfTheFoldersBelowStayInTheirFolders()
{
    RunWorld w;
    for (const QString &folder : {u"100CANON"_s, u"101CANON"_s}) {
        makeFolders(w.at(folder));
        w.add(folder + u"/IMG_0001.CR2"_s, rawOf("1999:12:25 10:00:01") + folder.toUtf8());
        w.add(folder + u"/IMG_0001.JPG"_s, jpegOf("1999:12:25 10:00:01") + folder.toUtf8());
    }
    w.add(u"101CANON/IMG_0001.xmp"_s, "<x:xmpmeta/>");
    FolderTree tree;
    QVERIFY(tree.top().filepaChange(w.ms, w.fs, u"*.CR2;*.JPG"_s, w.dcim(), SortOrder::Name));
    QVERIFY(tree.top().dir1Change(w.ms, w.fs, w.dcim(), SortOrder::Name));
    tree.readBelow(w.ms, w.fs, SortOrder::Name);
    tree.zensen();
    w.options.naming.folderFormat = u"out"_s;
    w.options.naming.folderBase = w.dcim();

    const RunSummary summary
        = henjikou(w.ms, tree, w.panel, w.options, {w.fs, w.dialogs, w.system}, w.stop);

    QVERIFY(summary.everyFileHandled());
    QCOMPARE(summary.transferred, 5);
    QCOMPARE(RunWorld::files(w.at(u"out"_s)),
             (QStringList{u"991225_01.CR2"_s, u"991225_01.JPG"_s, u"991225_02.CR2"_s,
                          u"991225_02.JPG"_s, u"991225_02.xmp"_s}));
    QCOMPARE(readBytes(w.at(u"out/991225_01.JPG"_s)), jpegOf("1999:12:25 10:00:01") + "100CANON");
    QCOMPARE(readBytes(w.at(u"out/991225_02.CR2"_s)), rawOf("1999:12:25 10:00:01") + "101CANON");
}

// A card imported again after the RAW was added: the JPEG, there already, is skipped; the RAW
// takes the number free for the whole shot.
void tst_Shots::aFileOfAShotThatIsThereAlreadyIsSkippedAlone()
{
    RunWorld w;
    w.add(u"IMG_0001.CR2"_s, rawOf("1999:12:25 10:00:01"));
    w.add(u"IMG_0001.JPG"_s, jpegOf("1999:12:25 10:00:01"));
    makeFolders(w.at(u"out"_s));
    writeBytes(w.at(u"out/991225_01.JPG"_s), jpegOf("1999:12:25 10:00:01"));
    w.listAll(u"*.CR2;*.JPG"_s);
    w.options.naming.folderFormat = u"out"_s;
    w.options.skipIdentical = true;

    const RunSummary summary = w.run();

    QVERIFY(summary.everyFileHandled());
    QCOMPARE(RunWorld::files(w.at(u"out"_s)),
             (QStringList{u"991225_01.JPG"_s, u"991225_02.CR2"_s}));
    QCOMPARE(w.panel.results().lines(),
             (QStringList{copyLabel + w.at(u"IMG_0001.CR2"_s) + arrow
                              + w.at(u"out/991225_02.CR2(Exif)"_s),
                          identicalLabel + w.at(u"IMG_0001.JPG"_s) + arrow
                              + w.at(u"out/991225_01.JPG(Exif)"_s)}));
}

QTEST_GUILESS_MAIN(tst_Shots)
#include "tst_shots.moc"
