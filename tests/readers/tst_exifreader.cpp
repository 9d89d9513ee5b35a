/*
 * Builds JPEG files around small Exif blocks in memory and checks the status and stamp that the
 * two readers, one for each byte order, put into a FileDate. The path under test goes from the
 * TIFF header to IFD0, through the Exif pointer 0x8769 to the Exif directory, and from its entry
 * 0x9003 to the date text. Status 10 means that no pointer was found, 20 that the directory has no
 * date entry, 30 that a date was written but is implausible, and 0 success. Nearly all offsets
 * here count from the TIFF header, which lies at file offset 12 when the Exif segment comes first.
 */
#include "readerfixtures.h"

#include "exifreader.h"
#include "filedate.h"
#include "imagebytes.h"

#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The Exif date reader on Exif blocks of both byte orders, as the first segment of a JPEG file
// and behind other segments.
class tst_ExifReader : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the function ending in _data first and then calls its partner once for each
    // row, so the names fetched there must match the columns added here.
    void readsDateEntry_data();
    void readsDateEntry();
    void readsBlockAtAnyTiffStart_data();
    void readsBlockAtAnyTiffStart();
};

namespace {

// Preset in the stamp to tell "nothing written" (10 and 20) from "written but implausible" (30).
const QString untouched = u"untouched           "_s;

// The file as it begins when the Exif block is the first segment.
QByteArray app1File(const QByteArray &tiff, qsizetype totalSize = 0)
{
    // The TIFF header lands at offset 12: 2 bytes of start marker, 2 of segment marker, 2 of
    // length and 6 of Exif signature. Rows that place a value at a file position subtract this 12.
    QByteArray file = QByteArray("\xFF\xD8") + exifSegment(tiff);
    // Pads with zeros and never shortens, so the default of 0 leaves the file as built.
    if (file.size() < totalSize)
        file.append(totalSize - file.size(), '\0');
    return file;
}

QString latin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

void read(FileDate &date, Order order, const ImageBytes &bytes, qint64 tiffStart)
{
    if (order == Order::Intel)
        exifyomi2(date, bytes, tiffStart);
    else
        exifyomi3(date, bytes, tiffStart);
}

} // namespace

void tst_ExifReader::readsDateEntry_data()
{
    QTest::addColumn<Order>("order");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("readerr");
    QTest::addColumn<QString>("dtstamp");

    for (const Order o : {Order::Intel, Order::Motorola}) {
        const char *const orderName = o == Order::Intel ? "Intel" : "Motorola";
        // Starts a row and fills its first column with the order; the caller must add file, status
        // and stamp in that sequence. The order in the name keeps the two passes of the loop
        // apart.
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s (%s order)", name, orderName) << o;
        };
        // Appends the terminating zero that an Exif date carries, 20 bytes in all for a text of 19
        // characters.
        const auto date = [](const char *text) {
            return QByteArray(text) + '\0';
        };

        row("a date behind an Exif pointer that ends IFD0 is read")
            << app1File(cameraTiff(o)) << 0 << u"1999:12:31 23:59:58 "_s;
        row("a GPS pointer and print data behind the Exif pointer do not hide it")
            << app1File(tiffBlock(o, {0x010F, 0x8769, 0x8825, 0xC4A5},
                                  {{0x9003, date("2008:10:22 16:28:39")}}))
            << 0 << u"2008:10:22 16:28:39 "_s;
        // The second pointer (its value at 8 + 2 + 12 + 8) points at the TIFF header instead.
        QByteArray twoPointers = tiffBlock(o, {0x8769, 0x8769}, {{0x9003, sampleDate}});
        putU32(twoPointers, 30, 0, o);
        row("of two Exif pointers the first is followed")
            << app1File(twoPointers) << 0 << u"1999:12:31 23:59:58 "_s;
        row("an IFD0 without the Exif pointer gives 10")
            << app1File(tiffBlock(o, {0x010F, 0x8825}, {{0x9003, sampleDate}})) << 10 << untouched;
        row("an IFD0 of no entries gives 10")
            << app1File(tiffBlock(o, {}, {{0x9003, sampleDate}})) << 10 << untouched;
        // 0x9004, the time of digitizing, is not taken in place of 0x9003, the time of the
        // original.
        row("an Exif directory with 0x9004 but no 0x9003 gives 20")
            << app1File(tiffBlock(o, {0x8769}, {{0x9004, sampleDate}})) << 20 << untouched;
        row("an Exif directory of no entries gives 20")
            << app1File(tiffBlock(o, {0x8769}, {})) << 20 << untouched;
        // The opposite of the pointer rule above: there the first of two wins, here the last.
        row("of two date entries the later one is taken")
            << app1File(tiffBlock(o, {0x8769},
                                  {{0x9003, date("2001:01:01 01:01:01")},
                                   {0x9004, sampleDate},
                                   {0x9003, date("2002:02:02 02:02:02")}}))
            << 0 << u"2002:02:02 02:02:02 "_s;
        row("a year from 2010 on is plausible")
            << app1File(cameraTiff(o, "2024:06:30 12:00:00")) << 0 << u"2024:06:30 12:00:00 "_s;
        row("a year before 1900 is implausible but written")
            << app1File(cameraTiff(o, "1899:12:31 23:59:59")) << 30 << u"1899:12:31 23:59:59 "_s;
        row("a year after 2099 is implausible but written")
            << app1File(cameraTiff(o, "2100:01:01 00:00:00")) << 30 << u"2100:01:01 00:00:00 "_s;
        row("a date of blanks is implausible")
            << app1File(cameraTiff(o, "    :  :     :  :  ")) << 30 << u"    :  :     :  :   "_s;
        row("a date of zeros is implausible")
            << app1File(cameraTiff(o, "0000:00:00 00:00:00")) << 30 << u"0000:00:00 00:00:00 "_s;
        row("an IFD0 far beyond the first 257 bytes is read")
            << app1File(tiffBlock(o, {0x010F, 0x8769}, {{0x9003, sampleDate}}, 3000)) << 0
            << u"1999:12:31 23:59:58 "_s;

        // With the date there are 300 entries, 0x012C. A reader that took the low byte of the
        // count alone would stop after 44 and miss the date, which comes last.
        QList<ExifEntry> many(299, ExifEntry{0x829A, "x"});
        many.append({0x9003, sampleDate});
        row("an Exif directory of more than 255 entries is read to its last")
            << app1File(tiffBlock(o, {0x8769}, many)) << 0 << u"1999:12:31 23:59:58 "_s;

        // The entry counts at the start of IFD0 (offset 8) and of the Exif directory behind it.
        QByteArray manyIfd0 = tiffBlock(o, {0x8769}, {{0x9003, sampleDate}});
        // Two equal bytes give 65535 in either order, so no write by byte order is needed. That
        // many entries of 12 bytes would take 786420 bytes, far more than the file has, yet the
        // real entry must still be found.
        manyIfd0.replace(8, 2, "\xFF\xFF");
        row("an IFD0 that claims 65535 entries is read up to the end of the bytes")
            << app1File(manyIfd0) << 0 << u"1999:12:31 23:59:58 "_s;
        QByteArray manyExif = tiffBlock(o, {0x8769}, {{0x9003, sampleDate}});
        // The Exif directory starts at 26: header 8, entry count 2, one entry of 12 and the 4-byte
        // offset of the next directory.
        manyExif.replace(8 + 2 + 12 + 4, 2, "\xFF\xFF");
        row("an Exif directory that claims 65535 entries is read up to the end of the bytes")
            << app1File(manyExif) << 0 << u"1999:12:31 23:59:58 "_s;
        QByteArray selfPointer = tiffBlock(o, {0x8769}, {});
        // Offset 18 is the value field of the first entry, behind its tag, type and count; 8 is
        // where IFD0 starts. Read as the Exif directory, IFD0 holds just the pointer, which is not
        // followed a second time, so the status is 20.
        putU32(selfPointer, 8 + 2 + 8, 8, o);
        row("an Exif pointer back at IFD0 finds no date there")
            << app1File(selfPointer) << 20 << untouched;

        QByteArray highBits = cameraTiff(o);
        // 0x00010008 is 65544. Cut to 16 bits it would be 8, the true place of IFD0, and the date
        // would wrongly be found; status 10 shows that all 32 bits count.
        putU32(highBits, 4, 0x00010008, o);
        row("an IFD0 offset with high bits set points past the bytes read")
            << app1File(highBits) << 10 << untouched;
        QByteArray beyondEnd = cameraTiff(o);
        putU32(beyondEnd, 4, 5000, o);
        row("an IFD0 beyond the end of the file reads as no entries")
            << app1File(beyondEnd) << 10 << untouched;

        // Five bytes of text, 14 zeros for the missing ones and the closing blank make the usual
        // 20 characters. The status is 0 although month, day and time are missing: a plausible
        // year is enough.
        row("a date value that runs past the end of the file reads as zeros")
            << app1File(tiffBlock(o, {0x8769}, {{0x9003, "2003:"}})) << 0
            << latin1(QByteArray("2003:") + QByteArray(14, '\0') + ' ');
        // The low 16 bits of this offset are zero, so a reader that cut it short would return the
        // bytes of the TIFF header instead of zeros.
        row("a date value beyond the end of the file is all zeros")
            << app1File(tiffBlock(o, {0x8769}, {{0x9003, {}, 0xFFFF0000}})) << 30
            << latin1(QByteArray(19, '\0') + ' ');
        // The date does exist at file position 66000, inside the 70000 bytes, but lies behind the
        // 65536 that are read. The zeros therefore come from the reading limit and not from the
        // end of the file.
        QByteArray pastWindow = app1File(tiffBlock(o, {0x8769}, {{0x9003, {}, 66000 - 12}}), 70000);
        pastWindow.replace(66000, 19, sampleDate);
        row("a date value beyond the first 64 KiB is all zeros")
            << pastWindow << 30 << latin1(QByteArray(19, '\0') + ' ');
        // The value starts at file position 65532, so "1999" fills the last four bytes read and
        // the other 15 characters become zeros. The year alone again makes the status 0.
        QByteArray atWindowEnd
            = app1File(tiffBlock(o, {0x8769}, {{0x9003, {}, 65536 - 4 - 12}}), 70000);
        atWindowEnd.replace(65536 - 4, 19, sampleDate);
        row("a date value across the end of the first 64 KiB keeps the bytes before it")
            << atWindowEnd << 0 << latin1(QByteArray("1999") + QByteArray(15, '\0') + ' ');
    }
}

void tst_ExifReader::readsDateEntry()
{
    QFETCH(Order, order);
    QFETCH(QByteArray, file);
    QFETCH(int, readerr);
    QFETCH(QString, dtstamp);

    FileDate date;
    date.stamp = untouched;
    read(date, order, ImageBytes(file), app1TiffStart);
    QCOMPARE(int(date.status), readerr);
    QCOMPARE(date.stamp, dtstamp);
    // Expected for each row, those that find no date included.
    QCOMPARE(date.source, DateSource::exif);
}

void tst_ExifReader::readsBlockAtAnyTiffStart_data()
{
    QTest::addColumn<Order>("order");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("tiffStart");

    for (const Order o : {Order::Intel, Order::Motorola}) {
        const QByteArray app0 = QByteArray("\xFF\xD8") + jfifSegment();
        // The TIFF header stands 10 bytes into the Exif segment, after marker, length and
        // signature, so its file offset is the size of everything before the segment plus 10.
        QTest::addRow("offsets count from a TIFF header behind a JFIF segment (%s)",
                      o == Order::Intel ? "Intel" : "Motorola")
            << o << app0 + exifSegment(cameraTiff(o)) << qint64(app0.size() + 10);
        const QByteArray padded = app0 + segment(0xE2, QByteArray(5000, 'P'));
        QTest::addRow("offsets count from a TIFF header 5 KiB into the file (%s)",
                      o == Order::Intel ? "Intel" : "Motorola")
            << o << padded + exifSegment(cameraTiff(o)) << qint64(padded.size() + 10);
    }
}

void tst_ExifReader::readsBlockAtAnyTiffStart()
{
    QFETCH(Order, order);
    QFETCH(QByteArray, file);
    QFETCH(qint64, tiffStart);

    FileDate date;
    read(date, order, ImageBytes(file), tiffStart);
    QCOMPARE(date.status, ReadStatus::ok);
    QCOMPARE(date.stamp, u"1999:12:31 23:59:58 "_s);

    // Read as if the block stood at offset 12, the same bytes give no date.
    FileDate misplaced;
    // A reader that ignored tiffStart and looked for the header by itself would pass the checks
    // above; it fails here, where the start given lies in the JFIF segment.
    read(misplaced, order, ImageBytes(file), app1TiffStart);
    QVERIFY(misplaced.status != ReadStatus::ok);
}

// Supplies a main that runs the slots without a GUI. The moc output is included below because the
// class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(tst_ExifReader)
#include "tst_exifreader.moc"
