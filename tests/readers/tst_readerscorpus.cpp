#include "corpus.h"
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

// The fields of one line of ground.csv: each in double quotes, a doubled quote standing for one.
QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c != u'"')
                field += c;
            else if (i + 1 < line.size() && line[i + 1] == u'"')
                field += line[++i];
            else
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.append(field);
    return fields;
}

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

    QFile ground(test::corpusDir() + u"/ground.csv"_s);
    QVERIFY(ground.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(ground.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    const QStringList header = csvFields(lines.takeFirst());
    const qsizetype file = header.indexOf(u"file"_s);
    const qsizetype readerr = header.indexOf(u"expected_readerr"_s);
    const qsizetype datesrc = header.indexOf(u"expected_datesrc"_s);
    const qsizetype dtstamp = header.indexOf(u"expected_dtstamp"_s);
    QVERIFY(file >= 0 && readerr >= 0 && datesrc >= 0 && dtstamp >= 0);
    for (const QString &line : std::as_const(lines)) {
        const QStringList f = csvFields(line);
        QCOMPARE(f.size(), header.size());
        // An empty expected dtstamp means the reader wrote nothing: it keeps its 20 blanks.
        QTest::newRow(qPrintable(f[file]))
            << test::corpusDir() + u'/' + f[file] << f[readerr].toInt() << f[datesrc].toInt()
            << f[dtstamp].leftJustified(MainState::dtstampLength, u' ');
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
