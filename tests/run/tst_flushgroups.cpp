#include "conversionrun.h"
#include "dialogs.h"
#include "fakesystem.h"
#include "faultyfilesystem.h"
#include "fileactions.h"
#include "filelist.h"
#include "folderpervolume.h"
#include "linuxfilesystem.h"
#include "mainstate.h"
#include "readerfixtures.h"
#include "resultpanel.h"
#include "scripteddialogs.h"
#include "testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The copies of a run (and its cuts and moves to another volume) are flushed in groups and get
// their names afterwards: the group goes in place when it is full, at the end, at a stop request
// and before anything else is shown, and whatever fails there, the run gives exactly the lines,
// boxes and files it gives when every file is put in place at once.
class tst_FlushGroups : public QObject
{
    Q_OBJECT

private slots:
    void groupGoesInPlaceAtEachTrigger_data();
    void groupGoesInPlaceAtEachTrigger();
    void groupedRunEqualsFileByFileRun_data();
    void groupedRunEqualsFileByFileRun();
    void aNumberedNameTakenMeanwhileTakesTheNextNumber_data();
    void aNumberedNameTakenMeanwhileTakesTheNextNumber();
    void moveToAnotherVolumeRemovesSourcesOnlyOnceTheNamesAreFlushed();
    void singleMoveToAnotherVolumeFlushesTheNameBeforeTheSourceGoes();
};

namespace {

using Op = FaultyFileSystem::Op;

enum class Job { Copy, MoveToAnotherVolume };

constexpr int pictureCount = 6;
const QString date = u"2024:05:06 12:00:00"_s;
// The time stamps the run gives a file of that date.
const QDateTime stamp(QDate(2024, 5, 6), QTime(12, 0, 0, 350));

// Boxes that let a test look at the disk at the moment a box is shown.
class WatchingDialogs : public ScriptedDialogs
{
public:
    MessageAnswer message(const QString &text, const QString &title,
                          MessageButtons buttons) override
    {
        if (onShow)
            onShow(text);
        return ScriptedDialogs::message(text, title, buttons);
    }
    std::function<void(const QString &text)> onShow;
};

// A picture of the one day of the folder, with bytes of its own; `dated` false leaves out the
// Exif block, so that its date cannot be read.
QByteArray picture(int i, bool dated = true)
{
    QList<QByteArray> segments;
    if (dated)
        segments << exifSegment(cameraTiff(Order::Intel, date.toLatin1().constData()));
    segments << segment(0xFE, "picture " + QByteArray::number(i));
    return jpegFile(segments);
}

// A run over the pictures DSC00001.JPG ... of the folder DCIM, all of one day, numbered into the
// folder out (240506_01.JPG, ...), with time stamps rewritten: the window's list, options and
// result panel, scripted boxes, and the disk seen through the fault-injecting layer.
struct GroupWorld
{
    GroupWorld(Job job, int groupFiles, int undated = -1)
        : fs(job == Job::MoveToAnotherVolume ? static_cast<FileSystem &>(split)
                                             : static_cast<FileSystem &>(posix))
    {
        QVERIFY(QDir(dir.path()).mkpath(u"DCIM"_s));
        for (int i = 0; i < pictureCount; ++i)
            writeBytes(source(i), picture(i, i != undated));
        ms.runphase = 1;
        ms.showdetail = -1;
        ms.setDateParts(u"1999:01:01 01:01:01"_s);
        options.mode = job == Job::Copy ? TransferMode::Copy : TransferMode::RenameMove;
        options.naming.format = u"@Y2@M2@D2_@N2"_s;
        options.naming.folderFormat = u"out"_s;
        options.setTime = true;
        options.flushGroup.files = groupFiles;
        options.feedback.timeStampFailed = [this](const QString &path, const QString &status) {
            warnings << path + u' ' + status;
        };
        QVERIFY(list.dir1Change(ms, fs, dcim(), SortOrder::Name));
        QVERIFY(list.filepaChange(ms, fs, u"*.JPG"_s, dcim(), SortOrder::Name));
        list.zensen();
        ms.destdir = dcim() + u'/';
        fs.log.clear();
    }

    QString dcim() const { return dir.path() + u"/DCIM"_s; }
    QString out() const { return dcim() + u"/out"_s; }
    QString source(int i) const
    {
        return dcim() + u"/DSC0000"_s + QString::number(i + 1) + u".JPG"_s;
    }
    // The target of the n-th number (from 1).
    QString target(int n) const { return out() + u"/240506_0"_s + QString::number(n) + u".JPG"_s; }

    RunSummary run() { return henjikou(ms, list, panel, options, {fs, dialogs, system}, stop); }

    // Every file under the world's folder, hidden ones too: its path, a digest of its bytes and
    // whether the run gave it the time stamps of its date.
    QStringList disk() const
    {
        QStringList found;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(dir.path()).relativeFilePath(path);
            const QByteArray digest
                = QCryptographicHash::hash(readBytes(path), QCryptographicHash::Md5).toHex();
            QString entry = relative + u' ' + QString::fromLatin1(digest);
            if (QFileInfo(path).lastModified() == stamp)
                entry += u" stamped"_s;
            found << entry;
        }
        found.sort();
        return found;
    }
    // The boxes shown, each as "title: text" with the folder of the world left out.
    QStringList boxes() const
    {
        QStringList shown;
        for (const ScriptedDialogs::Shown &box : dialogs.shown) {
            QString text = box.title + u": "_s + box.text;
            shown << text.replace(dir.path(), u"~"_s);
        }
        return shown;
    }
    QStringList lines() const
    {
        QStringList all = panel.results().lines();
        for (QString &line : all)
            line.replace(dir.path(), u"~"_s);
        return all;
    }
    // The log's calls of `op` whose path ends with `suffix`, by their places in the log.
    QList<int> callsOf(const QString &op, const QString &suffix = {}) const
    {
        QList<int> places;
        for (int i = 0; i < fs.log.size(); ++i) {
            const QStringList parts = fs.log[i].split(u' ');
            if (parts[0] == op && (suffix.isEmpty() || parts.last().endsWith(suffix)))
                places << i;
        }
        return places;
    }

    QTemporaryDir dir;
    LinuxFileSystem posix;
    FolderPerVolume split;
    FaultyFileSystem fs;
    WatchingDialogs dialogs;
    FakeSystem system;
    MainState ms;
    FileList list;
    ResultPanel panel;
    RunOptions options;
    RunStop stop;
    QStringList warnings;
};

enum class Trigger { Count, Bytes, End, StopRequest, Box };

// Faults made on the world by path (or by the order of calls that grouping does not change).
using Faults = std::function<void(GroupWorld &w)>;

} // namespace

void tst_FlushGroups::groupGoesInPlaceAtEachTrigger_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<int>("groupFiles");
    QTest::addColumn<qint64>("groupBytes");
    // The places in the file order after which a group goes in place.
    QTest::addColumn<QList<int>>("groupEnds");

    const qint64 plenty = qint64(1) << 30;
    QTest::newRow("a group goes in place when it holds its count of files")
        << Trigger::Count << 2 << plenty << QList<int>{2, 4, 6};
    QTest::newRow("a group goes in place when it holds its count of bytes")
        << Trigger::Bytes << 100 << qint64(2 * picture(0).size() - 1) << QList<int>{2, 4, 6};
    QTest::newRow("a group that never fills goes in place at the end of the run")
        << Trigger::End << 100 << plenty << QList<int>{6};
    QTest::newRow("a stop request puts the group in place and the run stops")
        << Trigger::StopRequest << 100 << plenty << QList<int>{3};
    QTest::newRow("a box puts the group in place before it is shown")
        << Trigger::Box << 100 << plenty << QList<int>{3, 6};
}

void tst_FlushGroups::groupGoesInPlaceAtEachTrigger()
{
    QFETCH(Trigger, trigger);
    QFETCH(int, groupFiles);
    QFETCH(qint64, groupBytes);
    QFETCH(QList<int>, groupEnds);

    // With the box, the fourth picture has no date.
    GroupWorld w(Job::Copy, groupFiles, trigger == Trigger::Box ? 3 : -1);
    w.options.flushGroup.bytes = groupBytes;
    int transferYields = 0;
    if (trigger == Trigger::StopRequest) {
        // The run yields before each file and after each transfer: the third transfer's.
        w.system.onYield = [&] {
            if (w.system.yields % 2 == 0 && ++transferYields == 3)
                w.stop.requested = true;
        };
    }
    QStringList atBox;
    w.dialogs.onShow = [&](const QString &text) {
        if (text.contains(u"Exif"_s)) {
            for (int n = 1; n <= 3; ++n)
                atBox << (QFileInfo::exists(w.target(n)) ? u"in place"_s : u"missing"_s);
            atBox << w.lines();
        }
    };
    bool endedInPlace = false;
    w.options.feedback.ended = [&] {
        endedInPlace = QFileInfo::exists(w.target(groupEnds.last() - (trigger == Trigger::Box)));
    };

    const RunSummary summary = w.run();

    // Each group: one flush, then the renames of its files, all before the next file is written.
    const QList<int> flushes = w.callsOf(u"flushVolume"_s, u"/out"_s);
    const QList<int> creates = w.callsOf(u"createNew"_s);
    const QList<int> renames = w.callsOf(u"rename"_s);
    QCOMPARE(flushes.size(), groupEnds.size());
    const int written = creates.size();
    QCOMPARE(renames.size(), written);
    int file = 0;
    for (int g = 0; g < groupEnds.size(); ++g) {
        const int end = std::min(groupEnds[g], pictureCount) - (trigger == Trigger::Box && g > 0);
        for (; file < end; ++file) {
            QVERIFY2(creates[file] < flushes[g], qPrintable(w.fs.log.join(u'\n')));
            QVERIFY(flushes[g] < renames[file]);
        }
        if (file < written)
            QVERIFY(renames[file - 1] < creates[file]);
    }
    QCOMPARE(file, written);
    QVERIFY(endedInPlace);
    QCOMPARE(w.disk().filter(u".pilo-tmp-"_s), QStringList());

    switch (trigger) {
    case Trigger::StopRequest:
        QCOMPARE(summary.end, RunSummary::End::Stopped);
        QCOMPARE(summary.transferred, 3);
        QCOMPARE(QDir(w.out()).entryList(QDir::Files | QDir::Hidden).size(), 3);
        break;
    case Trigger::Box: {
        const QString copy = u"Copy\u3000 \u3000\u3000\u3000~/DCIM/DSC0000"_s;
        QCOMPARE(atBox, (QStringList{u"in place"_s, u"in place"_s, u"in place"_s,
                                     copy + u"1.JPG → ~/DCIM/out/240506_01.JPG(Exif)"_s,
                                     copy + u"2.JPG → ~/DCIM/out/240506_02.JPG(Exif)"_s,
                                     copy + u"3.JPG → ~/DCIM/out/240506_03.JPG(Exif)"_s,
                                     u"Error(Exif)\u3000~/DCIM/DSC00004.JPG"_s}));
        QCOMPARE(summary.transferred, pictureCount - 1);
        break;
    }
    default:
        QCOMPARE(summary.end, RunSummary::End::Completed);
        QCOMPARE(summary.transferred, pictureCount);
        break;
    }
}

void tst_FlushGroups::groupedRunEqualsFileByFileRun_data()
{
    QTest::addColumn<Job>("job");
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<int>("undated");
    QTest::addColumn<MessageAnswer>("answer");

    const QString third = u"/out/240506_03.JPG"_s;
    const Faults refused = [third](GroupWorld &w) {
        w.fs.add(Op::Rename, 1, third).kind = FailureKind::Denied;
    };
    const Faults unflushable = [](GroupWorld &w) {
        w.fs.fail(Op::FlushVolume);
        w.fs.fail(Op::FlushPath, 3);
    };
    const Faults kept = [](GroupWorld &w) {
        w.fs.add(Op::Remove, 1, u"/DCIM/DSC00003.JPG"_s).kind = FailureKind::Denied;
    };
    const Faults none = [](GroupWorld &) {
    };

    const auto ok = MessageAnswer::Ok, cancel = MessageAnswer::Cancel;
    for (const MessageAnswer answer : {ok, cancel}) {
        const char *then = answer == ok ? "answered OK" : "answered Cancel";
        QTest::addRow("a copy's rename refused in the middle of a group, %s", then)
            << Job::Copy << refused << -1 << answer;
        QTest::addRow("a copy that cannot be flushed where no volume flush can be had, %s", then)
            << Job::Copy << unflushable << -1 << answer;
        QTest::addRow("an unreadable date in the middle of a group, %s", then)
            << Job::Copy << none << 3 << answer;
        QTest::addRow("a move to another volume whose rename is refused, %s", then)
            << Job::MoveToAnotherVolume << refused << -1 << answer;
        QTest::addRow("a move to another volume whose source cannot be removed, %s", then)
            << Job::MoveToAnotherVolume << kept << -1 << answer;
    }
}

void tst_FlushGroups::groupedRunEqualsFileByFileRun()
{
    QFETCH(Job, job);
    QFETCH(Faults, faults);
    QFETCH(int, undated);
    QFETCH(MessageAnswer, answer);

    struct Outcome
    {
        QStringList lines, boxes, disk, warnings;
        RunSummary summary;
    };
    auto runWith = [&](int groupFiles) {
        GroupWorld w(job, groupFiles, undated);
        faults(w);
        if (job == Job::MoveToAnotherVolume)
            w.dialogs.answers.enqueue(MessageAnswer::Ok);
        w.dialogs.answers.enqueue(answer);
        Outcome outcome;
        outcome.summary = w.run();
        outcome.lines = w.lines();
        outcome.boxes = w.boxes();
        outcome.disk = w.disk();
        outcome.warnings = w.warnings;
        return outcome;
    };
    const Outcome one = runWith(1);
    const Outcome grouped = runWith(100);

    // The fault was met, and stopped the run where it was answered Cancel.
    QCOMPARE(one.boxes.filter(u"NG!"_s).size(), 1);
    QCOMPARE(one.summary.end,
             answer == MessageAnswer::Ok ? RunSummary::End::Completed : RunSummary::End::Stopped);
    QCOMPARE(one.disk.filter(u".pilo-tmp-"_s), QStringList());

    QCOMPARE(grouped.lines, one.lines);
    QCOMPARE(grouped.boxes, one.boxes);
    QCOMPARE(grouped.disk, one.disk);
    QCOMPARE(grouped.warnings, one.warnings);
    QCOMPARE(grouped.summary.end, one.summary.end);
    QCOMPARE(grouped.summary.transferred, one.summary.transferred);
    QCOMPARE(grouped.summary.skipped, one.summary.skipped);
    QCOMPARE(grouped.summary.failed, one.summary.failed);
}

void tst_FlushGroups::aNumberedNameTakenMeanwhileTakesTheNextNumber_data()
{
    QTest::addColumn<Job>("job");
    QTest::newRow("a copy") << Job::Copy;
    QTest::newRow("a move to another volume") << Job::MoveToAnotherVolume;
}

// Another program makes a file under the third picture's number after the numbering chose it and
// before the picture gets it: the picture takes the next free number, as after a name of the
// run's own, the other program's file stays, and no box is shown; grouped or one by one alike.
void tst_FlushGroups::aNumberedNameTakenMeanwhileTakesTheNextNumber()
{
    QFETCH(Job, job);
    struct Outcome
    {
        QStringList lines, boxes, disk;
        RunSummary summary;
        QByteArray third;    // what the third number holds
        bool shifted = true; // each picture from the third on has the number after its own
    };
    auto runWith = [&](int groupFiles) {
        GroupWorld w(job, groupFiles);
        w.fs.add(Op::Rename, 1, u"/out/240506_03.JPG"_s).before = [&w] {
            writeBytes(w.target(3), "intruder");
        };
        if (job == Job::MoveToAnotherVolume)
            w.dialogs.answers.enqueue(MessageAnswer::Ok);
        Outcome outcome;
        outcome.summary = w.run();
        outcome.lines = w.lines();
        outcome.boxes = w.boxes();
        outcome.disk = w.disk();
        outcome.third = readBytes(w.target(3));
        for (int i = 0; i < pictureCount; ++i)
            outcome.shifted
                = outcome.shifted && readBytes(w.target(i < 2 ? i + 1 : i + 2)) == picture(i);
        return outcome;
    };
    const Outcome one = runWith(1);
    const Outcome grouped = runWith(100);

    QCOMPARE(one.third, QByteArray("intruder"));
    QVERIFY(one.shifted);
    QCOMPARE(one.boxes.filter(u"NG!"_s), QStringList());
    QCOMPARE(one.summary.end, RunSummary::End::Completed);
    QCOMPARE(one.summary.transferred, pictureCount);
    QCOMPARE(one.disk.filter(u".pilo-tmp-"_s), QStringList());
    QCOMPARE(one.lines.filter(u"240506_03.JPG"_s), QStringList());
    QCOMPARE(grouped.lines, one.lines);
    QCOMPARE(grouped.boxes, one.boxes);
    QCOMPARE(grouped.disk, one.disk);
    QCOMPARE(grouped.summary.transferred, one.summary.transferred);
}

void tst_FlushGroups::moveToAnotherVolumeRemovesSourcesOnlyOnceTheNamesAreFlushed()
{
    GroupWorld w(Job::MoveToAnotherVolume, 100);
    QCOMPARE(w.run().transferred, pictureCount);

    // The copies' bytes are flushed, then the copies get their names, then the names are
    // flushed, and only then do the sources go.
    const QList<int> flushes = w.callsOf(u"flushVolume"_s, u"/out"_s);
    const QList<int> renames = w.callsOf(u"rename"_s, u".JPG"_s);
    const QList<int> removes = w.callsOf(u"remove"_s, u".JPG"_s);
    QCOMPARE(flushes.size(), 2);
    QCOMPARE(removes.size(), pictureCount);
    for (int i = 0; i < pictureCount; ++i) {
        QVERIFY(w.fs.log[removes[i]].endsWith(QFileInfo(w.source(i)).fileName()));
        QVERIFY2(flushes[1] < removes[i], qPrintable(w.fs.log.join(u'\n')));
    }
    for (const int rename : renames) {
        if (w.fs.log[rename].contains(u".pilo-tmp-"_s))
            QVERIFY(flushes[0] < rename && rename < flushes[1]);
    }
    QCOMPARE(QDir(w.dcim()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(QDir(w.out()).entryList(QDir::Files | QDir::Hidden).size(), pictureCount);
}

void tst_FlushGroups::singleMoveToAnotherVolumeFlushesTheNameBeforeTheSourceGoes()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"far"_s));
    const QString from = dir.filePath(u"DSC00001.JPG"_s);
    const QString to = dir.filePath(u"far/P00001.JPG"_s);
    writeBytes(from, picture(1));
    FolderPerVolume split;
    FaultyFileSystem fs(split);

    QVERIFY(FileActions::moveNoReplace(fs, from, to));

    const QString folder = dir.filePath(u"far"_s);
    const qsizetype renamed = fs.log.indexOf(QRegularExpression(
        u"^rename .*\\.pilo-tmp-\\S+ "_s + QRegularExpression::escape(to) + u'$'));
    const qsizetype flushed = fs.log.indexOf(u"flushPath "_s + folder);
    const qsizetype removed = fs.log.indexOf(u"remove "_s + from);
    QVERIFY2(renamed >= 0 && renamed < flushed && flushed < removed,
             qPrintable(fs.log.join(u'\n')));
    QCOMPARE(readBytes(to), picture(1));
    QVERIFY(!QFileInfo::exists(from));

    // A name that cannot be flushed keeps the source beside its complete copy.
    const QString again = dir.filePath(u"DSC00002.JPG"_s);
    writeBytes(again, picture(2));
    fs.failOn(Op::FlushPath, u"/far"_s);
    QVERIFY(!FileActions::moveNoReplace(fs, again, dir.filePath(u"far/P00002.JPG"_s)));
    QCOMPARE(readBytes(again), picture(2));
    QCOMPARE(readBytes(dir.filePath(u"far/P00002.JPG"_s)), picture(2));
}

QTEST_GUILESS_MAIN(tst_FlushGroups)
#include "tst_flushgroups.moc"
