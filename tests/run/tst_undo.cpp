#include "corpus.h"
#include "readerfixtures.h"
#include "resultlist.h"
#include "runjournal.h"
#include "runmessages.h"
#include "runworld.h"
#include "testfiles.h"
#include "undo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTest>

#include <algorithm>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The journal a run writes as the window starts it, and the undo that reads it: the undo gives
// back the tree the run found (names, contents, times, and no folder of the run's), touches no
// file that changed after the run, and undoes a run cut short as far as it went.
class tst_Undo : public QObject
{
    Q_OBJECT

private slots:
    void undoGivesTheTreeBack_data();
    void undoGivesTheTreeBack();
    void undoLeavesAFileThatChangedAfterTheRun_data();
    void undoLeavesAFileThatChangedAfterTheRun();
    void undoLeavesTheFileOfAnotherProgramAtANameTheRunChose_data();
    void undoLeavesTheFileOfAnotherProgramAtANameTheRunChose();
    void undoOfAJournalCutAtAGroupBoundary();
    void undoSaysWhenItCannotGiveTheOldTimesBack();
    void journalThatCannotBeWrittenIsToldOnce();
    void journalRecordsEveryFileAsItsLineShowsIt();
    void journalDigestsTheEndsOfEveryCopy_data();
    void journalDigestsTheEndsOfEveryCopy();
    void journalLineReadsBackAsItsRecord_data();
    void journalLineReadsBackAsItsRecord();
    void undoOfASecondImportLeavesTheFirst();
    void runAndUndoOnTheCorpusGiveTheTreeBack_data();
    void runAndUndoOnTheCorpusGiveTheTreeBack();
};

namespace {

enum class Job { Copy, Rename, MoveIntoFolders, MoveToAnotherVolume };

QByteArray picture(int i, const QString &when)
{
    return jpegFile({exifSegment(cameraTiff(Order::Intel, when.toLatin1().constData())),
                     segment(0xFE, "picture " + QByteArray::number(i))});
}

qint64 modifiedNs(const QString &path)
{
    struct stat s
    {};
    if (::lstat(QFile::encodeName(path).constData(), &s) != 0)
        return -1;
    return qint64(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec;
}

void setModifiedNs(const QString &path, qint64 ns)
{
    const timespec times[2] = {{time_t(ns / 1000000000), long(ns % 1000000000)},
                               {time_t(ns / 1000000000), long(ns % 1000000000)}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

// Everything under a folder: each file with its contents and modification time, each folder.
QStringList treeOf(const QString &root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir())
            found << name + u'/';
        else
            found << name + u' ' + QString::fromLatin1(readBytes(path).toHex()) + u' '
                         + QString::number(modifiedNs(path));
    }
    found.sort();
    return found;
}

// A run as the window starts it, with its journal in a folder of its own.
struct JournaledRun : RunWorld
{
    explicit JournaledRun(Job job)
        : RunWorld(job == Job::MoveToAnotherVolume ? Volumes::FolderEach : Volumes::One)
    {
        if (job != Job::Copy)
            options.mode = TransferMode::RenameMove;
        if (job == Job::MoveIntoFolders || job == Job::MoveToAnotherVolume)
            options.naming.folderFormat = dir.path() + u"/out/@y4@m2"_s;
        // Several groups, so that a group is put in place between files.
        options.flushGroup.files = 2;
    }

    // Pictures of `count` days, one a week, their times given to the nanosecond.
    void addPictures(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString name = u"IMG_%1.JPG"_s.arg(i, 4, 10, QChar(u'0'));
            const QDate day = QDate(2024, 1, 3).addDays(7 * i);
            add(name, picture(i, day.toString(u"yyyy:MM:dd"_s) + u" 12:00:00"_s));
            setModifiedNs(at(name), 1700000000123456789LL + i * 1000);
        }
    }

    RunSummary runJournaled()
    {
        auto made = RunJournal::createIn(fs, data.path() + u"/runs"_s, system.now());
        if (!made)
            return {};
        journal = std::move(*made);
        options.journal = journal.get();
        journal->header(options, dcim(), system.now());
        return run();
    }

    UndoSummary undo()
    {
        undoLines.clear();
        const Result<UndoSummary> undone = undoRun(fs, journal->path(), undoLines);
        return undone ? *undone : UndoSummary{-1, -1};
    }

    // The lines of the journal as objects.
    QList<QJsonObject> journalLines() const
    {
        QList<QJsonObject> lines;
        for (const QByteArray &line : readBytes(journal->path()).split('\n')) {
            if (!line.isEmpty())
                lines << QJsonDocument::fromJson(line).object();
        }
        return lines;
    }

    QTemporaryDir data;
    std::unique_ptr<RunJournal> journal;
    ResultList undoLines;
};

} // namespace

void tst_Undo::undoGivesTheTreeBack_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<bool>("setTime");
    QTest::newRow("a copy into the folder") << int(Job::Copy) << false;
    QTest::newRow("a copy that rewrote the time stamps") << int(Job::Copy) << true;
    QTest::newRow("a rename in place") << int(Job::Rename) << false;
    QTest::newRow("a rename in place that rewrote the time stamps") << int(Job::Rename) << true;
    QTest::newRow("a move into month folders") << int(Job::MoveIntoFolders) << false;
    QTest::newRow("a move into month folders that rewrote the time stamps")
        << int(Job::MoveIntoFolders) << true;
    QTest::newRow("a move to another volume") << int(Job::MoveToAnotherVolume) << false;
    QTest::newRow("a move to another volume that rewrote the time stamps")
        << int(Job::MoveToAnotherVolume) << true;
}

void tst_Undo::undoGivesTheTreeBack()
{
    QFETCH(int, job);
    QFETCH(bool, setTime);
    JournaledRun w{Job(job)};
    w.addPictures(7);
    w.options.setTime = setTime;
    const QStringList before = treeOf(w.dir.path());
    w.listAll();

    QCOMPARE(w.runJournaled().transferred, 7);
    QVERIFY(treeOf(w.dir.path()) != before);
    const UndoSummary undone = w.undo();

    QCOMPARE(undone.restored, 7);
    QCOMPARE(undone.left, 0);
    QCOMPARE(treeOf(w.dir.path()), before);
    QCOMPARE(w.undoLines.lines().constLast(), u"元に戻したファイル: 7、残したファイル: 0"_s);
}

void tst_Undo::undoLeavesAFileThatChangedAfterTheRun_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("why");
    const QString changed = u"変換の後に変わっています"_s;
    QTest::newRow("a copy changed in one byte, its time set back")
        << int(Job::Copy) << u"byte"_s << changed;
    QTest::newRow("a renamed file written to") << int(Job::Rename) << u"append"_s << changed;
    QTest::newRow("a renamed file saved anew with the same bytes and time")
        << int(Job::Rename) << u"replace"_s << changed;
    QTest::newRow("a file moved to another volume changed in one byte, its time set back")
        << int(Job::MoveToAnotherVolume) << u"byte"_s << changed;
    QTest::newRow("a moved file deleted")
        << int(Job::MoveIntoFolders) << u"delete"_s << u"見つかりません"_s;
    QTest::newRow("a renamed file whose old name another file took")
        << int(Job::Rename) << u"oldName"_s << u"元の名前 {source} に別のファイルがあります"_s;
}

void tst_Undo::undoLeavesAFileThatChangedAfterTheRun()
{
    QFETCH(int, job);
    QFETCH(QString, change);
    QFETCH(QString, why);
    JournaledRun w{Job(job)};
    w.addPictures(3);
    w.listAll();
    QCOMPARE(w.runJournaled().transferred, 3);
    QList<QJsonObject> done;
    for (const QJsonObject &line : w.journalLines()) {
        if (line.value(u"outcome"_s) == u"done"_s || line.value(u"outcome"_s) == u"pending"_s)
            done << line;
    }
    const QString target = done.constLast().value(u"target"_s).toString();
    const QString source = done.constLast().value(u"source"_s).toString();
    const qint64 time = modifiedNs(target);
    QByteArray bytes = readBytes(target);
    if (change == u"byte"_s) {
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
        writeBytes(target, bytes);
        setModifiedNs(target, time);
    } else if (change == u"append"_s) {
        bytes.append('x');
        writeBytes(target, bytes);
    } else if (change == u"replace"_s) {
        writeBytes(target + u".new"_s, bytes);
        QVERIFY(QFile::remove(target));
        QVERIFY(QFile::rename(target + u".new"_s, target));
        setModifiedNs(target, time);
    } else if (change == u"delete"_s) {
        QVERIFY(QFile::remove(target));
    } else {
        writeBytes(source, "another file");
    }

    const UndoSummary undone = w.undo();

    QCOMPARE(undone.restored, 2);
    QCOMPARE(undone.left, 1);
    QVERIFY(w.undoLines.lines().contains(
        u"残しました（%1）: %2"_s.arg(QString(why).replace(u"{source}"_s, source), target)));
    if (change != u"delete"_s)
        QCOMPARE(readBytes(target), bytes);
    if (change == u"oldName"_s)
        QCOMPARE(readBytes(source), QByteArray("another file"));
    QCOMPARE(w.undoLines.lines().constLast(), u"元に戻したファイル: 2、残したファイル: 1"_s);
}

void tst_Undo::undoLeavesTheFileOfAnotherProgramAtANameTheRunChose_data()
{
    QTest::addColumn<int>("job");
    QTest::newRow("a copy") << int(Job::Copy);
    QTest::newRow("a rename") << int(Job::Rename);
}

// Another program takes the name the numbering chose just before the run gives it: the run
// numbers the file again, and the undo puts back the run's files and leaves that one alone.
void tst_Undo::undoLeavesTheFileOfAnotherProgramAtANameTheRunChose()
{
    QFETCH(int, job);
    JournaledRun w{Job(job)};
    w.addPictures(3);
    const QString taken = w.at(u"240103_01.JPG"_s);
    w.fs.before(FaultyFileSystem::Op::Rename, 1,
                [taken] { writeBytes(taken, "another program's file"); });
    QStringList before = treeOf(w.dir.path());
    w.listAll();
    QCOMPARE(w.runJournaled().transferred, 3);
    QVERIFY(QFile::exists(w.at(u"240103_02.JPG"_s)));

    const UndoSummary undone = w.undo();

    QCOMPARE(undone.restored, 3);
    QCOMPARE(undone.left, 0);
    QCOMPARE(readBytes(taken), QByteArray("another program's file"));
    QVERIFY(QFile::remove(taken));
    QCOMPARE(treeOf(w.dir.path()), before);
}

// A kill after the second group was written to the journal and its names given, before the
// third group was written: the journal ends with the second group's lines "pending", and the
// files of the third group are in their temporary files at most.
// A file moved back whose old times cannot be set is back under its name, and its line says
// that its times are not.
void tst_Undo::undoSaysWhenItCannotGiveTheOldTimesBack()
{
    JournaledRun w{Job::Rename};
    w.addPictures(1);
    w.options.setTime = true;
    w.listAll();
    QCOMPARE(w.runJournaled().transferred, 1);
    w.fs.fail(FaultyFileSystem::Op::SetTimes, 0, FailureKind::Denied);

    const UndoSummary undone = w.undo();

    QCOMPARE(undone.restored, 1);
    QVERIFY(QFileInfo::exists(w.at(u"IMG_0000.JPG"_s)));
    const QString line = w.undoLines.lines().constFirst();
    QVERIFY2(line.startsWith(u"元に戻しました（時刻は戻せませんでした: "_s), qPrintable(line));
    QVERIFY2(line.endsWith(u" → "_s + w.at(u"IMG_0000.JPG"_s)), qPrintable(line));
}

void tst_Undo::undoOfAJournalCutAtAGroupBoundary()
{
    JournaledRun w{Job::Copy};
    w.addPictures(6);
    const QStringList before = treeOf(w.dir.path());
    w.listAll();
    QCOMPARE(w.runJournaled().transferred, 6);

    QList<QByteArray> lines = readBytes(w.journal->path()).split('\n');
    qsizetype cut = 0, pending = 0;
    for (; cut < lines.size() && pending < 5; ++cut) {
        if (lines[cut].contains("\"outcome\":\"pending\""))
            ++pending;
    }
    QVERIFY(pending == 5);
    --cut; // the first line of the third group
    QStringList later;
    for (qsizetype i = cut; i < lines.size(); ++i) {
        const QString target
            = QJsonDocument::fromJson(lines[i]).object().value(u"target"_s).toString();
        if (!target.isEmpty() && !later.contains(target))
            later << target;
    }
    QCOMPARE(later.size(), 2);
    for (const QString &target : later)
        QVERIFY(QFile::remove(target));
    // The last line half written.
    QByteArray cutJournal = lines.mid(0, cut).join('\n') + '\n' + lines[cut].left(20);
    writeBytes(w.journal->path(), cutJournal);
    // What the kill left of the third group: a temporary file of a process that is gone.
    writeBytes(w.at(u".pilo-tmp-999999999-1"_s), "part");

    const UndoSummary undone = w.undo();

    QCOMPARE(undone.restored, 4);
    QCOMPARE(undone.left, 0);
    QCOMPARE(treeOf(w.dir.path()), before);
}

// The disk of the journal fills up during the run: the run goes on as it would, the user is told
// once, and the files the journal holds can still be put back.
void tst_Undo::journalThatCannotBeWrittenIsToldOnce()
{
    JournaledRun w{Job::Rename};
    w.addPictures(5);
    w.listAll();
    const QString first = w.at(u"IMG_0000.JPG"_s);
    const QByteArray firstBytes = readBytes(first);
    // The header and the first file's pending line go through, the second file's does not.
    w.fs.add(FaultyFileSystem::Op::Write, 3, u".jsonl"_s).kind = FailureKind::NoSpace;
    const RunSummary summary = w.runJournaled();

    QCOMPARE(summary.transferred, 5);
    QStringList warnings;
    for (const QString &box : w.ngBoxes()) {
        if (box.startsWith(RunMessages::journalFailed))
            warnings << box;
    }
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].contains(w.journal->path()), qPrintable(warnings[0]));
    QCOMPARE(w.boxes().constLast(), u"確認: 変換終了しました"_s);

    const UndoSummary undone = w.undo();
    QCOMPARE(undone.restored, 1);
    QCOMPARE(undone.left, 0);
    QCOMPARE(readBytes(first), firstBytes);
}

// The journal holds one record for each file (a pending line before it is put in place, and how
// it ended), with the paths and date source its result line shows.
void tst_Undo::journalRecordsEveryFileAsItsLineShowsIt()
{
    JournaledRun w{Job::Copy};
    w.addPictures(2);
    w.add(u"NODATE.JPG"_s, "no date here");
    w.add(u"IMG_0000.JPG.copy"_s, {});
    w.options.naming.format = u"@Y2@M2"_s; // the second picture of January meets the first
    w.ms.showdetail = ShowDetail::on;
    w.listAll(u"*.JPG"_s);
    w.runJournaled();

    QStringList records;
    for (const QJsonObject &line : w.journalLines().mid(1)) {
        records << line.value(u"outcome"_s).toString() + u' '
                       + QDir(w.dcim()).relativeFilePath(line.value(u"source"_s).toString()) + u' '
                       + line.value(u"target"_s).toString().section(u'/', -1) + u' '
                       + line.value(u"date"_s).toString();
    }
    QCOMPARE(
        records,
        QStringList({u"pending IMG_0000.JPG 2401.JPG Exif"_s, u"done IMG_0000.JPG 2401.JPG Exif"_s,
                     u"clash IMG_0001.JPG 2401.JPG Exif"_s, u"undated NODATE.JPG  "_s}));
    QCOMPARE(w.panel.results().lines(),
             QStringList({ResultList::transferLine(ResultLabels::copy, w.at(u"IMG_0000.JPG"_s),
                                                   u"2401.JPG"_s, u"Exif"_s),
                          ResultList::transferLine(ResultLabels::clash, w.at(u"IMG_0001.JPG"_s),
                                                   u"2401.JPG"_s, u"Exif"_s),
                          ResultList::unreadableDateLine(w.at(u"NODATE.JPG"_s))}));
    const QJsonObject done = w.journalLines()[2];
    const QString target = w.at(u"2401.JPG"_s);
    QCOMPARE(done.value(u"size"_s).toInteger(), QFileInfo(target).size());
    QCOMPARE(done.value(u"mtime"_s).toInteger(), modifiedNs(target));
    QCOMPARE(done.value(u"written"_s).toBool(), true);
    QCOMPARE(done.value(u"ends"_s).toString().size(), 64);
}

void tst_Undo::journalDigestsTheEndsOfEveryCopy_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("a copy shorter than one end") << 3000;
    QTest::newRow("a copy a few bytes longer than both ends") << int(2 * digestedEnd);
    QTest::newRow("a copy longer than both ends, copied in one block") << 100 * 1024;
    QTest::newRow("a copy of several blocks") << 300 * 1024 + 7;
}

// Each copy's pending and done lines hold the digest of its first and last bytes as they are on
// the disk, whatever its length: the undo removes the copy only while it still holds them.
void tst_Undo::journalDigestsTheEndsOfEveryCopy()
{
    QFETCH(int, length);

    JournaledRun w{Job::Copy};
    QList<QByteArray> segments{exifSegment(cameraTiff(Order::Intel, "2024:01:03 12:00:00"))};
    int filler = 0;
    while (jpegFile(segments).size() < length) {
        QByteArray bytes(std::min(60000, length - int(jpegFile(segments).size())),
                         Qt::Uninitialized);
        for (char &c : bytes)
            c = char(filler++ * 7 % 251);
        segments << segment(0xFE, bytes);
    }
    w.add(u"IMG_0000.JPG"_s, jpegFile(segments));
    w.listAll();
    w.runJournaled();

    const QByteArray copy = readBytes(w.at(u"240103_01.JPG"_s));
    QVERIFY(copy.size() >= length);
    const qint64 head = std::min<qint64>(copy.size(), digestedEnd);
    const qint64 tail = std::max<qint64>(head, copy.size() - digestedEnd);
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash(copy.left(head) + copy.mid(tail), QCryptographicHash::Blake2b_256)
            .toHex());
    QStringList ends;
    for (const QJsonObject &line : w.journalLines().mid(1))
        ends << line.value(u"outcome"_s).toString() + u' ' + line.value(u"ends"_s).toString();
    QCOMPARE(ends, (QStringList{u"pending "_s + expected, u"done "_s + expected}));
}

void tst_Undo::journalLineReadsBackAsItsRecord_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<qint64>("time");
    QTest::newRow("a path of ASCII alone")
        << u"/card/DCIM/100CANON/IMG_0001.JPG"_s << Q_INT64_C(1700000000123456789);
    QTest::newRow("a path with a quote") << u"/card/a\"b.JPG"_s << Q_INT64_C(1);
    QTest::newRow("a path with a backslash") << u"/card/a\\b.JPG"_s << Q_INT64_C(3);
    QTest::newRow("a path with a tab") << u"/card/a\tb.JPG"_s << Q_INT64_C(2);
    QTest::newRow("a path with a control character far into it")
        << u"/card/DCIM/IMG\u0001_0001.JPG"_s << Q_INT64_C(2);
    QTest::newRow("a path with the delete character") << u"/card/ab\u007Fc.JPG"_s << Q_INT64_C(2);
    QTest::newRow("a path with a Latin-1 letter") << u"/card/caf\u00E9.JPG"_s << Q_INT64_C(2);
    QTest::newRow("a Japanese path with an ideographic space")
        << u"/写真/旅行\u3000京都/画像.JPG"_s << Q_INT64_C(-1);
    QTest::newRow("a time before 1970, the least there is")
        << u"/old/scan.JPG"_s << std::numeric_limits<qint64>::min();
}

// The journal's lines are built by hand, not by QJsonDocument: each reads back as the record,
// whatever its paths hold and however far its times lie from 1970.
void tst_Undo::journalLineReadsBackAsItsRecord()
{
    QFETCH(QString, source);
    QFETCH(qint64, time);
    FileRecord record;
    record.mode = RecordMode::Rename;
    record.outcome = RecordOutcome::Pending;
    record.source = source;
    record.target = source + u".2"_s;
    record.sourceLabel = u"Exif"_s;
    record.identity = {640, time, 65024, std::numeric_limits<quint64>::max(), {}};
    record.originalTimes = std::pair{time, time / 2};

    QJsonParseError error;
    const QJsonDocument line = QJsonDocument::fromJson(RunJournal::recordLine(record), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject o = line.object();
    QCOMPARE(o.value(u"source"_s).toString(), source);
    QCOMPARE(o.value(u"target"_s).toString(), source + u".2"_s);
    QCOMPARE(o.value(u"mode"_s).toString(), u"rename"_s);
    QCOMPARE(o.value(u"outcome"_s).toString(), u"pending"_s);
    // QJsonValue holds numbers as doubles: the text itself tells the exact ones.
    const QByteArray text = RunJournal::recordLine(record);
    // One line, whatever a name holds: no byte of it is a control character.
    QVERIFY(std::none_of(text.cbegin(), text.cend(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
    QVERIFY(text.contains("\"mtime\":" + QByteArray::number(time) + ','));
    QVERIFY(text.contains("\"ino\":18446744073709551615"));
    QVERIFY(text.contains("\"atimeBefore\":" + QByteArray::number(time)
                          + ",\"mtimeBefore\":" + QByteArray::number(time / 2) + '}'));
}

// A card imported twice with --skip-identical into month folders, verified: the second run
// copies only the new picture, and its undo deletes that one and leaves the first import.
void tst_Undo::undoOfASecondImportLeavesTheFirst()
{
    JournaledRun w{Job::Copy};
    w.options.naming.folderFormat = w.dir.path() + u"/out/@y4@m2"_s;
    w.options.skipIdentical = true;
    w.options.verify = true;
    w.addPictures(3);
    w.listAll();
    QCOMPARE(w.runJournaled().transferred, 3);
    const QStringList first = treeOf(w.dir.path());
    w.add(u"IMG_0003.JPG"_s, picture(3, u"2024:01:24 12:00:00"_s));
    w.listAll();
    QCOMPARE(w.runJournaled().transferred, 1);
    QStringList outcomes;
    for (const QJsonObject &line : w.journalLines().mid(1))
        outcomes << line.value(u"outcome"_s).toString();
    QCOMPARE(outcomes.count(u"identical"_s), 3);

    const UndoSummary undone = w.undo();

    QCOMPARE(undone.restored, 1);
    QCOMPARE(undone.left, 0);
    QVERIFY(QFile::remove(w.at(u"IMG_0003.JPG"_s)));
    QCOMPARE(treeOf(w.dir.path()), first);
}

void tst_Undo::runAndUndoOnTheCorpusGiveTheTreeBack_data()
{
    QTest::addColumn<int>("job");
    QTest::newRow("copy") << int(Job::Copy);
    QTest::newRow("rename") << int(Job::Rename);
    QTest::newRow("move into month folders") << int(Job::MoveIntoFolders);
    QTest::newRow("move to another volume") << int(Job::MoveToAnotherVolume);
}

// The camera files of the corpus, copied into a temporary folder: run with the first default
// format (its numbers are needed, many files share a second) and undone.
void tst_Undo::runAndUndoOnTheCorpusGiveTheTreeBack()
{
    PILO_REQUIRE_CORPUS();
    QFETCH(int, job);
    JournaledRun w{Job(job)};
    w.options.flushGroup.files = 1000;
    QDirIterator it(corpusDir(), QDir::Files);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QVERIFY(QFile::copy(path, w.at(it.fileName())));
        setModifiedNs(w.at(it.fileName()), 1600000000000000001LL + 7 * count++);
    }
    const QStringList before = treeOf(w.dir.path());
    w.options.naming.format = u"@Y4@M2@D2_@N3"_s;
    w.listAll(u"*.*"_s);

    const RunSummary summary = w.runJournaled();
    QVERIFY(summary.transferred > 0);
    const UndoSummary undone = w.undo();

    QCOMPARE(undone.restored, summary.transferred);
    QCOMPARE(undone.left, 0);
    QCOMPARE(treeOf(w.dir.path()), before);
}

QTEST_GUILESS_MAIN(tst_Undo)
#include "tst_undo.moc"
