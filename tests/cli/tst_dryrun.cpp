/*
 * Runs pilo-cli twice over the same pictures in temporary folders, first with --dry-run and then
 * for real, and requires the same output lines and exit code from both. The dry run has to come
 * first, because the real run changes the pictures that both start from. A snapshot of the disk
 * taken before the dry run is compared again after it, which is how a stray file, folder or
 * changed time stamp shows up. The Card fixture supplies dates, clashes and file pairs for the
 * option rows, and a copy of the corpus does the same with real files. Reports are compared byte
 * for byte, and a journal asked for with --dry-run must be refused.
 */
#include "clirun.h"
#include "corpus.h"
#include "readerfixtures.h"
#include "runworld.h"
#include "testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// pilo-cli run --dry-run: the lines, boxes and exit code of the run, and no change on the disk.
class tst_DryRun : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs these slots in the order declared and calls a slot ending in _data first, once,
    // to fill the rows for the test of the same name.
    void aDryRunPrintsTheRunsLinesAndChangesNothing_data();
    void aDryRunPrintsTheRunsLinesAndChangesNothing();
    void aDryRunWithAReportWritesTheReportTheRunWould();
    void aDryRunRefusesAJournal();
    void onACopyOfTheCorpusTheDryRunAndTheRunPrintTheSameLines_data();
    void onACopyOfTheCorpusTheDryRunAndTheRunPrintTheSameLines();
};

namespace {

// Gives a JPEG file whose only segment is an Exif one carrying `date`, written as "YYYY:MM:DD
// HH:MM:SS". Equal dates give equal bytes, which the identical pair in Card relies on.
QByteArray jpegOf(const char *date)
{
    return jpegFile({exifSegment(cameraTiff(Order::Intel, date))});
}

// A card of two days and a bit: three pictures of one day, two of the next, one without a date,
// a PMP file, a name of the first day taken already, and a temporary file a killed run left; and
// a RAW file and a sidecar beside one of the pictures, and a folder below with two more.
struct Card : PictureFolder
{
    Card()
        : PictureFolder(u"src"_s)
    {
        // The last second of 14 September and the first of 15 September are both here, so a day
        // boundary that is off by one second would change the numbers.
        add(u"IMG_0001.JPG"_s, jpegOf("2024:09:14 10:00:00"));
        add(u"IMG_0002.JPG"_s, jpegOf("2024:09:14 10:30:00"));
        add(u"IMG_0003.JPG"_s, jpegOf("2024:09:14 23:59:59"));
        add(u"IMG_0004.JPG"_s, jpegOf("2024:09:15 00:00:01"));
        add(u"IMG_0005.JPG"_s, jpegOf("2024:09:15 08:00:00"));
        add(u"IMG_0006.JPG"_s, jpegFile({jfifSegment()}));
        // The six numbers and the JPEG inside name the same moment, so the day stays the same
        // whether the PMP file is kept or cut.
        add(u"PICT0007.pmp"_s, pmpFile({24, 9, 15, 9, 0, 0}, jpegOf("2024:09:15 09:00:00")));
        // The name is one that @Y2@M2@D2_@N2 itself makes for 14 September, so numbering that day
        // meets a name already in use.
        add(u"240914_02.JPG"_s, "a picture of another day"_ba);
        // A RAW file and a sidecar of one shot, named with its JPEG file.
        add(u"IMG_0002.CR2"_s, "raw bytes of the second picture"_ba);
        add(u"IMG_0002.xmp"_s, "<x:xmpmeta/>"_ba);
        // The same picture a second time, which a copy that skips identical files leaves.
        add(u"IMG_0008.JPG"_s, jpegOf("2024:09:14 10:00:00"));
        add(u".pilo-tmp-0123abc"_s, "left by a killed run"_ba);
        // A second folder of the card, taken only by a run over the folders below.
        makeFolders(at(u"101CANON"_s));
        add(u"101CANON/IMG_0101.JPG"_s, jpegOf("2024:09:14 12:00:00"));
        add(u"101CANON/IMG_0102.JPG"_s, jpegOf("2024:09:16 07:00:00"));
        // Must stay behind the writes above, as each write sets the time stamp to now. With a
        // fixed time, rows using --fallback or --set-time do not depend on when the test runs. The
        // two files in 101CANON are named by hand because the first list is for the top folder.
        for (const QString &name :
             files(folder()) + QStringList{u"101CANON/IMG_0101.JPG"_s, u"101CANON/IMG_0102.JPG"_s})
            setModified(at(name), QDateTime(QDate(2024, 10, 1), QTime(12, 0, 0)));
    }

    // Starts the command in the parent of src, so "src" is a relative argument and output folders
    // can lie beside the pictures rather than among them.
    CliRun run(const QStringList &arguments) const
    {
        return runCli(QStringList{u"run"_s, u"--dir"_s, u"src"_s} + arguments, dir.path());
    }
};

// Every entry under `folder` (hidden ones too, folders too) with its kind, length, bytes and
// modification time to the nanosecond: what a dry run must leave exactly as it was.
QStringList snapshot(const QString &folder)
{
    QStringList entries;
    // System adds entries such as broken links, which the iterator would otherwise pass over;
    // Hidden brings in .pilo-tmp-0123abc.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        // lstat describes a link itself instead of its target. An entry that vanishes between the
        // listing and this call gets a line of its own, so it still makes two snapshots differ.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            entries << path + u" gone"_s;
            continue;
        }
        // Only regular files are read and hashed; whatever else is found gets the fixed word, and
        // the mode in the same line tells the kinds apart.
        const QByteArray hash
            = S_ISREG(st.st_mode)
                  ? QCryptographicHash::hash(readBytes(path), QCryptographicHash::Sha256).toHex()
                  : QByteArray("folder");
        entries << QDir(folder).relativeFilePath(path) + u' ' + QString::number(st.st_mode, 8)
                       + u' ' + QString::number(st.st_size) + u' '
                       + QString::number(st.st_mtim.tv_sec) + u'.'
                       + QString::number(st.st_mtim.tv_nsec) + u' ' + QString::fromLatin1(hash);
    }
    // QDirIterator promises no order, so unsorted lists of the same folder could differ.
    entries.sort();
    // The iterator leaves out the folder itself. Its modification time changes when an entry is
    // made or removed directly in it, so even a file that was created and deleted again leaves a
    // trace here.
    struct stat top;
    if (::lstat(QFile::encodeName(folder).constData(), &top) == 0)
        entries << u". "_s + QString::number(top.st_mtim.tv_sec) + u'.'
                       + QString::number(top.st_mtim.tv_nsec);
    return entries;
}

// The boxes and warnings of a run on standard error, one a line.
QStringList errorLines(const CliRun &run)
{
    // Empty parts are dropped, so the newline that ends the output adds no entry.
    return run.err.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// An empty folder format means that --folder-format is not passed at all. Formats starting with
// "out/" or "shm/" are turned into absolute paths by the test.
void tst_DryRun::aDryRunPrintsTheRunsLinesAndChangesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The folder format, under the working folder (or under /dev/shm, another volume, for "shm").
    QTest::addColumn<QString>("folderFormat");

    const QString numbered = u"@Y2@M2@D2_@N2"_s;
    QTest::newRow("a copy in the folder numbers each day from its first free number")
        << QStringList{u"--format"_s, numbered} << QString();
    QTest::newRow("a rename in place takes the numbers the copy would")
        << QStringList{u"--format"_s, numbered, u"--move"_s} << QString();
    QTest::newRow("a copy into day folders makes every folder only in memory")
        << QStringList{u"--format"_s, numbered} << u"out/@Y4/@M2@D2"_s;
    QTest::newRow("a move into month folders")
        << QStringList{u"--format"_s, numbered, u"--move"_s} << u"out/@Y4@M2"_s;
    QTest::newRow("a move to another volume is a copy and a removal in memory")
        << QStringList{u"--format"_s, numbered, u"--move"_s} << u"shm/@Y4@M2"_s;
    // IMG_0001 to IMG_0003 are all of 14 September, so each of them asks for the name 240914.
    QTest::newRow("names without a number clash within one day")
        << QStringList{u"--format"_s, u"@Y2@M2@D2"_s} << QString();
    QTest::newRow("a clash answered stop ends both runs at the same file")
        << QStringList{u"--format"_s, u"@Y2@M2@D2"_s, u"--on-clash"_s, u"stop"_s} << QString();
    QTest::newRow("an undated file answered stop ends both runs there")
        << QStringList{u"--format"_s, numbered, u"--on-error"_s, u"stop"_s} << QString();
    // IMG_0006.JPG has no date of its own; its time stamp, set by Card to 1 October 2024, leads to
    // out/20241001.
    QTest::newRow("an undated file dated by its time stamp with the fallback")
        << QStringList{u"--format"_s, numbered, u"--fallback"_s} << u"out/@Y4@M2@D2"_s;
    QTest::newRow("time stamps set, PMP cut and lower case")
        << QStringList{u"--format"_s,  numbered,    u"--set-time"_s,
                       u"--pmp-cut"_s, u"--case"_s, u"lower"_s}
        << u"out/@Y4"_s;
    QTest::newRow("a rename in place with time stamps set")
        << QStringList{u"--format"_s, numbered, u"--move"_s, u"--set-time"_s} << QString();
    QTest::newRow("a move with the PMP cut, which writes the JPEG and removes the PMP file")
        << QStringList{u"--format"_s,  numbered,    u"--move"_s,
                       u"--pmp-cut"_s, u"--case"_s, u"upper"_s}
        << u"out/@Y4@M2"_s;
    // 14 September has pictures in both folders, IMG_0101.JPG being the one below, so its numbers
    // have to run on from one folder to the other.
    QTest::newRow("a whole card, numbered across its folders into month folders")
        << QStringList{u"--format"_s, numbered, u"--recursive"_s, u"--move"_s} << u"out/@Y4@M2"_s;
    QTest::newRow("a whole card renamed in place, each file in its own folder")
        << QStringList{u"--format"_s, numbered, u"--recursive"_s, u"--move"_s} << QString();
    QTest::newRow("a copy that skips a picture it copied already, each copy read back")
        << QStringList{u"--format"_s, numbered, u"--skip-identical"_s, u"--verify"_s}
        << u"out/@Y4@M2"_s;
    QTest::newRow("a move that skips a picture it moved already")
        << QStringList{u"--format"_s, numbered, u"--skip-identical"_s, u"--move"_s}
        << u"out/@Y4@M2"_s;
    // The pattern * brings in IMG_0002.CR2 and IMG_0002.xmp, which must follow IMG_0002.JPG to its
    // number.
    QTest::newRow("a RAW and JPEG shot of every file of the card, moved under one number")
        << QStringList{u"--format"_s, numbered, u"--pattern"_s, u"*"_s, u"--move"_s}
        << u"out/@Y4@M2"_s;
    QTest::newRow("the same files each numbered on its own")
        << QStringList{u"--format"_s, numbered, u"--pattern"_s, u"*"_s, u"--separate"_s}
        << QString();
    // Half an hour more moves IMG_0003 from 23:59:59 on the 14th to 00:29:59 on the 15th, so it is
    // numbered with the next day.
    QTest::newRow("a shifted clock numbering across midnight")
        << QStringList{u"--format"_s, numbered, u"--shift"_s, u"+00:30"_s, u"--move"_s}
        << QString();
}

void tst_DryRun::aDryRunPrintsTheRunsLinesAndChangesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folderFormat);
    Card card;
    // Filled only for the "shm" rows. It lives to the end of the test, since both runs and the
    // last snapshot need the folder.
    std::optional<QTemporaryDir> shm;
    QString watched = card.dir.path();
    if (folderFormat.startsWith(u"shm/"_s)) {
        if (!QDir(u"/dev/shm"_s).exists())
            QSKIP("no /dev/shm here");
        shm.emplace(u"/dev/shm/pilo-dryrun-XXXXXX"_s);
        QVERIFY(shm->isValid());
        // mid(3) cuts "shm" and keeps the slash: "shm/@Y4@M2" becomes the temporary folder's path
        // followed by "/@Y4@M2".
        folderFormat = shm->path() + folderFormat.mid(3);
        watched = shm->path();
    } else if (!folderFormat.isEmpty()) {
        folderFormat = card.dir.path() + u'/' + folderFormat;
    }
    if (!folderFormat.isEmpty())
        arguments << u"--folder-format"_s << folderFormat;
    // For a target on the other volume the second snapshot covers what the first cannot see. In
    // the other rows both cover the same folder, which does no harm to the comparison.
    const QStringList before = snapshot(card.dir.path()) + snapshot(watched);
    // The per-user data folder of the journals, which pilo-cli takes from the environment.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));

    const CliRun dry = card.run(arguments + QStringList{u"--dry-run"_s});

    QCOMPARE(snapshot(card.dir.path()) + snapshot(watched), before);
    QCOMPARE(folderNames(data.path()), QStringList{}); // no journal
    const CliRun real = card.run(arguments);
    // The real run leaves its journal under this data folder, which proves that the check for an
    // empty folder above looked in the right place.
    QCOMPARE(folderNames(data.path() + u"/Pilo/runs"_s).size(), 1);
    // Two runs that both print nothing, or both change nothing, would compare equal, so this check
    // and the next rule that out.
    QVERIFY(!real.lines().isEmpty());
    QVERIFY2(snapshot(card.dir.path()) + snapshot(watched) != before, "the run changed nothing");
    QCOMPARE(dry.lines(), real.lines());
    QCOMPARE(dry.exitCode, real.exitCode);
    // The same boxes, and one line more that says nothing was changed.
    QStringList dryErrors = errorLines(dry);
    // takeLast needs a list that is not empty. It also removes the closing line, leaving just what
    // the real run should print too.
    QVERIFY(!dryErrors.isEmpty());
    QVERIFY2(dryErrors.takeLast().startsWith(u"試行のみ: 画像もフォルダも変更していません"_s),
             qPrintable(dry.err));
    QCOMPARE(dryErrors, errorLines(real));
}

// The report is the one file a dry run may write. It goes beside src, so the snapshot here is of
// the picture folder alone.
void tst_DryRun::aDryRunWithAReportWritesTheReportTheRunWould()
{
    Card card;
    const QStringList arguments{u"--format"_s, u"@Y2@M2@D2"_s, u"--folder-format"_s,
                                card.dir.path() + u"/out/@Y4"_s};
    const QString dryReport = card.dir.path() + u"/dry.txt"_s;
    const QStringList before = snapshot(card.folder());

    const CliRun dry = card.run(arguments + QStringList{u"--dry-run"_s, u"--report"_s, dryReport});

    QCOMPARE(dry.exitCode, 1); // a clash
    QCOMPARE(snapshot(card.folder()), before);
    // With just these two names present, the out folder of the folder format was not made.
    QCOMPARE(folderNames(card.dir.path()), (QStringList{u"dry.txt"_s, u"src"_s}));
    const QString realReport = card.dir.path() + u"/real.txt"_s;
    const CliRun real = card.run(arguments + QStringList{u"--report"_s, realReport});
    QVERIFY(!readBytes(realReport).isEmpty());
    QCOMPARE(readBytes(dryReport), readBytes(realReport));
}

// The refusal is a usage error with exit code 2 and no output lines. The journal's path lies
// inside the folder of the snapshot, so a journal file created before the refusal would be
// noticed.
void tst_DryRun::aDryRunRefusesAJournal()
{
    Card card;
    const QStringList before = snapshot(card.dir.path());
    const QString journal = card.dir.path() + u"/journal.jsonl"_s;

    const CliRun dry
        = card.run({u"--format"_s, u"@Y2@M2@D2_@N2"_s, u"--dry-run"_s, u"--journal"_s, journal});

    QCOMPARE(dry.exitCode, 2);
    QVERIFY(dry.lines().isEmpty());
    QCOMPARE(snapshot(card.dir.path()), before);
}

void tst_DryRun::onACopyOfTheCorpusTheDryRunAndTheRunPrintTheSameLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("a copy into year and month folders")
        << QStringList{u"--format"_s, u"@Y2@M2@D2_@N3"_s, u"--folder-format"_s, u"@y4/@m2"_s};
    QTest::newRow("a rename in place, the files without a date by their time stamp")
        << QStringList{u"--format"_s, u"@Y4@M2@D2_@N3"_s, u"--move"_s, u"--fallback"_s};
    QTest::newRow("a move into day folders, names without a number clashing") << QStringList{
        u"--format"_s, u"@Y4@M2@D2"_s, u"--folder-format"_s, u"@y4@m2@d2"_s, u"--move"_s};
}

// Works on copies because the rows with --move rename or remove their source files, and the corpus
// must survive them.
void tst_DryRun::onACopyOfTheCorpusTheDryRunAndTheRunPrintTheSameLines()
{
    PILO_REQUIRE_CORPUS();
    QFETCH(QStringList, arguments);
    PictureFolder card(u"src"_s);
    for (const QFileInfo &file : QDir(corpusDir()).entryInfoList(QDir::Files)) {
        QVERIFY(QFile::copy(file.filePath(), card.at(file.fileName())));
        // QFile::copy takes over the permissions of the source, so a read-only corpus would
        // otherwise give read-only copies.
        QFile(card.at(file.fileName())).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    arguments << u"--pattern"_s << u"*"_s;
    const QStringList before = snapshot(card.dir.path());
    const QStringList command{u"run"_s, u"--dir"_s, u"src"_s};

    const CliRun dry = runCli(command + arguments + QStringList{u"--dry-run"_s}, card.dir.path());

    QCOMPARE(snapshot(card.dir.path()), before);
    const CliRun real = runCli(command + arguments, card.dir.path());
    // Guards against a run that picked up few or no files, where equal output would prove little.
    QVERIFY(real.lines().size() > 50);
    QCOMPARE(dry.lines(), real.lines());
    QCOMPARE(dry.exitCode, real.exitCode);
}

// Guiless gives a QCoreApplication, so no display is needed. The moc file has to be included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_DryRun)
#include "tst_dryrun.moc"
