#include "readerfixtures.h"
#include "runjournal.h"
#include "runworld.h"
#include "testfiles.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// A copy run over the real disk copies its files ahead of their turn on the threads that read
// their dates; whatever it leaves is what the same run leaves without copies ahead.
class tst_CopyAhead : public QObject
{
    Q_OBJECT

private slots:
    void aCopyLeavesWhatItLeavesWithoutCopiesAhead_data();
    void aCopyLeavesWhatItLeavesWithoutCopiesAhead();
    void aFullVolumeTakesTheFilesItTakesWithoutCopiesAhead_data();
    void aFullVolumeTakesTheFilesItTakesWithoutCopiesAhead();
};

namespace {

QByteArray jpegOf(const char *date, qsizetype padding = 0)
{
    QList<QByteArray> segments{exifSegment(cameraTiff(Order::Intel, date))};
    // Comment segments of up to 64 KiB each make a file longer than one block of a copy.
    for (qsizetype left = padding; left > 0; left -= 60000)
        segments << segment(0xFE,
                            QByteArray(int(qMin<qsizetype>(left, 60000)), char('a' + left % 26)));
    return jpegFile(segments);
}

// The run's log lines that tell how many copies made ahead the transfers took.
QStringList aheadLines;

void keepAheadLines(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (QByteArrayView(context.category) == "pilo.run" && text.contains(u"made ahead"_s))
        aheadLines << text;
}

// How a folder around a month folder is made before the run.
enum class MonthFolder { Plain, OtherGroup, OtherVolume };

struct Outcome
{
    QStringList seen; // counts, lines, boxes, files, journal
    qsizetype takenAhead = 0;
};

} // namespace

void tst_CopyAhead::aCopyLeavesWhatItLeavesWithoutCopiesAhead_data()
{
    QTest::addColumn<QString>("folderFormat");
    QTest::addColumn<bool>("setTime");
    QTest::addColumn<MonthFolder>("december");
    QTest::addColumn<qsizetype>("padding"); // bytes added to each dated picture
    QTest::addColumn<bool>("takenAhead");

    const qsizetype small = 0;
    QTest::newRow("a copy into month folders")
        << u"@y4@m2"_s << false << MonthFolder::Plain << small << true;
    QTest::newRow("a copy into its own folder")
        << QString() << false << MonthFolder::Plain << small << true;
    QTest::newRow("a copy whose time stamps are rewritten")
        << u"@y4@m2"_s << true << MonthFolder::Plain << small << true;
    QTest::newRow("a month folder whose files take its own group")
        << u"@y4@m2"_s << false << MonthFolder::OtherGroup << small << true;
    QTest::newRow("a month folder that leads onto another volume")
        << u"@y4@m2"_s << false << MonthFolder::OtherVolume << small << true;
    // Above 256 KiB a picture's cost is its bytes, which copying it ahead puts on the disk no
    // sooner: such pictures are copied in their turn.
    QTest::newRow("pictures too large to be copied ahead")
        << u"@y4@m2"_s << false << MonthFolder::Plain << qsizetype(270000) << false;
}

// Three hundred files of three months (some without a date, some private, one larger than a
// copy's block) copied with and without copies ahead, each with its journal: the same counts,
// lines and boxes, the same files with the same bytes, permission bits, group and times, and the
// same journal but for the run's start and each copy's inode. Where a target folder gives its
// files what a file made elsewhere would not have (its group, another volume), the copies made
// ahead for it are dropped and the run writes its own, as it does for pictures too large to be
// copied ahead.
void tst_CopyAhead::aCopyLeavesWhatItLeavesWithoutCopiesAhead()
{
    QFETCH(QString, folderFormat);
    QFETCH(bool, setTime);
    QFETCH(MonthFolder, december);
    QFETCH(qsizetype, padding);
    QFETCH(bool, takenAhead);

    QTemporaryDir elsewhere(u"/dev/shm/pilo-copyahead-XXXXXX"_s);
    if (december == MonthFolder::OtherVolume) {
        struct stat a, b;
        if (!elsewhere.isValid() || ::stat("/dev/shm", &a) != 0
            || ::stat(QFile::encodeName(QDir::tempPath()).constData(), &b) != 0
            || a.st_dev == b.st_dev)
            QSKIP("no second volume beside the temporary folder");
    }
    constexpr gid_t otherGroup = 4242;

    const auto runOver = [&](bool ahead, int round) {
        Outcome outcome;
        RunWorld w;
        for (int i = 0; i < 300; ++i) {
            const QString name = u"P%1.JPG"_s.arg(i, 3, 10, QChar(u'0'));
            static const char *const dates[]
                = {"2023:11:30 10:00:00", "2023:12:01 10:00:00", "2024:01:05 10:00:00"};
            if (i % 41 == 7)
                w.add(name, jpegFile({jfifSegment()}));
            else
                w.add(name, jpegOf(dates[i % 3], i == 150 ? 200000 + padding : padding + i % 5));
            const QByteArray path = QFile::encodeName(w.at(name));
            ::chmod(path.constData(), i % 7 == 3 ? 0600 : i % 7 == 4 ? 0640 : 0644);
            // Last read after its last change, and not long ago (in the future, in fact), a file
            // keeps its time of last access when it is read again (relatime).
            const timespec times[2] = {{4000000000 + i, 123456789}, {1650000000 + i, 987654321}};
            ::utimensat(AT_FDCWD, path.constData(), times, 0);
        }
        const QString decemberFolder = w.dcim() + u"/202312"_s;
        if (december == MonthFolder::OtherGroup) {
            makeFolders(decemberFolder);
            const QByteArray folder = QFile::encodeName(decemberFolder);
            if (::chown(folder.constData(), uid_t(-1), otherGroup) != 0
                || ::chmod(folder.constData(), 02775) != 0)
                return outcome;
        } else if (december == MonthFolder::OtherVolume) {
            const QString target = elsewhere.path() + u'/' + QString::number(round);
            makeFolders(target);
            makeLink(target, decemberFolder);
        }
        w.listAll();
        if (!folderFormat.isEmpty())
            w.options.naming.folderFormat = folderFormat;
        w.options.naming.format = u"@Y2@M2@D2_@N4"_s;
        w.options.mode = TransferMode::Copy;
        w.options.setTime = setTime;
        w.options.copyAhead = ahead;
        QTemporaryDir data;
        auto journal = RunJournal::createIn(w.posix, data.path() + u"/runs"_s, w.system.now());
        if (!journal)
            return outcome;
        w.options.journal = journal->get();
        (*journal)->header(w.options, w.dcim(), w.system.now());
        aheadLines.clear();
        const QtMessageHandler before = qInstallMessageHandler(keepAheadLines);
        const RunSummary summary
            = henjikou(w.ms, w.list, w.panel, w.options, {w.posix, w.dialogs, w.system}, w.stop);
        qInstallMessageHandler(before);
        for (const QString &line : std::as_const(aheadLines))
            outcome.takenAhead += line.section(u' ', -1).toLongLong();

        const auto mine = [&](QString text) {
            return text.replace(w.dir.path(), u"<dir>"_s);
        };
        QStringList &seen = outcome.seen;
        seen << QString::number(summary.transferred) << QString::number(summary.skipped)
             << QString::number(summary.failed);
        for (const QString &line : w.panel.results().lines())
            seen << mine(line);
        for (const QString &box : w.boxes())
            seen << mine(box);
        QStringList files;
        QDirIterator found(w.dcim(), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (found.hasNext()) {
            const QString path = found.next();
            struct stat s;
            ::stat(QFile::encodeName(path).constData(), &s);
            QString file = u"%1 %2 %3 %4.%5 %6.%7 "_s.arg(mine(path))
                               .arg(s.st_mode & 07777, 0, 8)
                               .arg(s.st_gid == otherGroup ? u"other"_s : u"own"_s)
                               .arg(s.st_atim.tv_sec)
                               .arg(s.st_atim.tv_nsec)
                               .arg(s.st_mtim.tv_sec)
                               .arg(s.st_mtim.tv_nsec);
            file += QString::fromLatin1(readBytes(path).toHex().left(64)) + u' '
                    + QString::number(s.st_size);
            files << file;
        }
        files.sort();
        seen << files;
        for (const QByteArray &line : readBytes((*journal)->path()).split('\n')) {
            QJsonObject record = QJsonDocument::fromJson(line).object();
            for (const char *key : {"started", "ino", "dev"})
                record.remove(QLatin1StringView(key));
            if (!record.isEmpty())
                seen << mine(
                    QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
        }
        return outcome;
    };

    QLoggingCategory::setFilterRules(u"pilo.run.info=true"_s);
    const Outcome without = runOver(false, 0);
    const Outcome with = runOver(true, 1);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(without.seen.size() > 600);
    QCOMPARE(without.takenAhead, 0);
    if (takenAhead)
        QVERIFY2(with.takenAhead > 0, "no copy made ahead was taken");
    else
        QCOMPARE(with.takenAhead, 0);
    QCOMPARE(with.seen, without.seen);
    if (december == MonthFolder::OtherGroup) {
        QVERIFY(std::any_of(with.seen.cbegin(), with.seen.cend(), [](const QString &file) {
            return file.contains(u"/202312/"_s) && file.contains(u" other "_s);
        }));
    }
}

void tst_CopyAhead::aFullVolumeTakesTheFilesItTakesWithoutCopiesAhead_data()
{
    QTest::addColumn<qint64>("lacking"); // pages the volume lacks to hold every file
    QTest::addColumn<int>("transferred");

    QTest::newRow("a volume that holds every file to its last page") << qint64(0) << 200;
    QTest::newRow("a volume that takes the large file and the first later ones")
        << qint64(40) << 160;
    QTest::newRow("a volume too small for the large file") << qint64(50) << 199;
}

// A volume of a few MiB (tmpfs, which counts a file's pages and nothing else) takes 150 small
// files, a large one and 49 small ones: the copies made ahead of the later ones take pages before
// the large file's turn (which is too large to be copied ahead), which must not make it fail where
// it fits without them, nor give the later ones the pages it would have taken. The run makes copies
// ahead only while the volume keeps a group's bytes free beside them, so the groups here are small.
void tst_CopyAhead::aFullVolumeTakesTheFilesItTakesWithoutCopiesAhead()
{
    QFETCH(qint64, lacking);
    QFETCH(int, transferred);

    constexpr qint64 page = 4096;
    constexpr qint64 largePages = 3000;
    constexpr int count = 200;
    constexpr int large = 150;
    // A picture of exactly `pages` pages.
    const auto picture = [](int i, qint64 pages) {
        const QByteArray head = jpegFile({exifSegment(
            cameraTiff(Order::Intel, i % 2 ? "2023:11:30 10:00:00" : "2023:12:01 10:00:00"))});
        return head + QByteArray(pages * page - head.size(), char('a' + i % 26));
    };

    const auto runOver = [&](bool ahead) {
        Outcome outcome;
        RunWorld w;
        const QString volume = w.dir.path() + u"/volume"_s;
        makeFolders(volume);
        const QByteArray options
            = "size=" + QByteArray::number((count - 1 + largePages - lacking) * page);
        if (::mount("pilo-test", QFile::encodeName(volume).constData(), "tmpfs", 0,
                    options.constData())
            != 0)
            return outcome;
        for (int i = 0; i < count; ++i)
            w.add(u"P%1.JPG"_s.arg(i, 3, 10, QChar(u'0')), picture(i, i == large ? largePages : 1));
        w.listAll();
        w.options.naming.folderFormat = volume + u"/@y4@m2"_s;
        w.options.naming.format = u"@Y2@M2@D2_@N4"_s;
        w.options.mode = TransferMode::Copy;
        w.options.copyAhead = ahead;
        w.options.flushGroup.bytes = 64 * page;
        const RunSummary summary
            = henjikou(w.ms, w.list, w.panel, w.options, {w.posix, w.dialogs, w.system}, w.stop);
        const auto mine = [&](QString text) {
            return text.replace(w.dir.path(), u"<dir>"_s);
        };
        outcome.seen << QString::number(summary.transferred) << QString::number(summary.failed);
        for (const QString &line : w.panel.results().lines())
            outcome.seen << mine(line);
        for (const QString &box : w.boxes())
            outcome.seen << mine(box);
        for (const QString &file : PictureFolder::tree(volume))
            outcome.seen << file + u' ' + QString::number(QFileInfo(volume + u'/' + file).size());
        ::umount2(QFile::encodeName(volume).constData(), MNT_DETACH);
        return outcome;
    };

    const Outcome without = runOver(false);
    if (without.seen.isEmpty())
        QSKIP("no volume of its own can be mounted here");
    const Outcome with = runOver(true);
    QCOMPARE(without.seen.value(0), QString::number(transferred));
    QCOMPARE(with.seen, without.seen);
}

namespace {

// The volumes of a test are mounted where nobody else sees them, where the test may.
void mountPrivately()
{
    if (::unshare(CLONE_NEWNS) == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0)
        (void)::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    mountPrivately();
    QCoreApplication app(argc, argv);
    tst_CopyAhead test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_copyahead.moc"
