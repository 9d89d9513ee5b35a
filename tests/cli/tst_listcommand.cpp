/*
 * Runs the list command on folders made for each test and compares its output lines, each an
 * entry, a tab and the key it was ordered by. A _data function fills a table, Qt Test calls the
 * test of the same name once for each row, and QFETCH reads the row's columns by name. The corpus
 * test has no fixed lines: it works them out from the ground-truth rows with two sorts. Exit code
 * 0 goes with a listing, 2 with arguments that are refused.
 */
#include "clirun.h"
#include "corpus.h"
#include "groundtruth.h"
#include "readerfixtures.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// pilo-cli list: the entries of the file list as the main window lists them.
class tst_ListCommand : public QObject
{
    Q_OBJECT

private slots:
    void listsInEachOrder_data();
    void listsInEachOrder();
    void listsTheCorpusInEachOrder_data();
    void listsTheCorpusInEachOrder();
    void recursiveListsTheFoldersBelow_data();
    void recursiveListsTheFoldersBelow();
    void badArgumentsShowUsage_data();
    void badArgumentsShowUsage();
};

void tst_ListCommand::listsInEachOrder_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("lines");
    // Names compare by character code: B (66) comes before a (97), so B.JPG leads although an
    // order that ignores letter case would put a.JPG first.
    QTest::newRow("by name") << u"name"_s
                             << QStringList{u"B.JPG\tB.JPG"_s, u"a.JPG\ta.JPG"_s,
                                            u"c.pmp\tc.pmp"_s};
    QTest::newRow("by time stamp")
        << u"time"_s
        << QStringList{u"c.pmp\t2001/01/01 00:00:00"_s, u"B.JPG\t2002/02/02 02:02:02"_s,
                       u"a.JPG\t2003/03/03 03:03:03"_s};
    // The blank that ends a stamp is part of the key. a.JPG holds no Exif date and gets ZZZ, which
    // sorts behind the digits, so an undated file closes the list.
    QTest::newRow("by image date")
        << u"exif"_s
        << QStringList{u"c.pmp\t1999:12:31 23:59:58 "_s, u"B.JPG\t2001:02:03 04:05:06 "_s,
                       u"a.JPG\tZZZ"_s};
}

void tst_ListCommand::listsInEachOrder()
{
    QFETCH(QString, order);
    QFETCH(QStringList, lines);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"a.JPG"_s), jpegFile({jfifSegment()}));
    writeBytes(dir.filePath(u"B.JPG"_s),
               jpegFile({exifSegment(cameraTiff(Order::Motorola, "2001:02:03 04:05:06"))}));
    writeBytes(dir.filePath(u"c.pmp"_s), pmpFile({99, 12, 31, 23, 59, 58}));
    // Matches neither pattern, so a line for it would make the comparison fail.
    writeBytes(dir.filePath(u"d.txt"_s), {});
    // Set after the bytes are written, since writing renews a file's time stamp.
    setModified(dir.filePath(u"a.JPG"_s), QDateTime(QDate(2003, 3, 3), QTime(3, 3, 3)));
    setModified(dir.filePath(u"B.JPG"_s), QDateTime(QDate(2002, 2, 2), QTime(2, 2, 2)));
    setModified(dir.filePath(u"c.pmp"_s), QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0)));

    // A relative folder is taken from the working folder.
    const CliRun run = runCli({u"list"_s, u"."_s, u"*.JPG;*.pmp"_s, order}, dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines(), lines);
}

void tst_ListCommand::listsTheCorpusInEachOrder_data()
{
    // Only these two orders fit the test: it takes an order other than name for the date order.
    QTest::addColumn<QString>("order");
    QTest::newRow("by name") << u"name"_s;
    QTest::newRow("by image date") << u"exif"_s;
}

void tst_ListCommand::listsTheCorpusInEachOrder()
{
    QFETCH(QString, order);
    PILO_REQUIRE_CORPUS();
    QString error;
    QList<GroundRow> rows = groundRows(&error);
    QVERIFY2(!rows.isEmpty(), qPrintable(error));

    // The folder's own order ignores letter case; the list then orders stably by key.
    std::stable_sort(rows.begin(), rows.end(), [](const GroundRow &a, const GroundRow &b) {
        // Names that differ in letter case alone compare as equal at first and are then ordered by
        // character code, so no two different names are left undecided.
        const int folded = a.file.compare(b.file, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.file < b.file;
    });
    QStringList expected;
    for (const GroundRow &row : rows) {
        const QString key
            = order == u"name"_s ? row.file : (row.readerr == 0 ? row.dtstamp : u"ZZZ"_s);
        expected << row.file + u'\t' + key;
    }
    // Compares what follows the first tab, the key alone. Entries with one key, such as those with
    // ZZZ, keep the order of the sort above; an unstable sort could swap them and fail the test.
    std::stable_sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
        return a.section(u'\t', 1) < b.section(u'\t', 1);
    });

    const CliRun run = runCli({u"list"_s, corpusDir(), u"*.jpg;*.jpeg"_s, order});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines(), expected);
}

void tst_ListCommand::recursiveListsTheFoldersBelow_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("without --recursive the folder's own files alone")
        << QStringList{} << u"exif"_s << QStringList{u"top.JPG\t2003:01:01 00:00:00 "_s};
    // Dates order the files within one folder only: c.JPG with ZZZ still stands before the picture
    // of 2000 in 101canon. The folder sub follows the files of 100CANON at once, before 101canon.
    QTest::newRow("with --recursive each folder below in name order, each in its own order")
        << QStringList{u"--recursive"_s} << u"exif"_s
        << QStringList{u"top.JPG\t2003:01:01 00:00:00 "_s,
                       u"100CANON/B.JPG\t2001:01:01 00:00:00 "_s,
                       u"100CANON/a.JPG\t2002:01:01 00:00:00 "_s, u"100CANON/sub/c.JPG\tZZZ"_s,
                       u"101canon/a.JPG\t2000:01:01 00:00:00 "_s};
    QTest::newRow("with --recursive in name order, by character code within each folder")
        << QStringList{u"--recursive"_s} << u"name"_s
        << QStringList{u"top.JPG\ttop.JPG"_s, u"100CANON/B.JPG\tB.JPG"_s,
                       u"100CANON/a.JPG\ta.JPG"_s, u"100CANON/sub/c.JPG\tc.JPG"_s,
                       u"101canon/a.JPG\ta.JPG"_s};
}

// A card's folders: the folder's own files, then the folders below by name ignoring letter case,
// each followed by those below it; hidden folders and links to folders are not entered.
void tst_ListCommand::recursiveListsTheFoldersBelow()
{
    QFETCH(QStringList, options);
    QFETCH(QString, order);
    QFETCH(QStringList, lines);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir top(dir.path());
    for (const QString &folder : {u"100CANON/sub"_s, u"101canon"_s, u".hidden"_s})
        QVERIFY(top.mkpath(folder));
    const auto dated = [](const char *date) {
        return jpegFile({exifSegment(cameraTiff(Order::Intel, date))});
    };
    writeBytes(top.filePath(u"top.JPG"_s), dated("2003:01:01 00:00:00"));
    writeBytes(top.filePath(u"100CANON/B.JPG"_s), dated("2001:01:01 00:00:00"));
    writeBytes(top.filePath(u"100CANON/a.JPG"_s), dated("2002:01:01 00:00:00"));
    writeBytes(top.filePath(u"100CANON/sub/c.JPG"_s), jpegFile({jfifSegment()}));
    writeBytes(top.filePath(u"101canon/a.JPG"_s), dated("2000:01:01 00:00:00"));
    writeBytes(top.filePath(u".hidden/a.JPG"_s), dated("2000:01:01 00:00:00"));
    // If the link were entered, the files of 100CANON would be listed a second time under
    // 100LINK/.
    QVERIFY(QFile::link(top.filePath(u"100CANON"_s), top.filePath(u"100LINK"_s)));

    const CliRun run = runCli(
        QStringList{u"list"_s} + options + QStringList{u"."_s, u"*.JPG"_s, order}, dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines(), lines);
}

void tst_ListCommand::badArgumentsShowUsage_data()
{
    // The rows leave out the command's own name, which the test puts in front.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList{};
    QTest::newRow("an order that does not exist") << QStringList{u"."_s, u"*"_s, u"size"_s};
    QTest::newRow("a folder that is not there")
        << QStringList{u"/nonexistent-folder-of-pilo"_s, u"*"_s, u"name"_s};
    QTest::newRow("a pattern that names a folder") << QStringList{u"."_s, u"a/*"_s, u"name"_s};
}

void tst_ListCommand::badArgumentsShowUsage()
{
    QFETCH(QStringList, arguments);
    const CliRun run = runCli(QStringList{u"list"_s} + arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY(!run.err.isEmpty());
    // The two words are Japanese for folder and pattern; one of them in the error text is enough.
    QVERIFY(run.err.contains(u"フォルダ"_s) || run.err.contains(u"パターン"_s));
}

QTEST_GUILESS_MAIN(tst_ListCommand)
#include "tst_listcommand.moc"
