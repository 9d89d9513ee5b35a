#include "clirun.h"
#include "readerfixtures.h"
#include "runtexts.h"
#include "runworld.h"
#include "testfiles.h"
#include "textcodec.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// pilo-cli run stopped by a signal (Ctrl-C, a kill, a closed terminal): the file at work is
// finished, the pending files are put in place, the report is written and the exit code tells
// the signal.
class tst_RunSignals : public QObject
{
    Q_OBJECT

private slots:
    void aSignalEndsTheRunAsARunEnds_data();
    void aSignalEndsTheRunAsARunEnds();
};

namespace {

// So many pictures that their result lines fill the pipe of standard output many times over: the
// run cannot end before the test reads them, so the signal always comes while it goes.
constexpr int pictures = 2000;

QByteArray pictureBytes(int i)
{
    const QByteArray date
        = QString::asprintf("1999:12:25 %02d:%02d:%02d", i / 3600 % 24, i / 60 % 60, i % 60)
              .toLatin1();
    return jpegFile({exifSegment(cameraTiff(Order::Intel, date))});
}

QString pictureName(int i)
{
    return u"IMG_%1.JPG"_s.arg(i, 5, 10, QChar(u'0'));
}

// Reads from `fd` into `bytes` until it holds a whole line, or to the end when `toEnd`.
bool readFrom(int fd, QByteArray &bytes, bool toEnd)
{
    char buffer[65536];
    while (toEnd || !bytes.contains('\n')) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return toEnd;
        bytes.append(buffer, got);
    }
    return true;
}

} // namespace

void tst_RunSignals::aSignalEndsTheRunAsARunEnds_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("move");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("Ctrl-C during a copy gives 130") << int(SIGINT) << false << 130;
    QTest::newRow("SIGTERM during a move gives 143") << int(SIGTERM) << true << 143;
    QTest::newRow("SIGHUP during a copy gives 129") << int(SIGHUP) << false << 129;
}

void tst_RunSignals::aSignalEndsTheRunAsARunEnds()
{
    QFETCH(int, signal);
    QFETCH(bool, move);
    QFETCH(int, exitCode);

    const PictureFolder folder(u"src"_s);
    const QTemporaryDir &dir = folder.dir;
    QVERIFY(dir.isValid());
    const QString src = folder.folder();
    for (int i = 0; i < pictures; ++i)
        writeBytes(src + u'/' + pictureName(i), pictureBytes(i));

    // Standard output goes into a pipe that the test reads: the run writes no further than the
    // pipe holds until the test reads again.
    const QString fifo = dir.filePath(u"out"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(fd >= 0);
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    QProcess run;
    run.setWorkingDirectory(dir.path());
    run.setStandardOutputFile(fifo);
    run.setStandardErrorFile(dir.filePath(u"err"_s));
    QStringList arguments{u"run"_s,      u"--dir"_s,         u"src"_s,
                          u"--format"_s, u"@Y4@M2@D2_@N4"_s, u"--folder-format"_s,
                          u"sorted"_s,   u"--report"_s,      u"report.txt"_s};
    if (move)
        arguments << u"--move"_s;
    // So few open files that the copies go in groups of 1000 (each without a name until its group
    // is named), whatever the machine allows: the first line comes long before the run ends.
    limitOpenFiles(run, {2256, 2256});
    run.start(cliProgram(), arguments);
    QVERIFY(run.waitForStarted());
    QCOMPARE(::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK), 0);

    // The first result line: the run goes, and cannot end before the test reads on.
    QByteArray out;
    QVERIFY(readFrom(fd, out, false));
    QCOMPARE(::kill(pid_t(run.processId()), signal), 0);
    QVERIFY(readFrom(fd, out, true));
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), exitCode);
    QVERIFY(readBytes(dir.filePath(u"err"_s)).contains("シグナル"));

    // It stopped early, every file it reached is done, and no temporary file is left.
    const QStringList lines = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.size() < pictures, qPrintable(QString::number(lines.size())));
    const QStringList files = PictureFolder::tree(src);
    for (const QString &file : files)
        QVERIFY2(!file.contains(u".pilo-tmp-"_s), qPrintable(file));
    QStringList targets;
    for (int i = 0; i < lines.size(); ++i) {
        const QString source = src + u'/' + pictureName(i);
        const QString target = src + u"/sorted/19991225_%1.JPG"_s.arg(i + 1, 4, 10, QChar(u'0'));
        const QString label = move ? moveLabel : copyLabel;
        QCOMPARE(lines[i], label + source + arrow + target + u"(Exif)"_s);
        QCOMPARE(readBytes(target), pictureBytes(i));
        targets << QDir(src).relativeFilePath(target);
    }
    // The files it did not reach, and with a copy every source, are as they were.
    QStringList expected = targets;
    for (int i = move ? int(lines.size()) : 0; i < pictures; ++i) {
        QCOMPARE(readBytes(src + u'/' + pictureName(i)), pictureBytes(i));
        expected << pictureName(i);
    }
    std::sort(expected.begin(), expected.end());
    QCOMPARE(files, expected);

    // The report holds the lines the run printed.
    const Result<QString> report = TextCodec::decodeFile(readBytes(dir.filePath(u"report.txt"_s)));
    QVERIFY(report);
    QCOMPARE(report->split(u"\r\n"_s, Qt::SkipEmptyParts), lines);
}

QTEST_GUILESS_MAIN(tst_RunSignals)
#include "tst_runsignals.moc"
