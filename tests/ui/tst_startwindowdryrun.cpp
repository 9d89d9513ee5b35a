#include "uifixture.h"

#include "clirun.h"
#include "dryrun.h"
#include "dryrunwindow.h"
#include "readerfixtures.h"
#include "runtexts.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray exifJpeg(const QByteArray &date)
{
    return jpegFile({exifSegment(cameraTiff(Order::Intel, date))});
}

void press(const QWidget &window, const char *button)
{
    QTest::mouseClick(find<QPushButton>(window, button), Qt::LeftButton);
}

// Three pictures of one day, two of the next, one without a date, and a name of the first day
// taken already, in `folder`.
void writeCard(const QString &folder)
{
    const QDir dir(folder);
    writeBytes(dir.filePath(u"IMG_0001.JPG"_s), exifJpeg("2024:09:14 10:00:00"));
    writeBytes(dir.filePath(u"IMG_0002.JPG"_s), exifJpeg("2024:09:14 10:30:00"));
    writeBytes(dir.filePath(u"IMG_0003.JPG"_s), exifJpeg("2024:09:14 23:59:59"));
    writeBytes(dir.filePath(u"IMG_0004.JPG"_s), exifJpeg("2024:09:15 00:00:01"));
    writeBytes(dir.filePath(u"IMG_0005.JPG"_s), jpegFile({jfifSegment()}));
    writeBytes(dir.filePath(u"IMG_0006.JPG"_s), exifJpeg("2024:09:15 08:00:00"));
    QVERIFY(dir.mkpath(u"202409"_s));
    writeBytes(dir.filePath(u"202409/240915.JPG"_s), "a picture of another day"_ba);
}

// Every entry under `folder` with its length and modification time, and the bytes of each file.
QStringList snapshot(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QDir(folder).relativeFilePath(info.filePath()) + u' '
                       + QString::number(info.size()) + u' '
                       + QString::number(info.lastModified().toMSecsSinceEpoch()) + u' '
                       + QString::fromLatin1(readBytes(info.filePath()).toHex());
    }
    entries.sort();
    return entries;
}

QList<int> kindsOf(const QListWidget *list)
{
    QList<int> kinds;
    for (int i = 0; i < list->count(); ++i)
        kinds << list->item(i)->data(DryRunWindow::kindRole).toInt();
    return kinds;
}

} // namespace

// "変換の確認": the lines the run would give the selected files, before the run and without it.
class tst_StartWindowDryRun : public QObject
{
    Q_OBJECT

private slots:
    void theListIsTheCommandLinesDryRunAndChangesNothing();
    void theListIsOfTheSelectedFilesOnly();
    void aFileNamedByItsTimeStampIsMarked();
    void theFoldersBelowAreListedAsTheRunTakesThem();
    void aFileLeftAsIdenticalIsMarked();
};

void tst_StartWindowDryRun::theListIsTheCommandLinesDryRunAndChangesNothing()
{
    StartFixture f;
    writeCard(f.pictures.path());
    QTemporaryDir cli;
    QVERIFY(QDir(cli.path()).mkdir(u"src"_s));
    writeCard(cli.filePath(u"src"_s));
    // A move into month folders, the names without a number: the second file of a day clashes.
    f.settings({u"J*.JPG"_s, u"C2"_s, u"S1"_s, u"H1"_s, u"T2"_s, u"F@Y2@M2@D2"_s, u"M@y4@m2"_s,
                u"E@y4@m2"_s});
    QTemporaryDir data;
    f.system.data = data.path();
    StartWindow &w = f.start();
    QVERIFY(find<QRadioButton>(w, "Op2")->isChecked());
    press(w, "Czen");
    const QStringList before = snapshot(f.pictures.path());

    press(w, "Command4");

    QCOMPARE(snapshot(f.pictures.path()), before);
    QCOMPARE(folderNames(data.path()), QStringList{}); // no journal
    QVERIFY(f.dialogs.shown.isEmpty()); // neither the confirmation nor a box of a file
    QVERIFY(!find<QProgressBar>(w, "runProgress")->isVisible());
    QCOMPARE(find<QListWidget>(w, "Lfile")->count(), 6);
    auto *list = find<QListWidget>(w, "dryRunList");
    QVERIFY(find<QWidget>(w, "DryRunWindow")->isVisible());
    const CliRun dry = runCli({u"run"_s, u"--dir"_s, u"src"_s, u"--format"_s, u"@Y2@M2@D2"_s,
                               u"--folder-format"_s, u"@y4@m2"_s, u"--move"_s, u"--dry-run"_s},
                              cli.path());
    QStringList cliLines = dry.lines();
    cliLines.replaceInStrings(cli.filePath(u"src"_s), f.pictures.path());
    QCOMPARE(entries(list), cliLines);
    using Kind = DryRunLine::Kind;
    QCOMPARE(kindsOf(list), (QList<int>{int(Kind::Transfer), int(Kind::Clash), int(Kind::Clash),
                                        int(Kind::Clash), int(Kind::Undated), int(Kind::Clash)}));
    QCOMPARE(entries(list).at(4), unreadableDateLabel + f.photo(u"IMG_0005.JPG"_s));
    QVERIFY(find<QLabel>(w, "dryRunSummary")->text().startsWith(u"変換 1、スキップ 5、失敗 0"_s));

    // The run itself gives the same lines.
    press(w, "Command2");
    QCOMPARE(entries(find<QListWidget>(w, "pic2List1")), entries(list));
    QCOMPARE(folderNames(data.path() + u"/runs"_s).size(), 1);
    QVERIFY(snapshot(f.pictures.path()) != before);
}

void tst_StartWindowDryRun::theListIsOfTheSelectedFilesOnly()
{
    StartFixture f;
    writeCard(f.pictures.path());
    f.settings({u"J*.JPG"_s, u"C1"_s, u"S1"_s, u"H1"_s, u"T2"_s, u"F@Y2@M2@D2_@N2"_s});
    StartWindow &w = f.start();
    auto *lfile = find<QListWidget>(w, "Lfile");

    // Nothing selected: the run's own box, and no list.
    press(w, "Command4");
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown[0].text, u"ファイルが選択されていません"_s);
    QVERIFY(!w.findChild<QWidget *>(u"DryRunWindow"_s));

    // The second and third files of the first day: numbered from the first free number, each
    // name counted as taken for the next.
    clickEntry(lfile, 1);
    clickEntry(lfile, 2, Qt::ControlModifier);
    press(w, "Command4");
    QCOMPARE(
        entries(find<QListWidget>(w, "dryRunList")),
        (QStringList{copyLabel + f.photo(u"IMG_0002.JPG"_s) + arrow + u"240914_01.JPG(Exif)"_s,
                     copyLabel + f.photo(u"IMG_0003.JPG"_s) + arrow + u"240914_02.JPG(Exif)"_s}));
    QCOMPARE(selection(lfile), (QList<bool>{false, true, true, false, false, false}));
    QVERIFY(!QFileInfo::exists(f.photo(u"240914_01.JPG"_s)));
}

// With the fallback on, a file without a date is named by its time stamp: marked, since the user
// may not expect it; a format that names every file by its time stamp marks none.
void tst_StartWindowDryRun::aFileNamedByItsTimeStampIsMarked()
{
    StartFixture f;
    writeCard(f.pictures.path());
    f.settings({u"J*.JPG"_s, u"C1"_s, u"S1"_s, u"H1"_s, u"T1"_s, u"F@Y2@M2@D2_@N2"_s,
                u"F＠T＠年２＠月２＠日２_＠通２"_s});
    StartWindow &w = f.start();
    press(w, "Czen");
    press(w, "Command4");
    auto *list = find<QListWidget>(w, "dryRunList");
    using Kind = DryRunLine::Kind;
    const int transfer = int(Kind::Transfer);
    QCOMPARE(kindsOf(list),
             (QList<int>{transfer, transfer, transfer, transfer, int(Kind::TimeStamp), transfer}));
    QVERIFY(entries(list).at(4).startsWith(copyLabel + f.photo(u"IMG_0005.JPG"_s) + arrow));
    QVERIFY(entries(list).at(4).endsWith(u"(Time)"_s));
    QVERIFY(!list->item(4)->toolTip().isEmpty());

    find<QComboBox>(w, "list1")->setCurrentIndex(1);
    press(w, "Command4");
    QCOMPARE(list->count(), 6);
    QCOMPARE(kindsOf(list), QList<int>(6, transfer));
}

// With "下のフォルダも" the list goes on with the files of the folders below, numbered across
// them as the run over the whole card numbers them, without the run's question first.
void tst_StartWindowDryRun::theFoldersBelowAreListedAsTheRunTakesThem()
{
    StartFixture f;
    writeCard(f.pictures.path());
    makeFolders(f.photo(u"101CANON"_s));
    writeBytes(f.photo(u"101CANON/IMG_0101.JPG"_s), exifJpeg("2024:09:14 12:00:00"));
    QTemporaryDir cli;
    QVERIFY(QDir(cli.path()).mkpath(u"src/101CANON"_s));
    writeCard(cli.filePath(u"src"_s));
    writeBytes(cli.filePath(u"src/101CANON/IMG_0101.JPG"_s), exifJpeg("2024:09:14 12:00:00"));
    f.settings({u"J*.JPG"_s, u"C1"_s, u"S1"_s, u"H1"_s, u"T2"_s, u"F@Y2@M2@D2_@N2"_s, u"M@y4@m2"_s,
                u"E@y4@m2"_s});
    StartWindow &w = f.start();
    find<QCheckBox>(w, "Csub")->setChecked(true);
    press(w, "Czen");
    const QStringList before = snapshot(f.pictures.path());

    press(w, "Command4");

    QCOMPARE(snapshot(f.pictures.path()), before);
    QVERIFY(f.dialogs.shown.isEmpty());
    const CliRun dry = runCli({u"run"_s, u"--dir"_s, u"src"_s, u"--format"_s, u"@Y2@M2@D2_@N2"_s,
                               u"--folder-format"_s, u"@y4@m2"_s, u"--recursive"_s, u"--dry-run"_s},
                              cli.path());
    QStringList cliLines = dry.lines();
    cliLines.replaceInStrings(cli.filePath(u"src"_s), f.pictures.path());
    QCOMPARE(cliLines.size(), 8); // the files of 202409 and 101CANON too
    QCOMPARE(entries(find<QListWidget>(w, "dryRunList")), cliLines);
}

// With "同一は飛ばす" a second copy of a picture is left where it is, as the run would leave it.
void tst_StartWindowDryRun::aFileLeftAsIdenticalIsMarked()
{
    StartFixture f;
    writeCard(f.pictures.path());
    writeBytes(f.photo(u"IMG_0007.JPG"_s), exifJpeg("2024:09:14 10:00:00"));
    f.settings({u"J*.JPG"_s, u"C1"_s, u"S1"_s, u"H1"_s, u"T2"_s, u"F@Y2@M2@D2_@N2"_s, u"Mcopied"_s,
                u"Ecopied"_s});
    StartWindow &w = f.start();
    find<QCheckBox>(w, "Cskip")->setChecked(true);
    press(w, "Czen");

    press(w, "Command4");

    auto *list = find<QListWidget>(w, "dryRunList");
    QCOMPARE(list->count(), 7);
    QCOMPARE(list->item(6)->data(DryRunWindow::kindRole).toInt(), int(DryRunLine::Kind::Identical));
    QVERIFY(entries(list).at(6).startsWith(u"Skip(同一) "_s + f.photo(u"IMG_0007.JPG"_s)));
    QVERIFY(find<QLabel>(w, "dryRunSummary")->text().startsWith(u"変換 5、同一 1、スキップ 1"_s));
    QVERIFY(!QFileInfo::exists(f.photo(u"copied"_s)));
}

QTEST_MAIN(tst_StartWindowDryRun)
#include "tst_startwindowdryrun.moc"
