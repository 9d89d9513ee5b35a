#include "uifixture.h"

#include "corpus.h"
#include "runtexts.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray copyLabelBytes = "Copy\x81\x40 \x81\x40\x81\x40\x81\x40";
const QByteArray arrowBytes = " \x81\xA8 ";

// A camera file of the corpus and where the run puts its copy, under the folder format
// "@y4@m2" and the file-name format "@Y2@M2@D2_@N2".
struct CameraFile
{
    QString name;
    QString copy;
    QString label;
};

// Listed by name. The second file holds an Exif block without a shooting date: the default
// settings take the date of its time stamp instead.
const QList<CameraFile> cameraFiles = {
    {u"exs_Canon_40D.jpg"_s, u"200805/080530_01.jpg"_s, u"Exif"_s},
    {u"exs_Canon_40D_photoshop_import.jpg"_s, u"201001/100102_01.jpg"_s, u"Time"_s},
    {u"exs_gps_DSCN0010.jpg"_s, u"200810/081022_01.jpg"_s, u"Exif"_s},
    {u"exs_gps_DSCN0012.jpg"_s, u"200810/081022_02.jpg"_s, u"Exif"_s},
};
const QDateTime undatedStamp(QDate(2010, 1, 2), QTime(3, 4, 5));

// Every file under `folder`, as paths relative to it, in name order.
QStringList filesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    std::sort(found.begin(), found.end());
    return found;
}

void press(const QWidget *window, const char *button)
{
    QTest::mouseClick(find<QAbstractButton>(window, button), Qt::LeftButton);
}

// A double click on the entry of the folder list that names `folder`, scrolled into view first.
void enterFolder(QListWidget *dir1, const QString &folder)
{
    const QList<QListWidgetItem *> found = dir1->findItems(folder, Qt::MatchEndsWith);
    QVERIFY2(found.size() == 1, qPrintable(entries(dir1).join(u'|')));
    dir1->scrollToItem(found.first());
    doubleClickEntry(dir1, dir1->row(found.first()));
}

} // namespace

class tst_WholeJob : public QObject
{
    Q_OBJECT

private slots:
    void fromAFirstStartToAWrittenReport();
};

void tst_WholeJob::fromAFirstStartToAWrittenReport()
{
    PILO_REQUIRE_CORPUS();
    UiFixture f;
    QVERIFY(QDir(f.dir.path()).isEmpty());
    // The program is started from a folder that holds a folder of camera files.
    QTemporaryDir started;
    f.system.current = started.path();
    f.system.home = started.path();
    const QString photos = started.filePath(u"写真"_s);
    QVERIFY(QDir().mkdir(photos));
    QStringList originals;
    for (const CameraFile &file : cameraFiles) {
        QVERIFY2(QFile::copy(corpusDir() + u'/' + file.name, photos + u'/' + file.name),
                 qPrintable(file.name));
        originals << file.name;
    }
    setModified(photos + u"/exs_Canon_40D_photoshop_import.jpg"_s, undatedStamp);

    // A first start: only the settings window.
    StartWindow &first = f.start();
    QCOMPARE(shownWindows(), QStringList{u"FTOU"_s});
    QCOMPARE(f.ftou()->windowTitle(), u"初期登録"_s);
    QVERIFY(!first.isVisible());
    QVERIFY(!find<QPushButton>(f.ftou(), "Command2")->isEnabled());

    // Registering the defaults hands over to the main window.
    f.dialogs.answers.enqueue(MessageAnswer::Yes);
    press(f.ftou(), "Command1");
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown.first().text, u"記録しますか？"_s);
    QCOMPARE(f.dialogs.shown.first().title, u"確認"_s);
    QCOMPARE(shownWindows(), QStringList{u"start"_s});
    QVERIFY(QFile::exists(f.path(u"Pilo.v1d"_s)));

    // To the camera files through the folder list.
    QListWidget *dir1 = find<QListWidget>(first, "Dir1");
    enterFolder(dir1, u"写真"_s);
    QListWidget *lfile = find<QListWidget>(first, "Lfile");
    QTRY_COMPARE(entries(lfile), originals);

    // Copy mode, a folder format added on the spot, the second file-name format.
    QTest::mouseClick(find<QRadioButton>(first, "Op2"), Qt::LeftButton);
    QTest::mouseClick(find<QRadioButton>(first, "Op1"), Qt::LeftButton);
    QVERIFY(find<QRadioButton>(first, "Op1")->isChecked());
    QComboBox *combocf = find<QComboBox>(first, "Combocf");
    QTest::keyClick(combocf->lineEdit(), Qt::Key_X);
    QLineEdit *ttf = find<QLineEdit>(first, "Ttf");
    QTRY_VERIFY(ttf->isVisible());
    ttf->selectAll();
    QTest::keyClicks(ttf, u"@y4@m2"_s);
    press(&first, "Ctft1");
    QVERIFY(!ttf->isVisible());
    QCOMPARE(combocf->currentText(), u"@y4@m2"_s);
    QCOMPARE(combocf->currentIndex(), combocf->count() - 1);
    QComboBox *list1 = find<QComboBox>(first, "list1");
    QCOMPARE(list1->currentIndex(), 0);
    QTest::keyClick(list1, Qt::Key_Down);
    QCOMPARE(list1->currentText(), u"@Y2@M2@D2_@N2"_s);

    press(&first, "Czen");
    press(&first, "Command2");
    QCOMPARE(f.dialogs.shown.last().text, u"変換終了しました"_s);

    // The copies in the folders the folder format names, the camera files where they were.
    QStringList expectedFiles = originals;
    QStringList lines;
    // The folder of the camera files in CP932: 写真 takes two bytes a character.
    QVERIFY(!started.path().contains(QRegularExpression(u"[^\\x20-\\x7e]"_s)));
    const QByteArray photosBytes = started.path().toLatin1() + "/\x8e\xca\x90\x5e/";
    QByteArray report;
    for (const CameraFile &file : cameraFiles) {
        QCOMPARE(readBytes(photos + u'/' + file.copy), readBytes(corpusDir() + u'/' + file.name));
        expectedFiles << file.copy;
        const QString source = photos + u'/' + file.name;
        const QString copy = photos + u'/' + file.copy;
        lines << copyLabel + source + arrow + copy + u'(' + file.label + u')';
        report += copyLabelBytes + photosBytes + file.name.toLatin1() + arrowBytes + photosBytes
                  + file.copy.toLatin1() + '(' + file.label.toLatin1() + ")\r\n";
    }
    std::sort(expectedFiles.begin(), expectedFiles.end());
    QCOMPARE(filesUnder(photos), expectedFiles);
    QVERIFY(find<QWidget>(first, "Pic2")->isVisible());
    QCOMPARE(entries(find<QListWidget>(first, "pic2List1")), lines);

    // The report in the program folder: CP932, CR LF.
    QCOMPARE(find<QLineEdit>(first, "pic2Text1")->text(), f.path(u"kekka.txt"_s));
    press(&first, "pic2Command4");
    QCOMPARE(f.dialogs.shown.last().text, u"出力しました"_s);
    QCOMPARE(readBytes(f.path(u"kekka.txt"_s)), report);

    // A later start in the same program folder: only the main window, with the version.
    f.window.reset();
    QCOMPARE(shownWindows(), QStringList());
    StartWindow &later = f.start();
    QCOMPARE(shownWindows(), QStringList{u"start"_s});
    QCOMPARE(later.windowTitle(), u" Pilo - 0.01.0"_s);
    QVERIFY(!f.ftou());
}

QTEST_MAIN(tst_WholeJob)
#include "tst_wholejob.moc"
