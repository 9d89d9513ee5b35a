#include "readerfixtures.h"

#include "faultyfilesystem.h"
#include "testfiles.h"

#include "datereadahead.h"
#include "filedate.h"
#include "linuxfilesystem.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The dates of many files read ahead on threads, handed out in order, each as the file gives it
// when read alone.
class tst_DateReadAhead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void givesEachFileTheDateItGivesReadAlone_data();
    void givesEachFileTheDateItGivesReadAlone();
    void eachDateComesWithItsFilesStatusWhenAsked_data();
    void eachDateComesWithItsFilesStatusWhenAsked();
    void aFileSystemOfOneThreadIsReadFileByFileWhenAsked();
    void fewFilesAreReadOnTheCallersThread();
    void stopsWhenTheCallerLeavesHalfWay();
    void theThreadsKeepNoFileOfTheCallersOpen();
    void theThreadsStartedBeforeTheNamesReadThem_data();
    void theThreadsStartedBeforeTheNamesReadThem();
    void namesThatNeverComeLeaveNothingRunning();

private:
    QTemporaryDir m_dir;
    QList<DateReadAhead::File> m_files;
};

namespace {

// One file's date as the caller sees it: source, status, stamp and failure.
QString described(const FileDate &date)
{
    QString text = u"%1 %2 \"%3\""_s.arg(int(date.source)).arg(int(date.status)).arg(date.stamp);
    if (date.failure) {
        const Failure &f = *date.failure;
        text += u" failed %1 %2 (%3)"_s.arg(int(f.kind)).arg(f.path, f.reason);
    }
    return text;
}

// What readFileDate gives for each file, one after the other.
QStringList readAlone(FileSystem &fs, const QList<DateReadAhead::File> &files)
{
    QStringList dates;
    for (const DateReadAhead::File &file : files) {
        const QString path = file.folder.isEmpty() ? file.name : file.folder + u'/' + file.name;
        dates << described(readFileDate(fs, path));
    }
    return dates;
}

// The disk, noting which threads hold a folder open to read its files.
class ThreadNotingDisk : public LinuxFileSystem
{
public:
    Result<std::unique_ptr<FolderHandle>> openFolder(const QString &path) override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_threads.insert(std::this_thread::get_id());
        }
        return LinuxFileSystem::openFolder(path);
    }

    // How many threads other than this one held a folder.
    qsizetype otherThreads() const
    {
        const std::lock_guard lock(m_mutex);
        return qsizetype(m_threads.size()) - qsizetype(m_threads.count(std::this_thread::get_id()));
    }

private:
    mutable std::mutex m_mutex;
    std::set<std::thread::id> m_threads;
};

QStringList readAhead(DateReadAhead &dates)
{
    QStringList got;
    while (!dates.atEnd())
        got << described(dates.next());
    return got;
}

} // namespace

// Three folders of every kind of file the readers meet; the list visits the folders in runs, one
// of them twice, and a folder that is not there, and names some files by their whole path. A
// long run of small ones in a fourth makes them more than the threads hold read ahead at once.
void tst_DateReadAhead::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QByteArray padding(6000, 'p');
    const QList<QByteArray> kinds = {
        jpegFile({exifSegment(cameraTiff(Order::Intel, "2001:02:03 04:05:06"))}),
        jpegFile({exifSegment(cameraTiff(Order::Motorola, "2023:11:30 23:59:59"))}),
        jpegFile({jfifSegment()}),
        jpegFile({jfifSegment(), segment(0xFE, "03/04/05 06:07:08")}),
        pmpFile({99, 12, 31, 23, 59, 58}),
        jpegFile({exifSegment(tiffBlock(Order::Intel, {0x010F, 0x8769}, {}))}),
        jpegFile({exifSegment(cameraTiff(Order::Intel, "0999:01:01 00:00:00"))}),
        // The Exif block lies beyond the first read, and the file is large.
        jpegFile({jfifSegment(), segment(0xE2, padding),
                  exifSegment(cameraTiff(Order::Motorola, "2010:05:06 07:08:09"))})
            + QByteArray(300 * 1024, 'i'),
        QByteArray(),
        QByteArray("no image at all"),
    };
    const QStringList folders
        = {m_dir.filePath(u"a"_s), m_dir.filePath(u"b"_s), m_dir.filePath(u"c"_s)};
    for (const QString &folder : folders)
        makeFolders(folder);
    QStringList vanishing;
    for (int i = 0; i < 700; ++i) {
        const QString &folder = folders[i / 100 % 3];
        const QString name = u"F%1.JPG"_s.arg(i, 4, 10, QChar(u'0'));
        const QString path = folder + u'/' + name;
        switch (i % 13) {
        case 10:
            makeFolders(path);
            break;
        case 11:
            makeLink(folder + u"/gone"_s, path);
            break;
        case 12:
            writeBytes(path, kinds[0]);
            vanishing << path;
            break;
        default:
            writeBytes(path, kinds[i % 13 % kinds.size()]);
            break;
        }
        if (i % 50 == 7)
            m_files.append({{}, path});
        else
            m_files.append({folder, name});
        if (i == 450) {
            m_files.append({m_dir.filePath(u"missing"_s), name});
            QVERIFY(::mkfifo(QFile::encodeName(folder + u"/pipe.JPG"_s).constData(), 0644) == 0);
            m_files.append({folder, u"pipe.JPG"_s});
        }
    }
    // Gone between the listing and the reading.
    for (const QString &path : vanishing)
        QVERIFY(QFile::remove(path));
    const QString many = m_dir.filePath(u"d"_s);
    makeFolders(many);
    for (int i = 0; i < 4500; ++i) {
        const QString name = u"G%1.JPG"_s.arg(i, 4, 10, QChar(u'0'));
        // The small kinds only.
        writeBytes(many + u'/' + name, kinds[i % 7]);
        m_files.append({many, name});
    }
}

void tst_DateReadAhead::givesEachFileTheDateItGivesReadAlone_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread reads ahead") << 1;
    QTest::newRow("two threads read ahead") << 2;
    QTest::newRow("three threads read ahead") << 3;
    QTest::newRow("eight threads read ahead") << 8;
    QTest::newRow("as many threads as the machine's cores give") << DateReadAhead::automatic;
    QTest::newRow("every file read on the caller's thread") << 0;
}

void tst_DateReadAhead::givesEachFileTheDateItGivesReadAlone()
{
    QFETCH(int, threads);
    LinuxFileSystem disk;
    const QStringList expected = readAlone(disk, m_files);
    // Every kind of outcome is among them.
    for (const QString &kind :
         {u"^1 0 \"2001"_s, u"^1 0 \"2023"_s, u"^2 10 "_s, u"^5 0 "_s, u"^4 0 "_s, u"^2 20 "_s,
          u"^2 30 "_s, u"^1 0 \"2010"_s, u"failed .*Is a directory"_s, u"failed .*No such file"_s})
        QVERIFY2(!expected.filter(QRegularExpression(kind)).isEmpty(), qPrintable(kind));

    DateReadAhead dates(disk, m_files, threads);
    if (threads >= 0)
        QCOMPARE(dates.threadCount(), threads);
    QCOMPARE(dates.size(), m_files.size());
    QCOMPARE(readAhead(dates), expected);
}

void tst_DateReadAhead::eachDateComesWithItsFilesStatusWhenAsked_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("taken");
    QTest::newRow("eight threads, the status taken") << 8 << true;
    QTest::newRow("the caller's thread, the status taken") << 0 << true;
    QTest::newRow("eight threads, no status asked") << 8 << false;
}

// What stat tells of each name as it stands, a link described and not followed, as a rename's
// journal line records the file; none for a name that holds nothing, and none unless asked.
void tst_DateReadAhead::eachDateComesWithItsFilesStatusWhenAsked()
{
    QFETCH(int, threads);
    QFETCH(bool, taken);
    LinuxFileSystem disk;
    DateReadAhead dates(disk, m_files, threads,
                        taken ? DateReadAhead::Status::Taken : DateReadAhead::Status::Skipped);
    int links = 0;
    int missing = 0;
    for (const DateReadAhead::File &file : std::as_const(m_files)) {
        const FileDate date = dates.next();
        const QString path = file.folder.isEmpty() ? file.name : file.folder + u'/' + file.name;
        const Result<FileStatus> expected = disk.status(path);
        QCOMPARE(date.fileStatus.has_value(), taken && expected);
        if (!date.fileStatus) {
            missing += taken;
            continue;
        }
        QCOMPARE(date.fileStatus->inode, expected->inode);
        QCOMPARE(date.fileStatus->device, expected->device);
        QCOMPARE(date.fileStatus->size, expected->size);
        QCOMPARE(date.fileStatus->modified, expected->modified);
        QCOMPARE(date.fileStatus->isLink, expected->isLink);
        links += date.fileStatus->isLink;
    }
    if (taken) {
        QVERIFY(links > 0);
        QVERIFY(missing > 0);
    }
}

void tst_DateReadAhead::aFileSystemOfOneThreadIsReadFileByFileWhenAsked()
{
    LinuxFileSystem disk;
    FaultyFileSystem faulty(disk);
    const QList<DateReadAhead::File> files = m_files.mid(0, 300);
    const QStringList expected = readAlone(disk, files);
    faulty.log.clear();
    DateReadAhead dates(faulty, files, 4);
    QCOMPARE(dates.threadCount(), 0);
    QVERIFY(faulty.log.isEmpty());
    for (qsizetype i = 0; i < files.size(); ++i) {
        QCOMPARE(described(dates.next()), expected[i]);
        // The file just asked for is the last one opened, and it was opened now.
        const QStringList opened = faulty.log.filter(QRegularExpression(u"^openRead "_s));
        QCOMPARE(opened.size(), i + 1);
        const DateReadAhead::File &file = files[i];
        QCOMPARE(opened.last(),
                 u"openRead "_s
                     + (file.folder.isEmpty() ? file.name : file.folder + u'/' + file.name));
    }
    // A folder is held once for each run of files in it, not for each file.
    qsizetype runs = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!files[i].folder.isEmpty() && (i == 0 || files[i].folder != files[i - 1].folder))
            ++runs;
    }
    QCOMPARE(faulty.log.filter(QRegularExpression(u"^openFolder "_s)).size(), runs);
}

void tst_DateReadAhead::fewFilesAreReadOnTheCallersThread()
{
    LinuxFileSystem disk;
    const QList<DateReadAhead::File> files = m_files.mid(0, 5);
    DateReadAhead dates(disk, files);
    QCOMPARE(dates.threadCount(), 0);
    QCOMPARE(readAhead(dates), readAlone(disk, files));

    DateReadAhead many(disk, m_files);
    QVERIFY(many.threadCount() >= (std::thread::hardware_concurrency() >= 2 ? 2 : 0));
}

void tst_DateReadAhead::stopsWhenTheCallerLeavesHalfWay()
{
    LinuxFileSystem disk;
    const QStringList expected = readAlone(disk, m_files);
    for (const int taken : {0, 1, 10, 400}) {
        DateReadAhead dates(disk, m_files, 3);
        for (int i = 0; i < taken; ++i)
            QCOMPARE(described(dates.next()), expected[i]);
    }
}

// A file the caller holds locked while the threads start, and lets go of while they read ahead:
// the lock is free at once, so no thread holds the file (a thread that kept a copy of the
// caller's open files would hold it until it ends).
void tst_DateReadAhead::theThreadsKeepNoFileOfTheCallersOpen()
{
    LinuxFileSystem disk;
    const QString lock = m_dir.filePath(u"held.lock"_s);
    Result<std::unique_ptr<LockedFile>> held = disk.createLocked(lock);
    QVERIFY(held && *held);
    DateReadAhead dates(disk, m_files, 4);
    QCOMPARE(dates.threadCount(), 4);
    // The threads are under way: they have read ahead of these.
    for (int i = 0; i < 1000; ++i)
        dates.next();
    held->reset();
    const Result<std::unique_ptr<LockedFile>> again = disk.lockExisting(lock);
    QVERIFY(again);
    QVERIFY(*again != nullptr);
    QVERIFY(QFile::remove(lock));
}

void tst_DateReadAhead::theThreadsStartedBeforeTheNamesReadThem_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<int>("started"); // the threads that read; -1: at least two
    QTest::newRow("three threads, more files than they hold read ahead")
        << 3 << u"d"_s << qsizetype(4500) << 3;
    QTest::newRow("as many threads as the cores give, a large folder")
        << DateReadAhead::automatic << u"d"_s << qsizetype(4500) << -1;
    QTest::newRow("as many threads as the cores give, a few names of a large folder")
        << DateReadAhead::automatic << u"d"_s << qsizetype(5) << -1;
    // As when its names are given at once: too few for threads.
    QTest::newRow("as many threads as the cores give, a small folder")
        << DateReadAhead::automatic << u"few"_s << qsizetype(5) << 0;
    QTest::newRow("three threads, no file at all") << 3 << u"d"_s << qsizetype(0) << 3;
    QTest::newRow("every file read on the caller's thread") << 0 << u"d"_s << qsizetype(4500) << 0;
}

// The threads start before the folder is listed and wait for its names (a small folder's wait
// for the names, as for names given at once): each file's date is the one it gives read alone,
// in the order of the names, and the threads read them.
void tst_DateReadAhead::theThreadsStartedBeforeTheNamesReadThem()
{
    QFETCH(int, threads);
    QFETCH(QString, folder);
    QFETCH(qsizetype, count);
    QFETCH(int, started);
    const QString few = m_dir.filePath(u"few"_s);
    if (!QFileInfo::exists(few)) {
        makeFolders(few);
        for (int i = 0; i < 5; ++i) {
            const QString name = u"H%1.JPG"_s.arg(i);
            writeBytes(few + u'/' + name, jpegFile({exifSegment(cameraTiff(Order::Intel))}));
        }
    }
    const QString path = m_dir.filePath(folder);
    QList<DateReadAhead::File> files;
    QStringList names;
    if (folder == u"few"_s) {
        for (int i = 0; i < 5; ++i)
            names << u"H%1.JPG"_s.arg(i);
    } else {
        for (const DateReadAhead::File &file : std::as_const(m_files)) {
            if (file.folder == path && names.size() < count)
                names << file.name;
        }
    }
    for (const QString &name : std::as_const(names))
        files.append({path, name});
    QCOMPARE(names.size(), count);
    ThreadNotingDisk disk;
    const QStringList expected = readAlone(disk, files);

    DateReadAhead dates(disk, path, DateReadAhead::namesToCome, threads);
    // Time for the threads to start and wait for names (the dates hold without it, but the
    // threads would seldom be seen waiting).
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    dates.setNames(names);
    if (started >= 0)
        QCOMPARE(dates.threadCount(), started);
    else
        QVERIFY(dates.threadCount() >= (std::thread::hardware_concurrency() >= 2 ? 2 : 0));
    QCOMPARE(dates.size(), count);
    QCOMPARE(readAhead(dates), expected);
    // Most of the files were read on the threads, which held the folder to read them.
    if (started != 0 && count > 1000)
        QVERIFY(disk.otherThreads() > 0);
    if (started == 0)
        QCOMPARE(disk.otherThreads(), 0);
}

// A folder that could not be listed gives no names: its threads end with it.
void tst_DateReadAhead::namesThatNeverComeLeaveNothingRunning()
{
    LinuxFileSystem disk;
    for (const int threads : {0, 3, DateReadAhead::automatic})
        DateReadAhead dates(disk, m_dir.filePath(u"d"_s), DateReadAhead::namesToCome, threads);
}

QTEST_GUILESS_MAIN(tst_DateReadAhead)
#include "tst_datereadahead.moc"
