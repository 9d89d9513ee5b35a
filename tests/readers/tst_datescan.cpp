/*
 * Runs jpgyomi over byte arrays built in memory and checks its return value together with what it
 * leaves in a FileDate. Each row gives a file, the expected result and the expected stamp: 1 means
 * that a slash standing in a date shape was found, even if the date itself is invalid, and -1 that
 * none was. The stamp is then year, month, day and time with a trailing blank, and 1900:00:00
 * stands for an invalid date. The rows also pin where the scan stops and how it treats XMP
 * packets.
 */
#include "readerfixtures.h"

#include "datescan.h"
#include "filedate.h"
#include "imagebytes.h"

#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The scan of a file's first 1281 bytes for a date text and a time.
class tst_DateScan : public QObject
{
    Q_OBJECT

private slots:
    void findsDateText_data();
    void findsDateText();
};

namespace {

// Put into the stamp before the call, so that a scan returning -1 can be shown to have written
// nothing.
const QString untouched = u"untouched           "_s;

// A file of 2000 zero bytes with `text` at `offset`.
QByteArray textAt(qsizetype offset, const QByteArray &text)
{
    // Zero bytes hold no slash, colon or digit, so the placed text alone decides the result. The
    // length stays 2000 as long as the text fits, which leaves bytes beyond the scanned 1281 for
    // the rows about that limit.
    QByteArray file(2000, '\0');
    file.replace(offset, text.size(), text);
    return file;
}

} // namespace

void tst_DateScan::findsDateText_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("dtstamp");

    QTest::newRow("a date and a time give both")
        << textAt(100, "99/12/31 23:59:58") << 1 << u"1999:12:31 23:59:58 "_s;
    QTest::newRow("a four-digit year keeps its last two digits")
        << textAt(100, "1999/12/31") << 1 << u"1999:12:31 00:00:00 "_s;
    QTest::newRow("a four-digit year of this century stays in it")
        << textAt(100, "2001/12/31") << 1 << u"2001:12:31 00:00:00 "_s;
    QTest::newRow("a two-digit year below 90 is of this century")
        << textAt(100, "15/03/12") << 1 << u"2015:03:12 00:00:00 "_s;
    QTest::newRow("89 is the last year of this century")
        << textAt(100, "89/01/01") << 1 << u"2089:01:01 00:00:00 "_s;
    QTest::newRow("90 is the first year of the last century")
        << textAt(100, "90/01/01") << 1 << u"1990:01:01 00:00:00 "_s;
    QTest::newRow("00 is the year 2000")
        << textAt(100, "00/01/05") << 1 << u"2000:01:05 00:00:00 "_s;
    QTest::newRow("month and day may have one digit")
        << textAt(100, "99/1/5  ") << 1 << u"1999:01:05 00:00:00 "_s;
    QTest::newRow("29 February of 2000 is a date")
        << textAt(100, "00/02/29") << 1 << u"2000:02:29 00:00:00 "_s;
    // 2001 is no leap year. The return value is still 1, because the slashes were found in a date
    // shape; just the stamp tells that the date is invalid.
    QTest::newRow("29 February of 2001 is no date and gives 1900")
        << textAt(100, "01/02/29") << 1 << u"1900:00:00 00:00:00 "_s;
    // One blank stands between the day and the 7 of the hour here, while the one-digit row above
    // has two blanks after its day and is a valid date.
    QTest::newRow("a window that is no date gives 1900 and keeps the time")
        << textAt(100, "2001/1/5 7:05:09") << 1 << u"1900:00:00 07:05:09 "_s;
    QTest::newRow("a date without its day is no date")
        << textAt(100, "99/12/ab 23:59:58") << 1 << u"1900:00:00 23:59:58 "_s;
    // Date and time are judged apart: hour 25 resets the time to 00:00:00 and the date stays, just
    // as the row above loses its date and keeps its time.
    QTest::newRow("an invalid time beside a valid date gives midnight")
        << textAt(100, "99/12/31 25:00:00") << 1 << u"1999:12:31 00:00:00 "_s;
    QTest::newRow("hours and minutes alone give zero seconds")
        << textAt(100, "03/04/05 12:30: ") << 1 << u"2003:04:05 12:30:00 "_s;
    QTest::newRow("the first time in the text is taken, even before the date")
        << textAt(100, "12:34:56 and later 99/12/31 23:59:58") << 1 << u"1999:12:31 12:34:56 "_s;
    QTest::newRow("slashes that stand in no date are passed over")
        << textAt(100, "and/or 99/12/31") << 1 << u"1999:12:31 00:00:00 "_s;
    QTest::newRow("control bytes read as blanks")
        << textAt(100, "99/1/5\t\n12:00:00") << 1 << u"1999:01:05 12:00:00 "_s;
    QTest::newRow("a short file's missing bytes read as blanks")
        << QByteArray("99/1/5") << 1 << u"1999:01:05 00:00:00 "_s;
    QTest::newRow("an anchor at offset 0 has no year and gives 1900")
        << QByteArray("/12/31") << 1 << u"1900:00:00 00:00:00 "_s;
    QTest::newRow("no slash gives -1 and leaves dtstamp alone")
        << textAt(100, "12:30:45") << -1 << untouched;
    QTest::newRow("an empty file has no date") << QByteArray() << -1 << untouched;
    // The scanned bytes have the offsets 0 to 1280, so this text starts at the first one outside
    // them.
    QTest::newRow("a date beyond the first 1281 bytes is not seen")
        << textAt(1281, "99/12/31") << -1 << untouched;

    // This file and the next hold the same "/1/5" at 1276, which has no year and so would give 1
    // and 1900. They differ in the offset of the stray slash before it, which decides whether the
    // search still gets as far as 1276.
    QByteArray stopsAt1274 = textAt(1276, "/1/5");
    stopsAt1274[1274] = '/';
    QTest::newRow("the search ends after a slash in no date at 1274")
        << stopsAt1274 << -1 << untouched;
    QByteArray goesOnAfter1273 = textAt(1276, "/1/5");
    goesOnAfter1273[1273] = '/';
    QTest::newRow("the search goes on after a slash in no date at 1273")
        << goesOnAfter1273 << 1 << u"1900:00:00 00:00:00 "_s;

    // The packet holds text that reads as a date and a time, 2010/02/12 and 17:32:00. The GIF row
    // below finds exactly these, so the -1 of the JPEG row comes from passing over the packet and
    // not from a lack of dates in it.
    const QByteArray xmp = xmpSegment("<x:xmpmeta x:xmptk=\"Adobe XMP Core 5.0-c060 61.134777, "
                                      "2010/02/12-17:32:00\"> "
                                      "http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    QTest::newRow("the text of an XMP packet is no date")
        << jpegFile({jfifSegment(), xmp}) << -1 << untouched;
    QTest::newRow("a date text behind an XMP packet is found")
        << jpegFile({jfifSegment(), xmp, segment(0xFE, "99/12/31 23:59:58")}) << 1
        << u"1999:12:31 23:59:58 "_s;
    QTest::newRow("an XMP packet in a file that is no JPEG file is scanned")
        << QByteArray("GIF89a") + xmp << 1 << u"2010:02:12 17:32:00 "_s;
}

void tst_DateScan::findsDateText()
{
    QFETCH(QByteArray, file);
    QFETCH(int, result);
    QFETCH(QString, dtstamp);

    // Status and source get values beforehand and must come back unchanged: the scan reports
    // through its return value and the stamp, and leaves the other two to its caller.
    FileDate date;
    date.stamp = untouched;
    date.status = ReadStatus::noDate;
    date.source = DateSource::exif;
    QCOMPARE(jpgyomi(date, ImageBytes(file)), result);
    QCOMPARE(date.stamp, dtstamp);
    QCOMPARE(date.status, ReadStatus::noDate);
    QCOMPARE(date.source, DateSource::exif);
}

QTEST_GUILESS_MAIN(tst_DateScan)
#include "tst_datescan.moc"
