#include "clirun.h"
#include "corpus.h"
#include "groundtruth.h"
#include "mediafixtures.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// pilo-cli date: one line per file, as the per-file naming reads the file's date.
class tst_DateCommand : public QObject
{
    Q_OBJECT

private slots:
    void printsOneLinePerFile();
    void printsExpectedLineForEveryCorpusFile();
    void folderStandsForItsListedFiles_data();
    void folderStandsForItsListedFiles();
    void aFileThatIsNotThereFailsTheCommand_data();
    void aFileThatIsNotThereFailsTheCommand();
    void withoutFilesShowsUsage();
};

namespace {

CliRun runDate(const QStringList &files)
{
    return runCli(QStringList{u"date"_s} + files);
}

} // namespace

void tst_DateCommand::printsOneLinePerFile()
{
    // The date value is the last thing in the file: its missing bytes read as zeros, which are no
    // digits, so the file has no date.
    const QByteArray strayBytes
        = QByteArray("\xFF\xD8")
          + exifSegment(tiffBlock(Order::Intel, {0x8769}, {{0x9003, "2003:\x1F"}}));
    const struct
    {
        QString name;
        QByteArray bytes;
        QString line;
    } cases[] = {
        {u"exif.jpg"_s, jpegFile({exifSegment(cameraTiff(Order::Intel))}),
         u"1\t0\t\"1999:12:31 23:59:58 \""_s},
        {u"scan.jpg"_s, jpegFile({jfifSegment(), segment(0xFE, "03/04/05 06:07:08")}),
         u"5\t0\t\"2003:04:05 06:07:08 \""_s},
        {u"nodate.jpg"_s, jpegFile({jfifSegment()}), u"2\t10\t\"                    \""_s},
        {u"camera.pmp"_s, pmpFile({99, 12, 31, 23, 59, 58}), u"4\t0\t\"1999:12:31 23:59:58 \""_s},
        {u"clip.mov"_s, movieFile("qt  ", mvhdBox(1) + keysMeta("2019-02-12T15:27:12+0800")),
         u"6\t0\t\"2019:02:12 15:27:12 \""_s},
        {u"raw.arw"_s, tiffBlock(Order::Intel, {0x010F}, {}) + QByteArray("99/02/22 10:00:00"),
         u"2\t10\t\"                    \""_s},
        {u"stray.jpg"_s, strayBytes,
         u"2\t30\t\"2003:\\x1F\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00 \""_s},
        {u"blank.jpg"_s, jpegFile({exifSegment(cameraTiff(Order::Intel, "    :  :     :  :  "))}),
         u"2\t30\t\"    :  :     :  :   \""_s},
        {u"missing.jpg"_s, {}, u"2\t10\t\"                    \""_s},
    };

    QTemporaryDir dir;
    QStringList files;
    for (const auto &c : cases) {
        const QString path = dir.filePath(c.name);
        if (c.name != u"missing.jpg"_s)
            writeBytes(path, c.bytes);
        files.append(path);
    }

    const CliRun run = runDate(files);
    QCOMPARE(run.exitCode, 1); // missing.jpg is not there
    QCOMPARE(run.lines().size(), std::size(cases));
    for (qsizetype i = 0; i < run.lines().size(); ++i)
        QCOMPARE(run.lines()[i], cases[i].line + u'\t' + files[i]);
    QCOMPARE(run.err.trimmed(), u"ファイルを読み込めません: "_s + files.last());
}

void tst_DateCommand::printsExpectedLineForEveryCorpusFile()
{
    PILO_REQUIRE_CORPUS();
    QString error;
    const QList<GroundRow> rows = groundRows(&error);
    QVERIFY2(!rows.isEmpty(), qPrintable(error));
    QStringList files;
    for (const GroundRow &r : rows)
        files.append(corpusDir() + u'/' + r.file);

    const CliRun run = runDate(files);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines().size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const GroundRow &r = rows[i];
        QCOMPARE(run.lines()[i],
                 u"%1\t%2\t\"%3\"\t%4"_s.arg(r.datesrc).arg(r.readerr).arg(r.dtstamp, files[i]));
    }
    QCOMPARE(run.err, QString());
}

void tst_DateCommand::folderStandsForItsListedFiles_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("last"); // no file named after the folder
    QTest::newRow("a folder by its name") << u"pics"_s << u"pics/"_s << false;
    QTest::newRow("a folder named with a closing slash") << u"pics/"_s << u"pics/"_s << false;
    QTest::newRow("the working folder") << u"."_s << u"./"_s << false;
    QTest::newRow("a folder named last") << u"pics"_s << u"pics/"_s << true;
    QTest::newRow("the working folder named last") << u"."_s << u"./"_s << true;
}

void tst_DateCommand::folderStandsForItsListedFiles()
{
    QFETCH(QString, argument);
    QFETCH(QString, shown);
    QFETCH(bool, last);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pics = dir.path() + (argument == u"."_s ? QString() : u"/pics"_s);
    QVERIFY(QDir().mkpath(pics + u"/inner"_s));
    // Named out of order and in both letter cases: the list's name order ignores case.
    writeBytes(pics + u"/b.JPG"_s, jpegFile({exifSegment(cameraTiff(Order::Intel))}));
    writeBytes(pics + u"/A.pmp"_s, pmpFile({99, 12, 31, 23, 59, 58}));
    writeBytes(pics + u"/c.txt"_s, "no date");
    // Neither a hidden file nor a folder in it is listed.
    writeBytes(pics + u"/.hidden.JPG"_s, jpegFile({exifSegment(cameraTiff(Order::Intel))}));
    writeBytes(pics + u"/inner/d.JPG"_s, jpegFile({exifSegment(cameraTiff(Order::Intel))}));
    const QString loose = dir.filePath(u"loose.jpg"_s);
    writeBytes(loose, jpegFile({jfifSegment()}));

    // Files and folders mix, each in its place; every line is there when the folder's are the
    // last.
    QStringList arguments{u"date"_s, loose, argument, loose};
    if (last)
        arguments.removeLast();
    const CliRun run = runCli(arguments, dir.path());
    QCOMPARE(run.exitCode, 0);
    const QString noDate = u"2\t10\t\"                    \"\t"_s;
    QStringList expected{
        noDate + loose,
        u"4\t0\t\"1999:12:31 23:59:58 \"\t"_s + shown + u"A.pmp"_s,
        u"1\t0\t\"1999:12:31 23:59:58 \"\t"_s + shown + u"b.JPG"_s,
        noDate + shown + u"c.txt"_s,
    };
    if (!last)
        expected << noDate + loose;
    if (argument == u"."_s) {
        QStringList withLoose = expected;
        withLoose.insert(4, noDate + shown + u"loose.jpg"_s);
        QCOMPARE(run.lines(), withLoose);
    } else {
        QCOMPARE(run.lines(), expected);
    }
    QCOMPARE(run.err, QString());
}

void tst_DateCommand::aFileThatIsNotThereFailsTheCommand_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("missing"); // the index of the file that is not there
    QTest::newRow("a name in the working folder alone") << QStringList{u"gone.JPG"_s} << 0;
    QTest::newRow("a path through a folder that is not there, after a file that is")
        << QStringList{u"here.JPG"_s, u"nowhere/gone.JPG"_s} << 1;
    QTest::newRow("a folder that is not there") << QStringList{u"nowhere/"_s} << 0;
}

// Its line is still printed, as for a file without a date, so that the lines stand beside the
// files named; the message says which file, and the exit code tells a script.
void tst_DateCommand::aFileThatIsNotThereFailsTheCommand()
{
    QFETCH(QStringList, files);
    QFETCH(int, missing);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"here.JPG"_s), jpegFile({exifSegment(cameraTiff(Order::Intel))}));

    const CliRun run = runCli(QStringList{u"date"_s} + files, dir.path());
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.lines().size(), files.size());
    QCOMPARE(run.lines()[missing], u"2\t10\t\"                    \"\t"_s + files[missing]);
    QCOMPARE(run.err, u"ファイルを読み込めません: "_s + files[missing] + u'\n');
}

void tst_DateCommand::withoutFilesShowsUsage()
{
    const CliRun run = runDate({});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.lines().isEmpty());
    QVERIFY(run.err.contains(u"pilo-cli date"_s));
}

QTEST_GUILESS_MAIN(tst_DateCommand)
#include "tst_datecommand.moc"
