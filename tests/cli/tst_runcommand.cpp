/*
 * Runs the conversion in a temporary working folder whose "src" holds the pictures, then checks
 * exit code, result lines, messages and the files left on disk. CliWorld sets up that folder and
 * starts the run in it; expected lines are put together from shared label constants, the source
 * path, an arrow, the new name and the date source in brackets. Several tests ask the preview,
 * date or list command first and hold the run to the same answer. Tests on the corpora compare
 * with those answers or with a second run, the others with fixed names and bytes.
 */
#include "clirun.h"
#include "corpus.h"
#include "mediafixtures.h"
#include "readerfixtures.h"
#include "runfixture.h"
#include "runtexts.h"
#include "runworld.h"
#include "testfiles.h"
#include "textcodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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
    void aClockShiftMovesEveryReadDateAlike_data();
    void aClockShiftMovesEveryReadDateAlike();
    void aClockShiftLeavesTimeStampDatesAsTheyAre();
    void aShotKeepsOneNumberInThePreviewAndTheRun_data();
    void aShotKeepsOneNumberInThePreviewAndTheRun();
    void aShotOfCameraFilesIsDatedByItsPicture();
    void aTextThatIsNoShiftIsRefused_data();
    void aTextThatIsNoShiftIsRefused();
    void optionsReachTheRun_data();
    void optionsReachTheRun();
    void exitCodes_data();
    void exitCodes();
    void aCopysGroupsFollowTheOpenFileLimit_data();
    void aCopysGroupsFollowTheOpenFileLimit();
    void aSecondImportWithSkipIdenticalCopiesNothing_data();
    void aSecondImportWithSkipIdenticalCopiesNothing();
    void aCorpusImportedTwiceCopiesNothingTheSecondTime();
    void clashWithStopEndsTheRun();
    void aJournalMadeInTheRunsFolderKeepsItsName();
    void linesArePrintedInUtf8_data();
    void linesArePrintedInUtf8();
    void boxesAreAnsweredByTheirKindWhateverTheirText_data();
    void boxesAreAnsweredByTheirKindWhateverTheirText();
    void reportHoldsTheLinesAsTheWindowWritesThem();
    void failedTimeStampIsWarnedAbout();
    void aReportNeverReplacesAPicture_data();
    void aReportNeverReplacesAPicture();
    void aReportIsWrittenWhereItsPathLeads();
    void aFilesOwnBytesNeverChooseWhereItGoes_data();
    void aFilesOwnBytesNeverChooseWhereItGoes();
    void recursiveTakesTheFilesOfTheFoldersBelow_data();
    void recursiveTakesTheFilesOfTheFoldersBelow();
    void recursiveTellsAFolderBelowThatCannotBeRead();
    void aWholeCardImportedTwiceCopiesNothingTheSecondTime();
};

namespace {

// The tests rely on one date giving the same bytes at each call: they call this again after a run
// and compare the result with the file on disk, which tells both that the content is whole and
// which picture it is.
QByteArray jpegOf(const char *date)
{
    return jpegFile({exifSegment(cameraTiff(Order::Intel, date))});
}

// A working folder with the source folder "src" in it, where pilo-cli runs.
struct CliWorld : PictureFolder
{
    CliWorld()
        : PictureFolder(u"src"_s)
    {}

    QString src(const QString &name = {}) const { return name.isEmpty() ? folder() : at(name); }
    // The source folder is passed as the relative name "src", yet the result lines are expected
    // with its whole path. The given arguments come last, so a test can add a second --dir: the
    // row with the folder "nowhere" relies on the later one counting.
    CliRun run(const QStringList &arguments) const
    {
        return runCli(QStringList{u"run"_s, u"--dir"_s, u"src"_s} + arguments, dir.path());
    }
    // Every file under "src", as paths relative to it, in name order.
    QStringList files() const { return tree(folder()); }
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

// Asks the preview for each picture first and builds the run's expected lines from the answers.
// The previews must come before the run, because the run creates the very files they name, and a
// later preview would find those numbers taken.
void tst_RunCommand::corpusCopiesArriveUnderThePreviewsNames()
{
    PILO_REQUIRE_CORPUS();
    CliWorld w;
    QStringList names;
    for (const QFileInfo &file : QDir(corpusDir()).entryInfoList(QDir::Files)) {
        QVERIFY(QFile::copy(file.filePath(), w.src(file.fileName())));
        // QFile::copy carries the permissions over. Setting them here keeps the copies readable
        // and writable by their owner even if the corpus itself is read-only.
        QFile(w.src(file.fileName())).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // Every corpus file is copied, but only those with the suffix jpg, in either letter case,
        // are expected in the output. The run gets no --pattern, so its default pattern has to
        // pass over the rest.
        if (file.suffix().compare(u"jpg"_s, Qt::CaseInsensitive) == 0)
            names << file.fileName();
    }
    // Guards against an almost empty corpus, with which the comparisons below would succeed while
    // proving little.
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
    // names and targets were filled in one loop, so one index stands for the source and its copy.
    // The copy is held against the corpus file, not against the one in "src", so a run that
    // damaged its source would not go unnoticed here.
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(readBytes(targets[i]), readBytes(corpusDir() + u'/' + names[i]));
}

// Sends one set of files through date, list, preview and run and ties the answers together: the
// date command gives status and stamp, the other three have to agree with it. Files without a date
// take part too, and have to be undated in date, list and preview alike.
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
        // The subfolders are flattened into one folder. QFile::copy does not overwrite, so two
        // files of the same full name in different subfolders would end the test here.
        QVERIFY(QFile::copy(file.filePath(), w.src(file.fileName())));
        QFile(w.src(file.fileName())).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        names << file.fileName();
    }
    QVERIFY(names.size() > 20);
    std::sort(names.begin(), names.end());

    // pilo-cli date: the source, the status and the stamp of each file.
    const CliRun dates = runCli(QStringList{u"date"_s, w.src()}, w.dir.path());
    // The loop below pairs the output lines with the sorted names by index. Checking the size
    // first keeps that access within the list, and the path in the fourth field then confirms each
    // pair.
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
        // A line has four fields parted by tabs: the date source as a number, the status, the
        // stamp in quotes and the path. Status 0 means that a date was read.
        const QStringList fields = dates.lines()[i].split(u'\t');
        QCOMPARE(fields.at(3), w.src() + u'/' + name);
        const bool hasDate = fields.at(1) == u"0"_s;
        // Skips the opening quote and takes 20 characters: 19 for a stamp such as "2024:09:14
        // 10:00:00" and one for the blank that ends it.
        const QString stamp = fields.at(2).mid(1, 20);
        // Looks the pair up anywhere in the listing, since that one is ordered by date while this
        // loop goes by name.
        QVERIFY(keys.contains(name + u'\t' + (hasDate ? stamp : u"ZZZ"_s)));
        // pilo-cli preview: where the date came from, in the words of the window.
        // Each file alone: the set holds files of one name with other extensions
        // (filetype__fixture.cr3, .mov, .nef), which would be named as one shot.
        const CliRun preview
            = runCli({u"preview"_s, u"--separate"_s, w.src(), name, format}, w.dir.path());
        const QStringList texts = QString::fromUtf8(preview.out).split(u'\n');
        // An undated file adds no expected line, because the run's output is cut down to its copy
        // lines before the comparison. Here it is only checked that date reports source 2 and the
        // preview an error.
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
    // Without this floor a reader that found no dates at all would pass: both lists of copy lines
    // would be empty.
    QVERIFY(dated >= 20);

    // pilo-cli run: the names the previews showed, and the source label of each.
    const CliRun run = w.run({u"--pattern"_s, u"*"_s, u"--separate"_s, u"--format"_s, format});
    // Files without a date leave lines with another label. They are dropped here, so the
    // comparison covers the copies alone, in their order. The exit code is left unchecked, as such
    // files make it differ from 0.
    QStringList lines = run.lines();
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const QString &l) { return !l.startsWith(copyLabel); }),
                lines.end());
    QCOMPARE(lines, expected);
}

void tst_RunCommand::aClockShiftMovesEveryReadDateAlike_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shift");
    QTest::addColumn<QString>("source");  // the date source as the preview words it
    QTest::addColumn<QString>("stamp");   // the date as shifted
    QTest::addColumn<QString>("label");   // the source label of the result line
    QTest::addColumn<QString>("newName"); // by @Y4@M2@D2@H2@M@S_@N2

    // 23:30 plus one hour is 00:30 of the next day, which carries through day, month and year:
    // 2023:12:31 becomes 2024:01:01.
    QTest::newRow("an Exif date an hour ahead moves over midnight into the new year")
        << u"a.JPG"_s << jpegOf("2023:12:31 23:30:00") << u"+01:00"_s << u"Exif情報 = "_s
        << u"2024:01:01 00:30:00 "_s << u"Exif+01:00"_s << u"20240101003000_01.JPG"_s;
    // The shift reads as one day, no hours, no minutes and 15 seconds, all taken off: 28 October
    // 02:30:00 becomes 27 October 02:29:45. In much of Europe the clocks go back that night; the
    // expected stamp is plain calendar arithmetic with no hour gained or lost.
    QTest::newRow("an Exif date set back a day and some seconds, over the end of summer time")
        << u"a.JPG"_s << jpegOf("2024:10:28 02:30:00") << u"-1:00:00:15"_s << u"Exif情報 = "_s
        << u"2024:10:27 02:29:45 "_s << u"Exif-1:00:00:15"_s << u"20241027022945_01.JPG"_s;
    // 02:30 on 28 March 1999 does not exist on clocks in much of Europe, yet the stamp is expected
    // just so. The file is named a.JPG but holds a PMP header, and the label pmp shows that the
    // content decides the source, not the extension.
    QTest::newRow("a PMP header's date moves into the hour summer time skips")
        << u"a.JPG"_s << pmpFile({99, 3, 28, 1, 30, 0}) << u"+01:00"_s << u"pmp 情報 = "_s
        << u"1999:03:28 02:30:00 "_s << u"pmp+01:00"_s << u"19990328023000_01.JPG"_s;
    // The text reads as year, month, day: 2003:04:05 06:07:08, and seven hours less is 23:07:08 on
    // the day before. The shift is given as -7:00 and shown with two digits for the hour, -07:00.
    // Marker 0xFE is a JPEG comment segment.
    QTest::newRow("a date text set back over midnight")
        << u"a.JPG"_s << jpegFile({jfifSegment(), segment(0xFE, "03/04/05 06:07:08")}) << u"-7:00"_s
        << u"jpg 情報 = "_s << u"2003:04:04 23:07:08 "_s << u"jpg-07:00"_s
        << u"20030404230708_01.JPG"_s;
    QTest::newRow("a zero shift shows no shift")
        << u"a.JPG"_s << jpegOf("2024:09:14 10:00:00") << u"+00:00"_s << u"Exif情報 = "_s
        << u"2024:09:14 10:00:00 "_s << u"Exif"_s << u"20240914100000_01.JPG"_s;
    // The text carries its own offset, +0200, which is not applied: 00:30 counts as the local time
    // it is. One hour less gives 23:30 on 13 September; turning it into UTC first would give
    // 21:30.
    QTest::newRow("a phone video's local time set back over midnight")
        << u"a.MOV"_s << movieFile("qt  ", mvhdBox(0) + keysMeta("2024-09-14T00:30:00+0200"))
        << u"-01:00"_s << u"Movie情報 = "_s << u"2024:09:13 23:30:00 "_s << u"Movie-01:00"_s
        << u"20240913233000_01.MOV"_s;
}

// pilo-cli date, preview and run give one file the same shifted date, and the run names the
// file, labels its line and sets its time stamp by it.
void tst_RunCommand::aClockShiftMovesEveryReadDateAlike()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(QString, shift);
    QFETCH(QString, source);
    QFETCH(QString, stamp);
    QFETCH(QString, label);
    QFETCH(QString, newName);
    CliWorld w;
    w.add(name, file);
    const QString format = u"@Y4@M2@D2@H2@M@S_@N2"_s;
    // The preview shows the shift as the label does, behind the date.
    const qsizetype sign = label.indexOf(QRegularExpression(u"[+-]"_s));
    const QString shown = sign < 0 ? QString() : u'(' + label.mid(sign) + u')';

    const CliRun date = runCli({u"date"_s, u"--shift"_s, shift, u"src/"_s + name}, w.dir.path());
    QCOMPARE(date.exitCode, 0);
    // value(0) gives an empty string when there is no output, so a missing line fails the
    // comparison instead of reading past the end of the list.
    QCOMPARE(date.lines().value(0).section(u'\t', 2, 2), u'"' + stamp + u'"');

    // The order by date keys each file by its shifted date.
    const CliRun list
        = runCli({u"list"_s, u"--shift"_s, shift, w.src(), u"*"_s, u"exif"_s}, w.dir.path());
    QCOMPARE(list.exitCode, 0);
    QCOMPARE(list.lines(), QStringList{name + u'\t' + stamp});

    const CliRun preview
        = runCli({u"preview"_s, u"--shift"_s, shift, w.src(), name, format}, w.dir.path());
    QCOMPARE(preview.exitCode, 0);
    QCOMPARE(preview.lines().value(1), source + stamp + shown);
    QCOMPARE(QFileInfo(preview.lines().value(2)).fileName(), newName);

    const CliRun run = w.run(
        {u"--pattern"_s, name, u"--format"_s, format, u"--set-time"_s, u"--shift"_s, shift});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines().value(0), copyLabel + w.src(name) + arrow + newName + u'(' + label + u')');
    // The time stamp is set from the date as named.
    const QDateTime expected = QDateTime(QDate::fromString(stamp.left(10), u"yyyy:MM:dd"_s),
                                         QTime::fromString(stamp.mid(11, 8), u"HH:mm:ss"_s));
    // Both times are cut down to whole minutes, so a difference within the minute does not count,
    // while a shift left out would: the rows with a shift move the date by more than a minute.
    QCOMPARE(QFileInfo(w.src(newName)).lastModified().toSecsSinceEpoch() / 60,
             expected.toSecsSinceEpoch() / 60);
}

// A date taken from a file's time stamp is the computer's clock: no shift is added to it, in the
// preview and in the run, and its line shows none.
void tst_RunCommand::aClockShiftLeavesTimeStampDatesAsTheyAre()
{
    CliWorld w;
    w.add(u"a.JPG"_s, jpegFile({jfifSegment()}));
    setModified(w.src(u"a.JPG"_s), QDateTime(QDate(2024, 9, 14), QTime(10, 0, 0)));
    const QString format = u"@Y4@M2@D2@H2@M@S_@N2"_s;

    const CliRun preview = runCli(
        {u"preview"_s, u"--fallback"_s, u"--shift"_s, u"+01:00"_s, w.src(), u"a.JPG"_s, format},
        w.dir.path());
    // The time-stamp date keeps its own form, with slashes and no blank at its end, and has no
    // shift in brackets behind it. 11:00 here would mean that the shift had been added.
    QCOMPARE(preview.lines().value(1), u"Time情報 = 2024/09/14 10:00:00"_s);
    const CliRun run = w.run({u"--format"_s, format, u"--fallback"_s, u"--shift"_s, u"+01:00"_s});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines().value(0),
             copyLabel + w.src(u"a.JPG"_s) + arrow + u"20240914100000_01.JPG(Time)"_s);
}

void tst_RunCommand::aShotKeepsOneNumberInThePreviewAndTheRun_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("firstDate");    // the preview's date of IMG_0001.JPG
    QTest::addColumn<QString>("firstName");    // what the preview and the run make IMG_0001.JPG
    QTest::addColumn<QString>("thirdLine");    // what the run makes IMG_0003.JPG, and its label
    QTest::addColumn<QStringList>("sidecars"); // the sidecars copied

    // 01 is taken by a CR2, so it is not free for the JPG either: the shots get 02, 03 and 04, the
    // deleted picture's CR2 using up 03. The preview shows 10:00:00, the date of the CR2, although
    // the JPG itself says 10:00:01.
    QTest::newRow("a pair keeps the number free for both, its sidecar with it")
        << QStringList{} << u"1999:12:25 10:00:00 "_s << u"991225_02.JPG"_s
        << u"991225_04.JPG(Exif)"_s << QStringList{u"991225_04.xmp"_s};
    // Each extension counts for itself: no JPG has the number 01 yet, so the two JPG files get 01
    // and 02, while the CR2 files start at 02. The preview shows the JPG's own second, 10:00:01.
    QTest::newRow("--separate numbers each file alone and leaves the sidecar")
        << QStringList{u"--separate"_s} << u"1999:12:25 10:00:01 "_s << u"991225_01.JPG"_s
        << u"991225_02.JPG(Exif)"_s << QStringList{};
}

// The folder already holds 991225_01.CR2, and IMG_0002.JPG was deleted: the preview shows the
// number the run gives a pair, free for both its files, and its RAW's date; --separate numbers
// each file alone, so that the pairs drift apart.
void tst_RunCommand::aShotKeepsOneNumberInThePreviewAndTheRun()
{
    QFETCH(QStringList, options);
    QFETCH(QString, firstDate);
    QFETCH(QString, firstName);
    QFETCH(QString, thirdLine);
    QFETCH(QStringList, sidecars);
    CliWorld w;
    // The name is appended behind the TIFF data, so that the three files differ in their bytes
    // although they share one date.
    for (const char *name : {"IMG_0001", "IMG_0002", "IMG_0003"})
        w.add(QLatin1StringView(name) + u".CR2"_s,
              cameraTiff(Order::Intel, "1999:12:25 10:00:00") + QByteArray(name));
    w.add(u"IMG_0001.JPG"_s, jpegOf("1999:12:25 10:00:01"));
    w.add(u"IMG_0003.JPG"_s, jpegOf("1999:12:25 10:00:03"));
    w.add(u"IMG_0003.xmp"_s, "<x:xmpmeta/>");
    w.add(u"991225_01.CR2"_s, "theirs");
    // "IMG*.CR2" keeps 991225_01.CR2 out of the run while it still takes up its number. The xmp
    // file matches neither part, so it can only be copied as a companion of its shot.
    const QStringList pattern{u"--pattern"_s, u"IMG*.CR2;*.JPG"_s};
    const QString format = u"@Y2@M2@D2_@N2"_s;

    const CliRun preview = runCli(QStringList{u"preview"_s} + pattern + options
                                      + QStringList{w.src(), u"IMG_0001.JPG"_s, format},
                                  w.dir.path());
    QCOMPARE(preview.exitCode, 0);
    QCOMPARE(preview.lines(),
             (QStringList{u"IMG_0001.JPG"_s, u"Exif情報 = "_s + firstDate, w.src(firstName)}));

    const CliRun run = w.run(pattern + options + QStringList{u"--format"_s, format});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.lines();
    // Looks for single lines, as the output also holds those of the CR2 files. On failure the
    // whole output is shown.
    QVERIFY2(lines.contains(copyLabel + w.src(u"IMG_0001.JPG"_s) + arrow + firstName + u"(Exif)"_s),
             qPrintable(lines.join(u'\n')));
    QVERIFY2(lines.contains(copyLabel + w.src(u"IMG_0003.JPG"_s) + arrow + thirdLine),
             qPrintable(lines.join(u'\n')));
    for (const QString &sidecar : sidecars)
        QCOMPARE(readBytes(w.src(sidecar)), QByteArray("<x:xmpmeta/>"));
    // The run copies, so the original xmp stays: there are two such files when the sidecar went
    // along, and just the original with --separate.
    QCOMPARE(w.files().filter(u".xmp"_s).size(), 1 + sidecars.size());
}

// The set holds one name with six extensions: a CR3 with its date, a video of another date and
// four RAW files cut off before their dates. All six are one shot, dated by the CR3: a picture's
// date before a video's.
void tst_RunCommand::aShotOfCameraFilesIsDatedByItsPicture()
{
    PILO_REQUIRE_FORMATS_CORPUS();
    CliWorld w;
    // Listed in name order, which here is the order of the extensions, so the expected lines can
    // be compared with the run's output as they are.
    const QStringList files{u"cr3/filetype__fixture.cr3"_s, u"mov/filetype__fixture.mov"_s,
                            u"nef/filetype__fixture.nef"_s, u"orf/filetype__fixture.orf"_s,
                            u"raf/filetype__fixture.raf"_s, u"rw2/filetype__fixture.rw2"_s};
    QStringList expected;
    for (const QString &file : files) {
        const QString name = QFileInfo(file).fileName();
        QVERIFY(QFile::copy(formatsCorpusDir() + u'/' + file, w.src(name)));
        QFile(w.src(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // One date and one number for all six, each with its own extension from the first dot on.
        // The RAW files without a date of their own and the video get the label Exif too, since
        // the date comes from the CR3.
        expected << copyLabel + w.src(name) + arrow + u"20191205133249_01"_s
                        + name.mid(name.indexOf(u'.')) + u"(Exif)"_s;
    }
    const QString format = u"@Y4@M2@D2@H2@M@S_@N2"_s;

    // Asks for the video on purpose: its own date differs, so an answer from the video alone would
    // fail both lines. The pattern "*" makes the other five files part of the shot.
    const CliRun preview = runCli(
        {u"preview"_s, u"--pattern"_s, u"*"_s, w.src(), u"filetype__fixture.mov"_s, format},
        w.dir.path());
    QCOMPARE(preview.lines().value(1), u"Exif情報 = 2019:12:05 13:32:49 "_s);
    QCOMPARE(preview.lines().value(2), w.src(u"20191205133249_01.mov"_s));
    const CliRun run = w.run({u"--pattern"_s, u"*"_s, u"--format"_s, format});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines(), expected);
}

void tst_RunCommand::aTextThatIsNoShiftIsRefused_data()
{
    QTest::addColumn<QString>("command");

    QTest::newRow("run") << u"run"_s;
    QTest::newRow("preview") << u"preview"_s;
    QTest::newRow("date") << u"date"_s;
}

// Before any file is read or touched, with the Japanese message and the usage.
void tst_RunCommand::aTextThatIsNoShiftIsRefused()
{
    QFETCH(QString, command);
    CliWorld w;
    w.add(u"a.JPG"_s, jpegOf("2024:09:14 10:00:00"));
    // The commands take different operands, and these are complete for each one, so that the shift
    // is the only thing left to refuse. "1:00" has a form that would do with a sign; the missing
    // sign makes it wrong.
    const QStringList operands
        = command == u"run"_s       ? QStringList{u"--dir"_s, u"src"_s, u"--format"_s, u"@N2"_s}
          : command == u"preview"_s ? QStringList{u"src"_s, u"a.JPG"_s, u"@N2"_s}
                                    : QStringList{u"src/a.JPG"_s};
    const CliRun refused
        = runCli(QStringList{command, u"--shift"_s, u"1:00"_s} + operands, w.dir.path());
    QCOMPARE(refused.exitCode, 2);
    QVERIFY(refused.out.isEmpty());
    QVERIFY2(refused.err.startsWith(u"時刻補正は ±時:分[:秒] または ±日:時:分:秒 の形で"_s),
             qPrintable(refused.err));
    // The refused text ends the message's line. The tests for "run" would also show a new file in
    // the listing below if the conversion had begun.
    QVERIFY(refused.err.contains(u": 1:00\n"_s));
    QCOMPARE(w.files(), QStringList{u"a.JPG"_s});
}

void tst_RunCommand::optionsReachTheRun_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");

    // All three files end up as .JPG and so share one count, 01 to 03 in name order. The copies
    // stand beside their sources, and notes.txt, outside the default pattern, gets none.
    QTest::newRow("the default pattern takes JPEG and PMP files, and --pmp-cut with --case upper "
                  "writes the PMP file as .JPG")
        << QStringList{u"--pmp-cut"_s, u"--case"_s, u"upper"_s}
        << QStringList{u"991225_01.JPG"_s, u"991225_02.JPG"_s, u"991225_03.JPG"_s, u"a.jpg"_s,
                       u"b.JPG"_s,         u"c.pmp"_s,         u"notes.txt"_s};
    // a.jpg gets 05. b.JPG would be 991225_05.jpg once in lower case, which is taken, so it moves
    // on by 5 to 10. c.pmp keeps its own extension and finds 05 free.
    QTest::newRow("--start and --step count from 5 by 5, numbered as --case lower writes them")
        << QStringList{u"--start"_s, u"5"_s, u"--step"_s, u"5"_s, u"--case"_s, u"lower"_s}
        << QStringList{u"991225_05.jpg"_s, u"991225_05.pmp"_s, u"991225_10.jpg"_s, u"a.jpg"_s,
                       u"b.JPG"_s,         u"c.pmp"_s,         u"notes.txt"_s};
    // The folder 1999 does not exist beforehand, so the run has to make it. The three sources are
    // gone from "src"; the text file, which was not part of the run, stays.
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
    // Holds a date text, so that it stays unconverted because of the pattern and not for want of a
    // date.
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
    // Without a number both pictures come to 991225.JPG. The first one is copied, the second
    // clashes and is skipped, and one file left out is enough for exit code 1.
    QTest::newRow("a clash skipped gives 1")
        << QStringList{u"--format"_s, u"@Y2@M2@D2"_s} << 1 << u"[NG!] "_s;
    // "*.*" lets notes.txt into the run, whose content has no date. The two pictures are no
    // obstacle; the text file alone accounts for the 1.
    QTest::newRow("an unreadable date gives 1")
        << QStringList{u"--format"_s, u"@Y2@M2@D2_@N2"_s, u"--pattern"_s, u"*.*"_s} << 1
        << u"(Exif情報が読めませんでした)"_s;
    // An empty selection is not a failure: the run says that no files are selected and still ends
    // with 0.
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
    // The name format may not lead into other folders. This row and the next one use --move, so a
    // run that went ahead all the same would show in the file list.
    QTest::newRow("a format with a folder separator gives 2")
        << QStringList{u"--format"_s, u"@Y4/@M2@D2_@N2"_s, u"--move"_s} << 2
        << u"名前フォーマットに「/」や「..」は使えません"_s;
    QTest::newRow("a format with two dots gives 2")
        << QStringList{u"--format"_s, u"..@Y2@M2@D2_@N2"_s, u"--move"_s} << 2
        << u"フォルダは --folder-format で指定してください"_s;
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
    // Code 2 promises that nothing was converted: the folder holds the same three names as before.
    // For codes 0 and 1 the files left behind are the business of other tests.
    if (exitCode == 2)
        QCOMPARE(w.files(), (QStringList{u"A.JPG"_s, u"B.JPG"_s, u"notes.txt"_s}));
}

void tst_RunCommand::aCopysGroupsFollowTheOpenFileLimit_data()
{
    QTest::addColumn<int>("soft");
    QTest::addColumn<int>("hard");
    QTest::addColumn<QList<int>>("groups");

    // Half of the limit, less 256, may be open without a name at once.
    QTest::newRow("a process that may open few files copies in groups of 1000")
        << 2256 << 2256 << QList<int>{1000, 300};
    // (2656 - 256) / 2 = 1200, which leaves 100 for the second group.
    QTest::newRow("one that may open more copies in larger groups")
        << 2656 << 2656 << QList<int>{1200, 100};
    // With the soft limit of 1024 the same sum would come to (1024 - 256) / 2 = 384. A first group
    // of 1200 shows that the limit in force was the hard one.
    QTest::newRow("the soft limit is raised to the hard one first")
        << 1024 << 2656 << QList<int>{1200, 100};
}

void tst_RunCommand::aCopysGroupsFollowTheOpenFileLimit()
{
    QFETCH(int, soft);
    QFETCH(int, hard);
    QFETCH(QList<int>, groups);

    CliWorld w;
    constexpr int pictures = 1300;
    const QByteArray picture = jpegOf("1999:12:25 10:00:00");
    // Four digits with leading zeros, IMG_0000 to IMG_1299, so that name order is also the order
    // of counting and the last picture gets the number 1300.
    for (int i = 0; i < pictures; ++i)
        w.add(u"IMG_%1.JPG"_s.arg(i, 4, 10, QChar(u'0')), picture);
    const QString out = w.dir.path() + u"/out"_s;
    // The run tells the size of each group it puts in place.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Turns on debug messages of the category pilo.run for the child process. The group sizes are
    // read from them, as neither the result lines nor the files show them.
    environment.insert(u"QT_LOGGING_RULES"_s, u"pilo.run.debug=true"_s);

    const CliRun run = runCli({u"run"_s, u"--dir"_s, u"src"_s, u"--format"_s, u"@Y2@M2@D2_@N4"_s,
                               u"--folder-format"_s, out},
                              w.dir.path(), environment, {soft, hard});

    QCOMPARE(run.exitCode, 0);
    QList<int> put;
    // Tied to the wording of the log message: if that changes, no group is found and the
    // comparison fails with an empty list.
    const QRegularExpression group(u"putting the staged files in place: (\\d+)"_s);
    for (auto m = group.globalMatch(run.err); m.hasNext();)
        put.append(m.next().captured(1).toInt());
    QCOMPARE(put, groups);
    const QStringList copies = PictureFolder::files(out);
    // The number has four digits in the format because 1300 copies of one date go into a single
    // folder. Checking count, first and last name together shows that the numbering runs on across
    // the border between the groups.
    QCOMPARE(copies.size(), pictures);
    QCOMPARE(copies.first(), u"991225_0001.JPG"_s);
    QCOMPARE(copies.last(), u"991225_1300.JPG"_s);
    QCOMPARE(readBytes(out + u"/991225_1300.JPG"_s), picture);
}

void tst_RunCommand::aSecondImportWithSkipIdenticalCopiesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--skip-identical") << QStringList{u"--skip-identical"_s};
    QTest::newRow("--skip-identical with --verify")
        << QStringList{u"--skip-identical"_s, u"--verify"_s};
    QTest::newRow("--skip-identical with --move leaves the sources")
        << QStringList{u"--skip-identical"_s, u"--move"_s};
}

void tst_RunCommand::aSecondImportWithSkipIdenticalCopiesNothing()
{
    QFETCH(QStringList, arguments);
    CliWorld w;
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(u"B.JPG"_s, jpegOf("1999:12:25 11:00:00"));
    const QString out = w.dir.path() + u"/out"_s;
    const QStringList common{u"--format"_s, u"@Y2@M2@D2_@N2"_s, u"--folder-format"_s, out};

    // The first run gets no --skip-identical and fills the empty folder; its output is fixed word
    // for word, because the second run's expected output is made from it.
    const CliRun first = w.run(common + QStringList{u"--verify"_s});
    QCOMPARE(first.exitCode, 0);
    const QString firstLines = QString::fromUtf8(first.out);
    QCOMPARE(firstLines, copyLabel + w.src(u"A.JPG"_s) + arrow + out + u"/991225_01.JPG(Exif)\n"_s
                             + copyLabel + w.src(u"B.JPG"_s) + arrow + out
                             + u"/991225_02.JPG(Exif)\n"_s);

    const CliRun second = w.run(common + arguments);
    QCOMPARE(second.exitCode, 0);
    // The second run has to name the same targets, line by line, with just the label changed. A
    // picture that was given a fresh number instead would show here as well as in the folder.
    // QString(firstLines) is a copy, since replace() works in place.
    QCOMPARE(QString::fromUtf8(second.out), QString(firstLines).replace(copyLabel, identicalLabel));
    QCOMPARE(PictureFolder::files(out), (QStringList{u"991225_01.JPG"_s, u"991225_02.JPG"_s}));
    // This matters for the row with --move: a picture that was skipped as identical is not taken
    // out of the source folder.
    QCOMPARE(w.files(), (QStringList{u"A.JPG"_s, u"B.JPG"_s}));
}

void tst_RunCommand::aCorpusImportedTwiceCopiesNothingTheSecondTime()
{
    PILO_REQUIRE_CORPUS();
    CliWorld w;
    for (const QFileInfo &file : QDir(corpusDir()).entryInfoList(QDir::Files))
        QVERIFY(QFile::copy(file.filePath(), w.src(file.fileName())));
    const QString out = w.dir.path() + u"/out"_s;
    // --fallback dates the files without a date of their own by their time stamp; without it they
    // would make the exit code 1. The stamps of the copies in "src" stay the same between the two
    // runs, so both runs arrive at the same names.
    const QStringList arguments{
        u"--pattern"_s,  u"*.jpg"_s,           u"--format"_s,       u"@Y4@M2@D2_@N3"_s,
        u"--fallback"_s, u"--folder-format"_s, out + u"/@y4/@m2"_s, u"--skip-identical"_s,
        u"--verify"_s};
    const CliRun first = w.run(arguments);
    QCOMPARE(first.exitCode, 0);
    // More than 50 copies are asked for, so that the comparison with the second run is not one of
    // two almost empty outputs.
    QVERIFY(first.lines().filter(copyLabel).size() > 50);
    const QStringList imported = PictureFolder::tree(out);

    const CliRun second = w.run(arguments);
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.lines(), first.lines().replaceInStrings(copyLabel, identicalLabel));
    QCOMPARE(PictureFolder::tree(out), imported);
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
    // A.JPG is renamed before the clash and stays renamed; the stop undoes nothing. B.JPG clashes
    // with it and stays, and C.JPG is not reached, which is why it has no result line either.
    QCOMPARE(w.files(), (QStringList{u"991225.JPG"_s, u"B.JPG"_s, u"C.JPG"_s}));
    QCOMPARE(readBytes(w.src(u"991225.JPG"_s)), jpegOf("1999:12:25 10:00:00"));
    QCOMPARE(run.lines(),
             (QStringList{renameLabel + w.src(u"A.JPG"_s) + arrow + u"991225.JPG(Exif)"_s,
                          clashLabel + w.src(u"B.JPG"_s) + arrow + u"991225.JPG(Exif)"_s}));
    // The confirmation that --move deletes the originals is answered without input, but its text
    // still appears on standard error.
    QVERIFY(run.err.contains(u"[確認] 元ファイルを削除します"_s));
}

// The journal is made in the run's folder after the folder was listed, under the name the first
// picture would get: the picture takes the next number, and the journal stays whole.
void tst_RunCommand::aJournalMadeInTheRunsFolderKeepsItsName()
{
    CliWorld w;
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(u"B.JPG"_s, jpegOf("1999:12:25 11:00:00"));

    // The journal's path is relative to the working folder, hence "src/" in front. Its name is
    // just what the format would give A.JPG with the number 0001.
    const CliRun run = w.run(
        {u"--format"_s, u"@Y2@M2@D2_@N4"_s, u"--move"_s, u"--journal"_s, u"src/991225_0001.JPG"_s});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines(),
             (QStringList{renameLabel + w.src(u"A.JPG"_s) + arrow + u"991225_0002.JPG(Exif)"_s,
                          renameLabel + w.src(u"B.JPG"_s) + arrow + u"991225_0003.JPG(Exif)"_s}));
    QCOMPARE(w.files(),
             (QStringList{u"991225_0001.JPG"_s, u"991225_0002.JPG"_s, u"991225_0003.JPG"_s}));
    // A picture written over the journal would start with JPEG bytes instead of this JSON text.
    QVERIFY(readBytes(w.src(u"991225_0001.JPG"_s)).startsWith("{\"type\":\"run\""));
    QCOMPARE(readBytes(w.src(u"991225_0003.JPG"_s)), jpegOf("1999:12:25 11:00:00"));
}

void tst_RunCommand::linesArePrintedInUtf8_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a name of ASCII alone") << u"IMG_0001.JPG"_s;
    QTest::newRow("a name with a Latin-1 letter") << u"caf\u00e9.JPG"_s;
    QTest::newRow("a Japanese name with an ideographic space") << u"写真\u3000一枚目.JPG"_s;
    // U+1F600 takes two UTF-16 units and four bytes in UTF-8; a conversion that went unit by unit
    // would break it.
    QTest::newRow("a name beyond the 16 bits of one character")
        << u"caf\u00e9\U0001F600\u20A9.JPG"_s;
}

// Each result line is printed as its UTF-8, byte for byte, whatever characters its names hold.
void tst_RunCommand::linesArePrintedInUtf8()
{
    QFETCH(QString, name);
    CliWorld w;
    w.add(name, jpegOf("1999:12:25 10:00:00"));

    // @F0140 brings the old name into the new one, so the row's characters stand on both sides of
    // the arrow. The X in front makes the new name differ from the old.
    const CliRun run = w.run({u"--format"_s, u"X@F0140"_s, u"--move"_s});

    QCOMPARE(run.exitCode, 0);
    const QString line = renameLabel + w.src(name) + arrow + u'X' + name + u"(Exif)"_s;
    // Compares raw bytes, not decoded lines: decoding could turn different faulty bytes into the
    // same replacement character. Standard output must hold this one line and nothing else.
    QCOMPARE(run.out, line.toUtf8() + '\n');
}

void tst_RunCommand::boxesAreAnsweredByTheirKindWhateverTheirText_data()
{
    QTest::addColumn<QString>("folder");
    // The dates of A.JPG, B.JPG and C.JPG; none for a file without one.
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QStringList>("files");

    const QString likeAClash = u"カード(既に同名ファイルがあります)"_s;
    const QString likeTheOthers
        = u"カード(Exif情報が読めませんでした)(ファイルを変換できませんでした)"_s;
    const QString date = u"1999:12:25 10:00:00"_s;
    // Two undated files make two boxes. If the folder's name were taken for a clash, --on-clash
    // stop would end the run at A.JPG, and C.JPG would not become 991225_01.JPG.
    QTest::newRow("dates that cannot be read, in a folder named as a clash's text, go on as "
                  "--on-error says")
        << likeAClash << QStringList{{}, {}, date}
        << QStringList{u"--format"_s, u"@Y2@M2@D2_@N2"_s, u"--on-clash"_s, u"stop"_s} << 2
        << QStringList{u"991225_01.JPG"_s, u"A.JPG"_s, u"B.JPG"_s, u"C.JPG"_s};
    // The folder format leads out of the source folder, so each of the three files fails. Three
    // boxes show that the run went on after the first one.
    QTest::newRow("failures, in a folder named as a clash's text, go on as --on-error says")
        << likeAClash << QStringList{date, date, date}
        << QStringList{u"--format"_s,   u"@Y2@M2@D2_@N2"_s, u"--folder-format"_s,
                       u"../out/@Y4"_s, u"--on-clash"_s,    u"stop"_s}
        << 3 << QStringList{u"A.JPG"_s, u"B.JPG"_s, u"C.JPG"_s};
    // The reverse case: A.JPG is copied as 991225.JPG, then B.JPG and C.JPG clash. --on-error is
    // set to stop and must not be applied to them.
    QTest::newRow("clashes, in a folder named as the other boxes' texts, go on as --on-clash says")
        << likeTheOthers << QStringList{date, date, date}
        << QStringList{u"--format"_s, u"@Y2@M2@D2"_s, u"--on-error"_s, u"stop"_s} << 2
        << QStringList{u"991225.JPG"_s, u"A.JPG"_s, u"B.JPG"_s, u"C.JPG"_s};
}

// The source path is part of a box's text: a folder may be named like any box, and each box is
// still answered as the option for its kind says.
void tst_RunCommand::boxesAreAnsweredByTheirKindWhateverTheirText()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, dates);
    QFETCH(QStringList, arguments);
    QFETCH(int, boxes);
    QFETCH(QStringList, files);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(folder);
    QVERIFY(QDir().mkpath(source));
    const QStringList names{u"A.JPG"_s, u"B.JPG"_s, u"C.JPG"_s};
    for (qsizetype i = 0; i < names.size(); ++i) {
        writeBytes(source + u'/' + names[i], dates[i].isEmpty()
                                                 ? jpegFile({jfifSegment()})
                                                 : jpegOf(dates[i].toLatin1().constData()));
    }

    const CliRun run = runCli(QStringList{u"run"_s, u"--dir"_s, folder} + arguments, dir.path());

    QCOMPARE(run.exitCode, 1);
    // Counts the boxes by their mark followed by the source path. A run that stopped early would
    // show fewer.
    QCOMPARE(run.err.count(u"[NG!] "_s + source), boxes);
    QCOMPARE(QDir(source).entryList(QDir::Files, QDir::Name), files);
    // The row with "../out/@Y4" must not leave that folder behind, even empty.
    QVERIFY(!QFileInfo::exists(dir.filePath(u"out"_s)));
}

void tst_RunCommand::reportHoldsTheLinesAsTheWindowWritesThem()
{
    CliWorld w;
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(u"B.txt"_s, "no date");
    // If the new report were written over the old one without shortening it, the old end would be
    // left and the comparison would fail.
    writeBytes(w.dir.path() + u"/kekka.txt"_s, "an older report, longer than the new one will be");

    const CliRun run = w.run({u"--format"_s, u"@Y2@M2@D2_@N2"_s, u"--pattern"_s, u"*.*"_s,
                              u"--report"_s, u"kekka.txt"_s});

    QCOMPARE(run.exitCode, 1);
    const QStringList lines = run.lines();
    QCOMPARE(lines, (QStringList{copyLabel + w.src(u"A.JPG"_s) + arrow + u"991225_01.JPG(Exif)"_s,
                                 unreadableDateLabel + w.src(u"B.txt"_s)}));
    const QByteArray report = readBytes(w.dir.path() + u"/kekka.txt"_s);
    // The report is the printed lines joined by CR LF, with one more CR LF at the end, in the
    // encoding of encodeFile.
    QCOMPARE(report, TextCodec::encodeFile(lines.join(u"\r\n"_s) + u"\r\n"_s).value());
    // These two checks hold the bytes themselves. A fault in encodeFile would affect both sides of
    // the comparison above and go unnoticed there.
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
    // The name is built from the digits as read, so month 13 gives 991325_01.pmp. Only setting the
    // time stamp needs a date that exists.
    QCOMPARE(w.files(),
             (QStringList{u"040506_01.JPG"_s, u"991325_01.pmp"_s, u"a.JPG"_s, u"b.pmp"_s}));
    // The stamp is expected with 350 milliseconds behind the second that was read, so the
    // temporary folder's file system has to keep fractions of a second.
    QCOMPARE(QFileInfo(w.src(u"040506_01.JPG"_s)).lastModified(),
             QDateTime(QDate(2004, 5, 6), QTime(7, 8, 9, 350)));
    QVERIFY2(run.err.contains(u"警告: タイムスタンプを変更できませんでした: "_s
                              + w.src(u"991325_01.pmp"_s) + u" (error sys2file)"_s),
             qPrintable(run.err));
    // A warning names the file whose stamp failed and not the one that went well.
    QVERIFY(!run.err.contains(u"040506_01.JPG"_s));
}

void tst_RunCommand::aReportNeverReplacesAPicture_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // keep.JPG exists before the run, so it can be refused at once with code 2. In the other rows
    // the refusal comes after the files are converted, and the code is 1.
    QTest::newRow("a picture beside the run is refused before the run")
        << u"keep.JPG"_s << 2
        << u"結果ファイルにできません: %1 (同じ名前のファイルがあります（画像ファイルなので"_s;
    QTest::newRow("a picture the run makes is refused after it")
        << u"src/991225_01.JPG"_s << 1
        << u"結果を出力できませんでした: %1 (同じ名前のファイルがあります（"_s;
    // notes.txt holds the text 99/12/31, so the run makes 991231_01.txt from it. The extension is
    // not that of a picture; it is refused because the run has written it.
    QTest::newRow("a file of another kind that the run makes is refused after it")
        << u"src/991231_01.txt"_s << 1
        << u"結果を出力できませんでした: %1 (同じ名前のファイルがあります（変換で読み書きしたファイルなので"_s;
    QTest::newRow("a file the run reads is refused after it")
        << u"src/notes.txt"_s << 1 << u"（変換で読み書きしたファイルなので"_s;
}

// --report names a picture, or a file the run reads or writes: it stays as it is, and the run's
// files are all there.
void tst_RunCommand::aReportNeverReplacesAPicture()
{
    QFETCH(QString, report);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    CliWorld w;
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    const QByteArray notes("99/12/31 notes with a date text");
    w.add(u"notes.txt"_s, notes);
    writeBytes(w.dir.filePath(u"keep.JPG"_s), jpegOf("2001:01:01 00:00:00"));

    const CliRun run = w.run({u"--format"_s, u"@Y2@M2@D2_@N2"_s, u"--pattern"_s, u"*.JPG;*.txt"_s,
                              u"--report"_s, report});

    QCOMPARE(run.exitCode, exitCode);
    // The "%1" of the row's message stands for the whole path of the report, known only once the
    // temporary folder exists.
    QVERIFY2(run.err.contains(message.arg(w.dir.filePath(report))), qPrintable(run.err));
    QCOMPARE(readBytes(w.dir.filePath(u"keep.JPG"_s)), jpegOf("2001:01:01 00:00:00"));
    // Refused beforehand, so no picture was converted and the checks on the copies below do not
    // apply.
    if (exitCode == 2) {
        QCOMPARE(w.files(), (QStringList{u"A.JPG"_s, u"notes.txt"_s}));
        return;
    }
    QCOMPARE(w.files(),
             (QStringList{u"991225_01.JPG"_s, u"991231_01.txt"_s, u"A.JPG"_s, u"notes.txt"_s}));
    QCOMPARE(readBytes(w.src(u"991225_01.JPG"_s)), jpegOf("1999:12:25 10:00:00"));
    QCOMPARE(readBytes(w.src(u"991231_01.txt"_s)), notes);
    QCOMPARE(readBytes(w.src(u"notes.txt"_s)), notes);
}

// A link is followed, a read-only report stays read-only, and a device is written in place.
void tst_RunCommand::aReportIsWrittenWhereItsPathLeads()
{
    CliWorld w;
    w.add(u"A.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    const QString kept = w.dir.filePath(u"reports/kekka.txt"_s);
    QVERIFY(QDir(w.dir.path()).mkpath(u"reports"_s));
    writeBytes(kept, "an older report");
    QCOMPARE(::chmod(QFile::encodeName(kept).constData(), 0444), 0);
    // The link's target is relative and so is looked up from the folder of the link, which is the
    // working folder.
    QVERIFY(QFile::link(u"reports/kekka.txt"_s, w.dir.filePath(u"kekka.txt"_s)));

    const CliRun run = w.run({u"--format"_s, u"@Y2@M2@D2_@N2"_s, u"--report"_s, u"kekka.txt"_s});

    QCOMPARE(run.exitCode, 0);
    QVERIFY(QFileInfo(w.dir.filePath(u"kekka.txt"_s)).isSymLink());
    QCOMPARE(TextCodec::decodeFile(readBytes(kept)).value(),
             run.lines().join(u"\r\n"_s) + u"\r\n"_s);
    struct stat s;
    QCOMPARE(::stat(QFile::encodeName(kept).constData(), &s), 0);
    // The mask leaves the permission bits and drops the file type. 0444 shows that the new report
    // took over the old one's mode.
    QCOMPARE(int(s.st_mode & 07777), 0444);

    // Standard output, a pipe here, reached through the links of /proc.
    const CliRun toStdout
        = w.run({u"--format"_s, u"@Y2@M2@D2_@N2"_s, u"--report"_s, u"/dev/stdout"_s});
    QCOMPARE(toStdout.exitCode, 0);
    // Each result line twice: as printed in UTF-8, and as the report holds it (in the settings'
    // code page, ended by CR LF).
    QStringList printed, reported;
    // Both kinds of line share one stream. Splitting at LF leaves a CR at the end of the report's
    // lines alone, which tells them apart; the last piece after the final LF is empty and is
    // passed over.
    for (const QByteArray &line : toStdout.out.split('\n')) {
        if (line.endsWith('\r'))
            reported << TextCodec::decodeFile(line.chopped(1)).value();
        else if (!line.isEmpty())
            printed << QString::fromUtf8(line);
    }
    // Two lines, because the first run left its copy 991225_01.JPG in "src" and the default
    // pattern takes it along with A.JPG.
    QCOMPARE(printed.size(), 2);
    printed.sort();
    reported.sort();
    QCOMPARE(reported, printed);
    QVERIFY(QFileInfo(u"/dev/stdout"_s).isSymLink());

    // A device node of the test's own: the full device, which takes no byte.
    const QString full = w.dir.filePath(u"full"_s);
    // Without the right to make a device node the test is reported as skipped here; the checks
    // above have already run by then.
    if (::mknod(QFile::encodeName(full).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        QSKIP("device nodes can be made only by the superuser");
    const CliRun intoDevice = w.run({u"--format"_s, u"@Y2@M2@D2_@N2"_s, u"--report"_s, full});
    QCOMPARE(intoDevice.exitCode, 1);
    QVERIFY2(intoDevice.err.contains(u"結果を出力できませんでした: "_s + full),
             qPrintable(intoDevice.err));
    // lstat looks at the path itself. A report put in place by renaming a new file over it would
    // turn the node into a regular file.
    QCOMPARE(::lstat(QFile::encodeName(full).constData(), &s), 0);
    QVERIFY(S_ISCHR(s.st_mode));
}

void tst_RunCommand::aFilesOwnBytesNeverChooseWhereItGoes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("folderFormat");
    // Every file under the working folder afterwards, and the one result line; "%1" stands for
    // the source folder.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("line");

    const auto exifDate = [](const QByteArray &date) {
        return jpegFile({exifSegment(cameraTiff(Order::Intel, date))});
    };
    const auto scannedDate = [](const QByteArray &text) {
        return jpegFile({jfifSegment(), segment(0xFE, text)});
    };
    const QString undated = unreadableDateLabel + u"%1/A.JPG"_s;
    const QString format = u"@Y2@M2@D2_@N2"_s;
    const QString folders = u"@Y4/@M2"_s;
    const QStringList stays{u"src/A.JPG"_s};
    QTest::newRow("an Exif date of dots and separators leaves the file undated")
        << u"A.JPG"_s << exifDate("20..:/.:./ 00:00:00") << format << folders << stays << undated;
    // The length of 19 is given because the date holds a NUL, at which a plain C string would end.
    QTest::newRow("an Exif date with a NUL in the month leaves the file undated")
        << u"A.JPG"_s << exifDate(QByteArray("2008:0\0:01 00:00:00", 19)) << format << folders
        << stays << undated;
    for (const char control : {'\r', '\n', '\t'}) {
        QByteArray date = "2008:01:01 00:00:00";
        // Counted from 0, position 9 is the second digit of the day in "2008:01:01". The loop
        // makes one row for each control character, named by its code.
        date[9] = control;
        QTest::addRow("an Exif date with the control character %d in the day leaves it undated",
                      int(control))
            << u"A.JPG"_s << exifDate(date) << format << folders << stays << undated;
    }
    QTest::newRow("a scanned date text of dots and separators is no date")
        << u"A.JPG"_s << scannedDate("20..:/.:./ 00:00:00") << format << folders << stays
        << undated;
    // The two-digit year 99 becomes 1999 in the folder format, which makes the folders 1999 and
    // 12. The control characters around the date reach neither the folders nor the name.
    QTest::newRow("a scanned date amid control characters gives digits alone")
        << u"A.JPG"_s << scannedDate("\t99/12/31\r\n23:59:58\0") << format << folders
        << QStringList{u"src/1999/12/991231_01.JPG"_s}
        << moveLabel + u"%1/A.JPG"_s + arrow + u"%1/1999/12/991231_01.JPG(jpg)"_s;
    // The format takes characters of the old name, a tab among them. The file is not renamed, and
    // the line shows U+2409, the visible symbol for a tab, in both names, so the tab itself is not
    // printed.
    QTest::newRow("an old name's control character is never written into a name")
        << u"a\tb.JPG"_s << exifDate("2008:01:01 00:00:00") << u"@F0105_@N2"_s << QString()
        << QStringList{u"src/a\tb.JPG"_s}
        << failedLabel + u"%1/a\u2409b.JPG"_s + arrow + u"a\u2409b_01.JPG(Exif)"_s;
    QTest::newRow("an old name's delete character is shown by its picture")
        << u"a\u007Fb.JPG"_s << exifDate("2008:01:01 00:00:00") << u"@F0105_@N2"_s << QString()
        << QStringList{u"src/a\u007Fb.JPG"_s}
        << failedLabel + u"%1/a\u2421b.JPG"_s + arrow + u"a\u2421b_01.JPG(Exif)"_s;
    QTest::newRow("an old name's control character beyond ASCII is shown as a replacement")
        << u"a\u0085b.JPG"_s << exifDate("2008:01:01 00:00:00") << u"@F0105_@N2"_s << QString()
        << QStringList{u"src/a\u0085b.JPG"_s}
        << failedLabel + u"%1/a\uFFFDb.JPG"_s + arrow + u"a\uFFFDb_01.JPG(Exif)"_s;
    // The line still shows the target that was asked for, with its "..", under the label for a
    // failure. The picture stays in "src".
    QTest::newRow("a folder format that leads out of the folder is never made")
        << u"A.JPG"_s << exifDate("2008:01:01 00:00:00") << format << u"../out/@Y4"_s << stays
        << failedLabel + u"%1/A.JPG"_s + arrow + u"%1/../out/2008/080101_01.JPG(Exif)"_s;
}

// The date text and the old name come from the file: whatever they hold, no name or folder the
// run makes holds a separator, a control character or a "." or ".." of its own, and the result
// line stays one line.
void tst_RunCommand::aFilesOwnBytesNeverChooseWhereItGoes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    QFETCH(QString, folderFormat);
    QFETCH(QStringList, files);
    QFETCH(QString, line);

    CliWorld w;
    w.add(name, bytes);
    QStringList arguments{u"--format"_s, format, u"--move"_s, u"--pattern"_s, u"*"_s};
    if (!folderFormat.isEmpty())
        arguments << u"--folder-format"_s << folderFormat;
    const CliRun run = w.run(arguments);

    // Lists the whole working folder and not just "src", so a file that ended up beside the source
    // folder would show.
    QCOMPARE(PictureFolder::tree(w.dir.path()), files);
    // Each row leaves one file, moved or not, and it has to hold the bytes it began with.
    QCOMPARE(readBytes(w.dir.filePath(files.constFirst())), bytes);
    // A line break taken over from the file would split the output into two lines and fail here.
    // arg() fills in each "%1" of the line, of which a moved file's line has two.
    QCOMPARE(run.lines(), QStringList{line.arg(w.src())});
    QCOMPARE(run.exitCode, line.startsWith(u"Move"_s) ? 0 : 1);
}

void tst_RunCommand::recursiveTakesTheFilesOfTheFoldersBelow_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Every file under "src" afterwards, and the hour of the picture it holds.
    QTest::addColumn<QStringList>("files");
    // Counting goes by hour, in the order of the run: 10 from the top folder, 11 from 100CANON,
    // then 09 and 10 from 101CANON. Hour 10 comes up twice, so the second one gets 10_02.
    QTest::newRow("a copy into one folder numbers on from folder to folder")
        << QStringList{u"--folder-format"_s, u"out"_s}
        << QStringList{u"100CANON/IMG_0001.JPG 11"_s, u"101CANON/IMG_0001.JPG 10"_s,
                       u"101CANON/IMG_0002.JPG 09"_s, u"IMG_0001.JPG 10"_s,
                       u"out/09_01.JPG 09"_s,         u"out/10_01.JPG 10"_s,
                       u"out/10_02.JPG 10"_s,         u"out/11_01.JPG 11"_s};
    // Each folder counts for itself: 10_01.JPG appears in the top folder and again in 101CANON.
    QTest::newRow("a move without a folder format renames each file in its own folder")
        << QStringList{u"--move"_s}
        << QStringList{u"100CANON/11_01.JPG 11"_s, u"101CANON/09_01.JPG 09"_s,
                       u"101CANON/10_01.JPG 10"_s, u"10_01.JPG 10"_s};
}

// A card with one name in each of its folders: every file is dated from its own bytes (the dates
// are read ahead folder by folder), each folder in its own Exif order, and the lines name each
// source by its whole path, the top folder's file first.
void tst_RunCommand::recursiveTakesTheFilesOfTheFoldersBelow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);

    CliWorld w;
    QVERIFY(QDir(w.src()).mkpath(u"100CANON"_s));
    QVERIFY(QDir(w.src()).mkpath(u"101CANON"_s));
    const auto at = [](const char *hour) {
        return jpegOf((QByteArray("1999:12:25 ") + hour + ":00:00").constData());
    };
    w.add(u"IMG_0001.JPG"_s, at("10"));
    w.add(u"100CANON/IMG_0001.JPG"_s, at("11"));
    w.add(u"101CANON/IMG_0001.JPG"_s, at("10"));
    w.add(u"101CANON/IMG_0002.JPG"_s, at("09"));

    const CliRun run
        = w.run(QStringList{u"--recursive"_s, u"--order"_s, u"exif"_s, u"--format"_s, u"@H2_@N2"_s}
                + arguments);

    QCOMPARE(run.exitCode, 0);
    // Takes the part before the arrow and from it what follows the source folder's path, which
    // leaves "100CANON/IMG_0001.JPG" and the like.
    QStringList sources;
    for (const QString &line : run.lines())
        sources << line.section(arrow, 0, 0).section(w.src() + u'/', 1);
    // In 101CANON the second picture comes first, as it was taken at 09 and the other at 10. The
    // order by date does not reach across folders, or it would lead the whole list.
    QCOMPARE(sources, (QStringList{u"IMG_0001.JPG"_s, u"100CANON/IMG_0001.JPG"_s,
                                   u"101CANON/IMG_0002.JPG"_s, u"101CANON/IMG_0001.JPG"_s}));
    QStringList found;
    for (const QString &file : w.files()) {
        const QByteArray bytes = readBytes(w.src(file));
        // Tells the pictures apart by their bytes, not by name. A file named by the date of its
        // namesake in another folder would be listed with an hour that does not fit its name.
        for (const char *hour : {"09", "10", "11"}) {
            if (bytes == at(hour))
                found << file + u' ' + QString::fromLatin1(hour);
        }
    }
    QCOMPARE(found, files);
}

// A folder below that cannot be read (here, one whose path is longer than the system takes,
// which the superuser cannot read either) is told, the files of the other folders are listed and
// converted all the same, and the exit code says that not everything was.
void tst_RunCommand::recursiveTellsAFolderBelowThatCannotBeRead()
{
    CliWorld w;
    w.add(u"IMG_0001.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    // Folders of 250 letters down to just under the longest path, and one more below, made
    // relative to its parent.
    const QString part(250, u'd');
    QString deepest = w.src();
    // One more level is added only while the path then stays under 4096 with 20 characters to
    // spare. That leaves room for "/IMG_0002.JPG", which takes 13.
    while (deepest.size() + 1 + part.size() + 20 < 4096) {
        deepest += u'/' + part;
        QVERIFY(QDir().mkdir(deepest));
    }
    writeBytes(deepest + u"/IMG_0002.JPG"_s, jpegOf("1999:12:25 11:00:00"));
    // A descriptor of the parent lets mkdirat and unlinkat work with the short last name alone,
    // where the whole path would be refused as too long.
    const int parent = ::open(QFile::encodeName(deepest).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(parent >= 0);
    const QByteArray tooDeep = QFile::encodeName(part.left(200));
    QCOMPARE(::mkdirat(parent, tooDeep.constData(), 0755), 0);
    const QString unreadable = deepest + u'/' + part.left(200);
    const QString told = u"フォルダを読めません: "_s + unreadable + u" (名前が長すぎます"_s;

    const CliRun list = runCli({u"list"_s, u"--recursive"_s, w.src(), u"*.JPG"_s, u"name"_s});
    const CliRun run = w.run({u"--recursive"_s, u"--format"_s, u"@H2_@N2"_s, u"--move"_s});

    // Removed by its parent, which the temporary folder cannot do by the whole path.
    QCOMPARE(::unlinkat(parent, tooDeep.constData(), AT_REMOVEDIR), 0);
    ::close(parent);
    // The results are compared only after the clean-up. A failed comparison returns from the
    // function at once and would leave the descriptor open and the folder behind.
    QCOMPARE(list.exitCode, 1);
    QVERIFY2(list.err.startsWith(told), qPrintable(list.err));
    // One line for the top folder's picture and one for that of the deepest readable folder: the
    // unreadable one ends neither the listing nor, below, the run.
    QCOMPARE(list.lines().size(), 2);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(told), qPrintable(run.err));
    QCOMPARE(run.lines().size(), 2);
    QVERIFY(QFile::exists(w.src(u"10_01.JPG"_s)));
    QVERIFY(QFile::exists(deepest + u"/11_01.JPG"_s));
}

// A card's folders, imported as one batch: a picture that is in two of its folders goes once, and
// a second import copies nothing.
void tst_RunCommand::aWholeCardImportedTwiceCopiesNothingTheSecondTime()
{
    CliWorld w;
    QVERIFY(QDir(w.src()).mkpath(u"100CANON"_s));
    QVERIFY(QDir(w.src()).mkpath(u"101CANON"_s));
    w.add(u"100CANON/IMG_0001.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    w.add(u"100CANON/IMG_0002.JPG"_s, jpegOf("1999:12:25 11:00:00"));
    w.add(u"101CANON/IMG_0001.JPG"_s, jpegOf("1999:12:25 10:00:00"));
    const QString out = w.dir.path() + u"/out"_s;
    const QStringList arguments{u"--recursive"_s,     u"--format"_s, u"@H2_@N2"_s,
                                u"--folder-format"_s, out,           u"--skip-identical"_s};

    const CliRun first = w.run(arguments);
    QCOMPARE(first.exitCode, 0);
    const QString card = w.src();
    // The picture in 101CANON has the same date and bytes as the first one. It is matched with the
    // copy made earlier in this same run and does not become 10_02.JPG.
    QCOMPARE(first.lines(), (QStringList{copyLabel + card + u"/100CANON/IMG_0001.JPG"_s + arrow
                                             + out + u"/10_01.JPG(Exif)"_s,
                                         copyLabel + card + u"/100CANON/IMG_0002.JPG"_s + arrow
                                             + out + u"/11_01.JPG(Exif)"_s,
                                         identicalLabel + card + u"/101CANON/IMG_0001.JPG"_s + arrow
                                             + out + u"/10_01.JPG(Exif)"_s}));
    const CliRun second = w.run(arguments);
    QCOMPARE(second.exitCode, 0);
    // The third line carries the identical label already, so replacing the copy label leaves it as
    // it is.
    QCOMPARE(second.lines(), first.lines().replaceInStrings(copyLabel, identicalLabel));
    QCOMPARE(PictureFolder::files(out), (QStringList{u"10_01.JPG"_s, u"11_01.JPG"_s}));
}

QTEST_GUILESS_MAIN(tst_RunCommand)
#include "tst_runcommand.moc"
