/*
 * Puts a FaultyFileSystem over a LinuxFileSystem and checks that it refuses, cuts short, alters or
 * precedes the calls it was told to, while other calls reach the disk. call() turns an operation
 * code into one real call, so that a single table-driven test covers the operations in its table;
 * the later tests set up particular faults and compare results, bytes on disk and the log. Files
 * are prepared and read back with helpers that go past the layer, so they do not use up a fault's
 * count. A layer keeps its counts and log for its lifetime, so faults are set before the calls
 * they should hit, and no layer is shared between tests.
 */
#include "faultyfilesystem.h"

#include "testfiles.h"

#include "linuxfilesystem.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

using Op = FaultyFileSystem::Op;

// The fault layer the file tests rely on: each of its abilities, shown over the real disk.
class tst_FaultyFileSystem : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test takes a slot whose name ends in _data as the source of rows for the slot of the same
    // name without it, so the two names must change together.
    void failsTheNthCallOfAnyOperation_data();
    void failsTheNthCallOfAnyOperation();
    void failsTheCallOnOnePath();
    void failsAWritePartWay();
    void corruptsAWrittenByteWithoutAFailure();
    void letsATargetAppearMeanwhile();
    void failsARead();
    void failsAFileOpenedThroughAFolderByItsWholePath();
    void failsARenameThroughHeldFoldersByItsWholePaths();
    void logsEveryCall();
};

namespace {

// Shared by the tests as the layer underneath. It gets no faults of its own: those, with the
// counts and the log, live in the FaultyFileSystem that wraps it.
LinuxFileSystem disk;

// One call of `op` on the folder `dir`, as the fault layer sees it: true when it went through.
bool call(FaultyFileSystem &fs, Op op, const QTemporaryDir &dir, int round)
{
    const QString file = dir.filePath(u"a.jpg"_s);
    // A name for each round: new1.jpg, new2.jpg, new3.jpg. With one name for all rounds, createNew
    // or makeFolder in round 3 would meet what round 1 made and fail for a reason other than the
    // fault.
    const QString fresh = dir.filePath(u"new%1.jpg"_s.arg(round));
    const QDateTime when(QDate(2001, 2, 3), QTime(4, 5, 6));
    switch (op) {
    case Op::OpenRead:
        return fs.openRead(file).ok();
    case Op::Read: {
        // A new handle is opened in each round, so the second read of the test is the first read
        // of its own handle. The fault still has to hit it, which shows that calls are counted
        // over the whole layer and not per handle.
        auto handle = fs.openRead(file);
        return handle && handle.value()->read(10);
    }
    case Op::CreateNew:
        return fs.createNew(fresh).ok();
    case Op::Write:
    case Op::Flush:
    case Op::Close: {
        auto handle = fs.createNew(fresh);
        if (!handle)
            return false;
        WriteHandle &h = *handle.value();
        return op == Op::Write   ? h.write("x").ok()
               : op == Op::Flush ? h.flush().ok()
                                 : h.close().ok();
    }
    case Op::EntryInfo:
        return fs.entryInfo(file).ok();
    case Op::ListFolder:
        return fs.listFolder(dir.path()).ok();
    case Op::OpenFolder:
        return fs.openFolder(dir.path()).ok();
    case Op::MakeFolder:
        return fs.makeFolder(fresh).ok();
    case Op::Rename: {
        // Made past the layer: the source of the rename has to exist, or rounds 1 and 3 would fail
        // for want of a file.
        writeBytes(fresh, "x");
        return fs.renameNoReplace(fresh, fresh + u".moved"_s).ok();
    }
    case Op::Replace:
        writeBytes(fresh, "x");
        return fs.replace(fresh, fresh + u".moved"_s).ok();
    case Op::Remove:
        writeBytes(fresh, "x");
        return fs.removeFile(fresh).ok();
    case Op::RemoveFolder:
        QDir(dir.path()).mkdir(u"made%1"_s.arg(round));
        return fs.removeFolder(dir.filePath(u"made%1"_s.arg(round))).ok();
    case Op::SetTimes:
        return fs.setFileTimes(file, when, when).ok();
    case Op::FlushPath:
        return fs.flushPath(file).ok();
    case Op::FlushVolume:
        return fs.flushVolume(dir.path()).ok();
    case Op::Size: {
        auto handle = fs.openRead(file);
        return handle && handle.value()->size().ok();
    }
    case Op::Status:
        return fs.status(file).ok();
    case Op::KeepMode:
    case Op::KeepTimes: {
        auto handle = fs.createNew(fresh);
        if (!handle)
            return false;
        WriteHandle &h = *handle.value();
        return op == Op::KeepMode ? h.setPermissions(0600).ok() : h.setTimes(0, 0).ok();
    }
    case Op::FollowLinks:
        return fs.followLinks(file).ok();
    case Op::OpenExisting:
        return fs.openExisting(file).ok();
    case Op::TakeOwner:
        writeBytes(fresh, "x");
        return fs.takeOwnerAndMode(fresh, file).ok();
    case Op::SameFile:
        return fs.sameFile(file, file).ok();
    case Op::CreateLocked:
        return fs.createLocked(fresh).ok();
    case Op::LockExisting: {
        auto handle = fs.lockExisting(file);
        // A Result that is ok but holds a null handle counts as not gone through.
        return handle && handle.value();
    }
    case Op::LockedWrite:
    case Op::LockedRemove: {
        auto handle = fs.createLocked(fresh);
        if (!handle)
            return false;
        LockedFile &h = *handle.value();
        return op == Op::LockedWrite ? h.append("x").ok() : h.remove().ok();
    }
    case Op::DropCache: {
        auto handle = fs.openRead(file);
        return handle && handle.value()->dropCachedPages().ok();
    }
    case Op::WritableFolder:
        return fs.isWritableFolder(dir.path());
    case Op::MountedVolumes:
        // No Result comes back here, so a refusal shows only as an empty list; the rounds that
        // should pass need at least one volume mounted.
        return !fs.mountedVolumes().isEmpty();
    case Op::VolumeRoot:
        return fs.volumeRoot(dir.path()) != u"/";
    }
    // Reached only by an operation without a case. The false then spoils round 1, which the test
    // expects to pass, so the gap is noticed.
    return false;
}

} // namespace

void tst_FaultyFileSystem::failsTheNthCallOfAnyOperation_data()
{
    // The operation travels as a plain int and is cast back to Op in the test. A new row needs a
    // case in call() as well.
    QTest::addColumn<int>("op");
    QTest::newRow("openRead") << int(Op::OpenRead);
    QTest::newRow("read") << int(Op::Read);
    QTest::newRow("createNew") << int(Op::CreateNew);
    QTest::newRow("write") << int(Op::Write);
    QTest::newRow("flush") << int(Op::Flush);
    QTest::newRow("close") << int(Op::Close);
    QTest::newRow("entryInfo") << int(Op::EntryInfo);
    QTest::newRow("listFolder") << int(Op::ListFolder);
    QTest::newRow("openFolder") << int(Op::OpenFolder);
    QTest::newRow("makeFolder") << int(Op::MakeFolder);
    QTest::newRow("renameNoReplace") << int(Op::Rename);
    QTest::newRow("replace") << int(Op::Replace);
    QTest::newRow("removeFile") << int(Op::Remove);
    QTest::newRow("removeFolder") << int(Op::RemoveFolder);
    QTest::newRow("setFileTimes") << int(Op::SetTimes);
    QTest::newRow("flushPath") << int(Op::FlushPath);
    QTest::newRow("flushVolume") << int(Op::FlushVolume);
    QTest::newRow("size") << int(Op::Size);
    QTest::newRow("status") << int(Op::Status);
    QTest::newRow("setPermissions") << int(Op::KeepMode);
    QTest::newRow("setTimes of an open file") << int(Op::KeepTimes);
    QTest::newRow("followLinks") << int(Op::FollowLinks);
    QTest::newRow("openExisting") << int(Op::OpenExisting);
    QTest::newRow("takeOwnerAndMode") << int(Op::TakeOwner);
    QTest::newRow("sameFile") << int(Op::SameFile);
    QTest::newRow("createLocked") << int(Op::CreateLocked);
    QTest::newRow("lockExisting") << int(Op::LockExisting);
    QTest::newRow("an append to a locked file") << int(Op::LockedWrite);
    QTest::newRow("the removal of a locked file") << int(Op::LockedRemove);
    QTest::newRow("dropCachedPages") << int(Op::DropCache);
    QTest::newRow("isWritableFolder") << int(Op::WritableFolder);
    QTest::newRow("mountedVolumes") << int(Op::MountedVolumes);
}

void tst_FaultyFileSystem::failsTheNthCallOfAnyOperation()
{
    QFETCH(int, op);
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.jpg"_s), "0123456789");
    FaultyFileSystem fs(disk);
    fs.fail(Op(op), 2, FailureKind::Denied);
    QList<bool> passed;
    for (int round = 1; round <= 3; ++round)
        passed.append(call(fs, Op(op), dir, round));
    // Round 2 is the second call and is refused; round 3 passes again, so the fault is used up by
    // its one hit and does not stay on.
    QCOMPARE(passed, (QList<bool>{true, false, true}));
}

void tst_FaultyFileSystem::failsTheCallOnOnePath()
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.jpg"_s), "A");
    writeBytes(dir.filePath(u"b.jpg"_s), "B");
    FaultyFileSystem fs(disk);
    // Only the tail of the path is given, as the temporary folder has another name in each run.
    // The slash keeps a name such as ab.jpg from matching.
    fs.failOn(Op::OpenRead, u"/b.jpg"_s, FailureKind::Denied);
    QVERIFY(fs.openRead(dir.filePath(u"a.jpg"_s)).ok());
    const auto refused = fs.openRead(dir.filePath(u"b.jpg"_s));
    QVERIFY(!refused.ok());
    QCOMPARE(refused.failure().kind, FailureKind::Denied);
    // The failure carries the full path that was asked for, not the tail the fault was set with.
    QCOMPARE(refused.failure().path, dir.filePath(u"b.jpg"_s));
    QVERIFY(!refused.failure().reason.isEmpty());
    // With a call count as well, only that call on that path fails.
    FaultyFileSystem second(disk);
    // add() hands back the fault it stored, so that its fields can be set afterwards. Traced
    // below: b.jpg is call 1 on that path, a.jpg does not count, b.jpg again is call 2 and fails,
    // and the last one is call 3.
    second.add(Op::EntryInfo, 2, u"/b.jpg"_s).kind = FailureKind::NotFound;
    QVERIFY(second.entryInfo(dir.filePath(u"b.jpg"_s)).ok());
    QVERIFY(second.entryInfo(dir.filePath(u"a.jpg"_s)).ok());
    QVERIFY(!second.entryInfo(dir.filePath(u"b.jpg"_s)).ok());
    QVERIFY(second.entryInfo(dir.filePath(u"b.jpg"_s)).ok());
}

void tst_FaultyFileSystem::failsAWritePartWay()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.jpg"_s);
    FaultyFileSystem fs(disk);
    // The second write fails once three of its bytes are on the disk. No kind is given, and the
    // check below expects the default, NoSpace.
    fs.failWriteAfter(2, 3);
    auto file = fs.createNew(path);
    QVERIFY(file.ok());
    QVERIFY(file.value()->write("first"));
    const Result<void> written = file.value()->write("second");
    QVERIFY(!written.ok());
    QCOMPARE(written.failure().kind, FailureKind::NoSpace);
    QVERIFY(file.value()->close());
    // What a full disk leaves: the first block and part of the second.
    QCOMPARE(readBytes(path), QByteArray("firstsec"));
}

void tst_FaultyFileSystem::corruptsAWrittenByteWithoutAFailure()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.jpg"_s);
    FaultyFileSystem fs(disk);
    // Each write is reported as done, so only reading the file back reveals the change. Writes are
    // counted from 1, bytes within a write from 0.
    fs.corruptWrite(2, 1);
    auto file = fs.createNew(path);
    QVERIFY(file.ok());
    QVERIFY(file.value()->write("first"));
    QVERIFY(file.value()->write("second"));
    QVERIFY(file.value()->write("third"));
    QVERIFY(file.value()->close());
    // Only the byte at offset 1 of the second block differs ('e' ^ 1 is 'd').
    QCOMPARE(readBytes(path), QByteArray("firstsdcondthird"));
}

void tst_FaultyFileSystem::letsATargetAppearMeanwhile()
{
    QTemporaryDir dir;
    const QString from = dir.filePath(u"a.jpg"_s), to = dir.filePath(u"b.jpg"_s);
    writeBytes(from, "ours");
    FaultyFileSystem fs(disk);
    // The hook runs first and the call then goes on to the disk, so the Exists below is the answer
    // of the real rename and not one set by the test. The hook holds `to` by reference, which
    // outlives fs because it is declared earlier.
    fs.before(Op::Rename, 1, [&] { writeBytes(to, "theirs"); });
    QVERIFY(!fs.entryInfo(to).ok());
    const Result<void> renamed = fs.renameNoReplace(from, to);
    QVERIFY(!renamed.ok());
    QCOMPARE(renamed.failure().kind, FailureKind::Exists);
    QCOMPARE(readBytes(to), QByteArray("theirs"));
    QCOMPARE(readBytes(from), QByteArray("ours"));
}

void tst_FaultyFileSystem::failsARead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.jpg"_s);
    writeBytes(path, "0123456789");
    FaultyFileSystem fs(disk);
    fs.fail(Op::Read, 2, FailureKind::Other);
    auto file = fs.openRead(path);
    QVERIFY(file.ok());
    QCOMPARE(file.value()->read(4).value(), QByteArray("0123"));
    const auto failed = file.value()->read(4);
    QVERIFY(!failed.ok());
    QCOMPARE(failed.failure().path, path);
    // The refused read took nothing from the file: this one goes on at offset 4 and gives 4567,
    // not 89.
    QCOMPARE(file.value()->read(4).value(), QByteArray("4567"));
}

void tst_FaultyFileSystem::failsAFileOpenedThroughAFolderByItsWholePath()
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.jpg"_s), "A");
    writeBytes(dir.filePath(u"b.jpg"_s), "B");
    FaultyFileSystem fs(disk);
    // The handle below is asked for plain b.jpg, which has no slash. The fault matches only if the
    // layer joins the folder's path and the name before it looks.
    fs.failOn(Op::OpenRead, u"/b.jpg"_s, FailureKind::Denied);
    fs.fail(Op::Read, 1);
    auto folder = fs.openFolder(dir.path());
    QVERIFY(folder.ok());
    auto a = folder.value()->openRead(u"a.jpg"_s);
    QVERIFY(a.ok());
    QVERIFY(!a.value()->read(4).ok());
    QCOMPARE(a.value()->read(4).value(), QByteArray("A"));
    const auto refused = folder.value()->openRead(u"b.jpg"_s);
    QVERIFY(!refused.ok());
    QCOMPARE(refused.failure().kind, FailureKind::Denied);
    QCOMPARE(refused.failure().path, dir.filePath(u"b.jpg"_s));
    // Refused calls stand in the log too: the first of the two reads of a.jpg, and the open of
    // b.jpg.
    QCOMPARE(
        fs.log,
        (QStringList{u"openFolder "_s + dir.path(), u"openRead "_s + dir.filePath(u"a.jpg"_s),
                     u"read "_s + dir.filePath(u"a.jpg"_s), u"read "_s + dir.filePath(u"a.jpg"_s),
                     u"openRead "_s + dir.filePath(u"b.jpg"_s)}));
}

void tst_FaultyFileSystem::failsARenameThroughHeldFoldersByItsWholePaths()
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.jpg"_s), "A");
    writeBytes(dir.filePath(u"b.jpg"_s), "B");
    makeFolders(dir.filePath(u"sub"_s));
    FaultyFileSystem fs(disk);
    // This is the path of the target, so a rename has to be checked against its second path as
    // well. The move of a.jpg into sub does not match and goes through.
    fs.failOn(Op::Rename, u"/sub/b.jpg"_s, FailureKind::NoSpace);
    auto here = fs.openFolder(dir.path());
    auto sub = fs.openFolder(dir.filePath(u"sub"_s));
    QVERIFY(here && sub);
    QCOMPARE(sub.value()->path(), dir.filePath(u"sub"_s));
    QVERIFY(here.value()->renameNoReplace(u"a.jpg"_s, *sub.value(), u"a.jpg"_s).ok());
    const Result<void> refused
        = here.value()->renameNoReplace(u"b.jpg"_s, *sub.value(), u"b.jpg"_s);
    QVERIFY(!refused.ok());
    QCOMPARE(refused.failure().kind, FailureKind::NoSpace);
    QCOMPARE(refused.failure().path, dir.filePath(u"b.jpg"_s));
    QCOMPARE(refused.failure().otherPath, dir.filePath(u"sub/b.jpg"_s));
    QCOMPARE(folderNames(dir.path()), (QStringList{u"b.jpg"_s, u"sub"_s}));
    QCOMPARE(folderNames(dir.filePath(u"sub"_s)), QStringList{u"a.jpg"_s});
    // Skips the two openFolder entries. Asking a handle for its path() leaves no entry, or this
    // list would be longer.
    QCOMPARE(fs.log.mid(2),
             (QStringList{
                 u"rename "_s + dir.filePath(u"a.jpg"_s) + u' ' + dir.filePath(u"sub/a.jpg"_s),
                 u"rename "_s + dir.filePath(u"b.jpg"_s) + u' ' + dir.filePath(u"sub/b.jpg"_s)}));
}

void tst_FaultyFileSystem::logsEveryCall()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(u"a.jpg"_s), b = dir.filePath(u"b.jpg"_s);
    writeBytes(a, "A");
    FaultyFileSystem fs(disk);
    fs.fail(Op::Remove);
    (void)fs.entryInfo(a);
    (void)fs.renameNoReplace(a, b);
    (void)fs.removeFile(b);
    QCOMPARE(fs.log,
             (QStringList{u"entryInfo "_s + a, u"rename "_s + a + u' ' + b, u"remove "_s + b}));
    // The removal was refused before it reached the disk, so the renamed file is still there
    // although the log shows a remove.
    QCOMPARE(readBytes(b), QByteArray("A"));
}

// Runs on a QCoreApplication, so no display is needed. The moc file has to be included below
// because the Q_OBJECT class stands in a .cpp file.
QTEST_GUILESS_MAIN(tst_FaultyFileSystem)
#include "tst_faultyfilesystem.moc"
