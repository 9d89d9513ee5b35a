#include "conversionrun.h"
#include "readerfixtures.h"
#include "runfixture.h"
#include "runtexts.h"
#include "runworld.h"
#include "testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// A run that reads every file it wrote back from the disk once it is flushed and compares it
// with its source: a copy that differs never gets its name, its source stays, and it is a failure
// with its own reason; a sound run reads the same lines as without the check.
class tst_VerifiedRun : public QObject
{
    Q_OBJECT

private slots:
    void aCorruptedWriteNeverGetsItsName_data();
    void aCorruptedWriteNeverGetsItsName();
    void aSoundRunChangesNoLine_data();
    void aSoundRunChangesNoLine();
    void renamesWithinAVolumeReadNothingBack();
};

namespace {

using Op = FaultyFileSystem::Op;

enum class Job { Copy, MoveToAnotherVolume, CutInMoveMode };

QByteArray picture(int i)
{
    return jpegFile({exifSegment(cameraTiff(Order::Intel, "2024:05:06 12:00:00")),
                     segment(0xFE, "picture " + QByteArray::number(i))});
}

// Three pictures DSC00001.JPG ... (PMP files DSC00001.pmp ... for a cut) of one day, put into
// the folder format "out".
struct VerifyWorld : RunWorld
{
    VerifyWorld(Job job, bool verify)
        : RunWorld(job == Job::MoveToAnotherVolume ? Volumes::FolderEach : Volumes::One)
        , cut(job == Job::CutInMoveMode)
    {
        for (int i = 0; i < 3; ++i)
            writeBytes(source(i), original(i));
        options.mode = job == Job::Copy ? TransferMode::Copy : TransferMode::RenameMove;
        options.naming.folderFormat = u"out"_s;
        options.naming.form.pmpCut = cut;
        options.verify = verify;
        listAll(cut ? u"*.pmp"_s : u"*.JPG"_s);
        fs.log.clear();
    }

    QString source(int i) const
    {
        return dcim() + u"/DSC0000"_s + QString::number(i + 1) + (cut ? u".pmp"_s : u".JPG"_s);
    }
    QByteArray original(int i) const { return cut ? samplePmp() : picture(i); }
    // What the file of `i` must hold under its new name.
    QByteArray expected(int i) const { return cut ? sampleJpeg() : picture(i); }
    QString out() const { return dcim() + u"/out"_s; }
    // The n-th new name (from 1).
    QString name(int n) const { return (cut ? u"991225_0%1.jpg"_s : u"240506_0%1.JPG"_s).arg(n); }

    QStringList lines() const
    {
        QStringList all = panel.results().lines();
        for (QString &line : all)
            line.replace(dir.path(), u"~"_s);
        return all;
    }
    // Every file under the world's folder, hidden ones too, with a digest of its bytes.
    QStringList disk() const
    {
        QStringList found;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            found << QDir(dir.path()).relativeFilePath(path) + u' '
                         + QString::fromLatin1(
                             QCryptographicHash::hash(readBytes(path), QCryptographicHash::Md5)
                                 .toHex());
        }
        found.sort();
        return found;
    }

    const bool cut;
};

} // namespace

void tst_VerifiedRun::aCorruptedWriteNeverGetsItsName_data()
{
    QTest::addColumn<Job>("job");
    QTest::newRow("a copy") << Job::Copy;
    QTest::newRow("a move to another volume") << Job::MoveToAnotherVolume;
    QTest::newRow("a PMP file cut in move mode") << Job::CutInMoveMode;
}

void tst_VerifiedRun::aCorruptedWriteNeverGetsItsName()
{
    QFETCH(Job, job);
    // Without the check the fault bites: the second file's copy is put in place corrupted.
    {
        VerifyWorld unchecked(job, false);
        unchecked.fs.corruptWrite(2, 40);
        QCOMPARE(unchecked.run().failed, 0);
        const QByteArray corrupted = readBytes(unchecked.out() + u'/' + unchecked.name(2));
        QCOMPARE(corrupted.size(), unchecked.expected(1).size());
        QVERIFY(corrupted != unchecked.expected(1));
    }

    VerifyWorld w(job, true);
    w.fs.corruptWrite(2, 40);
    const RunSummary summary = w.run();

    const QString label = job == Job::Copy ? copyLabel : moveLabel;
    const QString tail = (w.cut ? u".pmp"_s : u".JPG"_s) + arrow + u"~/DCIM/out/"_s;
    const QString source = w.cut ? u"(pmp)"_s : u"(Exif)"_s;
    QCOMPARE(w.lines(), (QStringList{label + u"~/DCIM/DSC00001"_s + tail + w.name(1) + source,
                                     failedLabel + u"~/DCIM/DSC00002"_s + tail + w.name(2) + source,
                                     label + u"~/DCIM/DSC00003"_s + tail + w.name(2) + source}));
    QCOMPARE(w.ngBoxes(),
             QStringList{failureBox(w.source(1),
                                    w.out() + u'/' + w.name(2)
                                        + u": 書き込んだ内容が元のファイルと一致しません。"_s)});
    QCOMPARE(summary.failed, 1);
    QCOMPARE(summary.transferred, 2);
    // Under the final names only sound copies; no temporary file is left.
    QCOMPARE(PictureFolder::files(w.out()), (QStringList{w.name(1), w.name(2)}));
    QCOMPARE(readBytes(w.out() + u'/' + w.name(1)), w.expected(0));
    QCOMPARE(readBytes(w.out() + u'/' + w.name(2)), w.expected(2));
    // The failed file's source stays as it was; a move removed the others.
    QCOMPARE(readBytes(w.source(1)), w.original(1));
    const bool moved = job != Job::Copy;
    QCOMPARE(QFileInfo::exists(w.source(0)), !moved);
    QCOMPARE(QFileInfo::exists(w.source(2)), !moved);
}

void tst_VerifiedRun::aSoundRunChangesNoLine_data()
{
    QTest::addColumn<Job>("job");
    // A volume that cannot be flushed as a whole (FUSE) has each file flushed.
    QTest::addColumn<bool>("fileByFile");
    QTest::newRow("a copy") << Job::Copy << false;
    QTest::newRow("a copy onto a volume flushed file by file") << Job::Copy << true;
    QTest::newRow("a move to another volume") << Job::MoveToAnotherVolume << false;
    QTest::newRow("a PMP file cut in move mode") << Job::CutInMoveMode << false;
}

void tst_VerifiedRun::aSoundRunChangesNoLine()
{
    QFETCH(Job, job);
    QFETCH(bool, fileByFile);
    VerifyWorld plain(job, false);
    const RunSummary plainSummary = plain.run();
    VerifyWorld verified(job, true);
    if (fileByFile)
        verified.fs.fail(Op::FlushVolume, 0, FailureKind::Unsupported);
    const RunSummary summary = verified.run();

    QCOMPARE(verified.lines(), plain.lines());
    QCOMPARE(verified.disk(), plain.disk());
    QCOMPARE(summary.transferred, plainSummary.transferred);
    QCOMPARE(summary.transferred, 3);
    QVERIFY(verified.ngBoxes().isEmpty());

    // Each written file is read back after the flush of its volume, its cached pages dropped
    // first, and before it gets its name.
    const QStringList &log = verified.fs.log;
    auto firstFrom = [&log](const QString &prefix, qsizetype from = 0) {
        for (qsizetype i = from; i < log.size(); ++i) {
            if (log[i].startsWith(prefix))
                return i;
        }
        return qsizetype(-1);
    };
    const QStringList dropped = log.filter(QRegularExpression(u"^dropCache "_s));
    QCOMPARE(dropped.size(), 3);
    for (const QString &call : dropped) {
        const QString temp = call.section(u' ', 1);
        QVERIFY2(temp.contains(u"/out/.pilo-tmp-"_s), qPrintable(temp));
        const qsizetype at = log.indexOf(call);
        const qsizetype flushed
            = fileByFile ? firstFrom(u"flushPath "_s + temp) : firstFrom(u"flushVolume "_s);
        QVERIFY(flushed >= 0);
        QVERIFY(at > flushed);
        QCOMPARE(log.at(at + 1), u"read "_s + temp);
        QVERIFY(firstFrom(u"rename "_s + temp + u' ', at) > at);
    }
}

void tst_VerifiedRun::renamesWithinAVolumeReadNothingBack()
{
    VerifyWorld plain(Job::MoveToAnotherVolume, false);
    (void)plain.run();
    // The same move on one volume: renames alone.
    VerifyWorld w(Job::Copy, true);
    w.options.mode = TransferMode::RenameMove;
    const RunSummary summary = w.run();
    QCOMPARE(summary.transferred, 3);
    QCOMPARE(w.lines(), plain.lines());
    QCOMPARE(w.fs.log.filter(QRegularExpression(u"^dropCache |^(openRead|read) .*/out/"_s)),
             QStringList());
}

QTEST_GUILESS_MAIN(tst_VerifiedRun)
#include "tst_verifiedrun.moc"
