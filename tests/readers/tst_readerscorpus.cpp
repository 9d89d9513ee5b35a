#include "corpus.h"
#include "groundtruth.h"

#include "testfiles.h"

#include "filedate.h"
#include "imagebytes.h"
#include "linuxfilesystem.h"

#include <QTest>

using namespace pilo;
using namespace Qt::Literals::StringLiterals;

// Every file of the camera-file corpus, dated as the per-file naming dates it, against what
// ground.csv says the readers must give.
class tst_ReadersCorpus : public QObject
{
    Q_OBJECT

private slots:
    void datesEveryFile_data();
    void datesEveryFile();
};

namespace {

LinuxFileSystem disk;

} // namespace

void tst_ReadersCorpus::datesEveryFile_data()
{
    PILO_REQUIRE_CORPUS();
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("readerr");
    QTest::addColumn<int>("datesrc");
    QTest::addColumn<QString>("dtstamp");

    QString error;
    const QList<test::GroundRow> rows = test::groundRows(&error);
    QVERIFY2(!rows.isEmpty(), qPrintable(error));
    for (const test::GroundRow &r : rows) {
        QTest::newRow(qPrintable(r.file))
            << test::corpusDir() + u'/' + r.file << r.readerr << r.datesrc << r.dtstamp;
    }
}

void tst_ReadersCorpus::datesEveryFile()
{
    QFETCH(QString, path);
    QFETCH(int, readerr);
    QFETCH(int, datesrc);
    QFETCH(QString, dtstamp);

    const FileDate fromPath = readFileDate(disk, path);
    QVERIFY(!fromPath.failure);
    QCOMPARE(int(fromPath.status), readerr);
    QCOMPARE(int(fromPath.source), datesrc);
    QCOMPARE(fromPath.stamp, dtstamp);

    // The bytes of the whole file in memory give the same as the file read on demand.
    const QByteArray bytes = test::readBytes(path);
    QVERIFY(!bytes.isEmpty());
    const FileDate fromBytes = readFileDate(ImageBytes(bytes));
    QCOMPARE(int(fromBytes.status), readerr);
    QCOMPARE(int(fromBytes.source), datesrc);
    QCOMPARE(fromBytes.stamp, dtstamp);
}

QTEST_GUILESS_MAIN(tst_ReadersCorpus)
#include "tst_readerscorpus.moc"
