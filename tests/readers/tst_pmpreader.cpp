#include "readerfixtures.h"

#include "faultyfilesystem.h"
#include "imagebytes.h"
#include "mainstate.h"
#include "pmpreader.h"
#include "posixfilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    void cutNeverReplacesATakenName();
};

namespace {

QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    return bytes;
}

bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray get(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void tst_PmpReader::readsHeaderDate_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("dtstamp");

    QTest::newRow("a full date") << pmpFile({99, 12, 31, 23, 59, 58}) << u"1999:12:31 23:59:58 "_s;
    QTest::newRow("year 89 is of this century")
        << pmpFile({89, 1, 2, 3, 4, 5}) << u"2089:01:02 03:04:05 "_s;
    QTest::newRow("year 90 is of the last century")
        << pmpFile({90, 1, 2, 3, 4, 5}) << u"1990:01:02 03:04:05 "_s;
    QTest::newRow("date bytes of zero give 2000:00:00 00:00:00")
        << pmpFile({0, 0, 0, 0, 0, 0}) << u"2000:00:00 00:00:00 "_s;
    QTest::newRow("date bytes above 99 keep their last two digits")
        << pmpFile({5, 123, 255, 100, 199, 160}) << u"2005:23:55 00:99:60 "_s;
    QTest::newRow("a year byte above 99 is of the last century")
        << pmpFile({123, 1, 1, 0, 0, 0}) << u"1923:01:01 00:00:00 "_s;
    QTest::newRow("date bytes past the end of a short file read as zero")
        << pmpFile({99, 12, 31, 23, 59, 58}).left(79) << u"1999:12:31 00:00:00 "_s;
}

void tst_PmpReader::readsHeaderDate()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, dtstamp);

    MainState ms;
    ms.readerr = 10;
    ms.datesrc = 1;
    cyberyomi(ms, ImageBytes(file));
    QCOMPARE(ms.readerr, 0);
    QCOMPARE(ms.dtstamp, dtstamp);
    QCOMPARE(ms.datesrc, 1);
}

void tst_PmpReader::cutKeepsImageBytes_data()
{
    QTest::addColumn<qsizetype>("size");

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
    QVERIFY(put(source, bytes));

    PosixFileSystem posix;
    const Result<void> result = pmp2jpg(posix, source, target);
    QVERIFY2(result.ok(), qPrintable(result.failure().reason));
    QVERIFY(QFileInfo(target).isFile());
    QCOMPARE(get(target), bytes.mid(124));
    QCOMPARE(get(target).size(), qMax<qsizetype>(size - 124, 0));
    QCOMPARE(get(source), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{u"P0000001.PMP"_s, u"a.jpg"_s}));
}

void tst_PmpReader::failedCutLeavesNoTarget_data()
{
    using Op = FaultyFileSystem::Op;
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("failingOp");
    QTest::addColumn<FailureKind>("kind");

    QTest::newRow("a target that cannot be written")
        << u"a.pmp"_s << u"a.jpg"_s << int(Op::Write) << FailureKind::NoSpace;
    QTest::newRow("a target that cannot be flushed")
        << u"a.pmp"_s << u"a.jpg"_s << int(Op::Flush) << FailureKind::Other;
    QTest::newRow("a source that cannot be read")
        << u"a.pmp"_s << u"a.jpg"_s << int(Op::Read) << FailureKind::Other;
    QTest::newRow("a target in a folder that does not exist")
        << u"a.pmp"_s << u"missing/a.jpg"_s << -1 << FailureKind::NotFound;
    QTest::newRow("a source that cannot be opened is not cut")
        << u"missing.pmp"_s << u"a.jpg"_s << -1 << FailureKind::NotFound;
}

void tst_PmpReader::failedCutLeavesNoTarget()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(int, failingOp);
    QFETCH(FailureKind, kind);

    QTemporaryDir dir;
    const QByteArray bytes = pmpFile({99, 12, 31, 23, 59, 58}, patterned(5000));
    QVERIFY(put(dir.filePath(u"a.pmp"_s), bytes));

    PosixFileSystem posix;
    FaultyFileSystem fs(posix);
    if (failingOp == int(FaultyFileSystem::Op::Write))
        fs.failWriteAfter(1, 100, kind);
    else if (failingOp >= 0)
        fs.fail(FaultyFileSystem::Op(failingOp), 1, kind);
    const Result<void> result = pmp2jpg(fs, dir.filePath(source), dir.filePath(target));
    QVERIFY(!result.ok());
    QCOMPARE(result.failure().kind, kind);
    QVERIFY(!result.failure().reason.isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath(target)));
    QCOMPARE(get(dir.filePath(u"a.pmp"_s)), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList{u"a.pmp"_s});
}

void tst_PmpReader::cutNeverReplacesATakenName()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(u"a.pmp"_s), target = dir.filePath(u"a.jpg"_s);
    const QByteArray bytes = pmpFile({99, 12, 31, 23, 59, 58}, patterned(5000));
    QVERIFY(put(source, bytes));
    QVERIFY(put(target, "already here"));

    PosixFileSystem posix;
    const Result<void> result = pmp2jpg(posix, source, target);
    QVERIFY(!result.ok());
    QCOMPARE(result.failure().kind, FailureKind::Exists);
    QCOMPARE(get(target), QByteArray("already here"));
    QCOMPARE(get(source), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{u"a.jpg"_s, u"a.pmp"_s}));
}

QTEST_GUILESS_MAIN(tst_PmpReader)
#include "tst_pmpreader.moc"
