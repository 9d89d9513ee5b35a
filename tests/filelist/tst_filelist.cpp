/*
 * Runs FileList and FolderTree on real temporary folders and checks which files they list, in what
 * order, with which keys and selection. A list is built by giving it a folder (dir1Change) and a
 * pattern (filepaChange), in either order; DFKIME rebuilds it in another sort order. file1() holds
 * the matching names in name order ignoring case, and lfile() holds the sorted entries with their
 * keys and selection flags side by side. The calls share a MainState, which brings in select-all
 * and takes the current folder. Where disk access must be counted or made to fail,
 * FaultyFileSystem wraps the real disk and its log is read. The last two tests walk the folders
 * below a top folder.
 */
#include "filelist.h"
#include "foldertree.h"

#include "faultyfilesystem.h"
#include "linuxfilesystem.h"
#include "readerfixtures.h"
#include "testfiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

class tst_FileList : public QObject
{
    Q_OBJECT

private slots:
    void ordersAMixedFolder_data();
    void ordersAMixedFolder();
    void ordersFilesOfOneSecondByTheirFraction_data();
    void ordersFilesOfOneSecondByTheirFraction();
    void reusesADateWhileTheFileIsUnchanged();
    void theTimeKeyIsTheLocalTime();
    void reportsProgressWhileItLooksTheFilesUp_data();
    void reportsProgressWhileItLooksTheFilesUp();
    void manyFilesReadAheadOrderAsFilesReadOneByOne();
    void listsOnlyMatchingFilesInNameOrderIgnoringCase();
    void namesOrderAsTheComparisonIgnoringCaseDoes();
    void namesOfAsciiAloneOrderAsTheComparisonIgnoringCaseDoes_data();
    void namesOfAsciiAloneOrderAsTheComparisonIgnoringCaseDoes();
    void anEmptyFolderGivesAnEmptyList();
    void keepsTheFoldersListingOnceWhenAsked_data();
    void keepsTheFoldersListingOnceWhenAsked();
    void aPatternBeforeAnyFolderReadsNothing();
    void selectsClearsAndInverts();
    void selectsEveryEntryAfterARebuildWhenAsked_data();
    void selectsEveryEntryAfterARebuildWhenAsked();
    void aPatternItCannotTakeLeavesBothLists();
    void aFolderThatCannotBeReadLeavesBothLists();
    void takesTheFolderWithoutItsTrailingSeparator_data();
    void takesTheFolderWithoutItsTrailingSeparator();
    void movesToAnotherDriveOnly();
    void aTreeListsTheFoldersBelowInNameOrderAfterTheTopFolder();
    void aFolderBelowThatCannotBeReadIsPassedOver();
};

namespace {

// The result is in local time, as the time keys are, so a file stamped at(2024, 1, 1, 0, 0, 1)
// shows the key 2024/01/01 00:00:01 whatever the time zone of the machine.
const QDateTime at(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// The lines "name<TAB>key" of the list, in list order.
QStringList listed(const FileList &list)
{
    QStringList lines;
    // The index runs over the entries and is used for the keys too, so the two lists must be
    // equally long.
    for (qsizetype i = 0; i < list.lfile().entries.size(); ++i)
        lines << list.lfile().entries[i] + u'\t' + list.lfile().keys[i];
    return lines;
}

// Lists a folder of empty files named `names` and checks their order: that of the comparison
// ignoring letter case, names alike in letter case alone in code order.
void listsInTheOrderIgnoringCase(const QSet<QString> &names)
{
    // The names may differ in letter case alone, so the temporary folder has to be on a file
    // system that tells case apart; otherwise two names would end up as one file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &name : names)
        writeBytes(dir.filePath(name), {});

    // A set gives its values in no fixed order. The second comparison therefore has to settle
    // every tie: DSC00001.JPG and dsc00001.jpg are equal when folded, and code order puts the
    // capitals first.
    QStringList expected = names.values();
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
    });
    LinuxFileSystem disk;
    FolderFiles files;
    // No pattern has been set, and every file is expected in the list.
    QVERIFY(files.setFolder(disk, dir.path()));
    QCOMPARE(files.names(), expected);
}

} // namespace

void tst_FileList::ordersAMixedFolder_data()
{
    QTest::addColumn<SortOrder>("order");
    QTest::addColumn<QStringList>("lines");

    // Here the key is the name itself and the keys are compared by code: B (42) comes before a
    // (61). This differs from the order of file1(), which ignores case and would put a.JPG first.
    QTest::newRow("by file name upper-case letters come before lower-case ones")
        << SortOrder::Name << QStringList{u"B.JPG\tB.JPG"_s, u"a.JPG\ta.JPG"_s, u"c.pmp\tc.pmp"_s,
                                          u"d.jpg\td.jpg"_s, u"e.JPG\te.JPG"_s, u"f.JPG\tf.JPG"_s};
    // The keys run from year to second in fixed widths, so comparing them as text compares the
    // times. a.JPG and c.pmp share 2021/03/04 05:06:07 and stay in name order.
    QTest::newRow("by time stamp the times order them and equal times keep the name order")
        << SortOrder::Time
        << QStringList{u"d.jpg\t1999/12/31 23:59:59"_s, u"B.JPG\t2020/01/01 00:00:00"_s,
                       u"f.JPG\t2020/01/01 00:00:01"_s, u"a.JPG\t2021/03/04 05:06:07"_s,
                       u"c.pmp\t2021/03/04 05:06:07"_s, u"e.JPG\t2022/10/10 10:10:10"_s};
    // A file without a date gets the key ZZZ. Z sorts after every digit, so such files fall to the
    // end without a case of their own. B.JPG and e.JPG share one date, a.JPG and f.JPG share ZZZ,
    // and both pairs keep the name order.
    QTest::newRow("by image date every source interleaves and undated files come last")
        << SortOrder::Exif
        << QStringList{u"c.pmp\t1999:12:31 23:59:58 "_s,
                       u"B.JPG\t2001:02:03 04:05:06 "_s,
                       u"e.JPG\t2001:02:03 04:05:06 "_s,
                       u"d.jpg\t2003:04:05 06:07:08 "_s,
                       u"a.JPG\tZZZ"_s,
                       u"f.JPG\tZZZ"_s};
}

void tst_FileList::ordersAMixedFolder()
{
    QFETCH(SortOrder, order);
    QFETCH(QStringList, lines);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeMixedFolder(dir.path());
    LinuxFileSystem disk;
    MainState ms;
    FileList list;
    QVERIFY(list.dir1Change(ms, disk, dir.path(), order));
    QVERIFY(list.filepaChange(ms, disk, u"*.JPG;*.pmp"_s, dir.path(), order));
    QCOMPARE(listed(list), lines);
    // A rebuild gives each entry a flag of its own, all cleared, as select-all is not set here.
    QCOMPARE(list.lfile().selected, QList<bool>(lines.size(), false));
    QCOMPARE(ms.curdir, dir.path());
}

// The instants lie near midnight, so that the key of the local time in Berlin differs from the
// key of UTC in its day as well as in its hour.
void tst_FileList::theTimeKeyIsTheLocalTime()
{
    // Has to be a named object: it lives to the end of the test, so the zone still holds when the
    // keys are made.
    const InBerlin berlin;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"a.JPG"_s), "a");
    writeBytes(dir.filePath(u"b.JPG"_s), "b");
    // Summer time in Berlin is two hours ahead, so 22:15:07 on the 1st becomes 00:15:07 on the
    // 2nd. Winter time is one hour ahead, so 23:30:05 on the 15th becomes 00:30:05 on the 16th.
    setModifiedSeconds(dir.filePath(u"a.JPG"_s), 1088720107); // 2004-07-01 22:15:07 UTC, summer
    setModifiedSeconds(dir.filePath(u"b.JPG"_s), 1074209405); // 2004-01-15 23:30:05 UTC, winter
    LinuxFileSystem disk;
    MainState ms;
    FileList list;
    QVERIFY(list.dir1Change(ms, disk, dir.path(), SortOrder::Time));
    QVERIFY(list.filepaChange(ms, disk, u"*.JPG"_s, dir.path(), SortOrder::Time));
    QCOMPARE(listed(list),
             (QStringList{u"b.JPG\t2004/01/16 00:30:05"_s, u"a.JPG\t2004/07/02 00:15:07"_s}));
}

void tst_FileList::ordersFilesOfOneSecondByTheirFraction_data()
{
    // Whether a file without a fraction comes first in the name order, before any that gives one.
    QTest::addColumn<bool>("leading");
    QTest::newRow("the first file named gives a fraction") << false;
    QTest::newRow("the first file named gives none") << true;
}

void tst_FileList::ordersFilesOfOneSecondByTheirFraction()
{
    QFETCH(bool, leading);
    // A burst within one second, named out of its order, around a file of the second before.
    const auto shot = [](const char *time, const QByteArray &fraction) {
        QList<ExifEntry> entries{{0x9003, QByteArray("2024:09:14 ") + time + '\0'}};
        // Without a fraction the entry 0x9291 is left out altogether, rather than written empty.
        if (!fraction.isEmpty())
            entries.append({0x9291, fraction + '\0'});
        return jpegFile({exifSegment(tiffBlock(Order::Intel, {0x010F, 0x8769}, entries))});
    };
    QTemporaryDir dir;
    // The fractions are digits after a decimal point, not whole numbers. 125 means .125 and comes
    // before 25, which is .25, while 5 means .5 and comes last, although it is the smallest
    // number.
    writeBytes(dir.filePath(u"a.JPG"_s), shot("10:00:00", "25"));
    writeBytes(dir.filePath(u"b.JPG"_s), shot("10:00:00", "125"));
    writeBytes(dir.filePath(u"c.JPG"_s), shot("10:00:00", "5"));
    writeBytes(dir.filePath(u"d.JPG"_s), shot("10:00:00", {}));
    writeBytes(dir.filePath(u"e.JPG"_s), shot("10:00:00", "250"));
    writeBytes(dir.filePath(u"f.JPG"_s), shot("09:59:59", "9"));
    // 0.JPG comes before a.JPG by name, so the first file of the name order gives no fraction. The
    // list must still heed the fractions of the files after it.
    if (leading)
        writeBytes(dir.filePath(u"0.JPG"_s), shot("10:00:00", {}));

    LinuxFileSystem disk;
    MainState ms;
    FileList list;
    QVERIFY(list.dir1Change(ms, disk, dir.path(), SortOrder::Exif));
    QVERIFY(list.filepaChange(ms, disk, u"*.JPG"_s, dir.path(), SortOrder::Exif));
    // The keys stay the dates to the second; a file without a fraction is at the second's start,
    // and equal fractions (.25 and .250) keep the name order.
    QStringList expected{u"f.JPG\t2024:09:14 09:59:59 "_s, u"d.JPG\t2024:09:14 10:00:00 "_s,
                         u"b.JPG\t2024:09:14 10:00:00 "_s, u"a.JPG\t2024:09:14 10:00:00 "_s,
                         u"e.JPG\t2024:09:14 10:00:00 "_s, u"c.JPG\t2024:09:14 10:00:00 "_s};
    // 0.JPG and d.JPG both stand at the start of the second, so the name decides between them:
    // 0.JPG goes right after f.JPG, at index 1.
    if (leading)
        expected.insert(1, u"0.JPG\t2024:09:14 10:00:00 "_s);
    QCOMPARE(listed(list), expected);
}

void tst_FileList::reportsProgressWhileItLooksTheFilesUp_data()
{
    QTest::addColumn<SortOrder>("order");
    QTest::addColumn<QList<int>>("lookedUp");

    // 100 files: a call after every 32nd file looked up, none at the end of the list.
    QTest::newRow("by file name nothing is looked up and nothing reported")
        << SortOrder::Name << QList<int>{};
    // The numbers say how many different files had been looked up when each call came. With 100
    // files that makes three calls, and the last few files bring no further one.
    QTest::newRow("by time stamp every file's time is looked up")
        << SortOrder::Time << QList<int>{31, 63, 95};
    QTest::newRow("by image date every file is read") << SortOrder::Exif << QList<int>{31, 63, 95};
}

void tst_FileList::reportsProgressWhileItLooksTheFilesUp()
{
    QFETCH(SortOrder, order);
    QFETCH(QList<int>, lookedUp);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The numbers are padded to three digits, so the name order is also the order of i.
    for (int i = 0; i < 100; ++i)
        writeBytes(dir.filePath(u"P%1.JPG"_s.arg(i, 3, 10, QChar(u'0'))),
                   jpegFile({jfifSegment()}));
    LinuxFileSystem disk;
    FaultyFileSystem files(disk);
    MainState ms;
    FileList list;
    // The list is first built by name, which looks no file up, and before the callback is set.
    // What is logged and reported later belongs to DFKIME alone.
    QVERIFY(list.dir1Change(ms, files, dir.path(), SortOrder::Name));
    QList<int> seen;
    // Notes only how long the log is at the moment of the call. The log keeps growing, so this
    // length later serves as the end of the part that came before the call.
    list.onProgress([&] { seen << int(files.log.size()); });
    // The lengths noted are used as positions in the log, so it must be cleared before DFKIME runs
    // and not again until they have been evaluated.
    files.log.clear();
    list.DFKIME(ms, files, dir.path(), order);
    // Each call comes while the files are looked up, after as many of them as it says.
    const auto lookups = [&](int upTo) {
        QSet<QString> paths;
        for (int i = 0; i < upTo; ++i) {
            const QString &call = files.log[i];
            // A log line is the operation, a blank and the path. Cutting at the first blank leaves
            // the whole path, and the set counts a file once even when several operations touched
            // it.
            if (call.contains(u".JPG"_s))
                paths.insert(call.section(u' ', 1));
        }
        return int(paths.size());
    };
    QList<int> lookedUpAtCalls;
    for (const int at : seen)
        lookedUpAtCalls << lookups(at);
    QCOMPARE(lookedUpAtCalls, lookedUp);
    // None of the files has an image date, and all of them must still be listed.
    QCOMPARE(list.lfile().entries.size(), 100);
}

// The real disk reads the dates of many files on several threads; the fault layer, read from one
// thread, reads them one by one. Both give the same list, and the progress calls come from the
// window's thread alike.
void tst_FileList::manyFilesReadAheadOrderAsFilesReadOneByOne()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The fixed seed gives the same dates at every run, so a failure can be repeated.
    QRandomGenerator random(12);
    for (int i = 0; i < 400; ++i) {
        const QString name = dir.filePath(u"P%1.JPG"_s.arg(i, 3, 10, QChar(u'0')));
        // 44 of the 400 files get no date, the first of them P004.JPG, so undated files are spread
        // among the dated ones.
        if (i % 9 == 4) {
            writeBytes(name, jpegFile({jfifSegment()}));
            continue;
        }
        // The upper bound is left out, so the months are 1 to 12, the days 1 to 28, which every
        // month has, and the seconds 0 to 2. That makes 1008 possible dates for 356 files, so
        // equal dates are to be expected, and the name order must settle them in both lists alike.
        const QByteArray date
            = u"2023:%1:%2 10:00:%3"_s.arg(random.bounded(1, 13), 2, 10, QChar(u'0'))
                  .arg(random.bounded(1, 29), 2, 10, QChar(u'0'))
                  .arg(random.bounded(0, 3), 2, 10, QChar(u'0'))
                  .toLatin1();
        // Odd and even files differ in byte order, so neighbours in the list need different
        // reading of their numbers.
        writeBytes(
            name,
            jpegFile({exifSegment(cameraTiff(i % 2 ? Order::Intel : Order::Motorola, date))}));
    }
    LinuxFileSystem disk;
    FaultyFileSystem oneByOne(disk);
    // Both ways of reading have to agree with kept dates as well as without them.
    for (const bool reuse : {false, true}) {
        MainState ms;
        FileList ahead;
        FileList sequential;
        ahead.reuseDates(reuse);
        sequential.reuseDates(reuse);
        int aheadCalls = 0;
        int sequentialCalls = 0;
        ahead.onProgress([&] {
            // A failed comparison returns from this lambda only. It also skips the count below it,
            // so the number of calls compared later falls short as well.
            QCOMPARE(QThread::currentThread(), thread());
            ++aheadCalls;
        });
        sequential.onProgress([&] { ++sequentialCalls; });
        QVERIFY(ahead.dir1Change(ms, disk, dir.path(), SortOrder::Exif));
        QVERIFY(sequential.dir1Change(ms, oneByOne, dir.path(), SortOrder::Exif));
        QCOMPARE(listed(ahead), listed(sequential));
        // The integer division gives 12: calls come for 384 files, and the 16 left over bring
        // none. The counters are never reset, so this must be checked before the second rebuild
        // adds its own calls.
        QCOMPARE(aheadCalls, 400 / 32);
        QCOMPARE(sequentialCalls, aheadCalls);
        // Makes sure that undated files took part in the comparison above.
        QVERIFY(!listed(ahead).filter(u"\tZZZ"_s).isEmpty());
        QVERIFY(listed(ahead) != QStringList(ahead.file1().names()));

        // Some files change; the next rebuild reads those again, or every file without reuse.
        for (int i = 0; i < 400; i += 37)
            writeBytes(dir.filePath(u"P%1.JPG"_s.arg(i, 3, 10, QChar(u'0'))),
                       jpegFile({jfifSegment()}));
        // The pattern still matches all 400 names, so the call is there for its rebuild. P000,
        // P037 and so on up to P370, 11 files, have lost their dates and must now move to the ZZZ
        // group in both lists.
        QVERIFY(ahead.filepaChange(ms, disk, u"*.JPG"_s, dir.path(), SortOrder::Exif));
        QVERIFY(sequential.filepaChange(ms, oneByOne, u"*.JPG"_s, dir.path(), SortOrder::Exif));
        QCOMPARE(listed(ahead), listed(sequential));
    }
}

void tst_FileList::aPatternBeforeAnyFolderReadsNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"a.JPG"_s), {});
    writeBytes(dir.filePath(u"b.txt"_s), {});
    LinuxFileSystem disk;
    FaultyFileSystem faulty(disk);
    MainState ms;
    FileList list;
    // The empty path says that no folder has been chosen. The call must succeed and keep the
    // pattern, yet not touch the disk, which the empty log proves.
    QVERIFY(list.filepaChange(ms, faulty, u"*.JPG"_s, {}, SortOrder::Exif));
    QVERIFY(faulty.log.isEmpty());
    QVERIFY(list.lfile().entries.isEmpty());
    QCOMPARE(list.file1().pattern(), u"*.JPG"_s);
    // The folder given later is listed with that pattern.
    QVERIFY(list.dir1Change(ms, faulty, dir.path(), SortOrder::Name));
    QCOMPARE(list.lfile().entries, QStringList{u"a.JPG"_s});
}

// The pattern box rebuilds the list at every change: in the image-date order each rebuild looks
// every file up, and reads only those whose size or time stamp changed.
void tst_FileList::reusesADateWhileTheFileIsUnchanged()
{
    QTemporaryDir dir;
    writeMixedFolder(dir.path());
    LinuxFileSystem disk;
    FaultyFileSystem fs(disk);
    MainState ms;
    FileList list;
    // Set before the first build, so that the dates read there are already kept for the next
    // rebuild.
    list.reuseDates(true);
    // Counts the files opened for reading. Other operations on a file are logged under other names
    // and do not count, so a rebuild may look up times and sizes and still show 0 here.
    const auto reads = [&] {
        return fs.log.filter(QRegularExpression(u"^openRead "_s)).size();
    };
    QVERIFY(list.dir1Change(ms, fs, dir.path(), SortOrder::Exif));
    QCOMPARE(reads(), 6);
    const QStringList first = listed(list);

    fs.log.clear();
    // The new pattern matches the same six files, so the list is rebuilt from kept dates alone and
    // must come out the same.
    QVERIFY(list.filepaChange(ms, fs, u"*.*"_s, dir.path(), SortOrder::Exif));
    QCOMPARE(reads(), 0);
    QCOMPARE(listed(list), first);

    // One file gets a new time stamp, another new contents of another length.
    setModified(dir.filePath(u"B.JPG"_s), at(2020, 1, 1, 0, 0, 2));
    writeBytes(dir.filePath(u"f.JPG"_s),
               jpegFile({exifSegment(cameraTiff(Order::Motorola, "1998:01:01 00:00:00"))}));
    // f.JPG gets back the time stamp it had before, so only its length shows that it changed.
    // B.JPG is the opposite case: its time moved by two seconds and its contents stayed. Either
    // difference alone must lead to a new reading.
    setModified(dir.filePath(u"f.JPG"_s), at(2020, 1, 1, 0, 0, 1));
    fs.log.clear();
    QVERIFY(list.filepaChange(ms, fs, u"*.*"_s, dir.path(), SortOrder::Exif));
    QCOMPARE(fs.log.filter(u"openRead "_s),
             (QStringList{u"openRead "_s + dir.filePath(u"B.JPG"_s),
                          u"openRead "_s + dir.filePath(u"f.JPG"_s)}));
    // f.JPG had no date and stood last under ZZZ. Its new date in 1998 comes before the 1999 of
    // c.pmp, so it is now first.
    QCOMPARE(listed(list).first(), u"f.JPG\t1998:01:01 00:00:00 "_s);

    // Without reuse, as pilo-cli builds its one list, every rebuild reads every file.
    FileList plain;
    QVERIFY(plain.dir1Change(ms, fs, dir.path(), SortOrder::Exif));
    fs.log.clear();
    QVERIFY(plain.filepaChange(ms, fs, u"*.*"_s, dir.path(), SortOrder::Exif));
    QCOMPARE(reads(), 6);
    // The list that read everything afresh equals the one that reused dates, so no outdated date
    // was left in the latter.
    QCOMPARE(listed(plain), listed(list));
}

void tst_FileList::listsOnlyMatchingFilesInNameOrderIgnoringCase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Two names start with a dot and must stay out although their ending matches. sub.jpg.txt
    // holds .jpg only in its middle, so the pattern has to match to the end of the name.
    for (const QString &name : {u"b.JPG"_s, u"A.jpg"_s, u"C.JPG"_s, u"notes.txt"_s, u".h.JPG"_s,
                                u".pilo-tmp-x.JPG"_s, u"sub.jpg.txt"_s})
        writeBytes(dir.filePath(name), {});
    // A folder is not listed even if its name matches, and neither is a link whose target does not
    // exist.
    QVERIFY(QDir(dir.path()).mkdir(u"folder.JPG"_s));
    QVERIFY(QFile::link(dir.filePath(u"gone"_s), dir.filePath(u"dangling.JPG"_s)));
    // A link to a file lists as the file.
    QVERIFY(QFile::link(dir.filePath(u"C.JPG"_s), dir.filePath(u"d.JPG"_s)));

    LinuxFileSystem disk;
    MainState ms;
    FileList list;
    QVERIFY(list.dir1Change(ms, disk, dir.path(), SortOrder::Exif));
    // The pattern is in small letters and must find the .JPG files too.
    QVERIFY(list.filepaChange(ms, disk, u"*.jpg"_s, dir.path(), SortOrder::Exif));
    // By code C.JPG would come before b.JPG; ignoring case it comes after.
    QCOMPARE(list.file1().names(), (QStringList{u"A.jpg"_s, u"b.JPG"_s, u"C.JPG"_s, u"d.JPG"_s}));
    // The files are empty and have no image date, so all share the key ZZZ and the sort must leave
    // them in the order of file1().
    QCOMPARE(list.lfile().entries, list.file1().names());
}

void tst_FileList::namesOrderAsTheComparisonIgnoringCaseDoes()
{
    // Names alike in their first letters, in length, in letter case alone, with the signs that
    // lie between the capitals and the small letters, and some not of ASCII alone.
    const QString letters = u"aAbB_[~0.9zZ\u00e9\u00c9\u65e5"_s;
    QRandomGenerator random(12);
    // These names are certain to be there whatever the generator gives: pairs that differ in case
    // alone, names that are the beginning of others, and capital and small accented letters.
    QSet<QString> names{u"DSC00001.JPG"_s, u"dsc00001.jpg"_s, u"DSC00001.JPGX"_s, u"DSC0000"_s,
                        u"DSC00001"_s,     u"dsc000010"_s,    u"\u00e9a"_s,       u"\u00c9B"_s};
    // The set drops repeated names, so the loop goes by its size and not by a number of rounds.
    while (names.size() < 300) {
        QString name = random.bounded(2) ? u"DSC0000"_s : QString();
        const int length = 1 + random.bounded(11);
        for (int i = 0; i < length; ++i)
            name.append(letters[random.bounded(letters.size())]);
        // Names with a leading dot are not listed, so they would be expected but never found.
        if (!name.startsWith(u'.'))
            names.insert(name);
    }
    listsInTheOrderIgnoringCase(names);
}

void tst_FileList::namesOfAsciiAloneOrderAsTheComparisonIgnoringCaseDoes_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<int>("count");
    QTest::newRow("a camera's names, alike in their first letters") << u"DSC0"_s << 3000;
    QTest::newRow("names alike in their first eight letters, and shorter ones")
        << u"IMG_2024"_s << 600;
    // The head is exactly sixteen letters long. Names that carry all of it can be told apart only
    // from the seventeenth letter on, where an order by the first sixteen cannot decide.
    QTest::newRow("names alike in their first sixteen letters, and shorter ones")
        << u"IMG_20240315_104"_s << 600;
    QTest::newRow("names that differ from their first letter on") << QString() << 2000;
}

// A folder of names of ASCII alone, ordered by their first sixteen letters where they differ there:
// the order of the comparison ignoring letter case all the same, names alike in letter case alone
// in code order.
void tst_FileList::namesOfAsciiAloneOrderAsTheComparisonIgnoringCaseDoes()
{
    QFETCH(QString, head);
    QFETCH(int, count);
    // The signs [ (5B) and _ (5F) lie between Z (5A) and a (61). Folding to capitals would put
    // them after the letters and folding to small letters puts them before, so they show which way
    // the names are folded.
    const QString letters = u"aAbB_[~0.9zZ-"_s;
    QRandomGenerator random(7);
    QSet<QString> names;
    while (names.size() < count) {
        // Takes from none to all letters of the head, as the bound is its length plus one. Names
        // therefore also break off inside the head and differ early. With an empty head the bound
        // is 1 and the result 0.
        QString name = head.left(random.bounded(int(head.size()) + 1));
        const int length = 1 + random.bounded(9);
        for (int i = 0; i < length; ++i)
            name.append(letters[random.bounded(letters.size())]);
        if (!name.startsWith(u'.'))
            names.insert(name);
    }
    listsInTheOrderIgnoringCase(names);
}

void tst_FileList::anEmptyFolderGivesAnEmptyList()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    LinuxFileSystem disk;
    MainState ms;
    // Neither select-all at the rebuild nor zensen may add a flag where there is no entry to go
    // with it.
    ms.selectall = 1;
    FileList list;
    QVERIFY(list.dir1Change(ms, disk, dir.path(), SortOrder::Exif));
    list.zensen();
    QVERIFY(list.lfile().entries.isEmpty());
    QVERIFY(list.lfile().selected.isEmpty());
    QCOMPARE(list.file1().count(), 0);
}

void tst_FileList::keepsTheFoldersListingOnceWhenAsked_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("a run's list keeps the whole listing for the run") << true;
    QTest::newRow("the window's list keeps nothing, as it may be stale by the run") << false;
}

// The listing kept is the folder's whole, beyond the list's pattern (what the index of folder
// names needs), and is taken once.
void tst_FileList::keepsTheFoldersListingOnceWhenAsked()
{
    QFETCH(bool, keep);
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"A.JPG"_s), "x");
    writeBytes(dir.filePath(u"notes.txt"_s), "x");
    writeBytes(dir.filePath(u".hidden"_s), "x");
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    LinuxFileSystem disk;
    MainState ms;
    FileList list;
    // Must be set before dir1Change, as the listing is kept from the reading done there.
    list.keepListing(keep);
    QVERIFY(list.filepaChange(ms, disk, u"*.JPG"_s, {}, SortOrder::Name));
    QVERIFY(list.dir1Change(ms, disk, dir.path(), SortOrder::Name));
    QCOMPARE(list.file1().names(), QStringList{u"A.JPG"_s});

    // Has a value only if keeping was asked for, which tells "nothing kept" apart from an empty
    // folder.
    std::optional<QList<EntryInfo>> listing = list.takeListing();
    QCOMPARE(listing.has_value(), keep);
    if (keep) {
        QStringList names;
        for (const EntryInfo &entry : *listing)
            names << entry.name + (entry.type == EntryInfo::Type::Folder ? u"/"_s : QString());
        // The listing is compared sorted, so the test does not depend on the order the disk gives.
        // Unlike the list itself, it holds the hidden file, the text file and the folder.
        names.sort();
        QCOMPARE(names, (QStringList{u".hidden"_s, u"A.JPG"_s, u"notes.txt"_s, u"sub/"_s}));
    }
    // Holds in both rows: with keeping, the first call has taken the listing away; without it
    // there was none.
    QVERIFY(!list.takeListing());
}

void tst_FileList::selectsClearsAndInverts()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &name : {u"1.JPG"_s, u"2.JPG"_s, u"3.JPG"_s, u"4.JPG"_s})
        writeBytes(dir.filePath(name), {});
    LinuxFileSystem disk;
    MainState ms;
    FileList list;
    QVERIFY(list.dir1Change(ms, disk, dir.path(), SortOrder::Name));

    list.setSelected(0, true);
    list.setSelected(2, true);
    // Flips each flag by itself: 1 0 1 0 becomes 0 1 0 1.
    list.chanClick();
    QCOMPARE(list.lfile().selected, (QList<bool>{false, true, false, true}));
    list.zensen();
    QCOMPARE(list.lfile().selected, QList<bool>(4, true));
    list.ckaiClick();
    QCOMPARE(list.lfile().selected, QList<bool>(4, false));
    list.chanClick();
    QCOMPARE(list.lfile().selected, QList<bool>(4, true));
}

void tst_FileList::selectsEveryEntryAfterARebuildWhenAsked_data()
{
    QTest::addColumn<int>("selectall");
    QTest::newRow("with select-all every entry is selected again") << 1;
    QTest::newRow("without it the earlier selection is gone") << 0;
}

void tst_FileList::selectsEveryEntryAfterARebuildWhenAsked()
{
    QFETCH(int, selectall);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &name : {u"1.JPG"_s, u"2.JPG"_s, u"3.JPG"_s})
        writeBytes(dir.filePath(name), {});
    LinuxFileSystem disk;
    MainState ms;
    ms.selectall = qint16(selectall);
    FileList list;
    QVERIFY(list.dir1Change(ms, disk, dir.path(), SortOrder::Name));
    // Building the list has already applied select-all, so the flags are cleared and one is set by
    // hand. Flags that are all set afterwards can then come only from DFKIME, and the single one
    // must be gone if select-all is off.
    list.ckaiClick();
    list.setSelected(1, true);
    list.DFKIME(ms, disk, dir.path(), SortOrder::Time);
    QCOMPARE(list.lfile().selected, QList<bool>(3, selectall == 1));
}

void tst_FileList::aPatternItCannotTakeLeavesBothLists()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"a.JPG"_s), {});
    writeBytes(dir.filePath(u"b.txt"_s), {});
    LinuxFileSystem disk;
    MainState ms;
    FileList list;
    QVERIFY(list.dir1Change(ms, disk, dir.path(), SortOrder::Name));
    QVERIFY(list.filepaChange(ms, disk, u"*.JPG"_s, dir.path(), SortOrder::Name));
    // The selection is a witness: a rebuild with select-all off would clear it, so it also reveals
    // a list that was rebuilt with the same names.
    list.zensen();

    // A pattern with a folder separator and one with a line break are refused. Either would
    // otherwise have brought in b.txt or emptied the list.
    for (const QString &pattern : {u"sub/*.txt"_s, u"*.txt\n"_s}) {
        const Result<void> taken
            = list.filepaChange(ms, disk, pattern, dir.path(), SortOrder::Name);
        QVERIFY(!taken);
        QCOMPARE(taken.failure().kind, FailureKind::BadValue);
        QCOMPARE(list.file1().pattern(), u"*.JPG"_s);
        QCOMPARE(list.file1().names(), QStringList{u"a.JPG"_s});
        QCOMPARE(list.lfile().entries, QStringList{u"a.JPG"_s});
        QCOMPARE(list.lfile().selected, QList<bool>{true});
    }
}

void tst_FileList::aFolderThatCannotBeReadLeavesBothLists()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"a.JPG"_s), {});
    QVERIFY(QDir(dir.path()).mkdir(u"locked"_s));
    LinuxFileSystem disk;
    FaultyFileSystem faulty(disk);
    // The folder itself can be read, and the refusal comes from the fault layer. So the test also
    // works for root, whom folder permissions would not stop.
    faulty.failOn(FaultyFileSystem::Op::ListFolder, u"/locked"_s, FailureKind::Denied);
    MainState ms;
    FileList list;
    QVERIFY(list.dir1Change(ms, faulty, dir.path(), SortOrder::Name));

    const QString locked = dir.filePath(u"locked"_s);
    const Result<void> read = list.dir1Change(ms, faulty, locked, SortOrder::Name);
    QVERIFY(!read);
    QCOMPARE(read.failure().kind, FailureKind::Denied);
    QCOMPARE(list.file1().folder(), dir.path());
    QCOMPARE(list.lfile().entries, QStringList{u"a.JPG"_s});
    // The current folder may change only after the new folder has been read, or it would no longer
    // match the list on show.
    QCOMPARE(ms.curdir, dir.path());

    // This time the real disk gives the failure, as the folder does not exist.
    const Result<void> missing
        = list.dir1Change(ms, disk, dir.filePath(u"missing"_s), SortOrder::Name);
    QVERIFY(!missing);
    QCOMPARE(missing.failure().kind, FailureKind::NotFound);
    QCOMPARE(list.lfile().entries, QStringList{u"a.JPG"_s});
}

void tst_FileList::takesTheFolderWithoutItsTrailingSeparator_data()
{
    QTest::addColumn<QString>("dir1Path");
    QTest::addColumn<QString>("curdir");
    QTest::newRow("a folder given with a separator at its end") << u"/tmp/"_s << u"/tmp"_s;
    // Cutting the separator off the root would leave an empty path, which means no folder.
    QTest::newRow("the root is held as itself") << u"/"_s << u"/"_s;
}

void tst_FileList::takesTheFolderWithoutItsTrailingSeparator()
{
    QFETCH(QString, dir1Path);
    QFETCH(QString, curdir);
    LinuxFileSystem disk;
    MainState ms;
    FileList list;
    QVERIFY(list.dir1Change(ms, disk, dir1Path, SortOrder::Name));
    QCOMPARE(ms.curdir, curdir);
    QCOMPARE(list.file1().folder(), curdir);
}

void tst_FileList::movesToAnotherDriveOnly()
{
    LinuxFileSystem disk;
    FaultyFileSystem faulty(disk);
    const QString here = QDir::tempPath();
    const QString root = disk.volumeRoot(here);

    // A drive that already holds the current folder is a success with an empty path, meaning there
    // is nowhere to move. A caller must tell this apart from a failure.
    const Result<QString> same = FileList::drive1Change(faulty, here, root);
    QVERIFY(same);
    QCOMPARE(*same, QString());

    // /proc is a volume of its own wherever the test runs.
    const Result<QString> other = FileList::drive1Change(faulty, here, u"/proc"_s);
    QVERIFY(other);
    QCOMPARE(*other, u"/proc"_s);

    // The target is read before it is handed out, so a drive that is not ready fails here with the
    // reason and the caller can stay where it is.
    faulty.failOn(FaultyFileSystem::Op::ListFolder, u"/media/card"_s, FailureKind::NotFound);
    const Result<QString> notReady = FileList::drive1Change(faulty, here, u"/media/card"_s);
    QVERIFY(!notReady);
    QCOMPARE(notReady.failure().kind, FailureKind::NotFound);
}

QTEST_GUILESS_MAIN(tst_FileList)
// A card: the top folder's own files first, then each folder below in name order ignoring
// letter case, each before the folders below it, every one listed with the top folder's pattern
// and order; hidden folders and symbolic links to folders are not entered, and an empty folder
// lists nothing.
void tst_FileList::aTreeListsTheFoldersBelowInNameOrderAfterTheTopFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir top(dir.path());
    for (const QString &folder : {u"b101"_s, u"A100/deeper"_s, u"c102"_s, u".thumbnails"_s})
        QVERIFY(top.mkpath(folder));
    // The time stamp has to be set after writing, as writing the file sets it to the present.
    const auto add = [&top](const QString &path, const QDateTime &modified) {
        writeBytes(top.filePath(path), {});
        setModified(top.filePath(path), modified);
    };
    add(u"top.JPG"_s, at(2024, 1, 1, 0, 0, 0));
    // IMG_2 is older than IMG_1, so by time it comes first and by name second. This shows that the
    // folders below follow the order asked for.
    add(u"A100/IMG_2.JPG"_s, at(2024, 1, 1, 0, 0, 1));
    add(u"A100/IMG_1.JPG"_s, at(2024, 1, 1, 0, 0, 2));
    add(u"A100/notes.txt"_s, at(2024, 1, 1, 0, 0, 2));
    add(u"A100/deeper/IMG_1.JPG"_s, at(2024, 1, 1, 0, 0, 3));
    add(u"b101/IMG_1.JPG"_s, at(2024, 1, 1, 0, 0, 4));
    add(u".thumbnails/IMG_1.JPG"_s, at(2024, 1, 1, 0, 0, 5));
    // If the link were entered, the file of b101 would be listed twice.
    QVERIFY(QFile::link(top.filePath(u"b101"_s), top.filePath(u"a-link"_s)));
    LinuxFileSystem disk;
    MainState ms;
    ms.selectall = 1;
    FolderTree tree;
    QVERIFY(tree.top().filepaChange(ms, disk, u"*.JPG"_s, dir.path(), SortOrder::Time));
    QVERIFY(tree.top().dir1Change(ms, disk, dir.path(), SortOrder::Time));

    // Works from the pattern and folder of the top list, so both must be set before.
    tree.readBelow(ms, disk, SortOrder::Time);

    QStringList lines;
    for (const FileList &list : tree.lists()) {
        // For the top list the path below is empty, which gives "[]"; for the others it ends in a
        // separator.
        lines << u"[%1]"_s.arg(tree.below(list));
        for (const QString &line : listed(list))
            lines << line;
        // Select-all reaches the lists below too. An empty list such as that of c102 passes, as it
        // has no flag at all.
        QVERIFY(!list.lfile().selected.contains(false));
    }
    QCOMPARE(lines,
             (QStringList{u"[]"_s, u"top.JPG\t2024/01/01 00:00:00"_s, u"[A100/]"_s,
                          u"IMG_2.JPG\t2024/01/01 00:00:01"_s, u"IMG_1.JPG\t2024/01/01 00:00:02"_s,
                          u"[A100/deeper/]"_s, u"IMG_1.JPG\t2024/01/01 00:00:03"_s, u"[b101/]"_s,
                          u"IMG_1.JPG\t2024/01/01 00:00:04"_s, u"[c102/]"_s}));
    // The hidden folder and the link are left out on purpose and do not count as unread.
    QCOMPARE(tree.unread().size(), 0);
    // Reading the folders below must not move the current folder away from the top one.
    QCOMPARE(ms.curdir, dir.path());
}

// A folder below that cannot be read, or whose name cannot reach it, is told with its failure,
// and the walk goes on with the folders after it; the folders below it are not reached.
void tst_FileList::aFolderBelowThatCannotBeReadIsPassedOver()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir top(dir.path());
    for (const QString &folder : {u"100CANON"_s, u"101CANON/inner"_s, u"102CANON"_s})
        QVERIFY(top.mkpath(folder));
    for (const QString &path :
         {u"100CANON/A.JPG"_s, u"101CANON/B.JPG"_s, u"101CANON/inner/C.JPG"_s, u"102CANON/D.JPG"_s})
        writeBytes(top.filePath(path), {});
    // A name whose bytes are no text in the file-name encoding: the name shown cannot reach it.
    const QByteArray garbled = QFile::encodeName(dir.path()) + "/bad\xff";
    const QByteArray garbledFile = garbled + "/E.JPG";
    // Made with the system call, as Qt would build the name from text, and no text gives the byte
    // FF in UTF-8.
    QCOMPARE(::mkdir(garbled.constData(), 0755), 0);
    // One check covers both calls: if open fails it returns -1, and closing -1 fails as well.
    QCOMPARE(::close(::open(garbledFile.constData(), O_CREAT | O_WRONLY, 0644)), 0);
    LinuxFileSystem disk;
    FaultyFileSystem faulty(disk);
    faulty.failOn(FaultyFileSystem::Op::ListFolder, u"/101CANON"_s, FailureKind::Denied);
    MainState ms;
    FolderTree tree;
    QVERIFY(tree.top().dir1Change(ms, faulty, dir.path(), SortOrder::Name));

    tree.readBelow(ms, faulty, SortOrder::Name);

    QStringList shown;
    for (const FileList &list : tree.lists())
        shown << tree.below(list) + list.lfile().entries.join(u',');
    // The top folder has no files of its own and still gives an entry, here an empty text. C.JPG
    // is absent because the folder above it could not be read, while 102CANON after it is still
    // listed.
    QCOMPARE(shown, (QStringList{u""_s, u"100CANON/A.JPG"_s, u"102CANON/D.JPG"_s}));
    QCOMPARE(tree.unread().size(), 2);
    QCOMPARE(tree.unread()[0].folder, top.filePath(u"101CANON"_s));
    QCOMPARE(tree.unread()[0].failure.kind, FailureKind::Denied);
    // Only the beginning is compared, as the byte after "bad" has no text that the name could
    // show.
    QVERIFY(tree.unread()[1].folder.startsWith(top.filePath(u"bad"_s)));
    QCOMPARE(tree.unread()[1].failure.kind, FailureKind::BadValue);
    // Which the temporary folder cannot remove by the names it reads.
    QCOMPARE(::unlink(garbledFile.constData()), 0);
    // rmdir takes only an empty folder, so the file inside has to go first.
    QCOMPARE(::rmdir(garbled.constData()), 0);
}

#include "tst_filelist.moc"
