#include "clirun.h"
#include "fileactions.h"
#include "pictureset.h"
#include "readerfixtures.h"
#include "runtexts.h"
#include "testfiles.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// A disk that fills up for real in the middle of a copy: pilo-cli run starts with a limit on the
// size of the files it may write (RLIMIT_FSIZE, with SIGXFSZ ignored, so that a write past it
// fails as on a full disk).
class tst_FullDisk : public QObject
{
    Q_OBJECT

private slots:
    void copyThatFillsTheDiskLeavesNoPartAndKeepsEverySource_data();
    void copyThatFillsTheDiskLeavesNoPartAndKeepsEverySource();
};

namespace {

constexpr rlim_t fileSizeLimit = 64 * 1024;

} // namespace

void tst_FullDisk::copyThatFillsTheDiskLeavesNoPartAndKeepsEverySource_data()
{
    QTest::addColumn<int>("count");

    QTest::newRow("a few pictures, copied one by one") << 4;
    // Read ahead on threads, which copy each picture ahead of its turn: the copy made ahead of
    // the large one fails without a word, and the run's own copy of it fails as ever.
    QTest::newRow("many pictures, copied ahead of their turn") << 300;
}

void tst_FullDisk::copyThatFillsTheDiskLeavesNoPartAndKeepsEverySource()
{
    QFETCH(int, count);

    QTemporaryDir dir;
    const QString src = dir.path() + u"/src"_s;
    const PictureSet pictures(count, 21);
    QVERIFY(pictures.writeInto(src));
    // The third picture is larger than the limit: its copy stops half way.
    const QByteArray large
        = jpegFile({exifSegment(cameraTiff(Order::Intel, "2024:05:06 12:00:00")),
                    segment(0xFE, QByteArray(60000, 'a')), segment(0xFE, QByteArray(60000, 'b'))});
    QVERIFY(qint64(large.size()) > qint64(fileSizeLimit));
    const QString largeName = PictureSet::sourceName(2);
    writeBytes(src + u'/' + largeName, large);

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_LOGGING_RULES"_s, u"pilo.run.info=true"_s);
    environment.insert(u"XDG_DATA_HOME"_s, dir.path() + u"/data"_s);
    run.setProcessEnvironment(environment);
    run.setChildProcessModifier([] {
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
    });
    run.start(cliProgram(), {u"run"_s, u"--dir"_s, src, u"--format"_s, u"P@F0405"_s,
                             u"--folder-format"_s, u"out"_s});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QString err = QString::fromUtf8(run.readAllStandardError());

    // The failure is told: its result line and its box, with the system's reason.
    QCOMPARE(run.exitCode(), 1);
    const QString largeSource = src + u'/' + largeName;
    QVERIFY2(out.contains(failedLabel + largeSource + arrow + src + u"/out/P00003.JPG(Exif)"_s),
             qPrintable(out));
    QVERIFY2(err.contains(u"[NG!] "_s
                          + failureBox(largeSource, src
                                                        + u"/out/P00003.JPG: ファイルが大きすぎます"
                                                          u"（File too large）。"_s)),
             qPrintable(err));

    // Every source as it was; every other picture copied whole; no part of the large one under
    // any name, and no temporary file left.
    QStringList copies;
    for (int i = 0; i < pictures.count(); ++i) {
        const QByteArray expected = i == 2 ? large : pictures.bytes(i);
        QCOMPARE(readBytes(src + u'/' + PictureSet::sourceName(i)), expected);
        if (i != 2)
            copies << u"P%1.JPG"_s.arg(i + 1, 5, 10, QChar(u'0'));
    }
    QCOMPARE(folderNames(src + u"/out"_s), copies);
    for (int i = 0; i < pictures.count(); ++i) {
        if (i != 2)
            QCOMPARE(readBytes(src + u"/out/"_s + copies[i < 2 ? i : i - 1]), pictures.bytes(i));
    }
    // The pictures after the first few were copied ahead.
    QCOMPARE(err.contains(u"copies made ahead of their turn"_s), count > 4);
}

QTEST_GUILESS_MAIN(tst_FullDisk)
#include "tst_fulldisk.moc"
