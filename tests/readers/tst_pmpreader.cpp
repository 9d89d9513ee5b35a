/*
 * Checks cyberyomi, which reads the date from a PMP header, and pmp2jpg, which writes what follows
 * the 124-byte header as a file of its own. The date rows go from header bytes to stamp in memory,
 * while the cut tests work on files in a temporary folder through a FaultyFileSystem, which logs
 * the calls and can make one fail or run code before it. The tests of the cut share three rules:
 * the source keeps its bytes, a failed cut leaves nothing new in the folder, and a target that
 * belongs to someone else is not touched.
 */
#include "readerfixtures.h"

#include "faultyfilesystem.h"
#include "testfiles.h"

#include "filedate.h"
#include "imagebytes.h"
#include "linuxfilesystem.h"
#include "pmpreader.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The PMP header date and the cut of a PMP file down to its JPEG image.
class tst_PmpReader : public QObject
{
    Q_OBJECT

private slots:
    void readsHeaderDate_data();
    void readsHeaderDate();
    void cutKeepsImageBytes_data();
    void cutKeepsImageBytes();
    void failedCutLeavesNoTarget_data();
    void failedCutLeavesNoTarget();
    void cutNeverReplacesATarget_data();
    void cutNeverReplacesATarget();
};

namespace {

// Bytes that show a shift: the pattern repeats only after 251 bytes, so an image cut a few bytes
// too early or too late differs from the expected one. For example, byte 1 is 7, byte 36 is 252 %
// 251 = 1, and byte 124, the first of an image, is 868 % 251 = 115.
QByteArray patterned(qsizetype size)
{
    // The array may start uninitialized because the loop sets every byte of it.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    return bytes;
}

LinuxFileSystem disk;

} // namespace

// The six numbers are year, month, day, hour, minute and second, one byte each in the header. The
// rows fix how odd bytes become two digits and where the century changes.
void tst_PmpReader::readsHeaderDate_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("dtstamp");

    QTest::newRow("a full date") << pmpFile({99, 12, 31, 23, 59, 58}) << u"1999:12:31 23:59:58 "_s;
    // This row and the next hold the two sides of the change: 89 gives 2089 and 90 gives 1990.
    QTest::newRow("year 89 is of this century")
        << pmpFile({89, 1, 2, 3, 4, 5}) << u"2089:01:02 03:04:05 "_s;
    QTest::newRow("year 90 is of the last century")
        << pmpFile({90, 1, 2, 3, 4, 5}) << u"1990:01:02 03:04:05 "_s;
    // Month 0 and day 0 are not refused; the bytes go into the stamp as they are.
    QTest::newRow("date bytes of zero give 2000:00:00 00:00:00")
        << pmpFile({0, 0, 0, 0, 0, 0}) << u"2000:00:00 00:00:00 "_s;
    // Each byte is taken modulo 100, so 123 gives 23, 255 gives 55 and 100 gives 00.
    QTest::newRow("date bytes above 99 keep their last two digits")
        << pmpFile({5, 123, 255, 100, 199, 160}) << u"2005:23:55 00:99:60 "_s;
    // The century is chosen from the whole byte and the digits from its remainder: 123 is not
    // below 90, so it gives 19, and 123 % 100 gives 23.
    QTest::newRow("a year byte above 99 is of the last century")
        << pmpFile({123, 1, 1, 0, 0, 0}) << u"1923:01:01 00:00:00 "_s;
    // 79 bytes still hold year, month and day, while the time lies behind the cut and must read as
    // zeros.
    QTest::newRow("date bytes past the end of a short file read as zero")
        << pmpFile({99, 12, 31, 23, 59, 58}).left(79) << u"1999:12:31 00:00:00 "_s;
}

void tst_PmpReader::readsHeaderDate()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, dtstamp);

    FileDate date;
    // Both fields start with values that cyberyomi could not leave by chance: the status must
    // change to ok, while the source must stay exif, since setting it is left to the caller.
    date.status = ReadStatus::noDate;
    date.source = DateSource::exif;
    cyberyomi(date, ImageBytes(file));
    QCOMPARE(date.status, ReadStatus::ok);
    QCOMPARE(date.stamp, dtstamp);
    QCOMPARE(date.source, DateSource::exif);
}

void tst_PmpReader::cutKeepsImageBytes_data()
{
    QTest::addColumn<qsizetype>("size");

    // 50 and 124 bytes leave nothing behind the header; this still counts as success with an empty
    // target.
    QTest::newRow("a file shorter than the header gives an empty image") << qsizetype(50);
    QTest::newRow("a file of only the header gives an empty image") << qsizetype(124);
    QTest::newRow("a file of 125 bytes gives its last byte") << qsizetype(125);
    QTest::newRow("a file of 1000 bytes gives 876 bytes") << qsizetype(1000);
    QTest::newRow("a file of 200000 bytes gives 199876 bytes") << qsizetype(200000);
}

void tst_PmpReader::cutKeepsImageBytes()
{
    QFETCH(qsizetype, size);

    QTemporaryDir dir;
    const QString source = dir.filePath(u"P0000001.PMP"_s), target = dir.filePath(u"a.jpg"_s);
    const QByteArray bytes = patterned(size);
    writeBytes(source, bytes);

    FaultyFileSystem files(disk);
    const Result<void> result = pmp2jpg(files, source, target);
    QVERIFY2(result.ok(), qPrintable(result.failure().reason));
    // An empty image is expected for the two shortest sizes, so the folder is checked as well to
    // prove that the file was really made.
    QVERIFY(folderNames(dir.path()).contains(u"a.jpg"_s));
    // QByteArray::mid gives an empty array when the start is at or past the end, so this line
    // holds for the sizes up to 124 too.
    QCOMPARE(readBytes(target), bytes.mid(124));
    QCOMPARE(readBytes(target).size(), qMax<qsizetype>(size - 124, 0));
    QCOMPARE(readBytes(source), bytes);
    QVERIFY2(wroteThroughOneTemp(files.log, target), qPrintable(files.log.join(u'\n')));
}

void tst_PmpReader::failedCutLeavesNoTarget_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<bool>("targetTried");

    QTest::newRow("a target that cannot be written") << u"a.pmp"_s << u"a.jpg"_s << true << true;
    // The folder must not be made on the way: the check of the folder's names at the end allows
    // a.pmp only.
    QTest::newRow("a target in a folder that does not exist")
        << u"a.pmp"_s << u"missing/a.jpg"_s << false << true;
    QTest::newRow("a source that cannot be opened is not cut")
        << u"missing.pmp"_s << u"a.jpg"_s << false << false;
}

void tst_PmpReader::failedCutLeavesNoTarget()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, writeFails);
    QFETCH(bool, targetTried);

    QTemporaryDir dir;
    const QByteArray bytes = pmpFile({99, 12, 31, 23, 59, 58}, patterned(5000));
    writeBytes(dir.filePath(u"a.pmp"_s), bytes);

    FaultyFileSystem files(disk);
    if (writeFails)
        files.fail(FaultyFileSystem::Op::Write);
    const Result<void> result = pmp2jpg(files, dir.filePath(source), dir.filePath(target));
    QVERIFY(!result.ok());
    // The failure names the file that caused it: the target in the first two rows, the source when
    // that could not be opened.
    QCOMPARE(result.failure().path, dir.filePath(writeFails || targetTried ? target : source));
    QVERIFY(!result.failure().reason.isEmpty());
    // A write toward the target (its temporary file, or first the writer's lock file beside it)
    // is made in the target's folder only, and only when the source was read.
    const QString targetFolder = dir.filePath(target).section(u'/', 0, -2) + u'/';
    bool tried = false;
    for (const QString &call : files.log) {
        if (call.startsWith(u"createNew "_s) || call.startsWith(u"createLocked "_s)) {
            // section(u' ', 1) keeps everything after the first blank, so a path with blanks in it
            // stays whole.
            QVERIFY2(call.section(u' ', 1).startsWith(targetFolder), qPrintable(call));
            tried = true;
        }
    }
    QCOMPARE(tried, targetTried);
    QCOMPARE(readBytes(dir.filePath(u"a.pmp"_s)), bytes);
    // A temporary or lock file left behind would show up here as a second name.
    QCOMPARE(folderNames(dir.path()), QStringList{u"a.pmp"_s});
}

// The second row is the harder one: a check for the target at the start finds nothing, so the last
// step itself has to refuse to replace it.
void tst_PmpReader::cutNeverReplacesATarget_data()
{
    QTest::addColumn<bool>("meanwhile");
    QTest::newRow("a target that is there already") << false;
    QTest::newRow("a target that appears while the image is written") << true;
}

void tst_PmpReader::cutNeverReplacesATarget()
{
    QFETCH(bool, meanwhile);

    QTemporaryDir dir;
    const QString source = dir.filePath(u"a.pmp"_s), target = dir.filePath(u"a.jpg"_s);
    const QByteArray bytes = pmpFile({99, 12, 31, 23, 59, 58}, patterned(5000));
    writeBytes(source, bytes);
    FaultyFileSystem files(disk);
    // The hook runs just before the rename, when the image is already written, and puts a foreign
    // file where the target should go.
    if (meanwhile)
        files.before(FaultyFileSystem::Op::Rename, 1, [&] { writeBytes(target, "theirs"); });
    else
        writeBytes(target, "theirs");

    const Result<void> result = pmp2jpg(files, source, target);
    QVERIFY(!result.ok());
    QCOMPARE(result.failure().kind, FailureKind::Exists);
    QCOMPARE(result.failure().path, target);
    QCOMPARE(readBytes(target), QByteArray("theirs"));
    QCOMPARE(readBytes(source), bytes);
    // The same two names are expected in both rows, so the temporary file must be gone too. The
    // list is in parentheses because the macro would split its arguments at the comma.
    QCOMPARE(folderNames(dir.path()), (QStringList{u"a.jpg"_s, u"a.pmp"_s}));
}

QTEST_GUILESS_MAIN(tst_PmpReader)
#include "tst_pmpreader.moc"
