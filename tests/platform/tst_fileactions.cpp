/*
 * Runs the file actions (copy, write, move, rename, compare, make folders, stage and sweep) on the
 * real disk and checks what is left there, above all when a step fails or another program steps
 * in. Where a fault is needed, a FaultyFileSystem wraps a LinuxFileSystem, the action runs on it,
 * and the failure, the bytes and the names in the folder are compared. Volumes that lack a kernel
 * ability are imitated by LinuxFileSystem objects with entries of their call table replaced. What
 * a dead writer leaves is made for real, by a forked child that ends by SIGKILL. These file
 * systems are shared by the tests, while faults and logs belong to a layer local to one test or
 * child.
 */
#include "fileactions.h"

#include "faultyfilesystem.h"
#include "testfiles.h"

#include "linuxfilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

using Op = FaultyFileSystem::Op;

// Lets FailureKind stand in a test data column. It has to be at global scope, outside the
// namespaces, and ahead of the tests that use the type with addColumn and QFETCH.
Q_DECLARE_METATYPE(pilo::FailureKind)

// The safe file actions, each step made to fail in turn by the fault layer over the real disk.
class tst_FileActions : public QObject
{
    Q_OBJECT

private slots:
    void copiesWithoutReplacing();
    void failedCopyLeavesNoTargetAndNoTemp_data();
    void failedCopyLeavesNoTargetAndNoTemp();
    void targetTakenMeanwhileGivesExists_data();
    void targetTakenMeanwhileGivesExists();
    void writeReplacingReplacesWholeFile();
    void failedWriteReplacingLeavesOldFile_data();
    void failedWriteReplacingLeavesOldFile();
    void writeIntoMissingFolderFailsWithReason();
    void writeReplacingFollowsALink_data();
    void writeReplacingFollowsALink();
    void writeReplacingKeepsTheModeAndOwner_data();
    void writeReplacingKeepsTheModeAndOwner();
    void writeReplacingWritesAFifoInPlace();
    void writeReplacingWritesADeviceInPlace();
    void writeReplacingWritesInPlaceWhatCannotBeGivenItsOwner();
    void readsAWholeFileUpToALimit();
    void comparesAWrittenFileWithItsSource_data();
    void comparesAWrittenFileWithItsSource();
    void makesSeveralLevelsOfFolders();
    void makePathRefusesAFileInTheWay();
    void movesWithinAVolumeByRenaming();
    void movesAcrossVolumesByCopying_data();
    void movesAcrossVolumesByCopying();
    void moveTakesTheCopyBackWhenTheSourceCannotBeRemoved();
    void renameWithoutNoReplaceNeverReplaces_data();
    void renameWithoutNoReplaceNeverReplaces();
    void reservationLeftByAKillIsRemovedByTheNextSweep_data();
    void reservationLeftByAKillIsRemovedByTheNextSweep();
    void sweepKeepsWhatARunningWriterHolds();
    void stagedFileHasNoNameUntilItIsNamed_data();
    void stagedFileHasNoNameUntilItIsNamed();
    void stagedCopyHasTheBitsOfItsSource_data();
    void stagedCopyHasTheBitsOfItsSource();
};

namespace {

LinuxFileSystem disk;

// The disk as a volume that makes no files without a name (as a FUSE volume): a staged file is a
// temporary file there.
LinuxFileSystem::RenameCalls namedOnlyCalls()
{
    // Starts from the real kernel calls and takes away just one, so that renames and links still
    // work as on the disk. The empty entry stands for a volume without the ability; in
    // noMoreFilesCalls() the call is there and fails.
    LinuxFileSystem::RenameCalls calls = LinuxFileSystem::kernelRenameCalls();
    calls.createUnnamed = nullptr;
    return calls;
}

LinuxFileSystem namedOnly(namedOnlyCalls());

// The disk for a process that holds as many open files as it may: no file without a name can be
// made then.
LinuxFileSystem::RenameCalls noMoreFilesCalls()
{
    LinuxFileSystem::RenameCalls calls = LinuxFileSystem::kernelRenameCalls();
    // Answers as a system call does, with -1 and the reason in errno. Staging has to take this as
    // a cue to write a temporary file instead of giving up, which the rows for volume 2 of
    // stagedFileHasNoNameUntilItIsNamed check.
    calls.createUnnamed = [](const char *) {
        errno = EMFILE;
        return -1;
    };
    return calls;
}

LinuxFileSystem noMoreFiles(noMoreFilesCalls());

// The device that holds `path`, to tell whether two folders lie on one volume.
dev_t deviceOf(const QString &path)
{
    struct stat s;
    // A path that cannot be looked at gives dev_t(-1). Two such paths compare as equal, which
    // makes the caller skip its test rather than run it on a doubtful second volume.
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_dev : dev_t(-1);
}

// A volume that can neither rename without replacing nor link, as FAT and exFAT through FUSE:
// the kernel answers EINVAL to RENAME_NOREPLACE and EPERM to a hard link.
LinuxFileSystem::RenameCalls cardCalls()
{
    // Both ways of taking a name without replacing are shut here, which leaves the rename that
    // replaces. The layer above reports this as FailureKind::Unsupported, and the tests on card
    // thereby reach the steps that reserve a name first.
    LinuxFileSystem::RenameCalls calls;
    calls.renameNoReplace = [](int, const char *, int, const char *) {
        errno = EINVAL;
        return -1;
    };
    calls.link = [](int, const char *, int, const char *) {
        errno = EPERM;
        return -1;
    };
    return calls;
}

LinuxFileSystem card(cardCalls());

// Runs `work` in a child process, which is killed (SIGKILL) by itself when `kill` says so; true
// when the child ended so.
bool killedChild(const std::function<void(FaultyFileSystem &fs)> &work)
{
    // The child is a copy of the whole test process, so it builds its own FaultyFileSystem, whose
    // counts and log do not reach the parent. The parent sees only the files on the disk and the
    // way the child ended.
    const pid_t child = ::fork();
    if (child == 0) {
        FaultyFileSystem fs(card);
        // If the kill does not come, the work returns and _exit(0) ends the child at once, without
        // running on into the parent's tests or writing out its buffers a second time; the parent
        // then gets false.
        work(fs);
        ::_exit(0);
    }
    int status = 0;
    // fork() gives -1 on failure, and waitpid(-1) would wait for whichever child ends next, so the
    // sign is tested first. A child ended by another signal counts as not killed.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status)
           && WTERMSIG(status) == SIGKILL;
}

QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The pattern repeats every 251 bytes, which does not divide 1 MiB, so blocks of that size
    // differ: byte 0 is 0, while byte 1048576 is 1048576 * 7 % 251 = 39. A block that is repeated,
    // left out or put in the wrong place therefore shows when the bytes are compared.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    return bytes;
}

} // namespace

void tst_FileActions::copiesWithoutReplacing()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(u"a.jpg"_s), b = dir.filePath(u"b.jpg"_s);
    writeBytes(a, "AAAA");
    writeBytes(b, "BB");
    const Result<void> refused = FileActions::copyNoReplace(disk, a, b);
    QVERIFY(!refused.ok());
    QCOMPARE(refused.failure().kind, FailureKind::Exists);
    QVERIFY(!refused.failure().reason.isEmpty());
    QCOMPARE(readBytes(b), QByteArray("BB"));

    // Three blocks of 1 MiB and five bytes more, so that the copy needs several rounds and ends
    // with a short one.
    const QByteArray big = patterned(3 * 1024 * 1024 + 5);
    writeBytes(a, big);
    QVERIFY(FileActions::copyNoReplace(disk, a, dir.filePath(u"c.jpg"_s)));
    QCOMPARE(readBytes(dir.filePath(u"c.jpg"_s)), big);
    // The refused copy and the good one must both have cleaned up: a temporary file would be a
    // fourth name here.
    QCOMPARE(folderNames(dir.path()), (QStringList{u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s}));
}

void tst_FileActions::failedCopyLeavesNoTargetAndNoTemp_data()
{
    // A row gives the operation that is refused and the kind it is refused with. The test wants
    // the same kind back, so the action has to hand on the cause and not put one of its own in its
    // place.
    QTest::addColumn<int>("failing");
    QTest::addColumn<FailureKind>("kind");
    QTest::newRow("the disk fills half way through the second block")
        << int(Op::Write) << FailureKind::NoSpace;
    QTest::newRow("the source cannot be read on") << int(Op::Read) << FailureKind::Other;
    QTest::newRow("the copy cannot be flushed") << int(Op::Flush) << FailureKind::NoSpace;
    QTest::newRow("the copy cannot be closed") << int(Op::Close) << FailureKind::Other;
    QTest::newRow("the copy cannot be put in place") << int(Op::Rename) << FailureKind::Denied;
}

void tst_FileActions::failedCopyLeavesNoTargetAndNoTemp()
{
    QFETCH(int, failing);
    QFETCH(FailureKind, kind);
    QTemporaryDir dir;
    const QString from = dir.filePath(u"a.jpg"_s), to = dir.filePath(u"b.jpg"_s);
    const QByteArray bytes = patterned(2 * 1024 * 1024 + 100);
    writeBytes(from, bytes);
    FaultyFileSystem fs(disk);
    // A full disk stores part of a block before it refuses, here 1000 bytes of the second write.
    // The source is a little over 2 MiB so that a second read and a second write take place, and
    // both faults come when part of the copy is already written; the other operations fail at
    // their first call.
    if (Op(failing) == Op::Write)
        fs.failWriteAfter(2, 1000, kind);
    else
        fs.fail(Op(failing), Op(failing) == Op::Read ? 2 : 1, kind);

    const Result<void> copied = FileActions::copyNoReplace(fs, from, to);
    QVERIFY(!copied.ok());
    QCOMPARE(copied.failure().kind, kind);
    // Only the source may be seen, so both the target's name and any temporary name have to be
    // gone.
    QCOMPARE(folderNames(dir.path()), QStringList{u"a.jpg"_s});
    QCOMPARE(readBytes(from), bytes);
}

void tst_FileActions::targetTakenMeanwhileGivesExists_data()
{
    QTest::addColumn<bool>("copy");
    QTest::newRow("a copy whose target appears before it is put in place") << true;
    QTest::newRow("a new file whose name is taken before it is put in place") << false;
}

void tst_FileActions::targetTakenMeanwhileGivesExists()
{
    QFETCH(bool, copy);
    QTemporaryDir dir;
    const QString from = dir.filePath(u"a.jpg"_s), to = dir.filePath(u"b.jpg"_s);
    writeBytes(from, "ours");
    FaultyFileSystem fs(disk);
    // Between the last check and the rename another program takes the name.
    fs.before(Op::Rename, 1, [&] { writeBytes(to, "theirs"); });

    // Both actions prepare their bytes first and take the name last, by a step that the layer
    // counts as a Rename, so one hook serves both rows.
    const Result<void> done = copy ? FileActions::copyNoReplace(fs, from, to)
                                   : FileActions::writeNoReplace(fs, to, "ours");
    QVERIFY(!done.ok());
    QCOMPARE(done.failure().kind, FailureKind::Exists);
    // The failure names the taken target, for the copy too, and not the source or a temporary
    // file.
    QCOMPARE(done.failure().path, to);
    QCOMPARE(readBytes(to), QByteArray("theirs"));
    QCOMPARE(folderNames(dir.path()), (QStringList{u"a.jpg"_s, u"b.jpg"_s}));
}

void tst_FileActions::writeReplacingReplacesWholeFile()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"Pilo.v1d"_s);
    // Longer than the new bytes on purpose: if the file were written over without being cut, the
    // end of the old text would remain behind "new".
    writeBytes(p, "old contents that are longer");
    QVERIFY(FileActions::writeReplacing(disk, p, "new"));
    QCOMPARE(readBytes(p), QByteArray("new"));
    QCOMPARE(folderNames(dir.path()), QStringList{u"Pilo.v1d"_s});
}

void tst_FileActions::failedWriteReplacingLeavesOldFile_data()
{
    QTest::addColumn<int>("failing");
    // In this row nothing has been made yet. In the later ones a temporary file is there when the
    // fault comes, and it must be gone at the end.
    QTest::newRow("no temporary file can be made") << int(Op::CreateNew);
    QTest::newRow("the write stops part way") << int(Op::Write);
    QTest::newRow("the flush fails") << int(Op::Flush);
    QTest::newRow("the replacing rename fails") << int(Op::Replace);
}

void tst_FileActions::failedWriteReplacingLeavesOldFile()
{
    QFETCH(int, failing);
    QTemporaryDir dir;
    const QString p = dir.filePath(u"Pilo.v1d"_s);
    writeBytes(p, "old");
    FaultyFileSystem fs(disk);
    // Two bytes, "ne", reach the disk before the write stops. They must have gone to another file
    // than p, since the old text is found whole below.
    if (Op(failing) == Op::Write)
        fs.failWriteAfter(1, 2);
    else
        fs.fail(Op(failing));
    const Result<void> written = FileActions::writeReplacing(fs, p, "new and longer");
    QVERIFY(!written.ok());
    // The caller asked for p and knows of no temporary file, so p is what the failure names,
    // whichever step failed.
    QCOMPARE(written.failure().path, p);
    QCOMPARE(readBytes(p), QByteArray("old"));
    QCOMPARE(folderNames(dir.path()), QStringList{u"Pilo.v1d"_s});
}

void tst_FileActions::writeIntoMissingFolderFailsWithReason()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"missing/Pilo.v1d"_s);
    const Result<void> written = FileActions::writeReplacing(disk, p, "x");
    QVERIFY(!written.ok());
    // The action does not make the missing folder. It fails and names the file that was asked for,
    // not the folder or a temporary file in it.
    QCOMPARE(written.failure().kind, FailureKind::NotFound);
    QCOMPARE(written.failure().path, p);
    QVERIFY(!written.failure().reason.isEmpty());
}

void tst_FileActions::writeReplacingFollowsALink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("targetThere");
    QTest::newRow("a link to a file beside it") << u"kekka.txt"_s << u"real.txt"_s << true;
    QTest::newRow("a link to a file in another folder, through a second link")
        << u"kekka.txt"_s << u"other/real.txt"_s << true;
    // Here the link leads nowhere at first. The write has to create real.txt under the name the
    // link gives, rather than put a plain file in the link's place.
    QTest::newRow("a link to a file not yet there") << u"kekka.txt"_s << u"real.txt"_s << false;
}

// The link stays a link, and what it names gets the bytes.
void tst_FileActions::writeReplacingFollowsALink()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(bool, targetThere);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"other"_s));
    if (targetThere)
        writeBytes(dir.filePath(target), "old contents that are longer");
    QString linkTarget = target;
    // The chain in this row is kekka.txt to other/hop to real.txt. The last text counts from
    // "other", where hop lies, so the end is other/real.txt; counted from the top folder it would
    // be a real.txt beside kekka.txt.
    if (target.contains(u'/')) {
        // Relative to the folder of the second link, which lies in "other".
        QVERIFY(QFile::link(u"real.txt"_s, dir.filePath(u"other/hop"_s)));
        linkTarget = u"other/hop"_s;
    }
    QCOMPARE(::symlink(QFile::encodeName(linkTarget).constData(),
                       QFile::encodeName(dir.filePath(link)).constData()),
             0);

    QVERIFY(FileActions::writeReplacing(disk, dir.filePath(link), "new"));
    QCOMPARE(readBytes(dir.filePath(target)), QByteArray("new"));
    // readlink() adds no closing zero. The array starts zeroed and one byte is held back from the
    // call, so the text is ended whatever its length, and fromUtf8 can read it.
    char text[256] = {};
    QCOMPARE(::readlink(QFile::encodeName(dir.filePath(link)).constData(), text, sizeof text - 1),
             ssize_t(linkTarget.size()));
    QCOMPARE(QString::fromUtf8(text), linkTarget);
    // A temporary file could be left beside the link or beside the file it names, so both folders
    // are looked through.
    for (const QString &folder : {dir.path(), dir.filePath(u"other"_s)}) {
        for (const QString &name : folderNames(folder))
            QVERIFY2(!name.startsWith(QStringView(FileActions::tempPrefix)), qPrintable(name));
    }
}

void tst_FileActions::writeReplacingKeepsTheModeAndOwner_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("a private file stays private") << 0600;
    // An ordinary user may not open such a file for writing, but a rename onto it needs rights on
    // the folder only. The row therefore passes for such a user by replacing the file, with the
    // new one made read-only too.
    QTest::newRow("a read-only file stays read-only") << 0444;
    QTest::newRow("a file for the group stays so") << 0664;
}

void tst_FileActions::writeReplacingKeepsTheModeAndOwner()
{
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString p = dir.filePath(u"kekka.txt"_s);
    writeBytes(p, "old");
    const QByteArray raw = QFile::encodeName(p);
    // Set outright, since the bits of a file made by writeBytes depend on the umask of the run.
    QCOMPARE(::chmod(raw.constData(), mode_t(mode)), 0);
    // The superuser can give the file away, and then sees it kept.
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::chown(raw.constData(), 65534, 65534), 0);

    QVERIFY(FileActions::writeReplacing(disk, p, "new"));
    QCOMPARE(readBytes(p), QByteArray("new"));
    struct stat s;
    QCOMPARE(::stat(raw.constData(), &s), 0);
    // The mask takes in the set-id and sticky bits, so that one added on the way would show as
    // well.
    QCOMPARE(int(s.st_mode & 07777), mode);
    if (root) {
        QCOMPARE(int(s.st_uid), 65534);
        QCOMPARE(int(s.st_gid), 65534);
    }
}

void tst_FileActions::writeReplacingWritesAFifoInPlace()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"kekka.txt"_s);
    const QByteArray raw = QFile::encodeName(p);
    QCOMPARE(::mkfifo(raw.constData(), 0600), 0);
    // A reader waits on it, so that the write does not wait for one.
    const int reader = ::open(raw.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    // Closes the descriptor when a check below fails, too: QVERIFY and QCOMPARE leave the function
    // by a plain return.
    const auto closeReader = qScopeGuard([reader] { ::close(reader); });

    QVERIFY(FileActions::writeReplacing(disk, p, "the report"));
    char got[32] = {};
    // The ten bytes wait in the pipe although the writer has finished, because this reader stayed
    // open. read() ends them with no zero; the zeroed array does, so that QByteArray(got) stops
    // after the tenth.
    QCOMPARE(::read(reader, got, sizeof got), ssize_t(10));
    QCOMPARE(QByteArray(got), QByteArray("the report"));
    struct stat s;
    // lstat looks at the entry itself. Had a new file been renamed onto the name, a regular file
    // would stand here and the reader would have got nothing.
    QCOMPARE(::lstat(raw.constData(), &s), 0);
    QVERIFY(S_ISFIFO(s.st_mode));
    QCOMPARE(folderNames(dir.path()), QStringList{u"kekka.txt"_s});
}

// A device node of its own (the null device), so that a fault could only replace that one.
void tst_FileActions::writeReplacingWritesADeviceInPlace()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"null"_s);
    const QByteArray raw = QFile::encodeName(p);
    if (::mknod(raw.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        QSKIP("device nodes can be made only by the superuser");

    QVERIFY(FileActions::writeReplacing(disk, p, "the report"));
    struct stat s;
    QCOMPARE(::lstat(raw.constData(), &s), 0);
    QVERIFY(S_ISCHR(s.st_mode));
    // Type and device number must both be unchanged: the bytes went through the node, and no new
    // file was put over it.
    QCOMPARE(s.st_rdev, makedev(1, 3));
    QCOMPARE(folderNames(dir.path()), QStringList{u"null"_s});
}

void tst_FileActions::writeReplacingWritesInPlaceWhatCannotBeGivenItsOwner()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"kekka.txt"_s);
    writeBytes(p, "old contents that are longer");
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(p).constData(), &before), 0);
    FaultyFileSystem fs(disk);
    fs.fail(Op::TakeOwner, 0, FailureKind::Denied);

    QVERIFY(FileActions::writeReplacing(fs, p, "new"));
    // A write in place must also cut the file: the old text was longer, and its end would
    // otherwise follow "new".
    QCOMPARE(readBytes(p), QByteArray("new"));
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(p).constData(), &after), 0);
    // The same inode means that the old file itself was written. It so keeps the owner and mode
    // that a new file could not be given; a replacement would have brought an inode of its own.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(folderNames(dir.path()), QStringList{u"kekka.txt"_s});
    QVERIFY2(fs.log.contains(u"openExisting "_s + p), qPrintable(fs.log.join(u'\n')));
}

void tst_FileActions::readsAWholeFileUpToALimit()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"a.txt"_s);
    writeBytes(p, "0123456789");
    // The limit is the largest size still read: ten bytes pass a limit of 10, while a limit of 9
    // gives TooLarge and not the first nine bytes.
    QCOMPARE(FileActions::readAll(disk, p, 10).value(), QByteArray("0123456789"));
    const auto tooLarge = FileActions::readAll(disk, p, 9);
    QVERIFY(!tooLarge.ok());
    QCOMPARE(tooLarge.failure().kind, FailureKind::TooLarge);
    QCOMPARE(tooLarge.failure().path, p);
}

void tst_FileActions::comparesAWrittenFileWithItsSource_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("same");

    // Beyond one block of the comparison, so that a difference in the second block counts.
    QByteArray large(3 * 1024 * 1024 + 17, 'a');
    // The marks stand 4093 bytes apart, a step that does not divide 1 MiB, so the blocks are not
    // copies of each other and a comparison with the wrong block would be noticed.
    for (qsizetype i = 0; i < large.size(); i += 4093)
        large[i] = char(i % 251);
    QByteArray changed = large;
    // Offset 2 MiB + 5 lies in the third block of 1 MiB. The xor with 1 flips a single bit, so the
    // byte is sure to differ whatever it was.
    changed[2 * 1024 * 1024 + 5] = char(changed[2 * 1024 * 1024 + 5] ^ 0x01);
    QTest::newRow("the same bytes") << large << large << true;
    QTest::newRow("an empty file and an empty source") << QByteArray() << QByteArray() << true;
    // The end falls on the edge of a block here, so it is not announced by a short read.
    QTest::newRow("exactly one block each")
        << QByteArray(1024 * 1024, 'b') << QByteArray(1024 * 1024, 'b') << true;
    QTest::newRow("one byte changed in a later block") << large << changed << false;
    QTest::newRow("a shorter copy") << large << large.left(large.size() - 1) << false;
    QTest::newRow("a longer copy") << large << large + 'z' << false;
    // The two agree for as long as the source lasts, and the source ends on the edge of a block. A
    // comparison that stops when the source is used up would call them the same.
    QTest::newRow("a copy one block longer")
        << QByteArray(1024 * 1024, 'b') << QByteArray(2 * 1024 * 1024, 'b') << false;
}

void tst_FileActions::comparesAWrittenFileWithItsSource()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, written);
    QFETCH(bool, same);

    QTemporaryDir dir;
    const QString from = dir.filePath(u"a.jpg"_s), copy = dir.filePath(u"b.jpg"_s);
    writeBytes(from, source);
    writeBytes(copy, written);
    FaultyFileSystem fs(disk);
    // The source is given once as a file and once as bytes in memory, and both forms must judge
    // alike. Both have run before the loop body starts, so the log holds the calls of both; the
    // first three on the copy belong to the form with a file.
    for (const Result<void> &compared : {FileActions::compareWritten(fs, copy, from),
                                         FileActions::compareWritten(fs, copy, source)}) {
        QCOMPARE(compared.ok(), same);
        if (!same) {
            QCOMPARE(compared.failure().kind, FailureKind::Mismatch);
            QCOMPARE(compared.failure().path, copy);
        }
    }
    // The copy is read from the disk: its cached pages are dropped before its first read.
    const QStringList copyCalls = fs.log.filter(copy);
    // From the page cache the comparison would get the bytes that were handed to the kernel, not
    // those the disk gives back, so the drop has to come between the open and the first read.
    QCOMPARE(copyCalls.mid(0, 3),
             (QStringList{u"openRead "_s + copy, u"dropCache "_s + copy, u"read "_s + copy}));
}

void tst_FileActions::makesSeveralLevelsOfFolders()
{
    QTemporaryDir dir;
    makeFolders(dir.filePath(u"a"_s));
    const QString deep = dir.filePath(u"a/b/c/d"_s);
    FaultyFileSystem fs(disk);
    // The folder a is there, so only a/b, a/b/c and a/b/c/d are asked for, from the top down, as a
    // folder can be made only once its parent exists.
    QVERIFY(FileActions::makePath(fs, deep));
    QCOMPARE(disk.entryInfo(deep)->type, EntryInfo::Type::Folder);
    QCOMPARE(fs.log.filter(u"makeFolder "_s),
             (QStringList{u"makeFolder "_s + dir.filePath(u"a/b"_s),
                          u"makeFolder "_s + dir.filePath(u"a/b/c"_s), u"makeFolder "_s + deep}));
    // A folder that is there already, or that another program makes meanwhile, is as good.
    QVERIFY(FileActions::makePath(fs, deep));
    const QString racing = dir.filePath(u"a/e"_s);
    // The folder appears just before the layer's own attempt, so that makeFolder meets one that
    // exists. makePath has to take this as success and not hand on the failure.
    fs.before(Op::MakeFolder, 0, [&] { makeFolders(racing); });
    QVERIFY(FileActions::makePath(fs, racing));
}

void tst_FileActions::makePathRefusesAFileInTheWay()
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a"_s), "x");
    const Result<void> made = FileActions::makePath(disk, dir.filePath(u"a/b"_s));
    QVERIFY(!made.ok());
    QCOMPARE(made.failure().kind, FailureKind::NotAFolder);
    // The failure names the entry that stands in the way, not the a/b that was asked for.
    QCOMPARE(made.failure().path, dir.filePath(u"a"_s));
}

void tst_FileActions::movesWithinAVolumeByRenaming()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(u"a.jpg"_s), b = dir.filePath(u"b.jpg"_s);
    writeBytes(a, "AAAA");
    writeBytes(b, "BB");
    // No fault is set; the layer is here for its log, which is read at the end.
    FaultyFileSystem fs(disk);
    const Result<void> refused = FileActions::moveNoReplace(fs, a, b);
    QVERIFY(!refused.ok());
    QCOMPARE(refused.failure().kind, FailureKind::Exists);
    QCOMPARE(readBytes(a), QByteArray("AAAA"));
    QCOMPARE(readBytes(b), QByteArray("BB"));

    QVERIFY(FileActions::moveNoReplace(fs, a, dir.filePath(u"c.jpg"_s)));
    QCOMPARE(fs.log.filter(u"createNew"_s), QStringList());
    QCOMPARE(folderNames(dir.path()), (QStringList{u"b.jpg"_s, u"c.jpg"_s}));
}

void tst_FileActions::movesAcrossVolumesByCopying_data()
{
    // realVolumes chooses between a true second volume and a rename that is made to say
    // CrossVolume, so that the copying is tried even where there is one volume only. held chooses
    // the form of the action that takes two open folders and plain names instead of two paths.
    QTest::addColumn<bool>("realVolumes");
    QTest::addColumn<bool>("held");
    QTest::newRow("onto another volume (a folder under /dev/shm)") << true << false;
    QTest::newRow("where the rename says the volumes differ") << false << false;
    QTest::newRow("between held folders onto another volume") << true << true;
    QTest::newRow("between held folders where the rename says the volumes differ") << false << true;
}

void tst_FileActions::movesAcrossVolumesByCopying()
{
    QFETCH(bool, realVolumes);
    QFETCH(bool, held);
    QTemporaryDir source;
    std::unique_ptr<QTemporaryDir> shm;
    QString targetFolder = source.path();
    if (realVolumes) {
        shm = std::make_unique<QTemporaryDir>(u"/dev/shm/pilo-test-XXXXXX"_s);
        // Between two folders on one device a plain rename would do, and the copying would go
        // untried.
        if (!shm->isValid() || deviceOf(shm->path()) == deviceOf(source.path()))
            QSKIP("no second volume: /dev/shm is missing or on the test folder's volume");
        targetFolder = shm->path();
    }
    const QString from = source.filePath(u"a.jpg"_s);
    const QString to = targetFolder + u"/b.jpg"_s;
    const QByteArray bytes = patterned(1024 * 1024 + 3);
    writeBytes(from, bytes);
    FaultyFileSystem fs(disk);
    // Only the first rename is refused, which is the direct move. The copy that follows still has
    // to get its name, so later renames must go through.
    if (!realVolumes)
        fs.fail(Op::Rename, 1, FailureKind::CrossVolume);

    if (held) {
        auto sourceFolder = fs.openFolder(source.path());
        auto destination = fs.openFolder(targetFolder);
        QVERIFY(sourceFolder && destination);
        QVERIFY(FileActions::moveNoReplace(fs, *sourceFolder.value(), u"a.jpg"_s,
                                           *destination.value(), u"b.jpg"_s));
    } else {
        QVERIFY(FileActions::moveNoReplace(fs, from, to));
    }
    QCOMPARE(readBytes(to), bytes);
    QVERIFY(!disk.entryInfo(from).ok());
    // The source goes only after the copy was flushed.
    const qsizetype flushed = fs.log.indexOf(fs.log.filter(u"flush "_s).value(0));
    const qsizetype removed = fs.log.indexOf(u"remove "_s + from);
    // Without a flush in the log, value(0) gives a default string that equals no entry, indexOf
    // gives -1 and the first half fails. A removal that is missing gives -1 as well and fails the
    // second half.
    QVERIFY(flushed >= 0 && removed > flushed);
}

void tst_FileActions::moveTakesTheCopyBackWhenTheSourceCannotBeRemoved()
{
    QTemporaryDir dir;
    const QString from = dir.filePath(u"a.jpg"_s), to = dir.filePath(u"b.jpg"_s);
    writeBytes(from, "AAAA");
    FaultyFileSystem fs(disk);
    fs.fail(Op::Rename, 1, FailureKind::CrossVolume);
    // Bound to the path of the source, so that the removal of the copy is still let through; a
    // fault on every removal would also keep the action from taking its copy back.
    fs.failOn(Op::Remove, u"/a.jpg"_s, FailureKind::Denied);
    const Result<void> moved = FileActions::moveNoReplace(fs, from, to);
    QVERIFY(!moved.ok());
    QCOMPARE(moved.failure().kind, FailureKind::Denied);
    // The copy itself succeeded, so the failure tells of the source, whose removal was refused.
    QCOMPARE(moved.failure().path, from);
    // The source is as it was and no copy is left: a second move would make no second copy.
    QCOMPARE(readBytes(from), QByteArray("AAAA"));
    QVERIFY(!QFileInfo::exists(to));
}

void tst_FileActions::renameWithoutNoReplaceNeverReplaces_data()
{
    QTest::addColumn<QString>("intrusion"); // what another program does meanwhile
    QTest::addColumn<bool>("renamed");
    QTest::newRow("a free name") << QString() << true;
    QTest::newRow("a taken name") << u"before"_s << false;
    QTest::newRow("a name taken just before it is reserved") << u"create"_s << false;
    QTest::newRow("a reservation replaced by another program's file before the rename")
        << u"replace"_s << false;
}

// On such a volume the last step is a rename that would replace: the run reserves the name first
// and renames onto its own reservation only, so that nothing another program holds is replaced.
void tst_FileActions::renameWithoutNoReplaceNeverReplaces()
{
    QFETCH(QString, intrusion);
    QFETCH(bool, renamed);
    QTemporaryDir dir;
    const QString from = dir.filePath(u"a.jpg"_s), to = dir.filePath(u"b.jpg"_s);
    writeBytes(from, "ours");
    FaultyFileSystem fs(card);
    // Asked directly, the card refuses and changes nothing. FileActions::renameNoReplace below is
    // given the same names and has to get round this refusal by a reservation.
    QCOMPARE(fs.renameNoReplace(from, to).failure().kind, FailureKind::Unsupported);
    if (intrusion == u"before"_s)
        writeBytes(to, "theirs");
    // The hook sits on the createNew of b.jpg itself, which is the making of the reservation. A
    // check made earlier finds the name free, so the creation has to notice that it is taken.
    if (intrusion == u"create"_s)
        fs.add(Op::CreateNew, 1, u"/b.jpg"_s).before = [&] {
            writeBytes(to, "theirs");
        };
    // When the target is looked up the reservation already stands under its name, or the removal
    // in this hook would fail its check. The intruder puts its own file there, and the action must
    // see that the entry is no longer its reservation and leave it alone.
    if (intrusion == u"replace"_s) {
        fs.add(Op::EntryInfo, 1, u"/b.jpg"_s).before = [&] {
            QVERIFY(QFile::remove(to));
            writeBytes(to, "theirs");
        };
    }

    const Result<void> done = FileActions::renameNoReplace(fs, from, to);
    QCOMPARE(done.ok(), renamed);
    if (renamed) {
        QCOMPARE(readBytes(to), QByteArray("ours"));
        // The rename used up the reservation, and neither a lock file nor a record of it stays
        // behind.
        QCOMPARE(folderNames(dir.path()), QStringList{u"b.jpg"_s});
        return;
    }
    QCOMPARE(done.failure().kind, FailureKind::Exists);
    // A rename fails with both names: path is the source and otherPath the taken target.
    // copyNoReplace differs, as its failure gives the target as path.
    QCOMPARE(done.failure().path, from);
    QCOMPARE(done.failure().otherPath, to);
    QCOMPARE(readBytes(from), QByteArray("ours"));
    QCOMPARE(readBytes(to), QByteArray("theirs"));
    QCOMPARE(folderNames(dir.path()), (QStringList{u"a.jpg"_s, u"b.jpg"_s}));
}

void tst_FileActions::reservationLeftByAKillIsRemovedByTheNextSweep_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<int>("killOp"); // the call before which the writer is killed
    QTest::addColumn<int>("nth");    // the how-many-th of those calls on the target's folder
    QTest::addColumn<bool>("moved"); // whether the picture got its name before the kill
    // Together the rows give the order of the steps: the temporary file is made, the reservation
    // is noted in the lock file, made, written and noted again, the rename replaces it, and the
    // lock file is removed. The count here is 2 because the first createNew is that of the
    // temporary file; likewise the second append is the one that notes the reservation as written.
    QTest::newRow("killed once the reservation is recorded, before it is made")
        << QByteArray("ours") << int(Op::CreateNew) << 2 << false;
    QTest::newRow("killed with the reservation made and empty")
        << QByteArray("ours") << int(Op::Write) << 1 << false;
    QTest::newRow("killed with the reservation written, before that is recorded")
        << QByteArray("ours") << int(Op::LockedWrite) << 2 << false;
    QTest::newRow("killed just before the rename onto the reservation")
        << QByteArray("ours") << int(Op::Replace) << 1 << false;
    QTest::newRow("killed after the rename, an empty picture under its name")
        << QByteArray() << int(Op::LockedRemove) << 1 << true;
    QTest::newRow("killed after the rename, a picture under its name")
        << QByteArray("ours") << int(Op::LockedRemove) << 1 << true;
}

// A copy onto a card killed at each step of putting it under its name: the next sweep removes
// the temporary file, the lock file and the reservation (told by the record, not by its look),
// and nothing else: the source, the picture once it has its name, even when it is empty, and a
// file of another program that is empty as a fresh reservation is.
void tst_FileActions::reservationLeftByAKillIsRemovedByTheNextSweep()
{
    QFETCH(QByteArray, picture);
    QFETCH(int, killOp);
    QFETCH(int, nth);
    QFETCH(bool, moved);
    QTemporaryDir dir;
    const QString from = dir.filePath(u"a.jpg"_s);
    makeFolders(dir.filePath(u"out"_s));
    const QString to = dir.filePath(u"out/b.jpg"_s);
    writeBytes(from, picture);
    writeBytes(dir.filePath(u"out/empty.jpg"_s), {});

    // The hook runs just before the call named by the row, and SIGKILL cannot be caught, so no
    // destructor tidies up: the folder stays as it was at that step.
    QVERIFY(killedChild([&](FaultyFileSystem &fs) {
        // A write is narrowed to the target's path, because the bytes of the temporary file are
        // written first and would use up the count. The other operations are counted on any path.
        fs.add(Op(killOp), nth, killOp == int(Op::Write) ? u"/out/b.jpg"_s : QString()).before
            = [] {
                  ::raise(SIGKILL);
              };
        (void)FileActions::copyNoReplace(fs, from, to);
    }));
    const QStringList left = folderNames(dir.filePath(u"out"_s));
    // empty.jpg is there in any case, so a second name proves that the killed writer left
    // something to sweep.
    QVERIFY2(left.size() > 1, qPrintable(left.join(u' ')));

    const QStringList removed = FileActions::removeStale(disk, dir.filePath(u"out"_s), left);
    QCOMPARE(folderNames(dir.filePath(u"out"_s)),
             moved ? (QStringList{u"b.jpg"_s, u"empty.jpg"_s}) : QStringList{u"empty.jpg"_s});
    // The sweep must report b.jpg just when a reservation was there to remove. In the first row it
    // was not made yet and is in neither list; in the last two b.jpg is the picture and must not
    // be reported.
    QCOMPARE(removed.contains(u"b.jpg"_s), !moved && left.contains(u"b.jpg"_s));
    if (moved)
        QCOMPARE(readBytes(to), picture);
    QCOMPARE(readBytes(from), picture);
}

// Two writers in one folder of a volume where staged files are temporary files: the sweep leaves
// the temporary files and the lock of a writer that still runs, and of this process, and removes
// them once that writer is gone.
void tst_FileActions::sweepKeepsWhatARunningWriterHolds()
{
    QTemporaryDir dir;
    // ready carries one byte from the child once its file is staged. Nothing is written to hold,
    // so the child's read on it keeps the child alive, with what it has staged, until it is
    // killed.
    int ready[2], hold[2];
    QVERIFY(::pipe(ready) == 0 && ::pipe(hold) == 0);
    const pid_t other = ::fork();
    if (other == 0) {
        // The variable has to live through the wait below, since the temporary file and its lock
        // are held only as long as the staged value is.
        auto staged = FileActions::stageBytes(namedOnly, dir.filePath(u"theirs.jpg"_s), "theirs");
        char c = staged ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(hold[0], &c, 1); // until the test ends it
        ::_exit(0);
    }
    QVERIFY(other > 0);
    char c = 0;
    // Without this wait the folder could be listed before the child has made its files, and the
    // count of four would depend on timing.
    QVERIFY(::read(ready[0], &c, 1) == 1 && c == 'y');
    auto own = FileActions::stageBytes(namedOnly, dir.filePath(u"ours.jpg"_s), "ours");
    QVERIFY(own);
    const QStringList both = folderNames(dir.path());
    QCOMPARE(both.size(), 4); // a temporary file and a lock file of each

    // The sweep is handed all four names and has to find out by itself that their writers still
    // run. One of them is this very process, whose own lock must not look free to it.
    QCOMPARE(FileActions::removeStale(namedOnly, dir.path(), both), QStringList());
    QCOMPARE(folderNames(dir.path()), both);

    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    // waitpid has returned, so the child is gone and its hold on the lock with it; the kill alone
    // would not assure that yet. The same four names now give two removals, and 4 - 2 leaves the
    // two files of this process.
    const QStringList removed = FileActions::removeStale(namedOnly, dir.path(), both);
    QCOMPARE(removed.size(), 2);
    QCOMPARE(folderNames(dir.path()).size(), 2);
    QVERIFY(FileActions::commitStaged(namedOnly, *own));
    // Ends the staged value here instead of at the closing brace, so that the listing shows what
    // remains once it has let go of its lock file.
    own = Failure{};
    QCOMPARE(folderNames(dir.path()), QStringList{u"ours.jpg"_s});
    QCOMPARE(readBytes(dir.filePath(u"ours.jpg"_s)), QByteArray("ours"));
}

void tst_FileActions::stagedFileHasNoNameUntilItIsNamed_data()
{
    // An index into the volumes array of the test: 0 is disk, 1 is namedOnly and 2 is noMoreFiles.
    // Rows and array have to keep the same order.
    QTest::addColumn<int>("volume");
    QTest::addColumn<bool>("held");
    QTest::newRow("where the volume makes files without a name, none is seen before its name")
        << 0 << false;
    QTest::newRow("the same made and named in its folder held open") << 0 << true;
    QTest::newRow("elsewhere a temporary file is seen, and goes with its rename") << 1 << false;
    QTest::newRow("the same with its folder held open") << 1 << true;
    QTest::newRow("a process that may open no more files writes a temporary file") << 2 << false;
    QTest::newRow("the same with its folder held open") << 2 << true;
}

// A staged copy is in its folder only once it is named; a name that is taken meanwhile is never
// replaced, and the copy that is dropped leaves nothing. A kill before the name leaves nothing of
// a file without a name, nor of its writer.
void tst_FileActions::stagedFileHasNoNameUntilItIsNamed()
{
    QFETCH(int, volume);
    QFETCH(bool, held);
    FileSystem *volumes[] = {&disk, &namedOnly, &noMoreFiles};
    FileSystem &fs = *volumes[volume];
    const bool unnamed = volume == 0;
    QTemporaryDir dir;
    const QString from = dir.filePath(u"a.jpg"_s);
    const QByteArray bytes = patterned(1024 * 1024 + 3);
    writeBytes(from, bytes);
    // A Result around a null pointer is still ok() and passes the check below. folder->get() then
    // gives null, which is how the rows without a held folder pass none to stageCopy.
    auto folder = held ? fs.openFolder(dir.path()) : Result<std::unique_ptr<FolderHandle>>(nullptr);
    QVERIFY(folder);
    // Takes folder by reference, so a call uses the folder as it is at that moment. That matters
    // because the folder is let go after the first copy and opened again before the second.
    const auto stageCopy = [&](const QString &to) {
        return FileActions::stageCopy(fs, from, to, FileActions::StagedAs::AnyFile, 0, nullptr,
                                      folder->get());
    };

    auto staged = stageCopy(dir.filePath(u"b.jpg"_s));
    // The folder may be let go before its files are named.
    folder = Result<std::unique_ptr<FolderHandle>>(nullptr);
    QVERIFY(staged);
    QCOMPARE(bool(staged->unnamed), unnamed);
    // a.jpg is counted in either case, so 1 means that the staged copy cannot be seen at all.
    QCOMPARE(folderNames(dir.path()).size(), unnamed ? 1 : 3); // a temporary file and its lock
    // The flush comes before the name, so that the name is given only to bytes that were already
    // flushed.
    QVERIFY(FileActions::flushStaged(fs, *staged));
    QVERIFY(FileActions::nameStaged(fs, *staged));
    QCOMPARE(readBytes(dir.filePath(u"b.jpg"_s)), bytes);

    folder = held ? fs.openFolder(dir.path()) : Result<std::unique_ptr<FolderHandle>>(nullptr);
    QVERIFY(folder);
    auto taken = stageCopy(dir.filePath(u"c.jpg"_s));
    QVERIFY(taken);
    // The name is taken after the copy was staged. Only the naming step itself can notice this, so
    // nothing may rest on an earlier look at the folder.
    writeBytes(dir.filePath(u"c.jpg"_s), "theirs");
    const Result<void> refused = FileActions::nameStaged(fs, *taken);
    QVERIFY(!refused.ok());
    QCOMPARE(refused.failure().kind, FailureKind::Exists);
    FileActions::dropStaged(fs, *taken);
    QCOMPARE(readBytes(dir.filePath(u"c.jpg"_s)), QByteArray("theirs"));
    // Ends both staged values before the folder is listed. Where they were temporary files, their
    // lock files would otherwise still be held and could appear among the names.
    staged = Failure{};
    taken = Failure{};
    QCOMPARE(folderNames(dir.path()), (QStringList{u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s}));

    if (unnamed) {
        QVERIFY(killedChild([&](FaultyFileSystem &) {
            if (FileActions::stageCopy(disk, from, dir.filePath(u"d.jpg"_s)))
                ::kill(::getpid(), SIGKILL);
        }));
        QCOMPARE(folderNames(dir.path()), (QStringList{u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s}));
    }
}

void tst_FileActions::stagedCopyHasTheBitsOfItsSource_data()
{
    // The bits are compared whole, so the rows try sources with fewer bits than a new file usually
    // gets, with the same, and with more.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("defaultAcl");
    QTest::addColumn<bool>("held");
    QTest::newRow("a private source gives a private copy") << 0600 << false << false;
    QTest::newRow("a source of the bits of any new file gives a copy of them")
        << 0644 << false << false;
    QTest::newRow("a program gives a program") << 0755 << false << false;
    QTest::newRow("a folder whose default ACL gives new files fewer bits gives the source's")
        << 0644 << true << false;
    QTest::newRow("a copy made in its folder held open has its source's bits too")
        << 0755 << false << true;
    QTest::newRow("and one made so in a folder with a default ACL") << 0644 << true << true;
}

// A copy has the permission bits of its source, whatever the umask or a default ACL of its
// folder would give a new file.
void tst_FileActions::stagedCopyHasTheBitsOfItsSource()
{
    QFETCH(int, mode);
    QFETCH(bool, defaultAcl);
    QFETCH(bool, held);
    // Fixes what a plain new file would get, 0666 less 022 = 0644, whatever the umask of the run.
    // The rows with 0600 and 0755 then pass only if the source's bits are really given. The umask
    // belongs to the whole process, hence the guard that puts it back.
    const mode_t before = ::umask(022);
    const auto restore = qScopeGuard([before] { ::umask(before); });
    QTemporaryDir dir;
    const QString from = dir.filePath(u"a.jpg"_s);
    writeBytes(from, "picture");
    QCOMPARE(::chmod(QFile::encodeName(from).constData(), mode_t(mode)), 0);
    const QString out = dir.filePath(u"out"_s);
    QVERIFY(QDir(dir.path()).mkdir(u"out"_s));
    // A default ACL takes the place of the umask: a file asked for with 0666 in this folder would
    // get 0600. The rows with an ACL want 0644, so the copy passes only if its bits are set after
    // it is made.
    if (defaultAcl) {
        // A default ACL of owner rw, group and others nothing: version 2, then the entries
        // (tag, permissions, id) of the owner, the group and the others.
        const unsigned char acl[]
            = {2, 0, 0,    0,    1,    0,    6,    0, 0xFF, 0xFF, 0xFF, 0xFF, 4,    0,
               0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x20, 0, 0,    0,    0xFF, 0xFF, 0xFF, 0xFF};
        // Set on out alone, while the source lies outside it, so that the source keeps the bits
        // given by chmod.
        if (::setxattr(QFile::encodeName(out).constData(), "system.posix_acl_default", acl,
                       sizeof acl, 0)
            != 0)
            QSKIP("the test folder's volume keeps no ACLs");
    }

    auto folder = held ? disk.openFolder(out) : Result<std::unique_ptr<FolderHandle>>(nullptr);
    QVERIFY(folder);
    auto staged = FileActions::stageCopy(disk, from, out + u"/b.jpg"_s,
                                         FileActions::StagedAs::AnyFile, 0, nullptr, folder->get());
    QVERIFY(staged);
    QVERIFY(FileActions::flushStaged(disk, *staged));
    QVERIFY(FileActions::nameStaged(disk, *staged));

    struct stat s;
    QCOMPARE(::stat(QFile::encodeName(out + u"/b.jpg"_s).constData(), &s), 0);
    QCOMPARE(int(s.st_mode & 0777), mode);
}

// The forked children leave by _exit or SIGKILL and so do not come back to this main, where they
// would run the remaining tests a second time.
QTEST_GUILESS_MAIN(tst_FileActions)
#include "tst_fileactions.moc"
