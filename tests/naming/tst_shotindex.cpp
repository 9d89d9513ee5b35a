/*
 * Checks how the files of a folder are grouped into shots by the part of the name before the
 * extension. The table test builds a ShotIndex from the listed names and the unlisted ones and
 * asks it about one entry by its index: the shot, the stem and whether the stem is shared. These
 * rows need no disk. The last test goes through previewShot on a real folder, where the sidecar
 * has to be found beside the listed pictures.
 */
#include "testfiles.h"

#include "linuxfilesystem.h"
#include "shots.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The shots of a folder's list: the files of one stem together, and each file of a shot of its
// own alone, with the stem its sidecars are found by.
class tst_ShotIndex : public QObject
{
    Q_OBJECT

private slots:
    void eachEntryHasItsShotAndStem_data();
    void eachEntryHasItsShotAndStem();
    void aPictureAloneInTheListFindsItsSidecarOnTheDisk();
};

// index is the position in entries of the file asked about. files and sidecars are the expected
// parts of its shot, and shared says whether another name, listed or not, has the same stem.
void tst_ShotIndex::eachEntryHasItsShotAndStem_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("unlisted");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("sidecars");
    QTest::addColumn<QString>("stem");
    QTest::addColumn<bool>("shared");

    const QStringList camera{u"IMG_0001.CR2"_s, u"IMG_0001.JPG"_s, u"IMG_0002.JPG"_s,
                             u"IMG_0003.JPG"_s, u"IMG_0004.xmp"_s};
    QTest::newRow("a pair goes together")
        << camera << QStringList{} << 1 << QStringList{u"IMG_0001.CR2"_s, u"IMG_0001.JPG"_s}
        << QStringList{} << u"IMG_0001"_s << true;
    QTest::newRow("a picture of its own is alone, with its stem")
        << camera << QStringList{} << 2 << QStringList{u"IMG_0002.JPG"_s} << QStringList{}
        << u"IMG_0002"_s << false;
    // A listed sidecar counts among files, not sidecars, when it is the entry asked about.
    QTest::newRow("a sidecar without its picture is alone, with its stem")
        << camera << QStringList{} << 4 << QStringList{u"IMG_0004.xmp"_s} << QStringList{}
        << u"IMG_0004"_s << false;
    // One listed file is enough for shared to be true when an unlisted sidecar has its stem.
    // IMG_0009.xmp belongs to no listed picture and must not turn up in the shot.
    QTest::newRow("a picture of its own takes the unlisted sidecar of its stem")
        << camera << QStringList{u"IMG_0003.xmp"_s, u"IMG_0009.xmp"_s} << 3
        << QStringList{u"IMG_0003.JPG"_s} << QStringList{u"IMG_0003.xmp"_s} << u"IMG_0003"_s
        << true;
    QTest::newRow("a name that begins with its dot has no stem")
        << QStringList{u".JPG"_s} << QStringList{} << 0 << QStringList{u".JPG"_s} << QStringList{}
        << QString() << false;
    // A folder without any sidecar, listed or not, as a camera's.
    const QStringList pictures{u"IMG_0001.CR2"_s, u"IMG_0002.JPG"_s, u"IMG_0001.JPG"_s,
                               u"IMG_0003.JPG"_s};
    // The entry asked about is the JPG at index 2, its partner stands at index 0 with another
    // picture between them, and the files come back in list order.
    QTest::newRow("without sidecars, a pair apart in the list goes together")
        << pictures << QStringList{} << 2 << QStringList{u"IMG_0001.CR2"_s, u"IMG_0001.JPG"_s}
        << QStringList{} << u"IMG_0001"_s << true;
    QTest::newRow("without sidecars, a picture of its own is alone, with its stem")
        << pictures << QStringList{} << 3 << QStringList{u"IMG_0003.JPG"_s} << QStringList{}
        << u"IMG_0003"_s << false;
    // Both names have nothing before the dot. If the empty text counted as a stem, .JPG and .CR2
    // would be joined into one shot.
    QTest::newRow("without sidecars, a name that begins with its dot has no stem")
        << QStringList{u".JPG"_s, u".CR2"_s} << QStringList{u"a.JPG"_s} << 1
        << QStringList{u".CR2"_s} << QStringList{} << QString() << false;
}

void tst_ShotIndex::eachEntryHasItsShotAndStem()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, unlisted);
    QFETCH(int, index);
    QFETCH(QStringList, files);
    QFETCH(QStringList, sidecars);
    QFETCH(QString, stem);
    QFETCH(bool, shared);

    const ShotIndex shots(entries, unlisted);
    // The callback answers true each time, so no row covers what a refused entry does to the shot.
    const Shot shot = shots.of(index, [](qsizetype) { return true; });
    QCOMPARE(shot.files, files);
    QCOMPARE(shot.sidecars, sidecars);
    QCOMPARE(shots.stemOf(index), stem);
    QCOMPARE(shots.shared(index), shared);
}

void tst_ShotIndex::aPictureAloneInTheListFindsItsSidecarOnTheDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"IMG_0001.JPG"_s), "\xFF\xD8");
    writeBytes(dir.filePath(u"IMG_0001.xmp"_s), "<x/>");
    writeBytes(dir.filePath(u"IMG_0002.JPG"_s), "\xFF\xD8");
    LinuxFileSystem fs;

    // The list passed in leaves out the sidecar, so IMG_0001.xmp can come only from a look into
    // the folder. IMG_0002.JPG is there to show that a picture of another stem stays out.
    const Shot shot
        = previewShot(fs, dir.path(), {u"IMG_0001.JPG"_s, u"IMG_0002.JPG"_s}, u"IMG_0001.JPG"_s);
    QCOMPARE(shot.files, QStringList{u"IMG_0001.JPG"_s});
    QCOMPARE(shot.sidecars, QStringList{u"IMG_0001.xmp"_s});
}

QTEST_GUILESS_MAIN(tst_ShotIndex)
#include "tst_shotindex.moc"
