#include "conversionrun.h"
#include "fakesystem.h"
#include "faultyfilesystem.h"
#include "filelist.h"
#include "folderpervolume.h"
#include "linuxfilesystem.h"
#include "mainstate.h"
#include "pictureset.h"
#include "resultpanel.h"
#include "runtexts.h"
#include "scripteddialogs.h"
#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Op = FaultyFileSystem::Op;

enum class Job { Copy, Move, MoveToAnotherVolume };
enum class Position { First, Middle, Last };

constexpr int pictureCount = 3;

// The name the fault layer gives the operation in its log.
QString opName(Op op)
{
    switch (op) {
    case Op::OpenRead:
        return u"openRead"_s;
    case Op::Read:
        return u"read"_s;
    case Op::Write:
        return u"write"_s;
    case Op::FlushPath:
        return u"flushPath"_s;
    case Op::Rename:
        return u"rename"_s;
    case Op::Remove:
        return u"remove"_s;
    case Op::MakeFolder:
        return u"makeFolder"_s;
    case Op::SetTimes:
        return u"setTimes"_s;
    default:
        return {};
    }
}

// A run over three pictures of the folder DCIM, each into a folder of its own (out/00001, ...),
// so that every file makes a folder: the window's list, options and result panel, scripted
// boxes, and the disk seen through the fault-injecting layer.
struct FaultWorld
{
    // With `fileByFile`, no volume can be flushed as a whole, so each file is flushed by
    // itself.
    FaultWorld(Job job, bool fileByFile)
        : fs(job == Job::MoveToAnotherVolume ? static_cast<FileSystem &>(split)
                                             : static_cast<FileSystem &>(posix))
    {
        if (fileByFile)
            fs.fail(Op::FlushVolume);
        QVERIFY(pictures.writeInto(dcim()));
        ms.runphase = 1;
        ms.showdetail = -1;
        ms.setDateParts(u"1999:01:01 01:01:01"_s);
        options.mode = job == Job::Copy ? TransferMode::Copy : TransferMode::RenameMove;
        options.naming.format = u"P@F0405"_s;
        options.naming.folderFormat = u"out/@F0405"_s;
        options.setTime = true;
        options.feedback.timeStampFailed = [this](const QString &path, const QString &status) {
            stampWarnings << path + u' ' + status;
        };
        QVERIFY(list.dir1Change(ms, fs, dcim(), SortOrder::Name));
        QVERIFY(list.filepaChange(ms, fs, u"*.JPG"_s, dcim(), SortOrder::Name));
        list.zensen();
        ms.destdir = dcim() + u'/';
        fs.log.clear();
    }

    QString dcim() const { return dir.path() + u"/DCIM"_s; }
    QString source(int i) const { return dcim() + u'/' + PictureSet::sourceName(i); }
    QString target(int i) const
    {
        const QString digits = PictureSet::sourceName(i).mid(3, 5);
        return dcim() + u"/out/"_s + digits + u"/P"_s + digits + u".JPG"_s;
    }
    // A path as allFiles() gives it.
    QString relative(const QString &path) const { return QDir(dir.path()).relativeFilePath(path); }

    RunSummary run() { return henjikou(ms, list, panel, options, {fs, dialogs, system}, {}); }

    // Every file under the world's folder, hidden ones too, as paths relative to it.
    QStringList allFiles() const
    {
        QStringList found;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << relative(it.next());
        found.sort();
        return found;
    }

    // The boxes shown, each as "title: text".
    QStringList boxes() const
    {
        QStringList shown;
        for (const ScriptedDialogs::Shown &box : dialogs.shown)
            shown << box.title + u": "_s + box.text;
        return shown;
    }

    QTemporaryDir dir;
    PictureSet pictures{pictureCount, 5};
    LinuxFileSystem posix;
    FolderPerVolume split;
    FaultyFileSystem fs;
    ScriptedDialogs dialogs;
    FakeSystem system;
    MainState ms;
    FileList list;
    ResultPanel panel;
    RunOptions options;
    QStringList stampWarnings;
};

// The picture a call of the log is about: the one whose source it names, or whose target folder
// it names or lies in (the copy's temporary file is made there); -1 for none.
int pictureOf(const QString &call)
{
    for (int i = 0; i < pictureCount; ++i) {
        const QString name = PictureSet::sourceName(i);
        if (call.contains(name) || call.contains(u"/out/"_s + name.mid(3, 5)))
            return i;
    }
    return -1;
}

// The number, among all calls of `op` in `log`, of the last call about picture `i` (0 when there
// is none): the one a fault on that file's transfer must hit. A copy's files are put in place
// in groups, so the calls about one file need not follow one another.
int lastCallFor(const QStringList &log, Op op, int i)
{
    int calls = 0, last = 0;
    for (const QString &call : log) {
        if (call.section(u' ', 0, 0) != opName(op))
            continue;
        ++calls;
        if (pictureOf(call) == i)
            last = calls;
    }
    return last;
}

QString positionName(Position position)
{
    switch (position) {
    case Position::First:
        return u"first"_s;
    case Position::Middle:
        return u"middle"_s;
    case Position::Last:
        return u"last"_s;
    }
    return {};
}

} // namespace

// Faults made on purpose in every operation a run uses, on its first, middle and last file: the
// failure is shown as a result line and an "NG!" box, the run goes on or stops as the box is
// answered, and no file is lost, damaged or left half written.
class tst_RunFaults : public QObject
{
    Q_OBJECT

private slots:
    void failureIsShownAndLosesNothing_data();
    void failureIsShownAndLosesNothing();
};

void tst_RunFaults::failureIsShownAndLosesNothing_data()
{
    QTest::addColumn<Job>("job");
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("failing");
    QTest::addColumn<MessageAnswer>("answer");

    // A move within the volume reads its files only for their dates (an unreadable date has its
    // own box) and writes none. A file is flushed by itself only where its volume cannot be
    // flushed as a whole: the rows of a failing flushPath have no volume flush either.
    const QList<std::pair<Job, QList<Op>>> jobs = {
        {Job::Copy,
         {Op::OpenRead, Op::Read, Op::Write, Op::FlushPath, Op::Rename, Op::MakeFolder,
          Op::SetTimes}},
        {Job::Move, {Op::Rename, Op::MakeFolder, Op::SetTimes}},
        {Job::MoveToAnotherVolume,
         {Op::OpenRead, Op::Read, Op::Write, Op::FlushPath, Op::Rename, Op::Remove, Op::MakeFolder,
          Op::SetTimes}},
    };
    const QString jobNames[] = {u"copy"_s, u"move"_s, u"move to another volume"_s};
    for (const auto &[job, ops] : jobs) {
        for (const Op op : ops) {
            for (const Position position : {Position::First, Position::Middle, Position::Last}) {
                const QString what = u"a failing %1 on the %2 file of a %3"_s.arg(
                    opName(op), positionName(position), jobNames[int(job)]);
                if (op == Op::SetTimes) {
                    // A time stamp that cannot be set is only warned about; the file is done.
                    QTest::addRow("%s is warned about and the run goes on", qPrintable(what))
                        << job << op << int(position) << MessageAnswer::Ok;
                    continue;
                }
                QTest::addRow("%s answered OK goes on", qPrintable(what))
                    << job << op << int(position) << MessageAnswer::Ok;
                QTest::addRow("%s answered Cancel stops the run", qPrintable(what))
                    << job << op << int(position) << MessageAnswer::Cancel;
            }
        }
    }
}

void tst_RunFaults::failureIsShownAndLosesNothing()
{
    QFETCH(Job, job);
    QFETCH(Op, op);
    QFETCH(int, failing);
    QFETCH(MessageAnswer, answer);

    // A clean run tells which call of the operation belongs to the failing file's transfer.
    const bool fileByFile = op == Op::FlushPath;
    int nth = 0;
    {
        FaultWorld probe(job, fileByFile);
        QCOMPARE(probe.run().transferred, pictureCount);
        nth = lastCallFor(probe.fs.log, op, failing);
        QVERIFY2(nth > 0, qPrintable(probe.fs.log.join(u'\n')));
    }

    FaultWorld w(job, fileByFile);
    w.fs.fail(op, nth);
    const bool move = job != Job::Copy;
    if (move)
        w.dialogs.answers.enqueue(MessageAnswer::Ok);
    w.dialogs.answers.enqueue(answer);
    const RunSummary summary = w.run();

    const bool shown = op != Op::SetTimes;
    const bool stops = shown && answer == MessageAnswer::Cancel;
    const QString label
        = move ? u"Move\u3000\u3000\u3000 \u3000"_s : u"Copy\u3000 \u3000\u3000\u3000"_s;
    QStringList lines, files;
    for (int i = 0; i < pictureCount; ++i) {
        const bool reached = i <= failing || !stops;
        const bool done = reached && (i != failing || !shown);
        if (reached) {
            lines << (done ? label : u"Error(失敗) "_s) + w.source(i) + u" \u2192 "_s + w.target(i)
                         + u"(Exif)"_s;
        }
        // Every source stays until its picture is whole at its target; a source that cannot be
        // removed after the copy takes its copy back, and a copy to another volume whose name
        // cannot be flushed stays beside its source (the last flush of such a file is of its
        // folder).
        const bool sourceStays = !move || !done;
        const bool bothStay = op == Op::FlushPath && job == Job::MoveToAnotherVolume;
        const bool targetWhole = done || (i == failing && bothStay);
        if (sourceStays) {
            QCOMPARE(readBytes(w.source(i)), w.pictures.bytes(i));
            files << w.relative(w.source(i));
        }
        if (targetWhole) {
            QCOMPARE(readBytes(w.target(i)), w.pictures.bytes(i));
            files << w.relative(w.target(i));
        }
    }
    files.sort();
    QCOMPARE(w.allFiles(), files);
    QCOMPARE(w.panel.results().lines(), lines);

    // The failure box names the path that failed: the source, the target or its folder, or the
    // two of a rename.
    QStringList boxes = w.boxes();
    if (shown) {
        const QString failedBox = boxes.value(move ? 1 : 0);
        const QString head = u"NG!: "_s + failureBox(w.source(failing), {});
        QVERIFY2(failedBox.startsWith(head) && failedBox.endsWith(u"（Injected failure）。"_s),
                 qPrintable(failedBox));
        const QString failedPath = failedBox.mid(head.size()).section(u": "_s, 0, 0);
        const QString folder = QFileInfo(w.target(failing)).path();
        QVERIFY2(failedPath.startsWith(w.source(failing)) || failedPath == w.target(failing)
                     || failedPath.startsWith(folder) || failedPath.endsWith(w.target(failing)),
                 qPrintable(failedBox));
        boxes.removeAt(move ? 1 : 0);
    }
    QStringList expected;
    if (move)
        expected << u"確認: 元ファイルを削除します"_s;
    expected << u"確認: 変換終了しました"_s;
    QCOMPARE(boxes, expected);
    for (const ScriptedDialogs::Shown &box : w.dialogs.shown) {
        if (box.title == u"NG!"_s)
            QCOMPARE(box.buttons, MessageButtons::OkCancel);
    }

    QCOMPARE(summary.failed, shown ? 1 : 0);
    QCOMPARE(summary.transferred, stops ? failing : pictureCount - (shown ? 1 : 0));
    QCOMPARE(summary.end, stops ? RunSummary::End::Stopped : RunSummary::End::Completed);
    QCOMPARE(w.stampWarnings.size(), shown ? 0 : 1);
    if (!shown)
        QVERIFY(w.stampWarnings[0].startsWith(w.target(failing) + u" error"_s));
}

QTEST_GUILESS_MAIN(tst_RunFaults)
#include "tst_runfaults.moc"
