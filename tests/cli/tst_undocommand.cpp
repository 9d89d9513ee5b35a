#include "clirun.h"
#include "readerfixtures.h"
#include "runworld.h"
#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// pilo-cli run writes its journal, also when it is killed, and pilo-cli undo puts its files back.
class tst_UndoCommand : public QObject
{
    Q_OBJECT

private slots:
    void undoAfterARunKilledHalfWay_data();
    void undoAfterARunKilledHalfWay();
    void journalThatCannotBeMadeRefusesTheRun_data();
    void journalThatCannotBeMadeRefusesTheRun();
    void journalIsNoPictureNorAFileOfTheRun_data();
    void journalIsNoPictureNorAFileOfTheRun();
    void undoWithoutAJournalTakesTheLastRun();
};

namespace {

// So many pictures that their result lines fill the pipe of standard output many times over: the
// run cannot end before the test reads them, so the kill always comes while it goes.
constexpr int pictures = 1500;

QByteArray pictureBytes(int i)
{
    const QByteArray date = QString::asprintf("1999:12:%02d %02d:%02d:%02d", 1 + i / 500,
                                              i / 3600 % 24, i / 60 % 60, i % 60)
                                .toLatin1();
    return jpegFile({exifSegment(cameraTiff(Order::Intel, date)),
                     segment(0xFE, "picture " + QByteArray::number(i))});
}

QString pictureName(int i)
{
    return u"IMG_%1.JPG"_s.arg(i, 5, 10, QChar(u'0'));
}

// The files under `root` with their contents, and its folders.
QStringList treeOf(const QString &root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        found << (it.fileInfo().isDir()
                      ? name + u'/'
                      : name + u' ' + QString::fromLatin1(readBytes(path).toHex()));
    }
    found.sort();
    return found;
}

// Every file under `root` but the run's temporary files, by whole path.
QStringList picturesUnder(const QString &root)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileName().startsWith(u".pilo-tmp-"_s))
            found << path;
    }
    return found;
}

// pilo-cli with the per-user data folder `data`.
CliRun runWithData(const QStringList &arguments, const QString &data, const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, data);
    return runCli(arguments, folder, environment);
}

// Reads from `fd` into `bytes` until it holds a whole line.
bool readLine(int fd, QByteArray &bytes)
{
    char buffer[4096];
    while (!bytes.contains('\n')) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes.append(buffer, got);
    }
    return true;
}

enum class Job { Copy, Rename, MoveIntoAFolder, MoveToAnotherVolume };

} // namespace

void tst_UndoCommand::undoAfterARunKilledHalfWay_data()
{
    QTest::addColumn<int>("job");
    QTest::newRow("a copy into a folder") << int(Job::Copy);
    QTest::newRow("a rename in place") << int(Job::Rename);
    QTest::newRow("a move into a folder") << int(Job::MoveIntoAFolder);
    QTest::newRow("a move to another volume") << int(Job::MoveToAnotherVolume);
}

// SIGKILL after the first result line: the journal names every file the run put in place, and
// the undo gives the tree back as it was.
void tst_UndoCommand::undoAfterARunKilledHalfWay()
{
    QFETCH(int, job);
    const PictureFolder folder(u"src"_s);
    const QTemporaryDir &dir = folder.dir;
    const QString src = folder.folder();
    for (int i = 0; i < pictures; ++i)
        writeBytes(src + u'/' + pictureName(i), pictureBytes(i));
    // Another volume: the memory file system, where there is one.
    QTemporaryDir shm(u"/dev/shm/pilo-undo-XXXXXX"_s);
    if (Job(job) == Job::MoveToAnotherVolume && !shm.isValid())
        QSKIP("no /dev/shm");
    const QString target
        = Job(job) == Job::MoveToAnotherVolume ? shm.path() + u"/sorted"_s : src + u"/sorted"_s;
    const QStringList before = treeOf(src);
    const QString journal = dir.filePath(u"run.jsonl"_s);

    const QString fifo = dir.filePath(u"out"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(fd >= 0);
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    QProcess run;
    run.setWorkingDirectory(dir.path());
    run.setStandardOutputFile(fifo);
    run.setStandardErrorFile(QProcess::nullDevice());
    QStringList arguments{u"run"_s,           u"--dir"_s,     u"src"_s, u"--format"_s,
                          u"@Y4@M2@D2_@N4"_s, u"--journal"_s, journal};
    if (Job(job) != Job::Rename)
        arguments << u"--folder-format"_s << target;
    if (Job(job) != Job::Copy)
        arguments << u"--move"_s;
    // So few open files that the copies go in groups of 1000 (each without a name until its group
    // is named), whatever the machine allows: the first line comes long before the run ends.
    limitOpenFiles(run, {2256, 2256});
    run.start(cliProgram(), arguments);
    QVERIFY(run.waitForStarted());
    QCOMPARE(::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK), 0);
    QByteArray out;
    QVERIFY(readLine(fd, out));
    QCOMPARE(::kill(pid_t(run.processId()), SIGKILL), 0);
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitStatus(), QProcess::CrashExit);

    // Every new name the run gave is in the journal; it did not get far.
    QSet<QString> journaled;
    for (const QByteArray &line : readBytes(journal).split('\n'))
        journaled.insert(QJsonDocument::fromJson(line).object().value(u"target"_s).toString());
    QStringList made = Job(job) == Job::Rename ? picturesUnder(src) : picturesUnder(target);
    if (Job(job) == Job::Rename)
        made = made.filter(u"/1999"_s);
    QVERIFY(!made.isEmpty());
    QVERIFY2(made.size() < pictures, qPrintable(QString::number(made.size())));
    for (const QString &path : made)
        QVERIFY2(journaled.contains(path), qPrintable(path));

    const CliRun undo = runCli({u"undo"_s, journal});
    QCOMPARE(undo.exitCode, 0);
    QVERIFY2(undo.lines().constLast().endsWith(u"、残したファイル: 0"_s),
             qPrintable(undo.lines().constLast()));
    QCOMPARE(treeOf(src), before);
    QVERIFY(!QFileInfo::exists(target));
}

void tst_UndoCommand::journalThatCannotBeMadeRefusesTheRun_data()
{
    QTest::addColumn<bool>("dataIsAFile");
    QTest::newRow("a --journal in a folder that is not there") << false;
    QTest::newRow("a data folder that is a file") << true;
}

void tst_UndoCommand::journalThatCannotBeMadeRefusesTheRun()
{
    QFETCH(bool, dataIsAFile);
    const PictureFolder folder(u"src"_s);
    writeBytes(folder.at(pictureName(1)), pictureBytes(1));
    const QString data = folder.dir.filePath(u"data"_s);
    writeBytes(data, "not a folder");
    QStringList arguments{u"run"_s,      u"--dir"_s,         u"src"_s,
                          u"--format"_s, u"@Y4@M2@D2_@N4"_s, u"--move"_s};
    if (!dataIsAFile)
        arguments << u"--journal"_s << u"missing/run.jsonl"_s;
    const CliRun run
        = runWithData(arguments, dataIsAFile ? data : folder.dir.path(), folder.dir.path());

    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(u"変換の記録（元に戻すための記録）を作れないので、変換しません"_s),
             qPrintable(run.err));
    QCOMPARE(PictureFolder::files(folder.folder()), QStringList{pictureName(1)});
}

void tst_UndoCommand::journalIsNoPictureNorAFileOfTheRun_data()
{
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a picture") << u"picture.jpg"_s << u"画像ファイル"_s;
    QTest::newRow("a file the run converts") << u"src/NOTE.JPG"_s << u"変換で読み書きする"_s;
    QTest::newRow("the report") << u"report.txt"_s << u"変換で読み書きする"_s;
}

void tst_UndoCommand::journalIsNoPictureNorAFileOfTheRun()
{
    QFETCH(QString, journal);
    QFETCH(QString, reason);
    const PictureFolder folder(u"src"_s);
    const QString dir = folder.dir.path();
    writeBytes(folder.at(pictureName(1)), pictureBytes(1));
    writeBytes(folder.at(u"NOTE.JPG"_s), "a note, no picture");
    writeBytes(dir + u"/picture.jpg"_s, pictureBytes(2));
    writeBytes(dir + u"/report.txt"_s, "old report");
    const QByteArray bytes = readBytes(dir + u'/' + journal);
    const CliRun run = runCli({u"run"_s, u"--dir"_s, u"src"_s, u"--format"_s, u"@Y4@M2@D2_@N4"_s,
                               u"--report"_s, u"report.txt"_s, u"--journal"_s, journal},
                              dir);

    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.startsWith(u"記録ファイルにできません: "_s) && run.err.contains(reason),
             qPrintable(run.err));
    QCOMPARE(readBytes(dir + u'/' + journal), bytes);
    QCOMPARE(PictureFolder::files(folder.folder()), QStringList({pictureName(1), u"NOTE.JPG"_s}));
}

// Two runs and one that found nothing; undo without a journal takes the second. Undone again, its
// files are gone (exit 1); a file that is no journal is refused (exit 2).
void tst_UndoCommand::undoWithoutAJournalTakesTheLastRun()
{
    const PictureFolder folder(u"src"_s);
    const QString dir = folder.dir.path();
    const QString data = dir + u"/data"_s;
    for (int i = 0; i < 3; ++i)
        writeBytes(folder.at(pictureName(i)), pictureBytes(i));
    for (const QString &into : {u"a"_s, u"b"_s}) {
        const CliRun run = runWithData({u"run"_s, u"--dir"_s, u"src"_s, u"--format"_s,
                                        u"@Y4@M2@D2_@N4"_s, u"--folder-format"_s, into},
                                       data, dir);
        QCOMPARE(run.exitCode, 0);
    }
    // A later run that finds no file is not the one to undo.
    QVERIFY(runWithData({u"run"_s, u"--dir"_s, u"src"_s, u"--pattern"_s, u"*.none"_s, u"--format"_s,
                         u"@Y4@M2@D2_@N4"_s},
                        data, dir)
                .exitCode
            >= 0);
    QCOMPARE(QDir(data + u"/Pilo/runs"_s).entryList(QDir::Files).size(), 3);
    const QStringList copies = PictureFolder::files(folder.at(u"b"_s));
    QCOMPARE(copies.size(), 3);

    const CliRun undo = runWithData({u"undo"_s}, data, dir);
    QCOMPARE(undo.exitCode, 0);
    QStringList expected;
    for (auto it = copies.crbegin(); it != copies.crend(); ++it)
        expected << u"削除しました: "_s + folder.at(u"b/"_s + *it);
    expected << u"フォルダを削除しました: "_s + folder.at(u"b"_s)
             << u"元に戻したファイル: 3、残したファイル: 0"_s;
    QCOMPARE(undo.lines(), expected);
    QCOMPARE(PictureFolder::files(folder.at(u"a"_s)).size(), 3);
    QCOMPARE(PictureFolder::files(folder.folder()).size(), 3);

    const CliRun again = runWithData({u"undo"_s}, data, dir);
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.lines().constFirst().startsWith(u"残しました（見つかりません）: "_s),
             qPrintable(again.lines().join(u'\n')));

    writeBytes(dir + u"/note.txt"_s, "no journal");
    const CliRun refused = runWithData({u"undo"_s, u"note.txt"_s}, data, dir);
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.err.startsWith(u"変換の記録を読めません: "_s), qPrintable(refused.err));
}

QTEST_GUILESS_MAIN(tst_UndoCommand)
#include "tst_undocommand.moc"
