/*
 * Runs the main window on one photo in a temporary folder, then checks the undo button against the
 * disk, the result lines and the message boxes. One test copies the photo, cancels the undo once
 * and then lets it through; the other gives the program an unusable data folder, so the run is
 * refused. Both set the data folder first, because the shared helper also starts the window.
 */
#include "uifixture.h"

#include "readerfixtures.h"
#include "runmessages.h"

#include <QPushButton>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The result panel's "元に戻す" after a run in the window: it asks first, puts the run's files
// back, shows the undo's own lines, and cannot undo twice; a run whose journal cannot be made
// does not start.
class tst_UndoButton : public QObject
{
    Q_OBJECT

private slots:
    void undoPutsTheRunBackAfterAConfirmation();
    void runWithoutAJournalDoesNotStart();
};

namespace {

QByteArray exifJpeg(const QByteArray &date)
{
    return jpegFile({exifSegment(cameraTiff(Order::Intel, date))});
}

// DSC00123.JPG of 1999:12:25 14:05:09 copied as 199912/991225_01.JPG, result lines on.
StartWindow &copyIntoAFolder(StartFixture &f)
{
    writeBytes(f.photo(u"DSC00123.JPG"_s), exifJpeg("1999:12:25 14:05:09"));
    // "@y4@m2" turns 1999:12:25 into the folder 199912, and "@Y2@M2@D2_@N2" turns it into
    // 991225_01 for the first number.
    f.settings({u"J*.JPG;*.pmp"_s, u"C1"_s, u"S1"_s, u"H1"_s, u"T2"_s, u"F@Y2@M2@D2_@N2"_s,
                u"M@y4@m2"_s, u"E@y4@m2"_s});
    return f.start();
}

} // namespace

void tst_UndoButton::undoPutsTheRunBackAfterAConfirmation()
{
    StartFixture f;
    QTemporaryDir data;
    f.system.data = data.path();
    StartWindow &w = copyIntoAFolder(f);
    QPushButton *undo = find<QPushButton>(w, "pic2Undo");
    QVERIFY(!undo->isEnabled());
    click(&w, "Czen");
    click(&w, "Command2");
    const QString target = f.photo(u"199912/991225_01.JPG"_s);
    QVERIFY(QFile::exists(target));
    QVERIFY(undo->isVisible());
    QVERIFY(undo->isEnabled());

    // Cancel in the confirmation changes nothing.
    f.dialogs.shown.clear();
    f.dialogs.answers.enqueue(MessageAnswer::Cancel);
    click(&w, "pic2Undo");
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown[0].buttons, MessageButtons::OkCancel);
    QCOMPARE(f.dialogs.shown[0].title, u"確認"_s);
    QVERIFY(QFile::exists(target));
    QVERIFY(undo->isEnabled());

    // Nothing is queued for this box, and the undo still goes ahead: the test relies on the
    // scripted dialogs agreeing when the queue is empty.
    f.dialogs.shown.clear();
    click(&w, "pic2Undo");
    QVERIFY(!QFile::exists(target));
    QVERIFY(!QFileInfo::exists(f.photo(u"199912"_s)));
    QCOMPARE(readBytes(f.photo(u"DSC00123.JPG"_s)), exifJpeg("1999:12:25 14:05:09"));
    // The file goes before its folder, which has to be empty to be removed. The exact comparison
    // also fails if a line of the run is left in the list.
    QCOMPARE(entries(find<QListWidget>(w, "pic2List1")),
             QStringList({u"削除しました: "_s + target,
                          u"フォルダを削除しました: "_s + f.photo(u"199912"_s),
                          u"元に戻したファイル: 1、残したファイル: 0"_s}));
    QCOMPARE(f.dialogs.shown.last().text, u"元に戻しました（1 ファイル）"_s);
    QVERIFY(!undo->isEnabled());
    QCOMPARE(entries(find<QListWidget>(w, "Lfile")), QStringList{u"DSC00123.JPG"_s});
}

void tst_UndoButton::runWithoutAJournalDoesNotStart()
{
    StartFixture f;
    QTemporaryDir data;
    // A plain file stands where the data folder should be, so no folder can be made below it.
    f.system.data = data.filePath(u"file"_s);
    writeBytes(f.system.data, "not a folder");
    StartWindow &w = copyIntoAFolder(f);
    click(&w, "Czen");
    click(&w, "Command2");

    QCOMPARE(f.dialogs.shown.size(), 1);
    QVERIFY2(f.dialogs.shown[0].text.startsWith(RunMessages::journalRefused),
             qPrintable(f.dialogs.shown[0].text));
    QVERIFY(!QFileInfo::exists(f.photo(u"199912"_s)));
    QVERIFY(!find<QWidget>(w, "Pic2")->isVisible());
}

QTEST_MAIN(tst_UndoButton)
#include "tst_undobutton.moc"
