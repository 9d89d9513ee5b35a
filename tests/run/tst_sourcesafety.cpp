#include "conversionrun.h"
#include "dialogs.h"
#include "faultyfilesystem.h"
#include "filelist.h"
#include "readerfixtures.h"
#include "runtexts.h"
#include "runworld.h"
#include "scripteddialogs.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// What a run does to the files it takes from the source folder, through the run as the window
// starts it (grouped copies, their flush and the removal of the sources): a source goes only as
// the very file that was copied; nothing is copied that cannot be moved; a link is never followed
// to change anything; a copy keeps what the source's owner set on it; and a failure names the
// path that failed.
class tst_SourceSafety : public QObject
{
    Q_OBJECT

private slots:
    void sourceChangedAfterItsCopyStaysBesideTheCopy_data();
    void sourceChangedAfterItsCopyStaysBesideTheCopy();
    void sourceChangedDuringItsCopyIsNotCopied_data();
    void sourceChangedDuringItsCopyIsNotCopied();
    void cutInMoveModeIsAsSafeAsAMove_data();
    void cutInMoveModeIsAsSafeAsAMove();
    void sourceThatCannotGoIsNotCopied_data();
    void sourceThatCannotGoIsNotCopied();
    void linkIsNeverFollowedToChangeAnything_data();
    void linkIsNeverFollowedToChangeAnything();
    void copyKeepsPermissionsAndTimes_data();
    void copyKeepsPermissionsAndTimes();
    void sparseFileIsCopiedSparse();
    void volumeThatGoesAwayEndsTheRunWithOneBox();
    void failureBoxNamesThePathAndWhy_data();
    void failureBoxNamesThePathAndWhy();
    void sourceCardPulledEndsTheRunWithOneBox();
    void targetCardPulledDuringACopyEndsTheRunWithOneBox();
    void unreadableFileDatedByItsTimeStampIsAFailure();
    void takeBackAfterAFailedRemovalLosesNoCutPicture();
    void fileNamedPmpWithoutTheSignatureIsNotCut();
    void undatedFileStillMakesItsFolder();
};

namespace {

using Op = FaultyFileSystem::Op;

enum class Job { Copy, Move, MoveToAnotherVolume };

const QString date = u"2024:05:06 12:00:00"_s;

QByteArray picture(int i, const QString &when = date)
{
    return jpegFile({exifSegment(cameraTiff(Order::Intel, when.toLatin1().constData())),
                     segment(0xFE, "picture " + QByteArray::number(i))});
}

struct stat statOf(const QString &path, bool follow = false)
{
    struct stat s
    {};
    const QByteArray raw = QFile::encodeName(path);
    const int r = follow ? ::stat(raw.constData(), &s) : ::lstat(raw.constData(), &s);
    if (r != 0)
        s.st_ino = 0;
    return s;
}

void setTimes(const QString &path, qint64 accessedSecs, qint64 modifiedSecs)
{
    const timespec times[2]
        = {{time_t(accessedSecs), 123456789}, {time_t(modifiedSecs), 987654321}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

// A run over the files of the folder DCIM (three pictures of one day unless a test makes its
// own), numbered into the folder out (on a volume of its own for a move to another volume).
struct World : RunWorld
{
    explicit World(Job job, bool pictures = true)
        : RunWorld(job == Job::MoveToAnotherVolume ? Volumes::FolderEach : Volumes::One)
    {
        if (pictures) {
            for (int i = 0; i < 3; ++i)
                writeBytes(source(i), picture(i));
        }
        options.mode = job == Job::Copy ? TransferMode::Copy : TransferMode::RenameMove;
        options.naming.folderFormat = u"out"_s;
        options.flushGroup.files = 100;
        options.rebuildList = false;
        dialogs.answers.enqueue(MessageAnswer::Ok); // the move's confirmation, or the first box
    }

    QString out() const { return dcim() + u"/out"_s; }
    QString source(int i) const
    {
        return dcim() + u"/DSC0000"_s + QString::number(i + 1) + u".JPG"_s;
    }
    QString target(int n) const { return out() + u"/240506_0"_s + QString::number(n) + u".JPG"_s; }

    // Lists the folder as it is at the moment of the run, then runs.
    RunSummary run()
    {
        if (!listed(u"*.JPG;*.PMP"_s))
            return {};
        return RunWorld::run();
    }
};

enum class Change { SavedAnew, AppendedTo, EditedInPlace };

// Changes the file at `path` as another program would.
void change(const QString &path, Change how)
{
    switch (how) {
    case Change::SavedAnew: {
        // As editors save: a new file, renamed over the old one.
        const QString fresh = path + u".new"_s;
        writeBytes(fresh, "edited picture");
        QVERIFY(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData())
                == 0);
        break;
    }
    case Change::AppendedTo: {
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write("more");
        break;
    }
    case Change::EditedInPlace: {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(2));
        f.write("\xFF\xFE");
        break;
    }
    }
}

} // namespace

void tst_SourceSafety::sourceChangedAfterItsCopyStaysBesideTheCopy_data()
{
    QTest::addColumn<Change>("how");
    QTest::newRow("a source saved anew by an editor after its copy is kept") << Change::SavedAnew;
    QTest::newRow("a source appended to after its copy is kept") << Change::AppendedTo;
}

void tst_SourceSafety::sourceChangedAfterItsCopyStaysBesideTheCopy()
{
    QFETCH(Change, how);
    World w(Job::MoveToAnotherVolume);
    const QString second = w.source(1);
    // The group is flushed only after every copy is made: the edit comes between.
    w.fs.add(Op::FlushVolume, 1, u"/out"_s).before = [&] {
        change(second, how);
    };
    const QByteArray edited
        = how == Change::SavedAnew ? QByteArray("edited picture") : picture(1) + "more";
    w.dialogs.answers.enqueue(MessageAnswer::Ok);

    const RunSummary summary = w.run();

    QCOMPARE(readBytes(second), edited);
    QCOMPARE(readBytes(w.target(2)), picture(1));
    QCOMPARE(World::files(w.dcim()), QStringList{u"DSC00002.JPG"_s});
    QCOMPARE(World::files(w.out()),
             (QStringList{u"240506_01.JPG"_s, u"240506_02.JPG"_s, u"240506_03.JPG"_s}));
    QCOMPARE(summary.failed, 1);
    QCOMPARE(summary.transferred, 2);
    QCOMPARE(w.panel.results().lines().value(1),
             failedLabel + second + arrow + w.target(2) + u"(Exif)"_s);
    QCOMPARE(w.ngBoxes(),
             QStringList{failureBox(second, second + u": 実行中にファイルが変更されました。"_s)});
}

void tst_SourceSafety::sourceChangedDuringItsCopyIsNotCopied_data()
{
    QTest::addColumn<Change>("how");
    QTest::addColumn<QString>("why");
    // Its length no longer matches what was copied; or, written to in place, its time.
    QTest::newRow("a source that grows while it is copied is not copied")
        << Change::AppendedTo
        << u"実行中にファイルが変更されました（length changed during copy）。"_s;
    QTest::newRow("a source written to in place while it is copied is not copied")
        << Change::EditedInPlace << u"実行中にファイルが変更されました。"_s;
}

void tst_SourceSafety::sourceChangedDuringItsCopyIsNotCopied()
{
    QFETCH(Change, how);
    QFETCH(QString, why);
    World w(Job::Copy);
    const QString second = w.source(1);
    // An old time stamp, so that a write in the same clock tick still shows.
    setTimes(second, 1000000000, 1000000000);
    // The copy looks at the open source as it opens it and again once it has read it all.
    w.fs.add(Op::Status, 2, u"/DSC00002.JPG"_s).before = [&] {
        change(second, how);
    };
    w.dialogs.answers.enqueue(MessageAnswer::Ok);

    const RunSummary summary = w.run();

    QCOMPARE(summary.failed, 1);
    QCOMPARE(World::files(w.out()), (QStringList{u"240506_01.JPG"_s, u"240506_02.JPG"_s}));
    QCOMPARE(readBytes(w.target(2)), picture(2));
    const QString box = w.ngBoxes().value(0);
    QVERIFY2(box.startsWith(failureBox(second, second + u" → "_s + w.out())), qPrintable(box));
    QVERIFY2(box.endsWith(u": "_s + why), qPrintable(box));
}

void tst_SourceSafety::cutInMoveModeIsAsSafeAsAMove_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("a PMP file saved anew after its cut stays beside its JPEG") << false;
    QTest::newRow("a PMP file on a card mounted read-only is not cut") << true;
}

void tst_SourceSafety::cutInMoveModeIsAsSafeAsAMove()
{
    QFETCH(bool, readOnly);
    World w(Job::Move, false);
    const QString pmp = w.dcim() + u"/P0000001.PMP"_s;
    const QByteArray image = picture(0);
    writeBytes(pmp, pmpFile({24, 5, 6, 12, 0, 0}, image));
    w.options.naming.form.pmpCut = true;
    if (readOnly) {
        FaultyFileSystem::Rule &rule = w.fs.add(Op::WritableFolder, 0, u"/DCIM"_s);
        rule.kind = FailureKind::ReadOnly;
        rule.reason = u"Read-only file system"_s;
    } else {
        w.fs.add(Op::FlushVolume, 1, u"/out"_s).before = [&] {
            change(pmp, Change::SavedAnew);
        };
    }
    w.dialogs.answers.enqueue(MessageAnswer::Ok);

    const RunSummary summary = w.run();

    QCOMPARE(summary.failed, 1);
    const QString jpeg = w.out() + u"/240506_01.jpg"_s;
    if (readOnly) {
        QCOMPARE(readBytes(pmp), pmpFile({24, 5, 6, 12, 0, 0}, image));
        QCOMPARE(World::files(w.out()), QStringList());
        QCOMPARE(w.ngBoxes(),
                 QStringList{failureBox(pmp, w.dcim()
                                                 + u": 読み取り専用のドライブです（Read-only file "
                                                   u"system）。"_s)});
    } else {
        QCOMPARE(readBytes(pmp), QByteArray("edited picture"));
        QCOMPARE(readBytes(jpeg), image);
        QCOMPARE(w.ngBoxes(),
                 QStringList{failureBox(pmp, pmp + u": 実行中にファイルが変更されました。"_s)});
    }
}

void tst_SourceSafety::sourceThatCannotGoIsNotCopied_data()
{
    QTest::addColumn<FailureKind>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("why");
    QTest::newRow("a card mounted read-only gets no copies")
        << FailureKind::ReadOnly << u"Read-only file system"_s
        << u"読み取り専用のドライブです（Read-only file system）。"_s;
    QTest::newRow("a folder the user may not change gets no copies")
        << FailureKind::Denied << u"Permission denied"_s
        << u"アクセスの権限がありません（Permission denied）。"_s;
}

void tst_SourceSafety::sourceThatCannotGoIsNotCopied()
{
    QFETCH(FailureKind, kind);
    QFETCH(QString, reason);
    QFETCH(QString, why);
    World w(Job::MoveToAnotherVolume);
    FaultyFileSystem::Rule &rule = w.fs.add(Op::WritableFolder, 0, u"/DCIM"_s);
    rule.kind = kind;
    rule.reason = reason;
    w.dialogs.answers << MessageAnswer::Ok << MessageAnswer::Ok << MessageAnswer::Ok;

    const RunSummary summary = w.run();

    // Nothing copied, so that a second run makes no second copy; every source as it was.
    QCOMPARE(summary.failed, 3);
    QCOMPARE(World::files(w.out()), QStringList());
    QStringList boxes;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(readBytes(w.source(i)), picture(i));
        boxes << failureBox(w.source(i), w.dcim() + u": "_s + why);
    }
    QCOMPARE(w.ngBoxes(), boxes);
}

void tst_SourceSafety::linkIsNeverFollowedToChangeAnything_data()
{
    QTest::addColumn<Job>("job");
    QTest::addColumn<bool>("intoFolder");
    QTest::newRow("a move to another volume leaves the link and what it points to")
        << Job::MoveToAnotherVolume << true;
    QTest::newRow("a rename renames the link itself and stamps no file outside")
        << Job::Move << false;
    QTest::newRow("a copy copies what the link points to and stamps only the copy")
        << Job::Copy << true;
}

void tst_SourceSafety::linkIsNeverFollowedToChangeAnything()
{
    QFETCH(Job, job);
    QFETCH(bool, intoFolder);
    World w(job, false);
    QVERIFY(QDir(w.dir.path()).mkpath(u"elsewhere"_s));
    const QString outside = w.dir.filePath(u"elsewhere/IMG_0001.JPG"_s);
    writeBytes(outside, picture(0));
    setTimes(outside, 1000000000, 1000000000);
    const QString link = w.dcim() + u"/IMG_0001.JPG"_s;
    QVERIFY(QFile::link(u"../elsewhere/IMG_0001.JPG"_s, link));
    if (!intoFolder)
        w.options.naming.folderFormat.reset();
    w.options.setTime = true;
    w.dialogs.answers.enqueue(MessageAnswer::Ok);

    const RunSummary summary = w.run();

    // What the link points to is never changed, whatever the job.
    QCOMPARE(readBytes(outside), picture(0));
    QCOMPARE(QFileInfo(outside).lastModified().toSecsSinceEpoch(), qint64(1000000000));
    switch (job) {
    case Job::MoveToAnotherVolume:
        QCOMPARE(summary.failed, 1);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(World::files(w.out()), QStringList());
        QCOMPARE(w.ngBoxes(),
                 QStringList{failureBox(
                     link, link + u": シンボリックリンクはコピーによる移動ができません。"_s)});
        break;
    case Job::Move: {
        QCOMPARE(summary.transferred, 1);
        const QString renamed = w.dcim() + u"/240506_01.JPG"_s;
        QVERIFY(QFileInfo(renamed).isSymLink());
        QCOMPARE(readBytes(renamed), picture(0));
        QVERIFY(!QFileInfo::exists(link));
        break;
    }
    case Job::Copy:
        QCOMPARE(summary.transferred, 1);
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(!QFileInfo(w.target(1)).isSymLink());
        QCOMPARE(readBytes(w.target(1)), picture(0));
        QCOMPARE(QFileInfo(w.target(1)).lastModified(),
                 QDateTime(QDate(2024, 5, 6), QTime(12, 0, 0, 350)));
        break;
    }
}

void tst_SourceSafety::copyKeepsPermissionsAndTimes_data()
{
    QTest::addColumn<Job>("job");
    QTest::addColumn<bool>("setTime");
    QTest::newRow("a copy keeps the mode and the times of its source") << Job::Copy << false;
    QTest::newRow("a move to another volume keeps the mode and the times of its source")
        << Job::MoveToAnotherVolume << false;
    QTest::newRow("a copy with time stamps rewritten keeps the mode, and takes the date")
        << Job::Copy << true;
}

void tst_SourceSafety::copyKeepsPermissionsAndTimes()
{
    QFETCH(Job, job);
    QFETCH(bool, setTime);
    World w(job);
    QVERIFY(::chmod(QFile::encodeName(w.source(0)).constData(), 0600) == 0);
    QVERIFY(::chmod(QFile::encodeName(w.source(1)).constData(), 0444) == 0);
    setTimes(w.source(0), 1100000000, 1000000000);
    w.options.setTime = setTime;

    QCOMPARE(w.run().transferred, 3);

    const struct stat first = statOf(w.target(1)), second = statOf(w.target(2));
    QCOMPARE(first.st_mode & 07777, mode_t(0600));
    QCOMPARE(second.st_mode & 07777, mode_t(0444));
    if (setTime) {
        QCOMPARE(QFileInfo(w.target(1)).lastModified(),
                 QDateTime(QDate(2024, 5, 6), QTime(12, 0, 0, 350)));
    } else {
        QCOMPARE(qint64(first.st_mtim.tv_sec), qint64(1000000000));
        QCOMPARE(first.st_mtim.tv_nsec, 987654321L);
        // The access time is not compared: reading the date moves the source's own.
    }
}

void tst_SourceSafety::sparseFileIsCopiedSparse()
{
    World w(Job::Copy);
    // A picture with a long hole after its image data and a few bytes at the end.
    const qint64 length = 64 * 1024 * 1024;
    {
        QFile f(w.source(0));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(length));
        QVERIFY(f.seek(length - 4));
        f.write("tail");
    }
    if (qint64(statOf(w.source(0)).st_blocks) * 512 >= length / 2)
        QSKIP("The file system of the temporary folder keeps no holes");

    QCOMPARE(w.run().transferred, 3);

    const QByteArray expected
        = picture(0) + QByteArray(length - 4 - picture(0).size(), '\0') + "tail";
    QCOMPARE(readBytes(w.target(1)), expected);
    QVERIFY2(qint64(statOf(w.target(1)).st_blocks) * 512 < length / 2,
             "the copy fills the holes of its source");
}

void tst_SourceSafety::volumeThatGoesAwayEndsTheRunWithOneBox()
{
    World w(Job::Copy);
    for (int i = 3; i < 6; ++i)
        writeBytes(w.source(i), picture(i));
    // The card is pulled while the group's copies get their names.
    FaultyFileSystem::Rule &gone = w.fs.add(Op::Rename, 0, u".JPG"_s);
    gone.kind = FailureKind::DeviceGone;
    gone.reason = u"Transport endpoint is not connected"_s;
    w.options.flushGroup.files = 2;

    const RunSummary summary = w.run();

    QCOMPARE(summary.end, RunSummary::End::Stopped);
    QCOMPARE(summary.transferred, 0);
    const QList<ScriptedDialogs::Shown> ng = [&] {
        QList<ScriptedDialogs::Shown> found;
        for (const ScriptedDialogs::Shown &box : w.dialogs.shown) {
            if (box.title == u"NG!"_s)
                found << box;
        }
        return found;
    }();
    QCOMPARE(ng.size(), 1);
    QCOMPARE(ng[0].buttons, MessageButtons::Ok);
    QCOMPARE(ng[0].text,
             failureBox(w.source(0),
                        w.target(1)
                            + u": ドライブが取り外されたか、読み書きできなくなりました（Transport "
                              u"endpoint is not connected）。\nドライブを確かめてください。"
                              u"残りのファイルは変換しません。"_s));
    QCOMPARE(World::files(w.out()), QStringList());
    for (int i = 0; i < 6; ++i)
        QCOMPARE(readBytes(w.source(i)), picture(i));
}

void tst_SourceSafety::failureBoxNamesThePathAndWhy_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("why");
    QTest::addColumn<bool>("gone");
    const QList<std::tuple<const char *, int, QString, bool>> rows = {
        {"no permission", EACCES, u"アクセスの権限がありません"_s, false},
        {"a read-only volume", EROFS, u"読み取り専用のドライブです"_s, false},
        {"no space", ENOSPC, u"ディスクの空きが足りません"_s, false},
        {"a file too large for the volume", EFBIG, u"ファイルが大きすぎます"_s, false},
        {"a name too long", ENAMETOOLONG, u"名前が長すぎます"_s, false},
        {"characters the volume cannot hold", EILSEQ,
         u"このドライブのファイル名に使えない文字があります"_s, false},
        {"not a folder", ENOTDIR, u"フォルダではありません"_s, false},
        {"a device gone", ENODEV, u"ドライブが取り外されたか、読み書きできなくなりました"_s, true},
        {"a FUSE volume whose daemon went away", ENOTCONN,
         u"ドライブが取り外されたか、読み書きできなくなりました"_s, true},
        {"a card that no longer answers", EIO,
         u"ドライブが取り外されたか、読み書きできなくなりました"_s, true},
    };
    for (const auto &[what, error, why, gone] : rows)
        QTest::addRow("%s is told in Japanese with the system's text", what)
            << error << why << gone;
}

void tst_SourceSafety::failureBoxNamesThePathAndWhy()
{
    QFETCH(int, error);
    QFETCH(QString, why);
    QFETCH(bool, gone);
    World w(Job::Copy);
    // The second copy cannot get its name.
    const Failure system = Failure::fromErrno(error, {});
    FaultyFileSystem::Rule &rule = w.fs.add(Op::Rename, 1, u"/240506_02.JPG"_s);
    rule.kind = system.kind;
    rule.reason = system.reason;
    w.dialogs.answers.enqueue(MessageAnswer::Ok);

    const RunSummary summary = w.run();

    QString expected
        = failureBox(w.source(1), w.target(2) + u": "_s + why + u'（' + system.reason + u"）。"_s);
    if (gone)
        expected += u"\nドライブを確かめてください。残りのファイルは変換しません。"_s;
    QCOMPARE(w.ngBoxes(), QStringList{expected});
    QCOMPARE(summary.failed, 1);
    QCOMPARE(summary.transferred, gone ? 1 : 2);
    QCOMPARE(summary.end, gone ? RunSummary::End::Stopped : RunSummary::End::Completed);
}

void tst_SourceSafety::sourceCardPulledEndsTheRunWithOneBox()
{
    World w(Job::MoveToAnotherVolume);
    for (int i = 3; i < 6; ++i)
        writeBytes(w.source(i), picture(i));
    // From the second picture on, the card no longer answers.
    for (int i = 1; i < 6; ++i) {
        FaultyFileSystem::Rule &rule
            = w.fs.add(Op::OpenRead, 0, QFileInfo(w.source(i)).fileName().prepend(u'/'));
        rule.kind = FailureKind::DeviceGone;
        rule.reason = u"No such device"_s;
    }

    const RunSummary summary = w.run();

    QCOMPARE(summary.end, RunSummary::End::Stopped);
    QCOMPARE(summary.transferred, 1);
    QCOMPARE(summary.failed, 1);
    QCOMPARE(w.ngBoxes(),
             QStringList{failureBox(
                 w.source(1),
                 w.source(1)
                     + u": ドライブが取り外されたか、読み書きできなくなりました（No such device）。"
                       u"\nドライブを確かめてください。残りのファイルは変換しません。"_s)});
    for (int i = 1; i < 6; ++i)
        QCOMPARE(readBytes(w.source(i)), picture(i));
}

void tst_SourceSafety::targetCardPulledDuringACopyEndsTheRunWithOneBox()
{
    World w(Job::Copy);
    // No copy can even be begun on the card.
    w.fs.fail(Op::CreateNew, 0, FailureKind::DeviceGone);

    const RunSummary summary = w.run();

    QCOMPARE(summary.end, RunSummary::End::Stopped);
    QCOMPARE(summary.failed, 1);
    QCOMPARE(summary.transferred, 0);
    QCOMPARE(w.dialogs.shown.size(), 2); // the one box, and "変換終了しました"
    QCOMPARE(w.dialogs.shown[0].title, u"NG!"_s);
    QCOMPARE(w.dialogs.shown[0].buttons, MessageButtons::Ok);
    QCOMPARE(
        w.dialogs.shown[0].text,
        failureBox(
            w.source(0),
            w.target(1)
                + u": ドライブが取り外されたか、読み書きできなくなりました（Injected "
                  u"failure）。\nドライブを確かめてください。残りのファイルは変換しません。"_s));
}

void tst_SourceSafety::unreadableFileDatedByItsTimeStampIsAFailure()
{
    World w(Job::Move);
    w.options.naming.folderFormat.reset();
    w.ms.exiffallback = 1;
    w.fs.failOn(Op::OpenRead, u"/DSC00002.JPG"_s, FailureKind::Denied);
    w.dialogs.answers.enqueue(MessageAnswer::Ok);

    const RunSummary summary = w.run();

    QCOMPARE(summary.failed, 1);
    QCOMPARE(summary.transferred, 2);
    QVERIFY(QFileInfo::exists(w.source(1)));
    QCOMPARE(
        w.ngBoxes(),
        QStringList{failureBox(
            w.source(1), w.source(1) + u": アクセスの権限がありません（Injected failure）。"_s)});
}

void tst_SourceSafety::takeBackAfterAFailedRemovalLosesNoCutPicture()
{
    // The source folder is named as the month of some of its pictures, so that the folder
    // format sends those back into it: a picture of June moved to the folder 06 (whose source
    // cannot be removed), a PMP file of July cut into 07, and one of May cut into the source
    // folder 05 itself.
    World w(Job::MoveToAnotherVolume, false);
    const QString folder = w.dir.filePath(u"05"_s);
    QVERIFY(QDir(w.dir.path()).mkpath(u"05"_s));
    const QString june = folder + u"/A.JPG"_s, july = folder + u"/B.PMP"_s,
                  may = folder + u"/C.PMP"_s;
    writeBytes(june, picture(0, u"2024:06:01 10:00:00"_s));
    const QByteArray julyImage = picture(1, u"2024:07:01 10:00:00"_s);
    const QByteArray mayImage = picture(2, u"2024:05:01 10:00:00"_s);
    writeBytes(july, pmpFile({24, 7, 1, 10, 0, 0}, julyImage));
    writeBytes(may, pmpFile({24, 5, 1, 10, 0, 0}, mayImage));
    w.options.naming.folderFormat = w.dir.path() + u"/@M2"_s;
    w.options.naming.form.pmpCut = true;
    w.fs.failOn(Op::Remove, u"/05/A.JPG"_s, FailureKind::Denied);
    w.dialogs.answers.enqueue(MessageAnswer::Ok);

    if (!w.list.dir1Change(w.ms, w.fs, folder, SortOrder::Name)
        || !w.list.filepaChange(w.ms, w.fs, u"*.JPG;*.PMP"_s, folder, SortOrder::Name))
        QFAIL("the folder cannot be listed");
    w.list.zensen();
    w.ms.destdir = folder + u'/';
    const RunSummary summary
        = henjikou(w.ms, w.list, w.panel, w.options, {w.fs, w.dialogs, w.system}, {});

    // Every picture is somewhere, whole: the one whose source stayed, and each cut JPEG.
    QCOMPARE(summary.failed, 1);
    QCOMPARE(summary.transferred, 2);
    QCOMPARE(readBytes(june), picture(0, u"2024:06:01 10:00:00"_s));
    QCOMPARE(World::files(w.dir.filePath(u"06"_s)), QStringList());
    QCOMPARE(readBytes(w.dir.filePath(u"07/240701_01.jpg"_s)), julyImage);
    QCOMPARE(readBytes(folder + u"/240501_01.jpg"_s), mayImage);
    QCOMPARE(World::files(folder), (QStringList{u"240501_01.jpg"_s, u"A.JPG"_s}));
}

void tst_SourceSafety::fileNamedPmpWithoutTheSignatureIsNotCut()
{
    World w(Job::Copy, false);
    const QByteArray plain = picture(0);
    writeBytes(w.dcim() + u"/P0000001.PMP"_s, plain);
    w.options.naming.form.pmpCut = true;

    QCOMPARE(w.run().transferred, 1);

    // Named as a cut (the name decides), but every byte of it copied.
    QCOMPARE(readBytes(w.out() + u"/240506_01.jpg"_s), plain);
}

void tst_SourceSafety::undatedFileStillMakesItsFolder()
{
    World w(Job::Copy, false);
    writeBytes(w.dcim() + u"/NODATE.JPG"_s, jpegFile({segment(0xFE, "no date")}));

    const RunSummary summary = w.run();

    QCOMPARE(summary.skipped, 1);
    QVERIFY(QFileInfo(w.out()).isDir());
    QCOMPARE(World::files(w.out()), QStringList());
}

QTEST_GUILESS_MAIN(tst_SourceSafety)
#include "tst_sourcesafety.moc"
