/*
 * Checks how a date given as text becomes the time stamps of a file. The text goes through
 * setDateParts into the fixture's ms, dateRecord turns that into numeric fields, and timehen or
 * filetimeset writes them and answers with a status text. The expected instants hold only in the
 * zone that initTestCase sets for the whole process, so it has to run before them, and
 * cleanupTestCase puts the old zone back.
 */
#include "runfixture.h"
#include "testfiles.h"
#include "timestamp.h"

#include <QFileInfo>
#include <QTest>

#include <ctime>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The rewrite of a file's time stamps from the date parts, in local time at that date.
class tst_TimeStamp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void datePartNumbers_data();
    void datePartNumbers();
    void setsBothTimes_data();
    void setsBothTimes();
    void invalidRecordChangesNothing_data();
    void invalidRecordChangesNothing();
    void failureToSetIsReported_data();
    void failureToSetIsReported();

private:
    // An unset TZ and an empty one both read back as empty bytes, so m_hadTz keeps them apart for
    // the restore.
    QByteArray m_savedTz;
    bool m_hadTz = false;
};

namespace {

// The 350 ms match the fixed milliseconds of the date record, so that instants can be compared to
// the millisecond.
QDateTime utc(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, 350), Qt::UTC);
}

} // namespace

// Every date here is read in the time zone of Berlin, which changes to summer time on the last
// Sunday of March, so that the offset at the date can be told from the offset of today.
void tst_TimeStamp::initTestCase()
{
    m_hadTz = qEnvironmentVariableIsSet("TZ");
    m_savedTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library keeps its own copy of the zone and rereads TZ here.
    tzset();
}

void tst_TimeStamp::cleanupTestCase()
{
    if (m_hadTz)
        qputenv("TZ", m_savedTz);
    else
        qunsetenv("TZ");
    tzset();
}

void tst_TimeStamp::datePartNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");

    QTest::newRow("two digits") << u"05"_s << 5;
    QTest::newRow("four digits") << u"2004"_s << 2004;
    QTest::newRow("blanks anywhere are skipped") << u" 2 0"_s << 20;
    QTest::newRow("the number ends at the first other character") << u"1a9"_s << 1;
    QTest::newRow("a text without a number gives 0") << u"ab"_s << 0;
    QTest::newRow("an empty text gives 0") << QString() << 0;
    QTest::newRow("a fraction is rounded") << u"7.6"_s << 8;
    // Numbers out of range become the marker 65535 instead of wrapping: cut to 16 bits, -3 would
    // give 65533 and 99999 would give 34463.
    QTest::newRow("a negative number is no date field") << u"-3"_s << 65535;
    QTest::newRow("a number beyond 16 bits is no date field") << u"99999"_s << 65535;
}

void tst_TimeStamp::datePartNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, number);

    QCOMPARE(int(datePartNumber(text)), number);
}

void tst_TimeStamp::setsBothTimes_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QDateTime>("instant");

    // Summer time is two hours ahead of UTC, so 07:08:09 is 05:08:09 UTC; the winter row below is
    // one hour ahead.
    QTest::newRow("a summer date is read with the summer offset")
        << u"2004:05:06 07:08:09 "_s << utc(2004, 5, 6, 5, 8, 9);
    QTest::newRow("a winter date is read with the winter offset")
        << u"2004:01:15 12:00:00 "_s << utc(2004, 1, 15, 11, 0, 0);
    QTest::newRow("the last hour before the clocks go back is summer time")
        << u"2004:10:31 01:30:00 "_s << utc(2004, 10, 30, 23, 30, 0);
    // The clocks jump from 02:00 to 03:00, so 02:30 does not exist. Taken with the winter offset
    // it is 01:30 UTC, which shows as 03:30, half an hour past the change.
    QTest::newRow("a time the clocks skipped lands as far past the change")
        << u"2004:03:28 02:30:00 "_s << utc(2004, 3, 28, 1, 30, 0);
    QTest::newRow("a date before 1970 is set as well")
        << u"1965:07:01 12:00:00 "_s << utc(1965, 7, 1, 11, 0, 0);
}

void tst_TimeStamp::setsBothTimes()
{
    QFETCH(QString, stamp);
    QFETCH(QDateTime, instant);

    RunFixture f;
    f.source(u"a.jpg"_s, sampleJpeg());
    f.ms.setDateParts(stamp);
    QCOMPARE(dateRecord(f.ms).milliseconds, quint16(350));
    // Day 0 is a fixed value, not worked out from the date: 6 May 2004 was a Thursday.
    QCOMPARE(dateRecord(f.ms).dayOfWeek, quint16(0));

    QCOMPARE(timehen(f.fs, f.ms, f.ms.srcpath), u"ok"_s);
    const QFileInfo info(f.ms.srcpath);
    QCOMPARE(info.lastModified().toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
    // Asked before the bytes are read back, since reading can move the access time.
    QCOMPARE(info.lastRead().toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
    QCOMPARE(readBytes(f.ms.srcpath), sampleJpeg());
}

void tst_TimeStamp::invalidRecordChangesNothing_data()
{
    QTest::addColumn<QString>("stamp");

    QTest::newRow("month 00") << u"2004:00:06 07:08:09 "_s;
    QTest::newRow("month 13") << u"2004:13:06 07:08:09 "_s;
    QTest::newRow("day 31 in a 30-day month") << u"2004:04:31 07:08:09 "_s;
    QTest::newRow("29 February of a common year") << u"2003:02:29 07:08:09 "_s;
    QTest::newRow("hour 24") << u"2004:05:06 24:00:00 "_s;
    QTest::newRow("second 60") << u"2004:05:06 07:08:60 "_s;
    QTest::newRow("a blank date gives year 0") << u"                    "_s;
    // One second before 1601, with the other fields valid, so only the year can be the cause.
    QTest::newRow("a year before the calendar's first") << u"1600:12:31 23:59:59 "_s;
}

void tst_TimeStamp::invalidRecordChangesNothing()
{
    QFETCH(QString, stamp);

    RunFixture f;
    f.source(u"a.jpg"_s, sampleJpeg());
    const QDateTime before = QFileInfo(f.ms.srcpath).lastModified();
    f.ms.setDateParts(stamp);

    QCOMPARE(timehen(f.fs, f.ms, f.ms.srcpath), u"error sys2file"_s);
    QCOMPARE(QFileInfo(f.ms.srcpath).lastModified(), before);
    // An unchanged time could also come from a call that failed; the log shows that no call was
    // made.
    QVERIFY(!f.fs.log.join(u'\n').contains(u"setTimes"_s));
}

void tst_TimeStamp::failureToSetIsReported_data()
{
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("status");

    QTest::newRow("a file that is not there cannot be opened") << true << u"error fileopen"_s;
    QTest::newRow("times the system refuses to set") << false << u"error settime"_s;
}

void tst_TimeStamp::failureToSetIsReported()
{
    QFETCH(bool, missing);
    QFETCH(QString, status);

    RunFixture f;
    f.source(u"a.jpg"_s, sampleJpeg());
    const QDateTime before = QFileInfo(f.ms.srcpath).lastModified();
    // Armed for both rows: the missing file still answers with the open error, so the open comes
    // before the setting of times.
    f.fs.fail(FaultyFileSystem::Op::SetTimes, 0, FailureKind::Denied);
    f.ms.setDateParts(u"2004:05:06 07:08:09 "_s);

    QCOMPARE(filetimeset(f.fs, missing ? f.path(u"gone.jpg"_s) : f.ms.srcpath, dateRecord(f.ms)),
             status);
    QCOMPARE(QFileInfo(f.ms.srcpath).lastModified(), before);
}

QTEST_GUILESS_MAIN(tst_TimeStamp)
#include "tst_timestamp.moc"
