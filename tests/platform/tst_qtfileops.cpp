/*
 * Runs QtFileOps on real files, each test in a temporary folder of its own that is deleted when
 * the test ends. Files are prepared and read back with helpers outside QtFileOps, so its results
 * are judged by what is on the disk as well as by the FileResult it returns.
 */
#include "qtfileops.h"

#include "testfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

class tst_QtFileOps : public QObject
{
    Q_OBJECT

private slots:
    void copyNeverOverwrites();
    void renameNeverOverwrites();
    void writeReplacesWholeFile();
    void writeIntoMissingFolderFailsWithReason();
    void setsTimes();

private:
};

void tst_QtFileOps::copyNeverOverwrites()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(u"a.jpg"_s), b = dir.filePath(u"b.jpg"_s);
    // The two contents differ in length and bytes, so even a partial overwrite of b.jpg would
    // show.
    writeBytes(a, "AAAA");
    writeBytes(b, "BB");
    QtFileOps ops;
    const FileResult r = ops.copyFile(a, b);
    QVERIFY(!r.ok);
    QVERIFY(!r.reason.isEmpty());
    QCOMPARE(readBytes(b), QByteArray("BB"));
    // The same source copies well to a free name, so the refusal above was due to the existing
    // target.
    QVERIFY(ops.copyFile(a, dir.filePath(u"c.jpg"_s)).ok);
    QCOMPARE(readBytes(dir.filePath(u"c.jpg"_s)), QByteArray("AAAA"));
}

void tst_QtFileOps::renameNeverOverwrites()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(u"a.jpg"_s), b = dir.filePath(u"b.jpg"_s);
    writeBytes(a, "AAAA");
    writeBytes(b, "BB");
    QtFileOps ops;
    QVERIFY(!ops.renameFile(a, b).ok);
    // A refused rename must leave both files as they were, the source included.
    QCOMPARE(readBytes(a), QByteArray("AAAA"));
    QCOMPARE(readBytes(b), QByteArray("BB"));
    QVERIFY(ops.renameFile(a, dir.filePath(u"c.jpg"_s)).ok);
    QVERIFY(!QFileInfo::exists(a));
}

void tst_QtFileOps::writeReplacesWholeFile()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"Pilo.v1d"_s);
    // The old text is longer on purpose: writing over it without truncating would leave "new
    // contents that are longer".
    writeBytes(p, "old contents that are longer");
    QVERIFY(QtFileOps().writeFile(p, "new").ok);
    QCOMPARE(readBytes(p), QByteArray("new"));
}

void tst_QtFileOps::writeIntoMissingFolderFailsWithReason()
{
    QTemporaryDir dir;
    const FileResult r = QtFileOps().writeFile(dir.filePath(u"missing/Pilo.v1d"_s), "x");
    QVERIFY(!r.ok);
    QVERIFY(!r.reason.isEmpty());
}

void tst_QtFileOps::setsTimes()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"a.jpg"_s);
    writeBytes(p, "x");
    // The 350 milliseconds make the comparison fail if the time is cut to whole seconds.
    const QDateTime when(QDate(1999, 12, 25), QTime(14, 5, 9, 350));
    QVERIFY(QtFileOps().setFileTimes(p, when, when).ok);
    QCOMPARE(QFileInfo(p).lastModified(), when);
    QVERIFY(!QtFileOps().setFileTimes(dir.filePath(u"none"_s), when, when).ok);
}

QTEST_GUILESS_MAIN(tst_QtFileOps)
#include "tst_qtfileops.moc"
