/*
 * Checks that DryRunFileSystem answers as if each change had been made while the disk below stays
 * untouched. A test puts real files into a temporary folder, makes its changes through the
 * overlay, and then compares two views: the overlay's own through namesIn, entryInfo or readAll,
 * and the disk's through snapshot, folderNames or readBytes. Some changes go to the overlay
 * directly, others through FileActions, which works on top of the same file system interface. The
 * state lives in the overlay object, so the order of the calls within a test matters.
 */
#include "dryrunfilesystem.h"
#include "fileactions.h"
#include "linuxfilesystem.h"
#include "testfiles.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Every entry under `folder` with its kind, length, bytes and modification time to the
// nanosecond, the folder's own time too.
QStringList snapshot(const QString &folder)
{
    QStringList entries;
    // Hidden and System bring in dot files and links without a target, so that a stray temporary
    // file would show as a difference.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // The iterator does not return the folder it starts from, so it is put in by hand. Its
    // modification time changes when an entry is added or removed, even if that is undone later.
    QStringList paths{folder};
    while (it.hasNext())
        paths << it.next();
    for (const QString &path : paths) {
        struct stat st;
        // lstat describes a link itself and not its target. An entry that cannot be read gets a
        // line of its own, so it still shows in the comparison.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            entries << path + u" gone"_s;
            continue;
        }
        // The mode holds both the kind and the permissions. The access time is left out, because
        // reading the bytes for the hash may change it.
        entries << path + u' ' + QString::number(st.st_mode, 8) + u' ' + QString::number(st.st_size)
                       + u' ' + QString::number(st.st_mtim.tv_sec) + u'.'
                       + QString::number(st.st_mtim.tv_nsec) + u' '
                       + QString::fromLatin1(S_ISREG(st.st_mode)
                                                 ? QCryptographicHash::hash(
                                                       readBytes(path), QCryptographicHash::Sha256)
                                                       .toHex()
                                                 : QByteArray());
    }
    // A folder is read in no fixed order, so two snapshots can be compared only after sorting.
    entries.sort();
    return entries;
}

// A folder that cannot be listed gives an empty list, the same as one without entries.
QStringList namesIn(FileSystem &fs, const QString &folder)
{
    QStringList names;
    const auto listed = fs.listFolder(folder);
    if (listed) {
        for (const EntryInfo &entry : *listed)
            names << entry.name;
    }
    names.sort();
    return names;
}

// A folder that takes names that differ in letter case for the same, as FAT and exFAT do, for
// the names the overlay makes.
class FoldingFileSystem : public LinuxFileSystem
{
public:
    bool comparesNamesExactly(const QString &) override { return false; }
};

} // namespace

// The file system of a dry run: every change kept in memory and answered from there, none on the
// disk.
class tst_DryRunFileSystem : public QObject
{
    Q_OBJECT

private slots:
    void changesAreSeenAsMadeAndTheDiskStaysAsItWas();
    void namesTakenInMemoryOrOnTheDiskAreTakenAndRemovedOnesFree();
    void aRenameToAnotherVolumeFailsAsTheKernelsDoes();
    void aCopyOfALargeFileKeepsNoSecondCopyInMemory();
    void aFolderThatIgnoresCaseTakesNamesOfAnotherCaseForTheSame();
    void locksAreHeldInMemoryAndStaleFilesRemovedThereOnly();
};

void tst_DryRunFileSystem::changesAreSeenAsMadeAndTheDiskStaysAsItWas()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeBytes(root + u"/a.jpg"_s, "first picture"_ba);
    writeBytes(root + u"/b.jpg"_s, "second picture"_ba);
    writeBytes(root + u"/c.jpg"_s, "third picture"_ba);
    const QStringList before = snapshot(root);
    LinuxFileSystem disk;
    DryRunFileSystem fs(disk, [] { return QDateTime(QDate(2024, 9, 14), QTime(12, 0)); });

    // The folders come first, because the copy and the rename below put their files into them
    // while they exist in memory alone.
    QVERIFY(FileActions::makePath(fs, root + u"/2024/09"_s));
    QVERIFY(FileActions::copyNoReplace(fs, root + u"/a.jpg"_s, root + u"/2024/09/x.jpg"_s));
    QVERIFY(FileActions::renameNoReplace(fs, root + u"/b.jpg"_s, root + u"/2024/y.jpg"_s));
    QVERIFY(fs.removeFile(root + u"/c.jpg"_s));
    const QDateTime stamp(QDate(2001, 2, 3), QTime(4, 5, 6));
    QVERIFY(fs.setFileTimes(root + u"/2024/y.jpg"_s, stamp, stamp));

    // The disk is compared here, after the changes, and again at the end, so that the questions
    // asked in between are covered too.
    QCOMPARE(snapshot(root), before);
    // b.jpg has moved into 2024 and c.jpg is removed, which leaves a.jpg and the new folder.
    QCOMPARE(namesIn(fs, root), (QStringList{u"2024"_s, u"a.jpg"_s}));
    QCOMPARE(namesIn(fs, root + u"/2024"_s), (QStringList{u"09"_s, u"y.jpg"_s}));
    QCOMPARE(namesIn(fs, root + u"/2024/09"_s), QStringList{u"x.jpg"_s});
    QCOMPARE(FileActions::readAll(fs, root + u"/2024/09/x.jpg"_s, 1000).value(),
             "first picture"_ba);
    QCOMPARE(FileActions::readAll(fs, root + u"/2024/y.jpg"_s, 1000).value(), "second picture"_ba);
    QCOMPARE(fs.entryInfo(root + u"/2024/y.jpg"_s).value().modified, stamp);
    QCOMPARE(fs.entryInfo(root + u"/c.jpg"_s).failure().kind, FailureKind::NotFound);
    QCOMPARE(fs.entryInfo(root + u"/b.jpg"_s).failure().kind, FailureKind::NotFound);
    QCOMPARE(fs.entryInfo(root + u"/2024"_s).value().type, EntryInfo::Type::Folder);
    // The copy keeps the times of its source, as on the disk.
    QCOMPARE(fs.status(root + u"/2024/09/x.jpg"_s).value().modified,
             disk.status(root + u"/a.jpg"_s).value().modified);
    QVERIFY(fs.changes().contains(u"folder "_s + root + u"/2024/09"_s));
    QCOMPARE(snapshot(root), before);
}

void tst_DryRunFileSystem::namesTakenInMemoryOrOnTheDiskAreTakenAndRemovedOnesFree()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeBytes(root + u"/a.jpg"_s, "a"_ba);
    writeBytes(root + u"/b.jpg"_s, "b"_ba);
    LinuxFileSystem disk;
    DryRunFileSystem fs(disk);

    // A name is taken whether it was made in memory, like new.jpg, or lies on the disk, like
    // a.jpg. That holds for a new file, for the target of a rename and for a folder alike, while a
    // missing parent folder is NotFound.
    QVERIFY(fs.createNew(root + u"/new.jpg"_s));
    QCOMPARE(fs.createNew(root + u"/new.jpg"_s).failure().kind, FailureKind::Exists);
    QCOMPARE(fs.createNew(root + u"/a.jpg"_s).failure().kind, FailureKind::Exists);
    QCOMPARE(fs.renameNoReplace(root + u"/a.jpg"_s, root + u"/b.jpg"_s).failure().kind,
             FailureKind::Exists);
    QCOMPARE(fs.makeFolder(root + u"/a.jpg"_s).failure().kind, FailureKind::Exists);
    QCOMPARE(fs.createNew(root + u"/none/x.jpg"_s).failure().kind, FailureKind::NotFound);

    // The removal has to be remembered, since b.jpg is still on the disk. A second removal then
    // finds nothing, and the name is free for a.jpg to move to.
    QVERIFY(fs.removeFile(root + u"/b.jpg"_s));
    QCOMPARE(fs.removeFile(root + u"/b.jpg"_s).failure().kind, FailureKind::NotFound);
    QVERIFY(fs.renameNoReplace(root + u"/a.jpg"_s, root + u"/b.jpg"_s));
    // The rename has freed the old name, so it can be created again although the disk still has a
    // file there.
    QVERIFY(fs.createNew(root + u"/a.jpg"_s));
    // The same path has two contents now: the overlay reads the bytes that came from a.jpg, the
    // disk still those of the old b.jpg.
    QCOMPARE(FileActions::readAll(fs, root + u"/b.jpg"_s, 10).value(), "a"_ba);
    QCOMPARE(readBytes(root + u"/b.jpg"_s), "b"_ba);
    QCOMPARE(folderNames(root), (QStringList{u"a.jpg"_s, u"b.jpg"_s}));
}

void tst_DryRunFileSystem::aRenameToAnotherVolumeFailsAsTheKernelsDoes()
{
    if (!QDir(u"/dev/shm"_s).exists())
        QSKIP("no /dev/shm here");
    QTemporaryDir dir;
    QTemporaryDir other(u"/dev/shm/pilo-dryrunfs-XXXXXX"_s);
    LinuxFileSystem disk;
    // The test needs two volumes. If both folders report the same device, a rename between them
    // would succeed and show nothing.
    if (disk.status(dir.path()).value().device == disk.status(other.path()).value().device)
        QSKIP("the temporary folder is on /dev/shm");
    writeBytes(dir.path() + u"/a.jpg"_s, "a"_ba);
    DryRunFileSystem fs(disk);
    // This folder exists in memory alone, so the overlay has to work out its volume without an
    // entry for it on the disk.
    QVERIFY(fs.makeFolder(other.path() + u"/made"_s));

    const Result<void> renamed
        = fs.renameNoReplace(dir.path() + u"/a.jpg"_s, other.path() + u"/made/a.jpg"_s);

    QCOMPARE(renamed.failure().kind, FailureKind::CrossVolume);
    // moveNoReplace succeeds where the plain rename is refused: the name is then gone from the
    // source folder and present in the new one, in memory alone.
    QVERIFY(
        FileActions::moveNoReplace(fs, dir.path() + u"/a.jpg"_s, other.path() + u"/made/a.jpg"_s));
    QCOMPARE(namesIn(fs, other.path() + u"/made"_s), QStringList{u"a.jpg"_s});
    QCOMPARE(namesIn(fs, dir.path()), QStringList{});
    QCOMPARE(folderNames(other.path()), QStringList{});
    QCOMPARE(folderNames(dir.path()), QStringList{u"a.jpg"_s});
}

void tst_DryRunFileSystem::aCopyOfALargeFileKeepsNoSecondCopyInMemory()
{
    QTemporaryDir dir;
    // The 123 bytes beyond 8 MiB make the last block a partial one for a reader that works in
    // blocks of a power of two.
    QByteArray picture(8 * 1024 * 1024 + 123, '\0');
    // i / 4096 makes neighbouring blocks differ: byte 0 is 0, and byte 4096 is 28672 + 1, which is
    // 1 in the low eight bits. With i * 7 alone each block of 4096 would be the same, and swapped
    // blocks would pass.
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 7 + i / 4096);
    writeBytes(dir.path() + u"/big.jpg"_s, picture);
    LinuxFileSystem disk;
    DryRunFileSystem fs(disk);

    QVERIFY(FileActions::copyNoReplace(fs, dir.path() + u"/big.jpg"_s, dir.path() + u"/c.jpg"_s));

    // Less than 4096 bytes held for a copy of over 8 MiB means that the overlay does not keep the
    // content, yet the full picture must still be readable under the new name.
    QVERIFY2(fs.bytesHeld() < 4096, qPrintable(QString::number(fs.bytesHeld())));
    QCOMPARE(FileActions::readAll(fs, dir.path() + u"/c.jpg"_s, picture.size()).value(), picture);
    QCOMPARE(folderNames(dir.path()), QStringList{u"big.jpg"_s});
}

void tst_DryRunFileSystem::aFolderThatIgnoresCaseTakesNamesOfAnotherCaseForTheSame()
{
    QTemporaryDir dir;
    FoldingFileSystem disk;
    DryRunFileSystem fs(disk);
    QVERIFY(fs.createNew(dir.path() + u"/IMG.JPG"_s));

    // The lookup under another spelling returns the name as it was created, not as it was asked
    // for.
    QCOMPARE(fs.entryInfo(dir.path() + u"/img.jpg"_s).value().name, u"IMG.JPG"_s);
    QCOMPARE(fs.createNew(dir.path() + u"/img.jpg"_s).failure().kind, FailureKind::Exists);
    // The file's own name in another case: the rename goes ahead, onto its very name it does not.
    QVERIFY(fs.renameNoReplace(dir.path() + u"/IMG.JPG"_s, dir.path() + u"/img.jpg"_s));
    QCOMPARE(namesIn(fs, dir.path()), QStringList{u"img.jpg"_s});
    QCOMPARE(
        fs.renameNoReplace(dir.path() + u"/img.jpg"_s, dir.path() + u"/img.jpg"_s).failure().kind,
        FailureKind::Exists);
    QCOMPARE(folderNames(dir.path()), QStringList{});
}

void tst_DryRunFileSystem::locksAreHeldInMemoryAndStaleFilesRemovedThereOnly()
{
    // The stale file is real, while the lock file is made through the overlay. The test covers
    // both kinds: neither the lock nor the removal may reach the disk.
    QTemporaryDir dir;
    const QString stale = u".pilo-tmp-0123abc"_s;
    writeBytes(dir.path() + u'/' + stale, "left by a killed run"_ba);
    LinuxFileSystem disk;
    DryRunFileSystem fs(disk);
    const QString lock = dir.path() + u"/.pilo-tmp-x.lock"_s;

    auto held = fs.createLocked(lock);
    QVERIFY(held);
    QVERIFY(held.value()->append("reserve 1 2\n"_ba));
    // A lock that is held elsewhere is not a failure: the call succeeds with a null pointer, which
    // callers must check apart from the result.
    QCOMPARE(fs.lockExisting(lock).value(), nullptr);
    // Dropping the handle frees the lock but keeps the file, so the line appended before can be
    // read through the next handle.
    held.value().reset();
    auto again = fs.lockExisting(lock);
    QVERIFY(again && again.value());
    QCOMPARE(again.value()->readAll(100).value(), "reserve 1 2\n"_ba);
    QVERIFY(again.value()->remove());
    QCOMPARE(fs.entryInfo(lock).failure().kind, FailureKind::NotFound);

    // removeStale returns the names it removed. The overlay no longer lists the file afterwards,
    // and the disk still has it.
    QCOMPARE(FileActions::removeStale(fs, dir.path(), {stale}), QStringList{stale});
    QCOMPARE(namesIn(fs, dir.path()), QStringList{});
    QCOMPARE(folderNames(dir.path()), QStringList{stale});
}

QTEST_GUILESS_MAIN(tst_DryRunFileSystem)
#include "tst_dryrunfilesystem.moc"
