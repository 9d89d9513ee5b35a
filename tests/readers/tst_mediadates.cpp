/*
 * Hands readFileDate files put together in memory and compares status, source, stamp, sub-second
 * and offset with a table. datesEachKind_data fills the table, and datesEachKind runs once for
 * each row, first on the bytes and then on the same bytes written to disk, so both ways of reading
 * must agree. readsOnlyTheBoxesItNeeds takes files with far more picture data than date data and
 * counts the reads that a logging file system recorded. Rows that patch a built file by position
 * depend on the exact layout the builders give it, so a change to a builder can break them.
 */
#include "mediafixtures.h"

#include "faultyfilesystem.h"
#include "testfiles.h"

#include "datedispatch.h"
#include "filedate.h"
#include "imagebytes.h"
#include "linuxfilesystem.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The dates of RAW, HEIF, CR3 and video files built byte by byte, each kind found from its first
// bytes: what each reader takes, what it leaves, and that no file, however its offsets and boxes
// lie, makes a reader leave the file, read much of it or give a false date.
class tst_MediaDates : public QObject
{
    Q_OBJECT

private slots:
    void datesEachKind_data();
    void datesEachKind();
    void readsOnlyTheBoxesItNeeds();
};

namespace {

LinuxFileSystem disk;

// The 19 characters an Exif date holds; the stamp below is the same text with a blank added, 20
// characters in all.
const QByteArray shot = "2024:09:14 13:54:44";
const QString shotStamp = u"2024:09:14 13:54:44 "_s;
// A null string, used where no sub-second or offset is expected. QString compares null and empty
// as equal, so a reader may leave the field either way.
const QString none;

// 1904-01-01 to 2024-09-14 13:54:44, as a movie header stores it.
constexpr quint64 shotSince1904 = 3'809'166'884;

} // namespace

// One row is one file with the five values expected of it. In the rows below, status 0 comes with
// a date and 10, 20 or 30 without one; source 1 is Exif, 5 the text scan, 6 a movie date and 2 no
// date. Many undated rows hold a valid-looking date somewhere, so a reader that takes it fails the
// row.
void tst_MediaDates::datesEachKind_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("readerr");
    QTest::addColumn<int>("datesrc");
    QTest::addColumn<QString>("dtstamp"); // blanks when undated
    QTest::addColumn<QString>("subSecond");
    QTest::addColumn<QString>("offset");

    const QString blank = FileDate::blankStamp();
    const QByteArray tail(70000, '\x55'); // pictures beyond the first 64 KiB

    // TIFF-based RAW files.
    QTest::newRow("a big-endian PEF is read through its TIFF structure")
        << tiffBlock(Order::Motorola, {0x010F, 0x8769}, shotEntries(shot, "27", "+09:00")) + tail
        << 0 << 1 << shotStamp << u"27"_s << u"+09:00"_s;
    // With 70000 bytes of pictures in between, IFD0 falls outside the first 64 KiB and has to be
    // fetched by its offset.
    QTest::newRow("a RAW file with IFD0 behind the Exif directory and 70 KiB of pictures")
        << exifFirstRaw(Order::Intel, shotEntries(shot), 70000) << 0 << 1 << shotStamp << none
        << none;
    // The sub-second is text, not a number: "5" has to come back as "5", neither padded nor
    // scaled.
    QTest::newRow("a big-endian RAW file with IFD0 behind its pictures")
        << exifFirstRaw(Order::Motorola, shotEntries(shot, "5"), 70000) << 0 << 1 << shotStamp
        << u"5"_s << none;
    QTest::newRow("a DNG whose directories lie beyond the first 64 KiB")
        << tiffBlock(Order::Intel, {0x010F, 0x8769}, shotEntries(shot, {}, "-07:00"), 100000) << 0
        << 1 << shotStamp << none << u"-07:00"_s;
    QTest::newRow("an ORF (IIRO) is a TIFF structure")
        << exifFirstRaw(Order::Intel, shotEntries(shot), 100, "IIRO") << 0 << 1 << shotStamp << none
        << none;
    // The length 4 is given because the fourth byte is zero, and a QByteArray made from a plain
    // literal would stop before it.
    QTest::newRow("an RW2 (IIU) is a TIFF structure")
        << exifFirstRaw(Order::Intel, shotEntries(shot), 100, QByteArray("IIU\0", 4)) << 0 << 1
        << shotStamp << none << none;
    // Sony writes the Exif pointer into the IFD chained behind IFD0 on some cameras.
    QByteArray chained = tiffBlock(Order::Intel, {0x010F, 0x8769}, shotEntries(shot), 40);
    // A directory of a single entry that is no Exif pointer: 2 bytes of count, 12 of entry and 4
    // of next offset, 18 in all. Laid at byte 8 it ends at byte 26, before the directory at byte
    // 40 that it leads to.
    QByteArray ifd0;
    appendU16(ifd0, 1, Order::Intel);
    appendU16(ifd0, 0x010F, Order::Intel);
    appendU16(ifd0, 4, Order::Intel);
    appendU32(ifd0, 1, Order::Intel);
    appendU32(ifd0, 0, Order::Intel);
    appendU32(ifd0, 40, Order::Intel); // the next IFD
    chained.replace(8, ifd0.size(), ifd0);
    // Bytes 4 to 7 of a TIFF header hold the offset of IFD0. Pointing them at byte 8 makes the new
    // directory IFD0 and the built one, with its Exif pointer, the second in the chain.
    putU32(chained, 4, 8, Order::Intel);
    QTest::newRow("an Exif pointer in the IFD behind IFD0 is followed")
        << chained << 0 << 1 << shotStamp << none << none;
    QByteArray loop = tiffBlock(Order::Intel, {0x010F}, {});
    // IFD0 starts at byte 8 and has one entry, so its next offset lies at 8 + 2 + 12 = 22. Writing
    // 8 there makes the directory its own successor, and a walk that did not stop would run for
    // ever.
    putU32(loop, 22, 8, Order::Intel);
    QTest::newRow("a chain of IFDs that points back at itself ends without a date")
        << loop + tail << 10 << 2 << blank << none << none;
    // Two entries fill bytes 10 to 33, so 37 bytes keep the Exif pointer whole but not the
    // directory it points to.
    QTest::newRow("an Exif pointer beyond the end of a cut-off file gives no date")
        << tiffBlock(Order::Intel, {0x010F, 0x8769}, shotEntries(shot)).left(37) << 10 << 2 << blank
        << none << none;
    // Tag 0x9004 is the time of digitizing. It holds a valid date here, yet must not stand in for
    // the shooting date; status 20 sets this apart from a file without an Exif directory, which
    // gives 10.
    QTest::newRow("an Exif directory without a shooting date")
        << tiffBlock(Order::Intel, {0x8769}, {{0x9004, shot + '\0'}}) << 20 << 2 << blank << none
        << none;
    // The stamp keeps the camera's blank text, with the usual blank added, while status 30 and
    // source 2 say that it is no date.
    QTest::newRow("a clock never set gives no date")
        << tiffBlock(Order::Intel, {0x8769}, shotEntries("    :  :     :  :  ")) << 30 << 2
        << u"    :  :     :  :   "_s << none << none;
    // Bytes 8 and 9 are the entry count of IFD0. Set to 65535 they claim 786420 bytes of entries,
    // far more than the file has, and the two real entries must still be found.
    QByteArray hugeCount = tiffBlock(Order::Intel, {0x010F, 0x8769}, shotEntries(shot));
    hugeCount[8] = '\xFF';
    hugeCount[9] = '\xFF';
    QTest::newRow("an IFD0 count beyond the file reads the entries that are there")
        << hugeCount << 0 << 1 << shotStamp << none << none;
    // The same sort of text does date a file of unknown kind, as the last row shows; behind a TIFF
    // header it must be left alone.
    QTest::newRow("a RAW file is never scanned for a date text")
        << tiffBlock(Order::Intel, {0x010F}, {}) + QByteArray("99/02/22 10:00:00") << 10 << 2
        << blank << none << none;
    // The length 23 is spelled out because of the zero bytes within the literal: 6 bytes of
    // header, 8 of HEAPCCDR and 9 of blank and date.
    QTest::newRow("a Canon CRW is a known kind, not scanned")
        << QByteArray("II\x1a\0\0\0HEAPCCDR 99/02/22", 23) << 10 << 2 << blank << none << none;

    // Fujifilm RAF.
    QTest::newRow("a RAF is dated from its JPEG's Exif block")
        << rafFile(tiffBlock(Order::Motorola, {0x010F, 0x8769}, shotEntries(shot, "40"))) << 0 << 1
        << shotStamp << u"40"_s << none;
    // The JPEG is given a length of 900000, far beyond the end of the file. Its Exif block is
    // there and valid, but the file must count as undated.
    QTest::newRow("a RAF whose JPEG runs past the end of the file has no date")
        << rafFile(tiffBlock(Order::Motorola, {0x8769}, shotEntries(shot)), 900000) << 10 << 2
        << blank << none << none;

    // HEIF.
    const QByteArray heifExif = heifExifItem(
        tiffBlock(Order::Motorola, {0x010F, 0x8769}, shotEntries(shot, "064", "-06:00")));
    QTest::newRow("a HEIC whose Exif item lies after the image data")
        << heifFile(heifExif, 200000, true) << 0 << 1 << shotStamp << u"064"_s << u"-06:00"_s;
    QTest::newRow("a HEIC whose Exif item lies before the image data")
        << heifFile(heifExif, 2000, false) << 0 << 1 << shotStamp << u"064"_s << u"-06:00"_s;
    QTest::newRow("a HEIC located by iloc version 1")
        << heifFile(heifExif, 2000, true, 1) << 0 << 1 << shotStamp << u"064"_s << u"-06:00"_s;
    // Version 2 of the iloc box has item numbers of 32 bits where the earlier versions have 16, so
    // the fields after them move.
    QTest::newRow("a HEIC located by iloc version 2")
        << heifFile(heifExif, 2000, true, 2) << 0 << 1 << shotStamp << u"064"_s << u"-06:00"_s;
    // Here the item's offset counts from the data inside the meta box and not from the start of
    // the file, which iloc can express from version 1 on.
    QTest::newRow("a HEIC whose Exif item is in the meta box's data")
        << heifFile(heifExif, 2000, true, 1, true) << 0 << 1 << shotStamp << u"064"_s
        << u"-06:00"_s;
    QTest::newRow("a HEIC whose Exif item has no date") << heifFile(
        heifExifItem(tiffBlock(Order::Intel, {0x8769}, {{0x9004, shot + '\0'}})), 2000, true)
                                                        << 20 << 2 << blank << none << none;
    QByteArray pastEnd = heifFile(heifExif, 2000, true);
    // The Exif item is the last thing in this file, so chopping its size leaves the boxes whole
    // and the iloc entry pointing past the end.
    pastEnd.chop(heifExif.size());
    QTest::newRow("a HEIC cut off before its Exif item has no date")
        << pastEnd << 10 << 2 << blank << none << none;

    // Canon CR3.
    QTest::newRow("a CR3 is dated from its CMT2 box")
        << cr3File(exifOnlyTiff(Order::Intel, shotEntries(shot, "54", "+08:00"))) << 0 << 1
        << shotStamp << u"54"_s << u"+08:00"_s;
    // The new name is as long as the old one, so the sizes of the boxes around it stay right and
    // only the name fails to match.
    QTest::newRow("a CR3 without its CMT2 box has no date")
        << cr3File({}).replace("CMT2", "CMT9") << 10 << 2 << blank << none << none;

    // Videos: Keys, else the user data, else the movie header as stored.
    const QByteArray udta3gp = box("udta", box("date", "2018-02-07T10:15:08-0500"));
    // Three different dates are present: 2024 in the movie header, 2018 in the user data and 2019
    // in Keys. The stamp therefore tells which was chosen, and its time must not be shifted by the
    // offset.
    QTest::newRow("a phone's MOV is dated from its Keys creation date, local time and offset")
        << movieFile("qt  ",
                     mvhdBox(shotSince1904) + udta3gp + keysMeta("2019-02-12T15:27:12+0800"))
        << 0 << 6 << u"2019:02:12 15:27:12 "_s << none << u"+08:00"_s;
    QTest::newRow("a 3GP without Keys is dated from its user data")
        << movieFile("3gp4", mvhdBox(shotSince1904) + udta3gp) << 0 << 6
        << u"2018:02:07 10:15:08 "_s << none << u"-05:00"_s;
    // The literal is split after \xA9 because d and a are hexadecimal digits and would be taken
    // into the escape. The fraction .25 becomes the sub-second and the Z becomes +00:00.
    QTest::newRow("a QuickTime user-data date (©day)")
        << movieFile("qt  ",
                     mvhdBox(shotSince1904)
                         + box("udta", box("\xA9"
                                           "day",
                                           be16(24) + be16(0x15C7) + "2020-01-02T03:04:05.25Z")))
        << 0 << 6 << u"2020:01:02 03:04:05 "_s << u"25"_s << u"+00:00"_s;
    QTest::newRow("an MP4 with a movie header alone (UTC or local time) is taken as stored")
        << movieFile("isom", mvhdBox(shotSince1904)) << 0 << 6 << shotStamp << none << none;
    QTest::newRow("a 64-bit movie header")
        << movieFile("mp42", mvhdBox(shotSince1904, 1)) << 0 << 6 << shotStamp << none << none;
    QTest::newRow("a QuickTime file of an older camera begins with its data")
        << movieFile({}, mvhdBox(shotSince1904), 200000) << 0 << 6 << shotStamp << none << none;
    // Month 13 rules out the Keys date as a whole: the header's date is used and the +0800 is
    // dropped with the rest.
    QTest::newRow("a Keys date that is no date falls back to the movie header")
        << movieFile("qt  ", mvhdBox(shotSince1904) + keysMeta("2019-13-12T15:27:12+0800")) << 0
        << 6 << shotStamp << none << none;
    QTest::newRow("a movie header of time 0 is no date")
        << movieFile("isom", mvhdBox(0)) << 10 << 2 << blank << none << none;
    // The ftyp box makes this a known kind, so the date text in its data must not be scanned.
    QTest::newRow("a video without a movie box has no date")
        << box("ftyp", QByteArray("isom") + be32(0)) + box("mdat", "99/02/22 10:00:00") << 10 << 2
        << blank << none << none;
    // A walk that moved on by the size it read would stand still on a box size of 0.
    QTest::newRow("a video of empty boxes ends its walk")
        << box("ftyp", QByteArray("isom") + be32(0)) + QByteArray(60000, '\0') << 10 << 2 << blank
        << none << none;
    // 16 bytes of ftyp and 9000 boxes of 8 bytes put the movie box at byte 72016. Its date is
    // valid, but the row expects no date: the walk has to give up before it gets that far.
    QByteArray tiny = box("ftyp", QByteArray("isom") + be32(0));
    for (int i = 0; i < 9000; ++i)
        tiny += box("free", {});
    QTest::newRow("a video of thousands of empty boxes ends its walk")
        << tiny + box("moov", mvhdBox(shotSince1904)) << 10 << 2 << blank << none << none;

    // The date scan, for a file of no known kind.
    QTest::newRow("a scanned date text that is no date counts as no date")
        << QByteArray("GIF89a 2001/1/5 7:05:09") << 10 << 2 << blank << none << none;
    // The two-digit year 99 is read as 1999, and the slashes become the colons of a stamp.
    QTest::newRow("a scanned date text still dates a file of no known kind")
        << QByteArray("GIF89a 99/12/31 23:59:58") << 0 << 5 << u"1999:12:31 23:59:58 "_s << none
        << none;
}

void tst_MediaDates::datesEachKind()
{
    QFETCH(QByteArray, file);
    QFETCH(int, readerr);
    QFETCH(int, datesrc);
    QFETCH(QString, dtstamp);
    QFETCH(QString, subSecond);
    QFETCH(QString, offset);

    // The whole file in memory, where offsets that point past its end must be caught against the
    // size of the array.
    const FileDate fromBytes = readFileDate(ImageBytes(file));
    QCOMPARE(int(fromBytes.status), readerr);
    QCOMPARE(int(fromBytes.source), datesrc);
    QCOMPARE(fromBytes.stamp, dtstamp);
    QCOMPARE(fromBytes.subSecond, subSecond);
    QCOMPARE(fromBytes.offset, offset);

    // The file on the disk, read where the offsets point, gives the same.
    QTemporaryDir dir;
    // The name has no extension, so the kind can be told from the content alone.
    const QString path = dir.filePath(u"IMG_0001"_s);
    writeBytes(path, file);
    const FileDate fromPath = readFileDate(disk, path);
    // An undated file is no failure: failure stays unset in the rows with status 10, 20 and 30
    // too.
    QVERIFY(!fromPath.failure);
    QCOMPARE(int(fromPath.status), readerr);
    QCOMPARE(int(fromPath.source), datesrc);
    QCOMPARE(fromPath.stamp, dtstamp);
    QCOMPARE(fromPath.subSecond, subSecond);
    QCOMPARE(fromPath.offset, offset);
}

// Both dates lie far behind the start of their files, so a reader that went through the picture
// data would show in the count of reads.
void tst_MediaDates::readsOnlyTheBoxesItNeeds()
{
    // A video of 200 MiB of pictures, its movie box behind them, and a HEIC whose Exif item lies
    // 20 MiB in: both files are sparse, so that the disk holds little of them.
    QTemporaryDir dir;
    const QString video = dir.filePath(u"MVI_0001.MOV"_s);
    const QString image = dir.filePath(u"IMG_0001.HEIC"_s);
    const qint64 pictures = 200LL * 1024 * 1024;
    {
        // The inner scope closes the file before it is read back; QFile buffers its writes, and
        // the movie box could otherwise still be missing on the disk.
        QFile f(video);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(box("ftyp", QByteArray("qt  ") + be32(0) + "qt  "));
        // A box size counts its own 8 bytes of size and name: 8 + 209715200 = 209715208, which
        // fits the 32-bit field.
        f.write(be32(quint32(8 + pictures)) + "mdat");
        // Seeking past the end writes nothing; the movie box written next extends the file and
        // leaves the gap as a hole that reads as zeros.
        QVERIFY(f.seek(f.pos() + pictures));
        f.write(box("moov", mvhdBox(shotSince1904) + keysMeta("2019-02-12T15:27:12+0800")));
    }
    writeBytes(image, heifFile(heifExifItem(tiffBlock(Order::Intel, {0x8769}, shotEntries(shot))),
                               20 * 1024 * 1024, true));

    FaultyFileSystem fs(disk);
    const FileDate movie = readFileDate(fs, video);
    QCOMPARE(movie.stamp, u"2019:02:12 15:27:12 "_s);
    QCOMPARE(movie.source, DateSource::movie);
    const FileDate heif = readFileDate(fs, image);
    QCOMPARE(heif.stamp, shotStamp);
    // Each file: the first read, then a page or two where its boxes are.
    for (const QString &path : {video, image}) {
        // The log holds the calls for both files, so the reads are picked out by path. The path is
        // escaped because its dots would match any character.
        const qsizetype reads
            = fs.log.filter(QRegularExpression(u"^read "_s + QRegularExpression::escape(path)))
                  .size();
        // The lower bound matters as well: if the log lines no longer matched the pattern, a count
        // of 0 would pass a test of the upper bound alone.
        QVERIFY2(reads >= 1 && reads <= 4, qPrintable(u"%1 reads of %2"_s.arg(reads).arg(path)));
    }
}

QTEST_GUILESS_MAIN(tst_MediaDates)
#include "tst_mediadates.moc"
