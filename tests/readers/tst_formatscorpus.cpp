#include "corpus.h"
#include "groundtruth.h"

#include "faultyfilesystem.h"
#include "testfiles.h"

#include "filedate.h"
#include "imagebytes.h"
#include "linuxfilesystem.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace pilo;
using pilo::test::FaultyFileSystem;
using namespace Qt::Literals::StringLiterals;

// Every RAW, HEIF and video file of the folder beside the project, dated as the per-file naming
// dates it, against the values exiftool gives in its ground.csv.
class tst_FormatsCorpus : public QObject
{
    Q_OBJECT

private slots:
    void datesEveryFile_data();
    void datesEveryFile();
};

namespace {

LinuxFileSystem disk;

} // namespace

void tst_FormatsCorpus::datesEveryFile_data()
{
    PILO_REQUIRE_FORMATS_CORPUS();
    QTest::addColumn<test::FormatRow>("row");

    QString error;
    const QList<test::FormatRow> rows = test::formatRows(&error);
    QVERIFY2(!rows.isEmpty(), qPrintable(error));
    for (const test::FormatRow &r : rows)
        QTest::newRow(qPrintable(r.file)) << r;
}

void tst_FormatsCorpus::datesEveryFile()
{
    QFETCH(test::FormatRow, row);
    const QString path = test::formatsCorpusDir() + u'/' + row.file;

    FaultyFileSystem fs(disk);
    const FileDate fromPath = readFileDate(fs, path);
    QVERIFY(!fromPath.failure);
    if (!row.dated) {
        QVERIFY(!fromPath.dated());
        QCOMPARE(fromPath.source, DateSource::noDate);
        QCOMPARE(fromPath.stamp, FileDate::blankStamp());
    } else {
        QCOMPARE(fromPath.status, ReadStatus::ok);
        QCOMPARE(fromPath.source, row.video ? DateSource::movie : DateSource::exif);
        QCOMPARE(fromPath.stamp, row.stamp);
        QCOMPARE(fromPath.subSecond, row.subSecond);
        QCOMPARE(fromPath.offset, row.offset);
    }
    // However large the file, a few reads: the first, then a page or two where its date is.
    const qsizetype reads
        = fs.log.filter(QRegularExpression(u"^read "_s + QRegularExpression::escape(path))).size();
    QVERIFY2(reads <= 6, qPrintable(u"%1 reads"_s.arg(reads)));

    // The bytes of the whole file in memory give the same as the file read where it is needed.
    const FileDate fromBytes = readFileDate(ImageBytes(test::readBytes(path)));
    QCOMPARE(fromBytes.status, fromPath.status);
    QCOMPARE(fromBytes.source, fromPath.source);
    QCOMPARE(fromBytes.stamp, fromPath.stamp);
    QCOMPARE(fromBytes.subSecond, fromPath.subSecond);
    QCOMPARE(fromBytes.offset, fromPath.offset);
}

QTEST_GUILESS_MAIN(tst_FormatsCorpus)
#include "tst_formatscorpus.moc"
