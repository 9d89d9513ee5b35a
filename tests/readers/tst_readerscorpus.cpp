#include "corpus.h"
#include "groundtruth.h"

#include "datedispatch.h"
#include "imagebytes.h"
#include "mainstate.h"

#include <QFile>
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

// The outcome as the per-file naming leaves it: datesrc 1 and a blank dtstamp before the read,
// datesrc 2 after it when no date was read.
void dateAsNaming(MainState &ms, const auto &source)
{
    ms.datesrc = 1;
    ms.setDtstamp(QString());
    exifyomi(ms, source);
    if (ms.readerr != 0)
        ms.datesrc = 2;
}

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

    MainState fromPath;
    dateAsNaming(fromPath, path);
    QCOMPARE(fromPath.readerr, readerr);
    QCOMPARE(fromPath.datesrc, datesrc);
    QCOMPARE(fromPath.dtstamp, dtstamp);

    // The bytes of the whole file in memory give the same as the file read on demand.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    MainState fromBytes;
    dateAsNaming(fromBytes, ImageBytes(file.readAll()));
    QCOMPARE(fromBytes.readerr, readerr);
    QCOMPARE(fromBytes.datesrc, datesrc);
    QCOMPARE(fromBytes.dtstamp, dtstamp);
}

QTEST_GUILESS_MAIN(tst_ReadersCorpus)
#include "tst_readerscorpus.moc"
