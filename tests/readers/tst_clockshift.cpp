/*
 * Checks a clock shift in two steps: how it is read from typed text, and how it moves a date's
 * stamp. For the first, parse() must give an exact number of seconds and one normal text, or
 * refuse the text altogether. For the second, the tests build a FileDate with dated(), parse a
 * shift and apply it: applyTo() must either return true with the stamp moved, or return false with
 * stamp and status as they were. Stamps move as plain calendar time, with no time zone taking
 * part.
 */
#include "clockshift.h"
#include "filedate.h"

#include <QTest>

using namespace pilo;
using namespace Qt::Literals::StringLiterals;

// The clock shift as the user types it, and its adding to the dates read.
class tst_ClockShift : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its table by name: parsesShifts_data() runs first, then
    // parsesShifts() once for each row. Both names must change together.
    void parsesShifts_data();
    void parsesShifts();
    void refusesTexts_data();
    void refusesTexts();
    void shiftsWallClock_data();
    void shiftsWallClock();
    void leavesDatesItCannotShift_data();
    void leavesDatesItCannotShift();
};

void tst_ClockShift::parsesShifts_data()
{
    QTest::addColumn<QString>("typed");
    // Row values must have exactly the column's type, hence qint64(3600) below and not a plain
    // int.
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("shown");

    QTest::newRow("an hour forward") << u"+01:00"_s << qint64(3600) << u"+01:00"_s;
    QTest::newRow("an hour of one digit") << u"+1:00"_s << qint64(3600) << u"+01:00"_s;
    QTest::newRow("minutes and seconds back") << u"-00:30:15"_s << qint64(-1815) << u"-00:30:15"_s;
    QTest::newRow("zero seconds are not shown") << u"+02:05:00"_s << qint64(7500) << u"+02:05"_s;
    // With four parts the first is days: 1 * 86400 + 2 * 3600 = 93600.
    QTest::newRow("days with hours, minutes and seconds")
        << u"+1:02:00:00"_s << qint64(93600) << u"+1:02:00:00"_s;
    // About 25 years; the days are shown as one number and not carried into a larger unit.
    QTest::newRow("a clock years behind")
        << u"+9131:00:00:00"_s << qint64(9131) * 86400 << u"+9131:00:00:00"_s;
    QTest::newRow("blanks around are ignored") << u"  -08:00 "_s << qint64(-28800) << u"-08:00"_s;
    QTest::newRow("full-width digits, colons and sign")
        << u"＋０９：００"_s << qint64(32400) << u"+09:00"_s;
    // A zero shift has no direction, so the typed minus sign comes back as a plus.
    QTest::newRow("a zero shift is none") << u"-00:00"_s << qint64(0) << u"+00:00"_s;
}

void tst_ClockShift::parsesShifts()
{
    QFETCH(QString, typed);
    QFETCH(qint64, seconds);
    QFETCH(QString, shown);
    const std::optional<ClockShift> shift = ClockShift::parse(typed);
    // Leaves the test when parse() gave nothing, so the optional is not dereferenced empty below.
    QVERIFY(shift);
    QCOMPARE(shift->seconds(), seconds);
    QCOMPARE(shift->text(), shown);
    QCOMPARE(shift->isNone(), seconds == 0);
    // What is shown is read back as the same shift.
    QCOMPARE(ClockShift::parse(shift->text())->seconds(), seconds);
}

void tst_ClockShift::refusesTexts_data()
{
    QTest::addColumn<QString>("typed");

    QTest::newRow("an empty text") << QString();
    QTest::newRow("no sign") << u"01:00"_s;
    QTest::newRow("a sign alone") << u"+"_s;
    QTest::newRow("hours alone") << u"+1"_s;
    // An hour may have one digit, as in "+1:00", but minutes need two.
    QTest::newRow("minutes of one digit") << u"+01:5"_s;
    QTest::newRow("an hour of 24") << u"+24:00"_s;
    QTest::newRow("a minute of 60") << u"+01:60"_s;
    QTest::newRow("a second of 60") << u"+01:00:60"_s;
    QTest::newRow("hours of three digits") << u"+100:00"_s;
    // Four digits of days are accepted in parsesShifts_data() and six are refused here; the rows
    // do not fix the limit between them.
    QTest::newRow("too many days") << u"+100000:00:00:00"_s;
    QTest::newRow("five parts") << u"+1:01:01:01:01"_s;
    QTest::newRow("an empty part") << u"+01::00"_s;
    QTest::newRow("a letter") << u"+0a:00"_s;
    QTest::newRow("two signs") << u"+-01:00"_s;
    QTest::newRow("a decimal point") << u"+01:00.5"_s;
    // Blanks are dropped only around the text, not between its parts.
    QTest::newRow("a blank inside") << u"+01: 00"_s;
}

void tst_ClockShift::refusesTexts()
{
    QFETCH(QString, typed);
    QVERIFY(!ClockShift::parse(typed));
}

namespace {

// Gives a date with status ok. The rows pass 19 characters, while the shifted stamps they expect
// have 20, the last one a blank.
FileDate dated(const QString &stamp)
{
    FileDate date;
    date.status = ReadStatus::ok;
    date.setStamp(stamp);
    return date;
}

} // namespace

void tst_ClockShift::shiftsWallClock_data()
{
    QTest::addColumn<QString>("shift");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("shifted");

    QTest::newRow("an hour forward within the day")
        << u"+01:00"_s << u"2024:09:14 10:00:00"_s << u"2024:09:14 11:00:00 "_s;
    QTest::newRow("over midnight into the next day")
        << u"+02:30"_s << u"2024:09:14 23:00:00"_s << u"2024:09:15 01:30:00 "_s;
    QTest::newRow("back over midnight into the month before")
        << u"-00:00:01"_s << u"2024:10:01 00:00:00"_s << u"2024:09:30 23:59:59 "_s;
    QTest::newRow("over the end of a leap February")
        << u"+1:00:00:00"_s << u"2024:02:28 12:00:00"_s << u"2024:02:29 12:00:00 "_s;
    QTest::newRow("over the end of the year")
        << u"+09:00"_s << u"2023:12:31 20:15:30"_s << u"2024:01:01 05:15:30 "_s;
    QTest::newRow("back over the start of the year")
        << u"-1:00:00:00"_s << u"2024:01:01 00:30:00"_s << u"2023:12:31 00:30:00 "_s;
    // Berlin's clocks go from 02:00 to 03:00 on 2024-03-31 and from 03:00 back to 02:00 on
    // 2024-10-27: the camera's text moves by the shift alone, an hour that is no local time
    // included.
    QTest::newRow("into the hour that summer time skips")
        << u"+01:00"_s << u"2024:03:31 01:30:00"_s << u"2024:03:31 02:30:00 "_s;
    QTest::newRow("over the start of summer time")
        << u"+03:00"_s << u"2024:03:31 00:30:00"_s << u"2024:03:31 03:30:00 "_s;
    QTest::newRow("over the end of summer time")
        << u"+02:00"_s << u"2024:10:27 01:30:00"_s << u"2024:10:27 03:30:00 "_s;
    // In Berlin this day lasts 25 hours, so 86400 seconds counted in local time would end at
    // 11:00. Calendar time must give 12:00 again.
    QTest::newRow("a day over the end of summer time")
        << u"+1:00:00:00"_s << u"2024:10:26 12:00:00"_s << u"2024:10:27 12:00:00 "_s;
}

void tst_ClockShift::shiftsWallClock()
{
    QFETCH(QString, shift);
    QFETCH(QString, read);
    QFETCH(QString, shifted);
    FileDate date = dated(read);
    // A shift is whole seconds, so the fraction must come through unchanged.
    date.subSecond = u"25"_s;
    QVERIFY(ClockShift::parse(shift)->applyTo(date));
    QCOMPARE(date.stamp, shifted);
    QCOMPARE(date.subSecond, u"25"_s);
    QVERIFY(date.dated());
}

void tst_ClockShift::leavesDatesItCannotShift_data()
{
    QTest::addColumn<QString>("shift");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("read");

    QTest::newRow("a zero shift") << u"+00:00"_s << int(ReadStatus::ok) << u"2024:09:14 10:00:00"_s;
    QTest::newRow("a file without a date") << u"+01:00"_s << int(ReadStatus::noDate) << QString();
    QTest::newRow("a date with an implausible year")
        << u"+01:00"_s << int(ReadStatus::badYear) << u"0000:09:14 10:00:00"_s;
    // 2023 is no leap year, so there is no valid day to count from, although the status says ok.
    QTest::newRow("a date of no real day")
        << u"+01:00"_s << int(ReadStatus::ok) << u"2023:02:29 10:00:00"_s;
    QTest::newRow("a date shifted past the year 9999")
        << u"+1:00:00:00"_s << int(ReadStatus::ok) << u"9999:12:31 10:00:00"_s;
    QTest::newRow("a date shifted before the year 1")
        << u"-1:00:00:00"_s << int(ReadStatus::ok) << u"0001:01:01 10:00:00"_s;
}

void tst_ClockShift::leavesDatesItCannotShift()
{
    QFETCH(QString, shift);
    QFETCH(int, status);
    QFETCH(QString, read);
    FileDate date = dated(read);
    // Replaces the ok that dated() has set, so that a row can combine any status with its stamp.
    date.status = ReadStatus(status);
    // Taken after setStamp(), so the comparison holds against what was really stored, also for the
    // row with an empty text.
    const QString before = date.stamp;
    QVERIFY(!ClockShift::parse(shift)->applyTo(date));
    QCOMPARE(date.stamp, before);
    QCOMPARE(int(date.status), status);
}

// Needs no display, as it runs on a QCoreApplication. The .moc include below must stay, because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_ClockShift)
#include "tst_clockshift.moc"
