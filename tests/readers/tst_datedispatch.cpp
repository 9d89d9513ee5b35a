/*
 * Runs exifyomi() over files built byte by byte and checks which reader dated them, what it gave
 * and how much was read for it. The bytes go in as an ImageBytes over a whole array, as a
 * ReadHandle that counts what it hands out, or as a file on the disk, opened through
 * LinuxFileSystem or through FaultyFileSystem, which logs the calls and can make one fail. The
 * tables give a result as a status number, a source number (1 for Exif blocks, 4 for PMP headers,
 * 5 for date texts) and a 20-character stamp. A file without a date is expected with source 1 and
 * a blank stamp.
 */
#include "readerfixtures.h"

#include "faultyfilesystem.h"
#include "testfiles.h"

#include "datedispatch.h"
#include "imagebytes.h"
#include "linuxfilesystem.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// Lets a FailureKind be a column of a test table and be fetched from it.
Q_DECLARE_METATYPE(pilo::FailureKind)

// The choice of reader by a file's first bytes, and how much of the file is read for it.
class tst_DateDispatch : public QObject
{
    Q_OBJECT

private slots:
    void picksReaderByFirstBytes_data();
    void picksReaderByFirstBytes();
    void fileThatCannotBeReadHasNoDate_data();
    void fileThatCannotBeReadHasNoDate();
    void readsNoMoreThanNeeded_data();
    void readsNoMoreThanNeeded();
    void readsTheFileInAtMostTwoReads_data();
    void readsTheFileInAtMostTwoReads();
    void aFailingReadCountsAsTheEndOfTheFile();
};

namespace {

LinuxFileSystem disk;

// A file in memory, read as a file on the disk is read; it counts the bytes handed out.
class MemoryReadHandle : public ReadHandle
{
public:
    explicit MemoryReadHandle(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {}

    // Hands out the next block and moves on by its real size, which is smaller than maxBytes near
    // the end and 0 behind it. The position is therefore the total of bytes handed out and cannot
    // pass the file's size.
    Result<QByteArray> read(qint64 maxBytes) override
    {
        const QByteArray block = m_bytes.mid(m_position, maxBytes);
        m_position += block.size();
        return block;
    }

    qint64 position() const { return m_position; }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

// The stamp of a date that no reader wrote.
const QString untouched = FileDate::blankStamp();
// The date of sampleDate with the blank that fills the stamp to 20 characters.
const QString sampleStamp = u"1999:12:31 23:59:58 "_s;

// The Exif segment directly follows the two start bytes. With 2 bytes of marker, 2 of length and 6
// of "Exif\0\0", the TIFF block begins at offset 12 of the file.
QByteArray exifJpeg(Order order)
{
    return jpegFile({exifSegment(cameraTiff(order))});
}

} // namespace

void tst_DateDispatch::picksReaderByFirstBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("readerr");
    QTest::addColumn<int>("datesrc");
    QTest::addColumn<QString>("dtstamp");

    // The image inside carries the same date in its Exif block, so only source 4 shows that the
    // header was used.
    QTest::newRow("a PMP file is dated from its header")
        << pmpFile({99, 12, 31, 23, 59, 58}, exifJpeg(Order::Intel)) << 0 << 4 << sampleStamp;
    QTest::newRow("an APP1 block marked MM is read in Motorola order")
        << exifJpeg(Order::Motorola) << 0 << 1 << sampleStamp;
    QTest::newRow("an APP1 block marked II is read in Intel order")
        << exifJpeg(Order::Intel) << 0 << 1 << sampleStamp;
    QByteArray otherMark = exifJpeg(Order::Intel);
    // Offset 12 is the byte order mark of the TIFF block; the data behind it stays in Intel order.
    otherMark.replace(12, 2, "XX");
    QTest::newRow("any mark other than MM is read in Intel order")
        << otherMark << 0 << 1 << sampleStamp;
    QByteArray intelMarkedMM = exifJpeg(Order::Intel);
    // Only the mark changes. Read in Motorola order, the tag bytes 69 87 of the Exif pointer give
    // 0x6987 and not 0x8769, so the pointer is not found.
    intelMarkedMM.replace(12, 2, "MM");
    QTest::newRow("an Intel block marked MM is read in Motorola order and gives no pointer")
        << intelMarkedMM << 10 << 1 << untouched;

    const QByteArray jfif = jfifSegment();
    QTest::newRow("an Exif block behind a JFIF segment is read")
        << jpegFile({jfif, exifSegment(cameraTiff(Order::Motorola))}) << 0 << 1 << sampleStamp;
    // The Exif segment starts at 2 + 18 + 6015 + 3017 = 9052, so it lies behind the first 4 KiB
    // but inside the first 64 KiB.
    QTest::newRow("an Exif block behind JFIF, ICC and Photoshop segments is read")
        << jpegFile({jfif, segment(0xE2, "ICC_PROFILE" + QByteArray(6000, '\x01')),
                     segment(0xED, "Photoshop 3.0" + QByteArray(3000, '\x02')),
                     exifSegment(cameraTiff(Order::Intel))})
        << 0 << 1 << sampleStamp;
    QTest::newRow("an Exif block behind a table segment is read")
        << jpegFile({segment(0xDB, QByteArray(65, '\x03')), exifSegment(cameraTiff(Order::Intel))})
        << 0 << 1 << sampleStamp;
    QTest::newRow("an XMP packet before the Exif block is passed over")
        << jpegFile({jfif, xmpSegment("<x:xmpmeta/>"), exifSegment(cameraTiff(Order::Intel))}) << 0
        << 1 << sampleStamp;
    // The Exif directory holds tag 0x9004 but not 0x9003. The comment segment has a date text that
    // a scan would find, so the blank stamp shows that no scan followed.
    QTest::newRow("an Exif block without a date behind JFIF gives 20 and no scan")
        << jpegFile({jfif, exifSegment(tiffBlock(Order::Intel, {0x8769}, {{0x9004, sampleDate}})),
                     segment(0xFE, "99/12/31 23:59:58")})
        << 20 << 1 << untouched;
    // Unlike in the row with a JFIF segment in front, the XMP packet is here the file's first
    // segment and is itself taken for the Exif block.
    QTest::newRow("a first APP1 segment of XMP hides the Exif block behind it")
        << jpegFile({xmpSegment("<x:xmpmeta/>"), exifSegment(cameraTiff(Order::Intel))}) << 10 << 1
        << untouched;

    QTest::newRow("a JFIF file without Exif is scanned for a date text")
        << jpegFile({jfif, segment(0xFE, "99/12/31 23:59:58")}) << 0 << 5 << sampleStamp;
    QTest::newRow("a JFIF file without Exif or date text has no date")
        << jpegFile({jfif}) << 10 << 1 << untouched;
    QTest::newRow("an Exif block behind the start of scan is not looked for")
        << jpegFile({jfif}) + exifSegment(cameraTiff(Order::Intel)) << 10 << 1 << untouched;
    // The Exif segment starts at 2 + 18 + 65004 + 2004 = 67028, past 65536. Two segments are
    // needed to get there, since the 16-bit length limits one to 65533 bytes of data.
    QTest::newRow("an Exif block beyond the first 64 KiB is not looked for") << jpegFile(
        {jfif, segment(0xE2, QByteArray(65000, '\x01')), segment(0xE2, QByteArray(2000, '\x01')),
         exifSegment(cameraTiff(Order::Intel))}) << 10 << 1 << untouched;
    // A segment's length counts its own two bytes, so a length of 1 gives no valid place for the
    // next segment.
    QTest::newRow("a segment length below 2 ends the walk")
        << QByteArray("\xFF\xD8\xFF\xE0\x00\x01", 6) + exifSegment(cameraTiff(Order::Intel)) << 10
        << 1 << untouched;

    QTest::newRow("a file of another kind with a date text is dated by the scan")
        << QByteArray("GIF89a 99/12/31 23:59:58") << 0 << 5 << sampleStamp;
    QTest::newRow("a file of three bytes goes to the scan")
        << QByteArray("\xFF\xD8\xFF") << 10 << 1 << untouched;
    // The size is passed because the last byte is zero, at which a plain C string would end.
    QTest::newRow("three bytes of the PMP signature go to the scan")
        << QByteArray("\x10\x12\x00", 3) << 10 << 1 << untouched;
    QTest::newRow("a file of one byte goes to the scan") << QByteArray("/") << 10 << 1 << untouched;
    QTest::newRow("an empty file has no date") << QByteArray() << 10 << 1 << untouched;
}

void tst_DateDispatch::picksReaderByFirstBytes()
{
    QFETCH(QByteArray, file);
    QFETCH(int, readerr);
    QFETCH(int, datesrc);
    QFETCH(QString, dtstamp);

    // The whole file is in memory here; the second half of the test must give the same result from
    // the disk.
    const FileDate fromBytes = exifyomi(ImageBytes(file));
    QCOMPARE(int(fromBytes.status), readerr);
    QCOMPARE(int(fromBytes.source), datesrc);
    QCOMPARE(fromBytes.stamp, dtstamp);

    QTemporaryDir dir;
    // Every row is stored under this name, PMP and GIF bytes included, so the extension cannot
    // explain which reader is chosen.
    const QString path = dir.filePath(u"IMG_0001.JPG"_s);
    writeBytes(path, file);
    const FileDate fromPath = exifyomi(disk, path);
    QVERIFY(!fromPath.failure);
    QCOMPARE(int(fromPath.status), readerr);
    QCOMPARE(int(fromPath.source), datesrc);
    QCOMPARE(fromPath.stamp, dtstamp);
}

void tst_DateDispatch::fileThatCannotBeReadHasNoDate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<FailureKind>("kind");

    QTest::newRow("a file that does not exist") << u"missing.jpg"_s << FailureKind::NotFound;
    QTest::newRow("a folder") << u"folder.jpg"_s << FailureKind::IsAFolder;
}

void tst_DateDispatch::fileThatCannotBeReadHasNoDate()
{
    QFETCH(QString, name);
    QFETCH(FailureKind, kind);

    QTemporaryDir dir;
    // Only the folder is made; "missing.jpg" is left out on purpose for its row. The name must
    // match the one in the table.
    makeFolders(dir.filePath(u"folder.jpg"_s));
    const FileDate read = exifyomi(disk, dir.filePath(name));
    QVERIFY(read.failure);
    QCOMPARE(read.failure->kind, kind);
    QCOMPARE(read.failure->path, dir.filePath(name));
    QCOMPARE(read.status, ReadStatus::noDate);
    QCOMPARE(read.source, DateSource::exif);
    QCOMPARE(read.stamp, untouched);
}

void tst_DateDispatch::readsNoMoreThanNeeded_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("bytesRead");
    QTest::addColumn<int>("readerr");

    // Makes the files longer than the 64 KiB window, so that the number of bytes read shows where
    // reading stopped and not where the file ended.
    const QByteArray tail(100000, '\x05');
    QTest::newRow("an Exif block at the start is read from the first 4 KiB")
        << exifJpeg(Order::Intel) + tail << qint64(4096) << 0;
    // The text is a date without a time, which still gives status 0.
    QTest::newRow("a JFIF file without Exif is scanned from the first 4 KiB")
        << jpegFile({jfifSegment(), segment(0xFE, "99/12/31")}) + tail << qint64(4096) << 0;
    QTest::newRow("a PMP header is read from the first 4 KiB")
        << pmpFile({99, 12, 31, 23, 59, 58}) + tail << qint64(4096) << 0;
    // The file has 108 bytes, so the read of 4096 ends there.
    QTest::newRow("a file shorter than 4 KiB is read whole")
        << exifJpeg(Order::Motorola) << qint64(exifJpeg(Order::Motorola).size()) << 0;
    QTest::newRow("an Exif block behind 6 KiB of other segments needs the first 64 KiB")
        << jpegFile({jfifSegment(), segment(0xE2, QByteArray(6000, '\x01')),
                     exifSegment(cameraTiff(Order::Intel))})
               + tail
        << ImageBytes::windowSize << 0;
    // IFD0 lies at 12 + 30000 in the file, behind the first read, so the window is filled up. The
    // Exif directory it leads to has no entries, hence status 20.
    QTest::newRow("an IFD0 offset far into the file needs no more than the first 64 KiB")
        << QByteArray("\xFF\xD8") + exifSegment(tiffBlock(Order::Intel, {0x8769}, {}, 30000)) + tail
        << ImageBytes::windowSize << 20;
}

void tst_DateDispatch::readsNoMoreThanNeeded()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, bytesRead);
    QFETCH(int, readerr);

    MemoryReadHandle device(file);
    const FileDate date = exifyomi(ImageBytes(device, firstReadSize));
    QCOMPARE(int(date.status), readerr);
    // Checked after the date is read, so it covers the first read and any later one.
    QCOMPARE(device.position(), bytesRead);
}

void tst_DateDispatch::readsTheFileInAtMostTwoReads_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("calls");

    // The first read returns 108 of 4096 bytes. A further read just to find the end would add a
    // call and fail this row.
    QTest::newRow("a file shorter than the first read: one open, one read, nothing more")
        << exifJpeg(Order::Intel) << QStringList{u"openRead"_s, u"read"_s};
    QTest::newRow("an Exif block in the first 4 KiB of a longer file: one read")
        << exifJpeg(Order::Intel) + QByteArray(100000, '\x05')
        << QStringList{u"openRead"_s, u"read"_s};
    QTest::newRow("an Exif block behind 6 KiB: a second read for the rest of the window")
        << jpegFile({jfifSegment(), segment(0xE2, QByteArray(6000, '\x01')),
                     exifSegment(cameraTiff(Order::Intel))})
        << QStringList{u"openRead"_s, u"read"_s, u"read"_s};
}

void tst_DateDispatch::readsTheFileInAtMostTwoReads()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, calls);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"IMG_0001.JPG"_s);
    writeBytes(path, file);
    FaultyFileSystem fs(disk);
    const FileDate date = exifyomi(fs, path);
    QVERIFY(!date.failure);
    QCOMPARE(date.status, ReadStatus::ok);
    QStringList made;
    // Keeps the first word of a log entry, the operation's name; what follows differs from run to
    // run with the temporary path.
    for (const QString &call : fs.log)
        made.append(call.section(u' ', 0, 0));
    // Compares the order of the calls as well as their number.
    QCOMPARE(made, calls);
}

void tst_DateDispatch::aFailingReadCountsAsTheEndOfTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"IMG_0001.JPG"_s);
    writeBytes(path, exifJpeg(Order::Intel));
    FaultyFileSystem fs(disk);
    // The file holds a valid Exif date, so a result without one can only come from this failure.
    fs.fail(FaultyFileSystem::Op::Read, 1, FailureKind::Other);
    const FileDate read = exifyomi(fs, path);
    // The failure must be reported along with the blank result; that tells this file from one that
    // was read and has no date.
    QVERIFY(read.failure);
    QCOMPARE(read.failure->kind, FailureKind::Other);
    QCOMPARE(read.status, ReadStatus::noDate);
    QCOMPARE(read.source, DateSource::exif);
    QCOMPARE(read.stamp, untouched);
}

QTEST_GUILESS_MAIN(tst_DateDispatch)
#include "tst_datedispatch.moc"
