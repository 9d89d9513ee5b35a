#include "conversionrun.h"
#include "readerfixtures.h"
#include "runfixture.h"
#include "runtexts.h"
#include "runworld.h"
#include "testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// A run that skips a file whose very bytes are in its destination folder already, under any
// name: a card imported a second time gives only its new pictures, the others are left where
// they are with a "Skip(同一)" line and count as done.
class tst_SkipIdentical : public QObject
{
    Q_OBJECT

private slots:
    void aSecondImportCopiesNothing_data();
    void aSecondImportCopiesNothing();
    void withoutTheOptionASecondImportCopiesAgain();
    void onlyTheNewPicturesOfACardAreCopied();
    void sameLengthButOtherBytesIsCopied_data();
    void sameLengthButOtherBytesIsCopied();
    void twoIdenticalPicturesOfOneCard_data();
    void twoIdenticalPicturesOfOneCard();
    void aRenameWithinItsFolderIsNeverSkipped();
    void aCopyBesideItsSourceIsNoMatchForItself();
    void eachFileOfTheFolderIsReadAtMostOnce();
    void aFileChangedSinceItWasReadIsReadAgain();
    void aCutIsComparedByTheImageItWrites();
};

namespace {

// A picture with bytes of its own, of the day `day` of May 2024 at 12:00 and `i` seconds;
// pictures 0 to 9 are all of one length.
QByteArray picture(int i, int day = 6)
{
    const QByteArray date = "2024:05:0" + QByteArray::number(day)
                            + " 12:00:" + QByteArray::number(i % 60).rightJustified(2, '0');
    return jpegFile({exifSegment(cameraTiff(Order::Intel, date)),
                     segment(0xFE, "picture " + QByteArray::number(i))});
}

// A card DCIM with the pictures DSC00001.JPG ..., copied into the folder format "out" (or
// another one) of the same volume or another.
struct CardWorld : RunWorld
{
    explicit CardWorld(Volumes volumes = Volumes::One)
        : RunWorld(volumes)
    {
        options.naming.folderFormat = u"out"_s;
        options.skipIdentical = true;
    }

    QString source(int i) const
    {
        return dcim() + u"/DSC"_s + QString::number(i + 1).rightJustified(5, u'0') + u".JPG"_s;
    }
    void addPictures(int from, int to, int days = 1)
    {
        for (int i = from; i < to; ++i)
            writeBytes(source(i), picture(i, 6 + i % days));
    }
    // A run over the JPEG files of the card, listed afresh.
    RunSummary runNow()
    {
        listAll(u"DSC*.JPG"_s);
        fs.log.clear();
        return run();
    }

    // Every file under the world's folder, hidden ones too: its path and a digest of its bytes.
    QStringList disk() const
    {
        QStringList found;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            found << QDir(dir.path()).relativeFilePath(path) + u' '
                         + QString::fromLatin1(
                             QCryptographicHash::hash(readBytes(path), QCryptographicHash::Md5)
                                 .toHex());
        }
        found.sort();
        return found;
    }
    QStringList lines() const
    {
        QStringList all = panel.results().lines();
        for (QString &line : all)
            line.replace(dir.path(), u"~"_s);
        return all;
    }
    // The lines of a run as the lines of `earlier` with the label `from` put to `to`.
    static QStringList relabelled(QStringList earlier, const QString &from, const QString &to)
    {
        for (QString &line : earlier) {
            if (line.startsWith(from))
                line = to + line.mid(from.size());
        }
        return earlier;
    }
};

} // namespace

void tst_SkipIdentical::aSecondImportCopiesNothing_data()
{
    QTest::addColumn<Volumes>("volumes");
    QTest::addColumn<TransferMode>("mode");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("folderFormat");

    const QString numbered = u"@Y2@M2@D2_@N2"_s;
    QTest::newRow("a copy into one folder")
        << Volumes::One << TransferMode::Copy << numbered << u"out"_s;
    QTest::newRow("a copy into a folder of each day")
        << Volumes::One << TransferMode::Copy << numbered << u"out/@y4@m2@d2"_s;
    QTest::newRow("a copy named without a number, whose names would clash")
        << Volumes::One << TransferMode::Copy << u"@Y2@M2@D2_@H2@M@S"_s << u"out"_s;
    QTest::newRow("a move leaves every source where it is")
        << Volumes::One << TransferMode::RenameMove << numbered << u"out/@y4@m2@d2"_s;
    QTest::newRow("a move to another volume leaves every source where it is")
        << Volumes::FolderEach << TransferMode::RenameMove << numbered << u"out"_s;
}

void tst_SkipIdentical::aSecondImportCopiesNothing()
{
    QFETCH(Volumes, volumes);
    QFETCH(TransferMode, mode);
    QFETCH(QString, format);
    QFETCH(QString, folderFormat);

    CardWorld w(volumes);
    w.addPictures(0, 6, 2);
    w.options.naming.format = format;
    w.options.naming.folderFormat = folderFormat;
    // The first import copies every picture, the option changing nothing in an empty folder.
    const RunSummary first = w.runNow();
    QCOMPARE(first.transferred, 6);
    const QStringList firstLines = w.lines();
    QCOMPARE(firstLines.filter(copyLabel).size(), 6);
    const QStringList imported = w.disk();

    w.options.mode = mode;
    w.dialogs.shown.clear();
    const RunSummary second = w.runNow();
    QCOMPARE(w.lines(), CardWorld::relabelled(firstLines, copyLabel, identicalLabel));
    QCOMPARE(w.disk(), imported);
    QCOMPARE(second.identical, 6);
    QCOMPARE(second.transferred, 0);
    QCOMPARE(second.skipped + second.failed, 0);
    QVERIFY(second.everyFileHandled());
    QCOMPARE(w.ngBoxes(), QStringList());
}

void tst_SkipIdentical::withoutTheOptionASecondImportCopiesAgain()
{
    CardWorld w;
    w.options.skipIdentical = false;
    w.addPictures(0, 2);
    (void)w.runNow();
    (void)w.runNow();
    QCOMPARE(w.lines(),
             (QStringList{copyLabel + u"~/DCIM/DSC00001.JPG → ~/DCIM/out/240506_03.JPG(Exif)"_s,
                          copyLabel + u"~/DCIM/DSC00002.JPG → ~/DCIM/out/240506_04.JPG(Exif)"_s}));
}

void tst_SkipIdentical::onlyTheNewPicturesOfACardAreCopied()
{
    CardWorld w;
    w.addPictures(0, 5);
    (void)w.runNow();
    // The card goes back into the camera, which adds ten pictures.
    w.addPictures(5, 15);
    const RunSummary second = w.runNow();

    QStringList expected;
    for (int i = 0; i < 5; ++i)
        expected << identicalLabel
                        + u"~/DCIM/DSC0000%1.JPG → ~/DCIM/out/240506_0%1.JPG(Exif)"_s.arg(i + 1);
    for (int i = 5; i < 15; ++i)
        expected << copyLabel
                        + u"~/DCIM/DSC%1.JPG → ~/DCIM/out/240506_%2.JPG(Exif)"_s.arg(
                            QString::number(i + 1).rightJustified(5, u'0'),
                            QString::number(i + 1).rightJustified(2, u'0'));
    QCOMPARE(w.lines(), expected);
    QCOMPARE(second.transferred, 10);
    QCOMPARE(second.identical, 5);
    QVERIFY(second.everyFileHandled());
    // Each picture once in the folder.
    const QStringList out = PictureFolder::files(w.dcim() + u"/out"_s);
    QCOMPARE(out.size(), 15);
    for (int i = 0; i < 15; ++i)
        QCOMPARE(readBytes(w.dcim() + u"/out/"_s + out[i]), picture(i));
}

void tst_SkipIdentical::sameLengthButOtherBytesIsCopied_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<qsizetype>("changedAt");

    QByteArray large = picture(0);
    // Beyond the first 64 KiB, which are read of every file of that length, and beyond the first
    // block of the comparison.
    large.insert(large.size() - 2, QByteArray(1100 * 1024, 'p'));
    QTest::newRow("a small picture, one byte changed near its end")
        << picture(0) << qsizetype(picture(0).size() - 3);
    QTest::newRow("a large picture alike in its first 64 KiB, one byte changed near its end")
        << large << qsizetype(large.size() - 3);
    QTest::newRow("a large picture, one byte changed in its first bytes") << large << qsizetype(20);
}

void tst_SkipIdentical::sameLengthButOtherBytesIsCopied()
{
    QFETCH(QByteArray, source);
    QFETCH(qsizetype, changedAt);

    CardWorld w;
    writeBytes(w.source(0), source);
    QByteArray other = source;
    other[changedAt] = char(other[changedAt] ^ 0x20);
    QVERIFY(QDir(w.dcim()).mkdir(u"out"_s));
    writeBytes(w.dcim() + u"/out/kept.JPG"_s, other);

    const RunSummary summary = w.runNow();
    QCOMPARE(w.lines(),
             QStringList{copyLabel + u"~/DCIM/DSC00001.JPG → ~/DCIM/out/240506_01.JPG(Exif)"_s});
    QCOMPARE(summary.transferred, 1);
    QCOMPARE(readBytes(w.dcim() + u"/out/240506_01.JPG"_s), source);
    QCOMPARE(readBytes(w.dcim() + u"/out/kept.JPG"_s), other);
    // The same bytes are there after all once the copy is: a second run skips the file.
    const RunSummary again = w.runNow();
    QCOMPARE(again.identical, 1);
}

void tst_SkipIdentical::twoIdenticalPicturesOfOneCard_data()
{
    QTest::addColumn<Volumes>("volumes");
    QTest::addColumn<TransferMode>("mode");
    QTest::addColumn<QString>("label");

    QTest::newRow("a copy, whose first copy waits in its group")
        << Volumes::One << TransferMode::Copy << copyLabel;
    QTest::newRow("a move, which renames at once")
        << Volumes::One << TransferMode::RenameMove << moveLabel;
    QTest::newRow("a move to another volume, whose first copy waits in its group")
        << Volumes::FolderEach << TransferMode::RenameMove << moveLabel;
}

// The file the run put into the folder counts as any other: the second of two identical pictures
// is left on the card, as it would be at a second import.
void tst_SkipIdentical::twoIdenticalPicturesOfOneCard()
{
    QFETCH(Volumes, volumes);
    QFETCH(TransferMode, mode);
    QFETCH(QString, label);

    CardWorld w(volumes);
    w.options.mode = mode;
    writeBytes(w.source(0), picture(0));
    writeBytes(w.source(1), picture(0));
    writeBytes(w.source(2), picture(2));
    const RunSummary summary = w.runNow();

    QCOMPARE(
        w.lines(),
        (QStringList{label + u"~/DCIM/DSC00001.JPG → ~/DCIM/out/240506_01.JPG(Exif)"_s,
                     identicalLabel + u"~/DCIM/DSC00002.JPG → ~/DCIM/out/240506_01.JPG(Exif)"_s,
                     label + u"~/DCIM/DSC00003.JPG → ~/DCIM/out/240506_02.JPG(Exif)"_s}));
    QCOMPARE(summary.identical, 1);
    QCOMPARE(summary.transferred, 2);
    QVERIFY(summary.everyFileHandled());
    QCOMPARE(PictureFolder::files(w.dcim() + u"/out"_s),
             (QStringList{u"240506_01.JPG"_s, u"240506_02.JPG"_s}));
    // Never a source removed because of a match.
    QCOMPARE(readBytes(w.source(1)), picture(0));
}

void tst_SkipIdentical::aRenameWithinItsFolderIsNeverSkipped()
{
    CardWorld w;
    w.options.naming.folderFormat.reset();
    w.options.mode = TransferMode::RenameMove;
    writeBytes(w.source(0), picture(0));
    writeBytes(w.source(1), picture(0));
    const RunSummary summary = w.runNow();
    QCOMPARE(w.lines(),
             (QStringList{renameLabel + u"~/DCIM/DSC00001.JPG → 240506_01.JPG(Exif)"_s,
                          renameLabel + u"~/DCIM/DSC00002.JPG → 240506_02.JPG(Exif)"_s}));
    QCOMPARE(summary.transferred, 2);
}

void tst_SkipIdentical::aCopyBesideItsSourceIsNoMatchForItself()
{
    CardWorld w;
    w.options.naming.folderFormat.reset();
    w.addPictures(0, 2);
    (void)w.runNow();
    QCOMPARE(w.lines(), (QStringList{copyLabel + u"~/DCIM/DSC00001.JPG → 240506_01.JPG(Exif)"_s,
                                     copyLabel + u"~/DCIM/DSC00002.JPG → 240506_02.JPG(Exif)"_s}));
    // Run again over the sources: each has its copy beside it now, which is shown in its line.
    const RunSummary again = w.runNow();
    QCOMPARE(w.lines(),
             (QStringList{identicalLabel + u"~/DCIM/DSC00001.JPG → 240506_01.JPG(Exif)"_s,
                          identicalLabel + u"~/DCIM/DSC00002.JPG → 240506_02.JPG(Exif)"_s}));
    QCOMPARE(again.identical, 2);
    QCOMPARE(PictureFolder::files(w.dcim()).size(), 4);
}

// Only files of the same length are read, and each of them once, however many sources of that
// length come: its digest is kept while it stays as it was.
void tst_SkipIdentical::eachFileOfTheFolderIsReadAtMostOnce()
{
    CardWorld w;
    w.addPictures(0, 4);
    QVERIFY(QDir(w.dcim()).mkdir(u"out"_s));
    QByteArray other = picture(9);
    other[other.size() - 3] = 'x';
    const QString kept = w.dcim() + u"/out/kept.JPG"_s;
    writeBytes(kept, other);
    writeBytes(w.dcim() + u"/out/longer.JPG"_s, picture(10));

    const RunSummary summary = w.runNow();
    QCOMPARE(summary.transferred, 4);
    QCOMPARE(w.fs.log.filter(u"openRead "_s + kept).size(), 1);
    QCOMPARE(w.fs.log.filter(u"/out/longer.JPG"_s).filter(u"openRead"_s).size(), 0);
    // The run's own copies have the same length too: each is read once, from its temporary file
    // while it waits in its group, which is put in place once, at the end.
    const QStringList temps = w.fs.log.filter(u"openRead %1/out/.pilo-tmp-"_s.arg(w.dcim()));
    QCOMPARE(temps.size(), 3);
    QCOMPARE(QSet<QString>(temps.begin(), temps.end()).size(), 3);
    QCOMPARE(w.fs.log.filter(u"openRead %1/out/240506_"_s.arg(w.dcim())), QStringList());
    QCOMPARE(w.fs.log.filter(u"flushVolume "_s).size(), 1);
}

// A match is never taken from a digest of what a file held before: another program may write to
// it while the run goes.
void tst_SkipIdentical::aFileChangedSinceItWasReadIsReadAgain()
{
    CardWorld w;
    writeBytes(w.source(0), picture(0));
    writeBytes(w.source(1), picture(0));
    QVERIFY(QDir(w.dcim()).mkdir(u"out"_s));
    const QString kept = w.dcim() + u"/out/kept.JPG"_s;
    writeBytes(kept, picture(0));
    QByteArray other = picture(0);
    other[other.size() - 3] = 'x';
    w.system.onYield = [&] {
        if (w.panel.results().lines().size() == 1 && readBytes(kept) != other)
            writeBytes(kept, other);
    };
    const RunSummary summary = w.runNow();
    QCOMPARE(w.lines(),
             (QStringList{identicalLabel + u"~/DCIM/DSC00001.JPG → ~/DCIM/out/kept.JPG(Exif)"_s,
                          copyLabel + u"~/DCIM/DSC00002.JPG → ~/DCIM/out/240506_01.JPG(Exif)"_s}));
    QCOMPARE(summary.identical, 1);
    QCOMPARE(readBytes(w.dcim() + u"/out/240506_01.JPG"_s), picture(0));
}

void tst_SkipIdentical::aCutIsComparedByTheImageItWrites()
{
    CardWorld w;
    w.options.naming.form.pmpCut = true;
    writeBytes(w.dcim() + u"/P0000001.pmp"_s, samplePmp());
    w.listAll(u"*.pmp"_s);
    (void)w.run();
    QCOMPARE(w.lines(),
             QStringList{copyLabel + u"~/DCIM/P0000001.pmp → ~/DCIM/out/991225_01.jpg(pmp)"_s});
    QCOMPARE(readBytes(w.dcim() + u"/out/991225_01.jpg"_s), sampleJpeg());
    w.listAll(u"*.pmp"_s);
    const RunSummary again = w.run();
    QCOMPARE(w.lines(), QStringList{identicalLabel
                                    + u"~/DCIM/P0000001.pmp → ~/DCIM/out/991225_01.jpg(pmp)"_s});
    QCOMPARE(again.identical, 1);
}

QTEST_GUILESS_MAIN(tst_SkipIdentical)
#include "tst_skipidentical.moc"
