/*
 * Exercises the Linux file system class on real files, mostly inside a temporary folder that a
 * test makes for itself. A test prepares the disk with small helpers and plain Qt or POSIX calls,
 * runs the class, and then compares both the returned result and what is left on disk. Results
 * hold a value or a failure, and the failure's kind and paths are checked as closely as success
 * is. Several tests do the same work by whole path and through a folder held open, and expect the
 * same outcome. Functions ending in _data supply the rows for the test of the same name.
 */
#include "linuxfilesystem.h"

#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// Columns and QFETCH carry their values through Qt's meta-type system, so these types are declared
// to it, at global scope as the macro requires.
Q_DECLARE_METATYPE(pilo::FailureKind)
Q_DECLARE_METATYPE(pilo::FileSystem::ListDetail)

class tst_LinuxFileSystem : public QObject
{
    Q_OBJECT

private slots:
    void listsEntriesWithTheirKind_data();
    void listsEntriesWithTheirKind();
    void aNameThatIsNoValidTextIsNotExact();
    void describesABrokenLink();
    void failuresCarryTheirKind_data();
    void failuresCarryTheirKind();
    void readsInBlocks();
    void aFlushedFileReadsTheSameAfterItsPagesAreDropped();
    void aFifoWithoutWriterReadsAsEmpty();
    void appendsThroughMemorySharedWithTheFile();
    void appendsAgainAfterItsEndOverSeveralBlocks();
    void aFileThatCannotBeMappedIsLeftToWrite_data();
    void aFileThatCannotBeMappedIsLeftToWrite();
    void opensFilesThroughAHeldFolder();
    void aHeldFolderFailsAsTheWholePathDoes_data();
    void aHeldFolderFailsAsTheWholePathDoes();
    void renameNeverReplaces();
    void renamesToAnotherLetterCase();
    void withoutNoReplaceNorLinksNoRenameIsMade_data();
    void withoutNoReplaceNorLinksNoRenameIsMade();
    void renamesThroughHeldFoldersAsByWholePaths_data();
    void renamesThroughHeldFoldersAsByWholePaths();
    void setsTimes();
    void leavesNoDescriptorOpen();
};

namespace {

// How many file descriptors this process holds open now.
qsizetype openDescriptors()
{
    // The folder holds one link for each descriptor, named by its number. System brings in those
    // that lead to something other than a regular file, such as a pipe or a terminal.
    return QDir(u"/proc/self/fd"_s).entryList(QDir::Files | QDir::System).size();
}

// The pointer leads into the caller's list and holds only as long as that list lives unchanged. It
// is null if no entry has the name.
const EntryInfo *find(const QList<EntryInfo> &entries, const QString &name)
{
    for (const EntryInfo &e : entries) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

} // namespace

void tst_LinuxFileSystem::listsEntriesWithTheirKind_data()
{
    QTest::addColumn<FileSystem::ListDetail>("detail");
    QTest::newRow("in full, with sizes and times") << FileSystem::ListDetail::Full;
    QTest::newRow("by kind alone") << FileSystem::ListDetail::Kinds;
}

void tst_LinuxFileSystem::listsEntriesWithTheirKind()
{
    QFETCH(FileSystem::ListDetail, detail);
    const bool full = detail == FileSystem::ListDetail::Full;
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.jpg"_s), "12345");
    writeBytes(dir.filePath(u".hidden"_s), "x");
    makeFolders(dir.filePath(u"sub"_s));
    makeLink(dir.filePath(u"a.jpg"_s), dir.filePath(u"link.jpg"_s));
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(u"pipe"_s)).constData(), 0600) == 0);
    // The 350 milliseconds matter: a listing that cut times down to whole seconds would fail the
    // comparison below.
    const QDateTime when(QDate(1999, 12, 25), QTime(14, 5, 9, 350));
    LinuxFileSystem fs;
    // The times are set after the file is written, because a later write would move the
    // modification time again.
    QVERIFY(fs.setFileTimes(dir.filePath(u"a.jpg"_s), when, when));

    const auto entries = fs.listFolder(dir.path(), detail);
    QVERIFY(entries.ok());
    // a.jpg, .hidden, sub, link.jpg and pipe make five, so the folder's own "." and ".." entries
    // must not be listed.
    QCOMPARE(entries->size(), 5);
    const EntryInfo *file = find(*entries, u"a.jpg"_s);
    QVERIFY(file);
    QCOMPARE(file->type, EntryInfo::Type::File);
    // By kind alone, a plain file keeps the size 0 and a null time, so callers must not take that
    // 0 for an empty file.
    QCOMPARE(file->size, full ? 5 : 0);
    QCOMPARE(file->modified, full ? when : QDateTime());
    QVERIFY(!file->hidden && !file->isLink && file->exactName);
    QCOMPARE(find(*entries, u"sub"_s)->type, EntryInfo::Type::Folder);
    QVERIFY(find(*entries, u".hidden"_s)->hidden);
    // A link is described by its target, and says that it is one.
    const EntryInfo *link = find(*entries, u"link.jpg"_s);
    QCOMPARE(link->type, EntryInfo::Type::File);
    QVERIFY(link->isLink);
    // The size is 5 in both listings, even by kind alone: a directory entry says only that it is a
    // link, so its target has to be looked at to learn the type.
    QCOMPARE(link->size, 5);
    // A pipe is neither file nor folder, yet it is listed and not left out.
    QCOMPARE(find(*entries, u"pipe"_s)->type, EntryInfo::Type::Other);
}

void tst_LinuxFileSystem::aNameThatIsNoValidTextIsNotExact()
{
    QTemporaryDir dir;
    // The byte 0xff occurs nowhere in valid UTF-8, so no QString could carry this name to the
    // disk. That is why the path is built as bytes and the file made with open itself.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/bad\xff.jpg";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    writeBytes(dir.filePath(u"good.jpg"_s), {});

    LinuxFileSystem fs;
    const auto entries = fs.listFolder(dir.path());
    QVERIFY(entries.ok());
    // The file with the undecodable name is still listed, so a caller sees that it exists.
    QCOMPARE(entries->size(), 2);
    for (const EntryInfo &e : *entries) {
        QCOMPARE(e.type, EntryInfo::Type::File);
        // For the bad name exactName is false: the text in name cannot be turned back into the
        // bytes on disk, so a path built from it would not lead to the file.
        QCOMPARE(e.exactName, e.name == u"good.jpg"_s);
    }
}

void tst_LinuxFileSystem::describesABrokenLink()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"link.jpg"_s);
    // The target is never created, so the link is broken from the start.
    makeLink(dir.filePath(u"gone"_s), path);
    LinuxFileSystem fs;
    const auto info = fs.entryInfo(path);
    QVERIFY(info.ok());
    QCOMPARE(info->name, u"link.jpg"_s);
    QVERIFY(info->isLink);
    // With no target to take a kind from, the link is neither file nor folder. Describing it still
    // succeeds, which lets a caller tell a broken link from a name that is not there.
    QCOMPARE(info->type, EntryInfo::Type::Other);
    // Opening follows the link, and finds nothing.
    const auto opened = fs.openRead(path);
    QVERIFY(!opened.ok());
    QCOMPARE(opened.failure().kind, FailureKind::NotFound);
}

void tst_LinuxFileSystem::failuresCarryTheirKind_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("name");
    QTest::addColumn<FailureKind>("kind");
    QTest::newRow("opening a file that is not there")
        << u"openRead"_s << u"none.jpg"_s << FailureKind::NotFound;
    QTest::newRow("describing a path that is not there")
        << u"entryInfo"_s << u"none.jpg"_s << FailureKind::NotFound;
    QTest::newRow("creating a file whose name is taken")
        << u"createNew"_s << u"a.jpg"_s << FailureKind::Exists;
    QTest::newRow("creating a file in a folder that is not there")
        << u"createNew"_s << u"none/a.jpg"_s << FailureKind::NotFound;
    // Here a part of the path exists but is a file, which is told apart from the row above, where
    // that part is missing.
    QTest::newRow("creating a file below a file")
        << u"createNew"_s << u"a.jpg/b.jpg"_s << FailureKind::NotAFolder;
    QTest::newRow("making a folder whose name is taken")
        << u"makeFolder"_s << u"a.jpg"_s << FailureKind::Exists;
    QTest::newRow("listing a file") << u"listFolder"_s << u"a.jpg"_s << FailureKind::NotAFolder;
    QTest::newRow("removing a file that is not there")
        << u"removeFile"_s << u"none.jpg"_s << FailureKind::NotFound;
    QTest::newRow("setting the times of a file that is not there")
        << u"setFileTimes"_s << u"none.jpg"_s << FailureKind::NotFound;
}

void tst_LinuxFileSystem::failuresCarryTheirKind()
{
    QFETCH(QString, operation);
    QFETCH(QString, name);
    QFETCH(FailureKind, kind);
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.jpg"_s), "A");
    const QString path = dir.filePath(name);
    LinuxFileSystem fs;
    Failure failure;
    // The operation column picks the call. The last branch takes whatever is left, so a row with a
    // new operation needs a branch of its own or it would run setFileTimes.
    if (operation == u"openRead")
        failure = fs.openRead(path).failure();
    else if (operation == u"entryInfo")
        failure = fs.entryInfo(path).failure();
    else if (operation == u"createNew")
        failure = fs.createNew(path).failure();
    else if (operation == u"makeFolder")
        failure = fs.makeFolder(path).failure();
    else if (operation == u"listFolder")
        failure = fs.listFolder(path).failure();
    else if (operation == u"removeFile")
        failure = fs.removeFile(path).failure();
    else
        failure = fs.setFileTimes(path, QDateTime::currentDateTime(), QDateTime::currentDateTime())
                      .failure();
    QCOMPARE(failure.kind, kind);
    // The failure names the path just as the caller gave it, also where the trouble lies in a
    // folder above, as with none/a.jpg.
    QCOMPARE(failure.path, path);
    QVERIFY(!failure.reason.isEmpty());
    // A failed call must leave its neighbour alone. For createNew on the taken name this shows
    // that the file was not emptied before the refusal.
    QCOMPARE(readBytes(dir.filePath(u"a.jpg"_s)), QByteArray("A"));
}

void tst_LinuxFileSystem::readsInBlocks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.jpg"_s);
    writeBytes(path, "0123456789");
    LinuxFileSystem fs;
    auto file = fs.openRead(path);
    QVERIFY(file.ok());
    QCOMPARE(file.value()->read(4).value(), QByteArray("0123"));
    // Of ten bytes four are gone, so asking for 100 gives the remaining six. A short block is no
    // failure, and the end of the file shows as a success with no bytes.
    QCOMPARE(file.value()->read(100).value(), QByteArray("456789"));
    QCOMPARE(file.value()->read(100).value(), QByteArray());
    // Straight into a buffer, as far as the file goes.
    auto again = fs.openRead(path);
    QVERIFY(again.ok());
    // Sixteen zeroed bytes for ten of content: the zeros left over end the text when the buffer is
    // turned into a QByteArray below.
    char buffer[16] = {};
    QCOMPARE(again.value()->readInto(buffer, 4).value(), 4);
    // Room for twelve is offered and six are filled, so the caller has to go by the returned
    // count.
    QCOMPARE(again.value()->readInto(buffer + 4, 12).value(), 6);
    QCOMPARE(QByteArray(buffer), QByteArray("0123456789"));
    QCOMPARE(again.value()->readInto(buffer, 12).value(), 0);
}

void tst_LinuxFileSystem::aFlushedFileReadsTheSameAfterItsPagesAreDropped()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.jpg"_s);
    LinuxFileSystem fs;
    auto out = fs.createNew(path);
    QVERIFY(out.ok());
    QVERIFY(out.value()->write("0123456789"));
    // Linux does not drop pages that still wait to be written to disk, so the content is flushed
    // before the file is opened again and its pages are let go.
    QVERIFY(out.value()->flush());
    QVERIFY(out.value()->close());
    auto file = fs.openRead(path);
    QVERIFY(file.ok());
    QVERIFY(file.value()->read(2).ok());
    // Wherever the read position stands, the whole file's pages go and the reads go on.
    QVERIFY(file.value()->dropCachedPages());
    // The first read took two bytes, so eight are left. Dropping the pages must not move the read
    // position.
    QCOMPARE(file.value()->read(100).value(), QByteArray("23456789"));
}

void tst_LinuxFileSystem::aFifoWithoutWriterReadsAsEmpty()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"pipe.jpg"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    LinuxFileSystem fs;
    // A plain open of a pipe for reading waits until a writer comes, so this line would hang the
    // test if openRead did not avoid that. With no writer the read then reports the end at once.
    auto file = fs.openRead(path);
    QVERIFY(file.ok());
    QCOMPARE(file.value()->read(4096).value(), QByteArray());
}

// Lines appended are the file's at once, followed by nothing but zero bytes, as a kill would
// leave it; the end of the appending cuts them off, and more may follow.
void tst_LinuxFileSystem::appendsThroughMemorySharedWithTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"run.jsonl"_s);
    LinuxFileSystem fs;
    auto file = fs.createNew(path);
    QVERIFY(file.ok());
    QByteArray expected;
    // Past the first block the file is made longer by, and a line across the blocks' border.
    for (int i = 0; i < 4000; ++i) {
        const QByteArray line = "{\"line\":" + QByteArray::number(i) + ",\"pad\":\""
                                + QByteArray(i % 700, 'x') + "\"}\n";
        QVERIFY(file.value()->append(line).ok());
        expected += line;
    }
    const QByteArray whileOpen = readBytes(path);
    // While appending goes on, the file is longer than its lines, so anyone reading it meanwhile
    // has to stop at the zeros.
    QVERIFY(whileOpen.size() > expected.size());
    QCOMPARE(whileOpen.first(expected.size()), expected);
    QVERIFY(std::all_of(whileOpen.cbegin() + expected.size(), whileOpen.cend(),
                        [](char c) { return c == 0; }));

    QVERIFY(file.value()->endAppending().ok());
    QCOMPARE(readBytes(path), expected);
    QVERIFY(file.value()->append("{\"after\":1}\n").ok());
    // Letting the object go without endAppending or close must also cut off the zeros, as the next
    // comparison shows.
    file.value().reset();
    QCOMPARE(readBytes(path), expected + "{\"after\":1}\n");
}

// Appending again after its end, from within a block, goes on over the blocks after it (made
// ready ahead of the lines) and every line is there, in order, once the file is let go.
void tst_LinuxFileSystem::appendsAgainAfterItsEndOverSeveralBlocks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"run.jsonl"_s);
    LinuxFileSystem fs;
    auto file = fs.createNew(path);
    QVERIFY(file.ok());
    QByteArray expected;
    // It returns a bool and leaves the check to the caller, since QVERIFY leaves its function with
    // a plain return, which does not fit here.
    const auto appendLines = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            // Length and letter both change from line to line, so a line that is lost, doubled or
            // out of place shows up in the comparison.
            const QByteArray line = "{\"n\":" + QByteArray::number(i) + ",\"pad\":\""
                                    + QByteArray(i % 997, char('a' + i % 26)) + "\"}\n";
            if (!file.value()->append(line).ok())
                return false;
            expected += line;
        }
        return true;
    };
    // These lines come to 651,649 bytes. That is no multiple of the page size, where a file
    // mapping has to begin, so the next append must map from before the end and leave the earlier
    // lines intact.
    QVERIFY(appendLines(0, 1500));
    QVERIFY(file.value()->endAppending().ok());
    QCOMPARE(readBytes(path), expected);
    QVERIFY(appendLines(1500, 9000)); // about 3.7 MiB more
    const QByteArray whileOpen = readBytes(path);
    QVERIFY(whileOpen.size() > expected.size());
    QCOMPARE(whileOpen.first(expected.size()), expected);
    QVERIFY(std::all_of(whileOpen.cbegin() + expected.size(), whileOpen.cend(),
                        [](char c) { return c == 0; }));
    // Closing has to cut the file to its lines by itself, as endAppending is not called for the
    // second stretch.
    QVERIFY(file.value()->close().ok());
    QCOMPARE(readBytes(path), expected);
}

void tst_LinuxFileSystem::aFileThatCannotBeMappedIsLeftToWrite_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a device") << u"/dev/null"_s;
    // A shared mapping that is written through needs a descriptor open for reading too, so one
    // open for writing alone cannot have it.
    QTest::newRow("a file opened for writing alone") << u"existing.jsonl"_s;
}

// The first append refuses a file it cannot map, with nothing changed: the caller writes it.
void tst_LinuxFileSystem::aFileThatCannotBeMappedIsLeftToWrite()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    // A name with a leading slash is used as it stands. Others go into the temporary folder and
    // are given earlier content first.
    const QString path = name.startsWith(u'/') ? name : dir.filePath(name);
    if (!name.startsWith(u'/'))
        writeBytes(path, "an earlier journal");
    LinuxFileSystem fs;
    auto file = fs.openExisting(path);
    QVERIFY(file.ok());
    const Result<void> appended = file.value()->append("{\"type\":\"run\"}\n");
    QVERIFY(!appended);
    // The kind matters to the caller: Unsupported means that this way of writing is not to be had
    // here, and the write below on the same open file must still work.
    QCOMPARE(appended.failure().kind, FailureKind::Unsupported);
    QVERIFY(file.value()->write("{\"type\":\"run\"}\n").ok());
    file.value().reset();
    if (!name.startsWith(u'/'))
        QCOMPARE(readBytes(path), QByteArray("{\"type\":\"run\"}\n"));
}

void tst_LinuxFileSystem::opensFilesThroughAHeldFolder()
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.jpg"_s), "0123456789");
    makeFolders(dir.filePath(u"sub"_s));
    LinuxFileSystem fs;
    auto folder = fs.openFolder(dir.path());
    QVERIFY(folder.ok());
    auto file = folder.value()->openRead(u"a.jpg"_s);
    QVERIFY(file.ok());
    QCOMPARE(file.value()->read(100).value(), QByteArray("0123456789"));
    // A folder opens as a file does by its whole path, and its read fails.
    auto sub = folder.value()->openRead(u"sub"_s);
    QVERIFY(sub.ok());
    const auto read = sub.value()->read(100);
    QVERIFY(!read.ok());
    QCOMPARE(read.failure().kind, FailureKind::IsAFolder);
    // Only the name was handed over, yet the failure carries the whole path, so the held folder
    // has to remember its own.
    QCOMPARE(read.failure().path, dir.filePath(u"sub"_s));
    // What stat tells through the folder is what it tells of the whole path: of a link, the
    // link's own.
    QVERIFY(QFile::link(dir.filePath(u"a.jpg"_s), dir.filePath(u"link.jpg"_s)));
    for (const QString &name : {u"a.jpg"_s, u"link.jpg"_s}) {
        const Result<FileStatus> held = folder.value()->status(name);
        const Result<FileStatus> whole = fs.status(dir.filePath(name));
        QVERIFY(held.ok() && whole.ok());
        QVERIFY(held->sameFileUnchanged(*whole));
        // Checked apart from the comparison above, as both ways must agree that the entry itself
        // is a link and not describe its target.
        QCOMPARE(held->isLink, whole->isLink);
    }
}

void tst_LinuxFileSystem::aHeldFolderFailsAsTheWholePathDoes_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<FailureKind>("kind");
    QTest::newRow("a file that is not there")
        << QString() << u"none.jpg"_s << FailureKind::NotFound;
    QTest::newRow("a folder that is not there") << u"none"_s << u"a.jpg"_s << FailureKind::NotFound;
    QTest::newRow("a file in place of the folder")
        << u"a.jpg"_s << u"b.jpg"_s << FailureKind::NotAFolder;
}

void tst_LinuxFileSystem::aHeldFolderFailsAsTheWholePathDoes()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(FailureKind, kind);
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.jpg"_s), "A");
    // An empty folder column stands for the temporary folder itself.
    const QString folderPath = folder.isEmpty() ? dir.path() : dir.filePath(folder);
    LinuxFileSystem fs;
    QCOMPARE(fs.openRead(folderPath + u'/' + name).failure().kind, kind);
    auto held = fs.openFolder(folderPath);
    // The failure may come at either of two steps. For none.jpg the folder opens and the file
    // fails, so the path ends in the name. For the other two rows openFolder itself fails, and the
    // path is the folder's alone.
    const Failure failure = held ? held.value()->openRead(name).failure() : held.failure();
    QCOMPARE(failure.kind, kind);
    QCOMPARE(failure.path, held ? folderPath + u'/' + name : folderPath);
    if (held) {
        const Failure status = held.value()->status(name).failure();
        QCOMPARE(status.kind, kind);
        QCOMPARE(status.path, folderPath + u'/' + name);
    }
}

void tst_LinuxFileSystem::renameNeverReplaces()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(u"a.jpg"_s), b = dir.filePath(u"b.jpg"_s);
    writeBytes(a, "AAAA");
    writeBytes(b, "BB");
    LinuxFileSystem fs;
    const Result<void> refused = fs.renameNoReplace(a, b);
    QVERIFY(!refused.ok());
    QCOMPARE(refused.failure().kind, FailureKind::Exists);
    // A failed rename names both sides: path is the source and otherPath the name it was to get.
    QCOMPARE(refused.failure().path, a);
    QCOMPARE(refused.failure().otherPath, b);
    // The contents differ in length and letters, so a replaced or emptied file on either side
    // would be seen.
    QCOMPARE(readBytes(a), QByteArray("AAAA"));
    QCOMPARE(readBytes(b), QByteArray("BB"));

    QVERIFY(fs.renameNoReplace(a, dir.filePath(u"c.jpg"_s)));
    QCOMPARE(folderNames(dir.path()), (QStringList{u"b.jpg"_s, u"c.jpg"_s}));
    QCOMPARE(readBytes(dir.filePath(u"c.jpg"_s)), QByteArray("AAAA"));
}

void tst_LinuxFileSystem::renamesToAnotherLetterCase()
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"dsc001.jpg"_s), "A");
    LinuxFileSystem fs;
    // Where a file system ignores letter case, the new name already finds the file itself, so a
    // bare check for a taken name would refuse this rename.
    QVERIFY(fs.renameNoReplace(dir.filePath(u"dsc001.jpg"_s), dir.filePath(u"DSC001.JPG"_s)));
    QCOMPARE(folderNames(dir.path()), QStringList{u"DSC001.JPG"_s});
    const auto info = fs.entryInfo(dir.filePath(u"DSC001.JPG"_s));
    QVERIFY(info.ok());
    QCOMPARE(info->name, u"DSC001.JPG"_s);
}

void tst_LinuxFileSystem::withoutNoReplaceNorLinksNoRenameIsMade_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("held");
    QTest::newRow("to a free name") << u"c.jpg"_s << false;
    QTest::newRow("to a taken name") << u"b.jpg"_s << false;
    QTest::newRow("to a free name through held folders") << u"c.jpg"_s << true;
    QTest::newRow("to a taken name through held folders") << u"b.jpg"_s << true;
}

// Where the kernel answers EINVAL to a rename without replacing and EPERM to a link (FAT and
// exFAT through FUSE), no rename can be kept from replacing: none is made, and the caller is told
// so (FileActions then reserves the name first).
void tst_LinuxFileSystem::withoutNoReplaceNorLinksNoRenameIsMade()
{
    QFETCH(QString, to);
    QFETCH(bool, held);
    // The two system calls can be swapped for functions handed to the constructor, so the test
    // plays such a volume without mounting one.
    LinuxFileSystem::RenameCalls calls;
    calls.renameNoReplace = [](int, const char *, int, const char *) {
        errno = EINVAL;
        return -1;
    };
    calls.link = [](int, const char *, int, const char *) {
        errno = EPERM;
        return -1;
    };
    LinuxFileSystem fs(calls);
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.jpg"_s), "AAAA");
    writeBytes(dir.filePath(u"b.jpg"_s), "BB");

    Result<void> done = Result<void>::success();
    if (held) {
        auto folder = fs.openFolder(dir.path());
        QVERIFY(folder);
        done = folder.value()->renameNoReplace(u"a.jpg"_s, *folder.value(), to);
    } else {
        done = fs.renameNoReplace(dir.filePath(u"a.jpg"_s), dir.filePath(to));
    }
    // Even the free name c.jpg is refused. A check followed by a plain rename would leave a moment
    // in which another process could take the name and lose its file.
    QVERIFY(!done.ok());
    QCOMPARE(done.failure().kind, FailureKind::Unsupported);
    QCOMPARE(done.failure().path, dir.filePath(u"a.jpg"_s));
    QCOMPARE(done.failure().otherPath, dir.filePath(to));
    // The folder is just as before: no file was moved, and no half-made c.jpg is left behind.
    QCOMPARE(folderNames(dir.path()), (QStringList{u"a.jpg"_s, u"b.jpg"_s}));
    QCOMPARE(readBytes(dir.filePath(u"a.jpg"_s)), QByteArray("AAAA"));
    QCOMPARE(readBytes(dir.filePath(u"b.jpg"_s)), QByteArray("BB"));
}

void tst_LinuxFileSystem::renamesThroughHeldFoldersAsByWholePaths_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("toFolder"); // "shm": a folder on another volume
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("renamed");
    // Read only for rows that are refused. Rows that succeed carry Other to fill the column.
    QTest::addColumn<FailureKind>("kind");

    QTest::newRow("a free name in the same folder")
        << u"a.jpg"_s << QString() << u"c.jpg"_s << true << FailureKind::Other;
    QTest::newRow("a free name in another folder")
        << u"a.jpg"_s << u"sub"_s << u"a.jpg"_s << true << FailureKind::Other;
    QTest::newRow("a taken name is not replaced")
        << u"a.jpg"_s << QString() << u"b.jpg"_s << false << FailureKind::Exists;
    QTest::newRow("a taken name in another folder is not replaced")
        << u"a.jpg"_s << u"sub"_s << u"b.jpg"_s << false << FailureKind::Exists;
    QTest::newRow("a file that is not there")
        << u"none.jpg"_s << QString() << u"c.jpg"_s << false << FailureKind::NotFound;
    QTest::newRow("the file's own name in another letter case")
        << u"a.jpg"_s << QString() << u"A.JPG"_s << true << FailureKind::Other;
    // The name is resolved from the held folder, so it may lead further down and need not be a
    // single part.
    QTest::newRow("a name with a folder in it goes into that folder")
        << u"a.jpg"_s << QString() << u"sub/c.jpg"_s << true << FailureKind::Other;
    // A rename cannot cross from one mount to another. The failure has a kind of its own, so a
    // caller can tell this from a taken name.
    QTest::newRow("another volume is refused as such")
        << u"a.jpg"_s << u"shm"_s << u"a.jpg"_s << false << FailureKind::CrossVolume;
}

void tst_LinuxFileSystem::renamesThroughHeldFoldersAsByWholePaths()
{
    QFETCH(QString, from);
    QFETCH(QString, toFolder);
    QFETCH(QString, to);
    QFETCH(bool, renamed);
    QFETCH(FailureKind, kind);

    // The same rename by the whole paths and through held folders, each in a folder of its own.
    LinuxFileSystem fs;
    QStringList outcomes;
    for (const bool held : {false, true}) {
        // Both rounds start from fresh folders, because a rename that succeeds takes a.jpg away
        // and the second round would not find it.
        QTemporaryDir dir;
        QTemporaryDir shm(u"/dev/shm/tst_linuxfilesystem-XXXXXX"_s);
        // The folder is tried for every row, but only the row that renames into it is skipped if
        // it could not be made.
        if (toFolder == u"shm"_s && !shm.isValid())
            QSKIP("no /dev/shm");
        writeBytes(dir.filePath(u"a.jpg"_s), "AAAA");
        writeBytes(dir.filePath(u"b.jpg"_s), "BB");
        makeFolders(dir.filePath(u"sub"_s));
        writeBytes(dir.filePath(u"sub/b.jpg"_s), "SB");
        const QString target = toFolder == u"shm"_s ? shm.path()
                               : toFolder.isEmpty() ? dir.path()
                                                    : dir.filePath(toFolder);
        Result<void> done = Result<void>::success();
        if (held) {
            auto source = fs.openFolder(dir.path());
            auto destination = fs.openFolder(target);
            QVERIFY(source && destination);
            done = source.value()->renameNoReplace(from, *destination.value(), to);
        } else {
            done = fs.renameNoReplace(dir.filePath(from), target + u'/' + to);
        }
        QCOMPARE(done.ok(), renamed);
        if (!renamed) {
            QCOMPARE(done.failure().kind, kind);
            QCOMPARE(done.failure().path, dir.filePath(from));
            QCOMPARE(done.failure().otherPath, target + u'/' + to);
        }
        // Only names are gathered, not paths, as the temporary folders differ between the rounds.
        // If the target is the folder itself or sub, its names simply come twice.
        outcomes << (folderNames(dir.path()) + folderNames(dir.filePath(u"sub"_s))
                     + folderNames(target))
                        .join(u' ');
    }
    QCOMPARE(outcomes[1], outcomes[0]);
}

void tst_LinuxFileSystem::setsTimes()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"a.jpg"_s);
    writeBytes(p, "x");
    const QDateTime when(QDate(1999, 12, 25), QTime(14, 5, 9, 350));
    LinuxFileSystem fs;
    QVERIFY(fs.setFileTimes(p, when, when));
    // Read back through Qt first and then through the class, so an error made alike in setting and
    // reading would not go unseen.
    QCOMPARE(QFileInfo(p).lastModified(), when);
    QCOMPARE(fs.entryInfo(p)->modified, when);
}

void tst_LinuxFileSystem::leavesNoDescriptorOpen()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"a.jpg"_s);
    writeBytes(file, "abc");
    const QString missing = dir.filePath(u"none.jpg"_s);
    LinuxFileSystem fs;
    // Taken before anything is opened and compared at the very end, so what matters is the
    // difference and not which descriptors the test program already had.
    const qsizetype before = openDescriptors();
    // Every path that opens a descriptor, where it succeeds and where it fails half way.
    {
        auto read = fs.openRead(file);
        QVERIFY(read);
        auto folder = fs.openFolder(dir.path());
        QVERIFY(folder);
        // The opened file lives only within this statement, so its descriptor has to be closed
        // again at once.
        QVERIFY(folder.value()->openRead(u"a.jpg"_s));
        QVERIFY(!folder.value()->openRead(u"none.jpg"_s));
        auto written = fs.createNew(dir.filePath(u"b.jpg"_s));
        QVERIFY(written);
        QVERIFY(written.value()->close());
        // A second close must fail without reaching the system, as the same number may by then
        // belong to another file.
        QVERIFY(!written.value()->close());
        QVERIFY(fs.createLocked(dir.filePath(u"c.lock"_s)));
        // The lock of the line above ended with its temporary result. The lock file itself stays,
        // so it can be locked again here.
        QVERIFY(fs.lockExisting(dir.filePath(u"c.lock"_s)));
        QVERIFY(fs.openExisting(dir.filePath(u"b.jpg"_s)));
        // Shows that the count does rise while a file is held. Without this, a count that noticed
        // nothing would pass the last check.
        QCOMPARE(openDescriptors() > before, true);
    }
    QVERIFY(!fs.openRead(missing));
    QVERIFY(!fs.openFolder(missing));
    QVERIFY(!fs.lockExisting(missing));
    QVERIFY(!fs.openExisting(dir.path()));
    QVERIFY(fs.listFolder(dir.path()));
    QVERIFY(!fs.listFolder(file));
    QVERIFY(fs.flushPath(file));
    QVERIFY(!fs.flushPath(missing));
    (void)fs.flushVolume(dir.path());
    (void)fs.comparesNamesExactly(dir.path());
    // The block above has let its objects go, and the calls after it kept nothing. The results of
    // the last two calls are ignored, as only the count matters here.
    QCOMPARE(openDescriptors(), before);
}

QTEST_GUILESS_MAIN(tst_LinuxFileSystem)
#include "tst_linuxfilesystem.moc"
