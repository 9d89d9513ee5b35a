#include "clirun.h"
#include "corpus.h"
#include "readerfixtures.h"
#include "runfixture.h"
#include "testfiles.h"
#include "textcodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// pilo-cli run: the conversion run over every matching file of a folder, its result lines on
// standard output, its report, its warnings and its exit codes.
class tst_RunCommand : public QObject
{
    Q_OBJECT

private slots:
    void corpusCopiesArriveUnderThePreviewsNames();
    void rawHeifAndVideoFilesAreDatedAlikeByEveryCommand();
    void optionsReachTheRun_data();
    void optionsReachTheRun();
    void exitCodes_data();
    void exitCodes();
    void clashWithStopEndsTheRun();
    void reportHoldsTheLinesAsTheWindowWritesThem();
    void failedTimeStampIsWarnedAbout();
};

namespace {

const QString copyLabel = u"Copy\u3000 \u3000\u3000\u3000"_s;
const QString arrow = u" \u2192 "_s;

QByteArray jpegOf(const char *date)
{
    return jpegFile({exifSegment(cameraTiff(Order::Intel, date))});
}

// A working folder with the source folder "src" in it.
struct CliWorld
{
    CliWorld() { QVERIFY(QDir(dir.path()).mkpath(u"src"_s)); }

    QString src(const QString &name = {}) const
    {
        return name.isEmpty() ? dir.path() + u"/src"_s : dir.path() + u"/src/"_s + name;
    }
    void add(const QString &name, const QByteArray &bytes) { writeBytes(src(name), bytes); }
    CliRun run(const QStringList &arguments) const
    {
        return runCli(QStringList{u"run"_s, u"--dir"_s, u"src"_s} + arguments, dir.path());
    }
    // Every file under "src", as paths relative to it, in name order.
    QStringList files() const
    {
        QStringList found;
        QDirIterator it(src(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(src()).relativeFilePath(it.next());
        std::sort(found.begin(), found.end());
        return found;
    }

    QTemporaryDir dir;
};

// The source label of a result line for the date source the preview shows in Text2.
QString labelOf(const QString &text2)
{
    if (text2.startsWith(u"Exif情報"_s))
        return u"Exif"_s;
    if (text2.startsWith(u"Time情報"_s))
        return u"Time"_s;
    if (text2.startsWith(u"pmp 情報"_s))
        return u"pmp"_s;
    if (text2.startsWith(u"jpg 情報"_s))
        return u"jpg"_s;
    if (text2.startsWith(u"Movie情報"_s))
        return u"Movie"_s;
    return {};
}

} // namespace

void tst_RunCommand::corpusCopiesArriveUnderThePreviewsNames()
{
    PILO_REQUIRE_CORPUS();
    CliWorld w;
    QStringList names;
    for (const QFileInfo &file : QDir(corpusDir()).entryInfoList(QDir::Files)) {
        QVERIFY(QFile::copy(file.filePath(), w.src(file.fileName())));
        QFile(w.src(file.fileName())).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        if (file.suffix().compare(u"jpg"_s, Qt::CaseInsensitive) == 0)
            names << file.fileName();
    }
    QVERIFY(names.size() > 50);
    std::sort(names.begin(), names.end()); // the run's order: by name, code unit by code unit

    // Unique names, so that each file's preview, made alone, is what the run gives it too.
    const QString format = u"@Y4@M2@D2_@F01FF_@N2"_s;
    const QString folderFormat = u"@Y4"_s;
    QStringList expected;
    QStringList targets;
    for (const QString &name : names) {
        const CliRun preview = runCli(
            {u"preview"_s, w.src(), name, format, folderFormat, u"--fallback"_s}, w.dir.path());
        QCOMPARE(preview.exitCode, 0);
        const QStringList texts = QString::fromUtf8(preview.out).split(u'\n');
        QCOMPARE(texts.at(0), name);
        targets << texts.at(2);
        expected << copyLabel + w.src(name) + arrow + texts.at(2) + u'(' + labelOf(texts.at(1))
                        + u')';
    }

    const CliRun run
        = w.run({u"--format"_s, format, u"--folder-format"_s, folderFormat, u"--fallback"_s});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines(), expected);
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(readBytes(targets[i]), readBytes(corpusDir() + u'/' + names[i]));
}

void tst_RunCommand::rawHeifAndVideoFilesAreDatedAlikeByEveryCommand()
{
    PILO_REQUIRE_FORMATS_CORPUS();
    CliWorld w;
    QStringList names;
    QDirIterator it(formatsCorpusDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (file.dir() == QDir(formatsCorpusDir()))
            continue; // the notes and ground.csv
        QVERIFY(QFile::copy(file.filePath(), w.src(file.fileName())));
        QFile(w.src(file.fileName())).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        names << file.fileName();
    }
    QVERIFY(names.size() > 20);
    std::sort(names.begin(), names.end());

    // pilo-cli date: the source, the status and the stamp of each file.
    const CliRun dates = runCli(QStringList{u"date"_s, w.src()}, w.dir.path());
    QCOMPARE(dates.lines().size(), names.size());
    // pilo-cli list ... exif: the same stamp as each file's key, "ZZZ" for one without a date.
    const CliRun list = runCli({u"list"_s, w.src(), u"*"_s, u"exif"_s}, w.dir.path());
    QStringList keys;
    for (const QString &line : list.lines())
        keys << line.section(u'\t', 0, 0) + u'\t' + line.section(u'\t', 1);
    const QString format = u"@Y4@M2@D2_@F01FF_@N2"_s;
    QStringList expected;
    int dated = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        const QStringList fields = dates.lines()[i].split(u'\t');
        QCOMPARE(fields.at(3), w.src() + u'/' + name);
        const bool hasDate = fields.at(1) == u"0"_s;
        const QString stamp = fields.at(2).mid(1, 20);
        QVERIFY(keys.contains(name + u'\t' + (hasDate ? stamp : u"ZZZ"_s)));
        // pilo-cli preview: where the date came from, in the words of the window.
        const CliRun preview = runCli({u"preview"_s, w.src(), name, format}, w.dir.path());
        const QStringList texts = QString::fromUtf8(preview.out).split(u'\n');
        if (!hasDate) {
            QCOMPARE(fields.at(0), u"2"_s);
            QCOMPARE(texts.at(2), u"Error"_s);
            continue;
        }
        ++dated;
        const QString source = fields.at(0) == u"6"_s ? u"Movie情報 = "_s : u"Exif情報 = "_s;
        QCOMPARE(texts.at(1), source + stamp);
        // Renamed within its folder, a file's line shows the new name alone.
        expected << copyLabel + w.src(name) + arrow + QFileInfo(texts.at(2)).fileName() + u'('
                        + labelOf(texts.at(1)) + u')';
    }
    QVERIFY(dated >= 20);

    // pilo-cli run: the names the previews showed, and the source label of each.
    const CliRun run = w.run({u"--pattern"_s, u"*"_s, u"--format"_s, format});
    QStringList lines = run.lines();
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const QString &l) { return !l.startsWith(copyLabel); }),
                lines.end());
    QCOMPARE(lines, expected);
}

void tst_RunCommand::optionsReachTheRun_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("the default pattern takes JPEG and PMP files, and --pmp-cut with --case upper "
                  "writes the PMP file as .JPG")
        << QStringList{u"--pmp-cut"_s, u"--case"_s, u"upper"_s}
        << QStringList{u"991225_01.JPG"_s, u"991225_02.JPG"_s, u"991225_03.JPG"_s, u"a.jpg"_s,
                       u"b.JPG"_s,         u"c.pmp"_s,         u"notes.txt"_s};
    QTest::newRow("--start and --step count from 5 by 5, numbered as --case lower writes them")
        << QStringList{u"--start"_s, u"5"_s, u"--step"_s, u"5"_s, u"--case"_s, u"lower"_s}
        << QStringList{u"991225_05.jpg"_s, u"991225_05.pmp"_s, u"991225_10.jpg"_s, u"a.jpg"_s,
                       u"b.JPG"_s,         u"c.pmp"_s,         u"notes.txt"_s};
    QTest::newRow("--move with --folder-format and --case lower moves into the folder")
        << QStringList{u"--move"_s, u"--folder-format"_s, u"@Y4"_s, u"--case"_s, u"lower"_s}
        << QStringList{u"1999/991225_01.jpg"_s, u"1999/991225_01.pmp"_s, u"1999/991225_02.jpg"_s,
                       u"notes.txt"_s};
    QTest::newRow("--pattern narrows the list")
        << QStringList{u"--pattern"_s, u"*.pmp"_s}
        << QStringList{u"991225_01.pmp"_s, u"a.jpg"_s, u"b.JPG"_s, u"c.pmp"_s, u"notes.txt"_s};
}

void tst_RunCommand::optionsReachTheRun()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);

    CliWorld w;
    w.add(u"a.jpg"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(u"b.JPG"_s, jpegOf("1999:12:25 11:00:00"));
    w.add(u"c.pmp"_s, pmpFile({99, 12, 25, 12, 0, 0}, sampleJpeg()));
    w.add(u"notes.txt"_s, "1999:12:25 12:00:00");

    const CliRun run = w.run(QStringList{u"--format"_s, u"@Y2@M2@D2_@N2"_s} + arguments);

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(w.files(), expected);
}

void tst_RunCommand::exitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("every file handled gives 0")
        << QStringList{u"--format"_s, u"@Y2@M2@D2_@N2"_s} << 0 << QString();
    QTest::newRow("a clash skipped gives 1")
        << QStringList{u"--format"_s, u"@Y2@M2@D2"_s} << 1 << u"[NG!] "_s;
    QTest::newRow("an unreadable date gives 1")
        << QStringList{u"--format"_s, u"@Y2@M2@D2_@N2"_s, u"--pattern"_s, u"*.*"_s} << 1
        << u"(Exif情報が読めませんでした)"_s;
    QTest::newRow("a folder with no matching file gives 0")
        << QStringList{u"--format"_s, u"@Y2"_s, u"--pattern"_s, u"*.gif"_s} << 0
        << u"[確認] ファイルが選択されていません"_s;
    QTest::newRow("an unknown option gives 2")
        << QStringList{u"--format"_s, u"@Y2"_s, u"--force"_s} << 2 << u"使い方: pilo-cli run"_s;
    QTest::newRow("a missing format gives 2") << QStringList{} << 2 << u"使い方: pilo-cli run"_s;
    QTest::newRow("an order of no known kind gives 2")
        << QStringList{u"--format"_s, u"@Y2"_s, u"--order"_s, u"size"_s} << 2
        << u"使い方: pilo-cli run"_s;
    QTest::newRow("an option without its value gives 2")
        << QStringList{u"--format"_s} << 2 << u"には値が必要です"_s;
    QTest::newRow("a flag given a value gives 2")
        << QStringList{u"--format"_s, u"@Y2"_s, u"--move=yes"_s} << 2 << u"は値を取りません"_s;
    QTest::newRow("a missing folder gives 2")
        << QStringList{u"--format"_s, u"@Y2"_s, u"--dir"_s, u"nowhere"_s} << 2
        << u"フォルダがありません"_s;
}

void tst_RunCommand::exitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    CliWorld w;
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(u"B.JPG"_s, jpegOf("1999:12:25 11:00:00"));
    w.add(u"notes.txt"_s, "no date");

    const CliRun run = w.run(arguments);

    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    if (exitCode == 2)
        QCOMPARE(w.files(), (QStringList{u"A.JPG"_s, u"B.JPG"_s, u"notes.txt"_s}));
}

void tst_RunCommand::clashWithStopEndsTheRun()
{
    CliWorld w;
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(u"B.JPG"_s, jpegOf("1999:12:25 11:00:00"));
    w.add(u"C.JPG"_s, jpegOf("1999:12:25 12:00:00"));

    const CliRun run
        = w.run({u"--format"_s, u"@Y2@M2@D2"_s, u"--move"_s, u"--on-clash"_s, u"stop"_s});

    QCOMPARE(run.exitCode, 1);
    QCOMPARE(w.files(), (QStringList{u"991225.JPG"_s, u"B.JPG"_s, u"C.JPG"_s}));
    QCOMPARE(readBytes(w.src(u"991225.JPG"_s)), jpegOf("1999:12:25 10:00:00"));
    QCOMPARE(
        run.lines(),
        (QStringList{u"Rename\u3000\u3000 "_s + w.src(u"A.JPG"_s) + arrow + u"991225.JPG(Exif)"_s,
                     u"Error(同名) "_s + w.src(u"B.JPG"_s) + arrow + u"991225.JPG(Exif)"_s}));
    QVERIFY(run.err.contains(u"[確認] 元ファイルを削除します"_s));
}

void tst_RunCommand::reportHoldsTheLinesAsTheWindowWritesThem()
{
    CliWorld w;
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(u"B.txt"_s, "no date");
    writeBytes(w.dir.path() + u"/kekka.txt"_s, "an older report, longer than the new one will be");

    const CliRun run = w.run({u"--format"_s, u"@Y2@M2@D2_@N2"_s, u"--pattern"_s, u"*.*"_s,
                              u"--report"_s, u"kekka.txt"_s});

    QCOMPARE(run.exitCode, 1);
    const QStringList lines = run.lines();
    QCOMPARE(lines, (QStringList{copyLabel + w.src(u"A.JPG"_s) + arrow + u"991225_01.JPG(Exif)"_s,
                                 u"Error(Exif)\u3000"_s + w.src(u"B.txt"_s)}));
    const QByteArray report = readBytes(w.dir.path() + u"/kekka.txt"_s);
    QCOMPARE(report, TextCodec::encodeFile(lines.join(u"\r\n"_s) + u"\r\n"_s).value());
    QVERIFY(report.startsWith(QByteArray("Copy\x81\x40 \x81\x40\x81\x40\x81\x40")));
    QVERIFY(report.contains(QByteArray("JPG \x81\xA8 991225_01.JPG(Exif)\r\n")));
}

void tst_RunCommand::failedTimeStampIsWarnedAbout()
{
    CliWorld w;
    w.add(u"a.JPG"_s, jpegOf("2004:05:06 07:08:09"));
    w.add(u"b.pmp"_s, pmpFile({99, 13, 25, 12, 0, 0})); // month 13: no valid date

    const CliRun run = w.run({u"--format"_s, u"@Y2@M2@D2_@N2"_s, u"--set-time"_s});

    QCOMPARE(run.exitCode, 0); // the files themselves were handled
    QCOMPARE(w.files(),
             (QStringList{u"040506_01.JPG"_s, u"991325_01.pmp"_s, u"a.JPG"_s, u"b.pmp"_s}));
    QCOMPARE(QFileInfo(w.src(u"040506_01.JPG"_s)).lastModified(),
             QDateTime(QDate(2004, 5, 6), QTime(7, 8, 9, 350)));
    QVERIFY2(run.err.contains(u"警告: タイムスタンプを変更できませんでした: "_s
                              + w.src(u"991325_01.pmp"_s) + u" (error sys2file)"_s),
             qPrintable(run.err));
    QVERIFY(!run.err.contains(u"040506_01.JPG"_s));
}

QTEST_GUILESS_MAIN(tst_RunCommand)
#include "tst_runcommand.moc"
