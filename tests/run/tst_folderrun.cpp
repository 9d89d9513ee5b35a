#include "conversionrun.h"
#include "foldertree.h"
#include "readerfixtures.h"
#include "runtexts.h"
#include "runworld.h"
#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// A run over a folder and the folders below it, as over a camera card's DCIM with 100CANON,
// 101CANON, ...: every file is read, named and put in place from its own folder, and the files
// of all the folders are numbered as one batch.
class tst_FolderRun : public QObject
{
    Q_OBJECT

private slots:
    void theFilesOfEveryFolderAreOneBatch_data();
    void theFilesOfEveryFolderAreOneBatch();
    void aFileNumberedAgainIsTakenFromItsOwnFolder_data();
    void aFileNumberedAgainIsTakenFromItsOwnFolder();
};

namespace {

using Op = FaultyFileSystem::Op;

// A picture of 2024:05:06 at `hour` o'clock, with bytes of its own.
QByteArray picture(int hour)
{
    const QByteArray date
        = "2024:05:06 " + QByteArray::number(hour).rightJustified(2, '0') + ":00:00";
    return jpegFile({exifSegment(cameraTiff(Order::Intel, date.constData())),
                     segment(0xFE, "picture " + date)});
}

// The run over DCIM and the folders below it, which the test fills.
struct TreeWorld : RunWorld
{
    using RunWorld::RunWorld;

    void put(const QString &path, int hour)
    {
        QVERIFY(QDir(dcim()).mkpath(QFileInfo(dcim() + u'/' + path).path()));
        writeBytes(dcim() + u'/' + path, picture(hour));
        hours.insert(picture(hour), hour);
    }

    // Lists DCIM and below as pilo-cli run --recursive does, every entry selected.
    void listTree()
    {
        QVERIFY(tree.top().filepaChange(ms, fs, u"*.JPG"_s, dcim(), SortOrder::Name));
        QVERIFY(tree.top().dir1Change(ms, fs, dcim(), SortOrder::Name));
        tree.readBelow(ms, fs, SortOrder::Name);
        tree.zensen();
        ms.destdir = dcim() + u'/';
        options.naming.folderBase = dcim();
    }

    RunSummary runTree() { return henjikou(ms, tree, panel, options, {fs, dialogs, system}, stop); }

    // Every file under the world's folder as "path hour", the path from the world's folder and
    // the hour of the picture it holds ("?" for other bytes).
    QStringList disk() const
    {
        QStringList found;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const int hour = hours.value(readBytes(path), -1);
            found << QDir(dir.path()).relativeFilePath(path) + u' '
                         + (hour < 0 ? u"?"_s : QString::number(hour));
        }
        found.sort();
        return found;
    }

    // The sources of the result lines, from DCIM, in the order of the lines.
    QStringList sources() const
    {
        QStringList shown;
        for (const QString &line : panel.results().lines()) {
            const qsizetype from = line.indexOf(dcim() + u'/');
            shown << line.mid(from + dcim().size() + 1).section(arrow, 0, 0);
        }
        return shown;
    }

    FolderTree tree;
    QHash<QByteArray, int> hours;
};

} // namespace

void tst_FolderRun::theFilesOfEveryFolderAreOneBatch_data()
{
    QTest::addColumn<TransferMode>("mode");
    QTest::addColumn<QString>("folderFormat");
    QTest::addColumn<QStringList>("disk");

    // Untouched in every row: the hidden folder, the folder the link leads to, and the link.
    const QStringList untouched{u"DCIM/.thumbnails/IMG_0001.JPG 20"_s, u"other/IMG_0001.JPG 21"_s};
    QTest::newRow("a copy into one folder numbers the files of every folder on")
        << TransferMode::Copy << u"out"_s
        << (QStringList{u"DCIM/100CANON/IMG_0001.JPG 11"_s, u"DCIM/100CANON/IMG_0002.JPG 12"_s,
                        u"DCIM/101CANON/IMG_0001.JPG 9"_s, u"DCIM/101CANON/inner/IMG_0001.JPG 8"_s,
                        u"DCIM/IMG_0001.JPG 10"_s, u"DCIM/out/240506_01.JPG 10"_s,
                        u"DCIM/out/240506_02.JPG 11"_s, u"DCIM/out/240506_03.JPG 12"_s,
                        u"DCIM/out/240506_04.JPG 9"_s, u"DCIM/out/240506_05.JPG 8"_s}
            + untouched);
    QTest::newRow("a move into one folder numbers the files of every folder on")
        << TransferMode::RenameMove << u"out"_s
        << (QStringList{u"DCIM/out/240506_01.JPG 10"_s, u"DCIM/out/240506_02.JPG 11"_s,
                        u"DCIM/out/240506_03.JPG 12"_s, u"DCIM/out/240506_04.JPG 9"_s,
                        u"DCIM/out/240506_05.JPG 8"_s}
            + untouched);
    QTest::newRow("without a folder format each file is renamed in its own folder")
        << TransferMode::RenameMove << QString()
        << (QStringList{u"DCIM/100CANON/240506_01.JPG 11"_s, u"DCIM/100CANON/240506_02.JPG 12"_s,
                        u"DCIM/101CANON/240506_01.JPG 9"_s,
                        u"DCIM/101CANON/inner/240506_01.JPG 8"_s, u"DCIM/240506_01.JPG 10"_s}
            + untouched);
    QTest::newRow("without a folder format each file is copied beside itself")
        << TransferMode::Copy << QString()
        << (QStringList{u"DCIM/100CANON/240506_01.JPG 11"_s, u"DCIM/100CANON/240506_02.JPG 12"_s,
                        u"DCIM/100CANON/IMG_0001.JPG 11"_s, u"DCIM/100CANON/IMG_0002.JPG 12"_s,
                        u"DCIM/101CANON/240506_01.JPG 9"_s, u"DCIM/101CANON/IMG_0001.JPG 9"_s,
                        u"DCIM/101CANON/inner/240506_01.JPG 8"_s,
                        u"DCIM/101CANON/inner/IMG_0001.JPG 8"_s, u"DCIM/240506_01.JPG 10"_s,
                        u"DCIM/IMG_0001.JPG 10"_s}
            + untouched);
}

// The top folder's own file first, then the folders below in name order, each before the
// folders below it; one name in several folders is a file of each; hidden folders and links to
// folders are not entered. Into one folder the numbers go on from folder to folder; without a
// folder format each file stays in its own folder, numbered there.
void tst_FolderRun::theFilesOfEveryFolderAreOneBatch()
{
    QFETCH(TransferMode, mode);
    QFETCH(QString, folderFormat);
    QFETCH(QStringList, disk);

    TreeWorld w;
    w.put(u"IMG_0001.JPG"_s, 10);
    w.put(u"100CANON/IMG_0001.JPG"_s, 11);
    w.put(u"100CANON/IMG_0002.JPG"_s, 12);
    w.put(u"101CANON/IMG_0001.JPG"_s, 9);
    w.put(u"101CANON/inner/IMG_0001.JPG"_s, 8);
    w.put(u".thumbnails/IMG_0001.JPG"_s, 20);
    w.put(u"../other/IMG_0001.JPG"_s, 21);
    QVERIFY(QFile::link(w.dir.path() + u"/other"_s, w.dcim() + u"/000LINK"_s));
    w.options.mode = mode;
    if (!folderFormat.isEmpty())
        w.options.naming.folderFormat = folderFormat;
    w.dialogs.answers.enqueue(MessageAnswer::Ok); // a move's confirmation
    w.listTree();

    const RunSummary summary = w.runTree();

    QCOMPARE(summary.end, RunSummary::End::Completed);
    QCOMPARE(summary.selected, 5);
    QCOMPARE(summary.transferred, 5);
    QCOMPARE(w.sources(),
             (QStringList{u"IMG_0001.JPG"_s, u"100CANON/IMG_0001.JPG"_s, u"100CANON/IMG_0002.JPG"_s,
                          u"101CANON/IMG_0001.JPG"_s, u"101CANON/inner/IMG_0001.JPG"_s}));
    disk.sort();
    QCOMPARE(w.disk(), disk);
    QCOMPARE(QFileInfo(w.dcim() + u"/000LINK"_s).isSymLink(), true);
    QCOMPARE(w.ms.curdir, w.dcim());
}

void tst_FolderRun::aFileNumberedAgainIsTakenFromItsOwnFolder_data()
{
    QTest::addColumn<Volumes>("volumes");
    QTest::addColumn<int>("groupFiles");
    QTest::newRow("a copy, one file at a time") << Volumes::One << 1;
    QTest::newRow("a copy, every file in one group") << Volumes::One << 100;
    QTest::newRow("a move to another volume, every file in one group")
        << Volumes::FolderEach << 100;
}

// Two folders hold pictures of the same names. Another program takes the third number after the
// numbering chose it for the last picture of the first folder and before that picture got it;
// in one group, that picture and those after it are named again once the run is in the second
// folder: each is still taken from its own folder, and the numbers go on.
void tst_FolderRun::aFileNumberedAgainIsTakenFromItsOwnFolder()
{
    QFETCH(Volumes, volumes);
    QFETCH(int, groupFiles);

    TreeWorld w(volumes);
    for (int i = 0; i < 3; ++i) {
        w.put(u"100CANON/DSC0000%1.JPG"_s.arg(i + 1), 1 + i);
        w.put(u"101CANON/DSC0000%1.JPG"_s.arg(i + 1), 4 + i);
    }
    w.options.naming.folderFormat = u"out"_s;
    w.options.flushGroup.files = groupFiles;
    if (volumes == Volumes::FolderEach) {
        w.options.mode = TransferMode::RenameMove;
        w.dialogs.answers.enqueue(MessageAnswer::Ok);
    }
    w.listTree();
    w.fs.add(Op::Rename, 1, u"/out/240506_03.JPG"_s).before = [&w] {
        writeBytes(w.dcim() + u"/out/240506_03.JPG"_s, "intruder");
    };

    const RunSummary summary = w.runTree();

    QCOMPARE(summary.transferred, 6);
    QCOMPARE(w.ngBoxes(), QStringList());
    QStringList disk{u"DCIM/out/240506_01.JPG 1"_s, u"DCIM/out/240506_02.JPG 2"_s,
                     u"DCIM/out/240506_03.JPG ?"_s, u"DCIM/out/240506_04.JPG 3"_s,
                     u"DCIM/out/240506_05.JPG 4"_s, u"DCIM/out/240506_06.JPG 5"_s,
                     u"DCIM/out/240506_07.JPG 6"_s};
    if (volumes == Volumes::One) {
        for (int i = 0; i < 3; ++i) {
            disk << u"DCIM/100CANON/DSC0000%1.JPG %2"_s.arg(i + 1).arg(1 + i)
                 << u"DCIM/101CANON/DSC0000%1.JPG %2"_s.arg(i + 1).arg(4 + i);
        }
    }
    disk.sort();
    QCOMPARE(w.disk(), disk);
}

QTEST_GUILESS_MAIN(tst_FolderRun)
#include "tst_folderrun.moc"
