/*
 * Checks that `fileinfo`, given a `DateMemo`, names a file from the date it read before instead of
 * reading the file again. Each test writes small JPEG files into a temporary folder, fills
 * `MainState` by hand and then calls `fileinfo` one or more times with the same memo. The memo is
 * the only thing passed on purpose from call to call. Files that change, or share a name but not a
 * date, show through the resulting name which bytes were really read.
 */
#include "filenaming.h"

#include "linuxfilesystem.h"
#include "readerfixtures.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The per-file naming with a date memo, as the run names each file twice.
class tst_DateMemo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the `_data` slot first and then the test once per row, so the two names must
    // stay in step.
    void secondNamingTakesTheDateFromTheMemo_data();
    void secondNamingTakesTheDateFromTheMemo();
    void memoOfAnotherFileIsNotUsed();
    void dateIsReadThroughTheHeldFolder();
};

namespace {

QByteArray jpegOf(const char *date)
{
    return jpegFile({exifSegment(cameraTiff(Order::Intel, date))});
}

} // namespace

void tst_DateMemo::secondNamingTakesTheDateFromTheMemo_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("text2");

    QTest::newRow("an Exif date is read once")
        << u"@Y2@M2@D2"_s << jpegOf("1999:12:25 14:05:09") << false << u"991225.JPG"_s
        << u"Exif情報 = 1999:12:25 14:05:09 "_s;
    // The image holds an Exif date of 1999, so 040506 can only come from the file's time stamp.
    QTest::newRow("the time stamp of the time-stamp token is read once")
        << u"＠T＠年２＠月２＠日２"_s << jpegOf("1999:12:25 14:05:09") << false << u"040506.JPG"_s
        << u"Time情報 = 2004/05/06 07:08:09"_s;
    QTest::newRow("a file without a date and its fallback time stamp are read once")
        << u"@Y2@M2@D2"_s << QByteArray("no date") << true << u"040506.JPG"_s
        << u"Time情報 = 2004/05/06 07:08:09"_s;
}

void tst_DateMemo::secondNamingTakesTheDateFromTheMemo()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fallback);
    QFETCH(QString, first);
    QFETCH(QString, text2);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"A.JPG"_s);
    writeBytes(path, bytes);
    // The time is set after the bytes are written, because writing would move it to the present.
    setModified(path, QDateTime(QDate(2004, 5, 6), QTime(7, 8, 9)));
    LinuxFileSystem fs;
    MainState ms;
    ms.curdir = dir.path();
    ms.destdir = dir.path() + u'/';
    ms.exiffallback = fallback ? 1 : 0;
    NamingControls controls;
    controls.format = format;
    DateMemo memo;
    QString shown;
    fileinfo(ms, fs, u"A.JPG"_s, controls, shown, &memo);
    QCOMPARE(ms.newname, first);

    // The file changes on the disk; the second naming within the run still sees what was read.
    writeBytes(path, jpegOf("2001:02:03 04:05:06"));
    // Both sources now differ from the first reading: a fresh look would give 010203 from Exif or
    // 100101 from the time stamp.
    setModified(path, QDateTime(QDate(2010, 1, 1), QTime(1, 1, 1)));
    fileinfo(ms, fs, u"A.JPG"_s, controls, shown, &memo);
    QCOMPARE(ms.newname, first);
    QCOMPARE(shown, text2);

    // Without the memo the file is read afresh.
    fileinfo(ms, fs, u"A.JPG"_s, controls, shown);
    QVERIFY(ms.newname != first);
}

void tst_DateMemo::memoOfAnotherFileIsNotUsed()
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"A.JPG"_s), jpegOf("1999:12:25 14:05:09"));
    writeBytes(dir.filePath(u"B.JPG"_s), "no date");
    LinuxFileSystem fs;
    MainState ms;
    ms.curdir = dir.path();
    ms.destdir = dir.path() + u'/';
    NamingControls controls;
    controls.format = u"@Y2@M2@D2"_s;
    DateMemo memo;
    QString shown;
    fileinfo(ms, fs, u"A.JPG"_s, controls, shown, &memo);
    fileinfo(ms, fs, u"B.JPG"_s, controls, shown, &memo);

    // A.JPG was dated 1999, so a memo wrongly used for B.JPG would show here as a found date.
    QCOMPARE(ms.datesrc, qint16(2));
    QCOMPARE(ms.readerr, qint16(10));
    // The memo now names the file read last.
    QCOMPARE(memo.path, dir.filePath(u"B.JPG"_s));
}

void tst_DateMemo::dateIsReadThroughTheHeldFolder()
{
    // The held folder holds a file of the same name with another date: the date shows which
    // file was read, and the memo keeps its folder for the next file.
    QTemporaryDir dir;
    QTemporaryDir held;
    writeBytes(dir.filePath(u"A.JPG"_s), jpegOf("1999:12:25 14:05:09"));
    writeBytes(held.filePath(u"A.JPG"_s), jpegOf("2001:02:03 04:05:06"));
    writeBytes(held.filePath(u"B.JPG"_s), jpegOf("2002:03:04 05:06:07"));
    LinuxFileSystem fs;
    auto folder = fs.openFolder(held.path());
    QVERIFY(folder.ok());
    MainState ms;
    ms.curdir = dir.path();
    ms.destdir = dir.path() + u'/';
    NamingControls controls;
    controls.format = u"@Y2@M2@D2"_s;
    DateMemo memo;
    // The memo gets a bare pointer while `folder` keeps ownership, so `folder` has to outlive the
    // calls below.
    memo.folder = folder.value().get();
    QString shown;
    fileinfo(ms, fs, u"A.JPG"_s, controls, shown, &memo);
    // The A.JPG in `curdir` would give 991225; 010203 is the date of the held one.
    QCOMPARE(ms.newname, u"010203.JPG"_s);
    fileinfo(ms, fs, u"B.JPG"_s, controls, shown, &memo);
    QCOMPARE(ms.newname, u"020304.JPG"_s);
    QCOMPARE(memo.folder, folder.value().get());
}

QTEST_GUILESS_MAIN(tst_DateMemo)
#include "tst_datememo.moc"
