/*
 * Sends keys, pastes, input method text and drops to the program's windows and checks what the
 * controls, the message boxes and the disk show afterwards. Most tests write small JPEG files and
 * a settings file first and start the main window after that, because the window reads both when
 * it opens. The dialogs are scripted: a test queues answers before the action and inspects the
 * boxes shown after it. The later tests cover the folder the program opens in, and whole runs in
 * which one answer may hold for all further boxes of its kind.
 */
#include "uifixture.h"

#include "corpus.h"
#include "folderlist.h"
#include "readerfixtures.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The date is given in the Exif text form, "1999:12:25 14:05:09", and is the only thing that
// differs between the files made here.
QByteArray exifJpeg(const QByteArray &date)
{
    return jpegFile({exifSegment(cameraTiff(Order::Intel, date))});
}

// Opens the window `name` as a user does: the main window, from it the settings window, from
// that the viewer registration window.
QWidget *openWindow(StartFixture &f, const QString &name)
{
    // The main window must have been started already, since it is taken from the fixture as it is.
    // The windows passed on the way stay open, and a name other than the first two ends at the
    // viewer window.
    QWidget *start = f.window.get();
    if (name == u"start")
        return start;
    click(start, "Command3");
    if (name == u"FTOU")
        return f.ftou();
    QTest::mouseDClick(find<QLineEdit>(f.ftou(), "Tviewexe"), Qt::LeftButton);
    return f.vetou();
}

// A drop of `path` (a file or a folder, as a file manager drags it) on `window`; whether the
// window took the drag.
bool drop(QWidget *window, const QString &path)
{
    // The events only point to this object, so it has to live until both have been handled.
    // sendEvent returns after the handling, which makes a local variable enough.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    data.setText(path);
    const QPoint at(window->width() / 2, window->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    // A window that refuses the drag never gets a drop from Qt, so the drop is not sent either.
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &dropped);
    return dropped.isAccepted();
}

int boxesOf(const ScriptedDialogs &dialogs, RepeatedBox kind)
{
    // Counts one kind only, so the message at the end of a run and the boxes of other kinds do not
    // disturb the numbers.
    return int(std::count_if(dialogs.shown.cbegin(), dialogs.shown.cend(),
                             [kind](const ScriptedDialogs::Shown &s) { return s.kind == kind; }));
}

} // namespace

// Qt Test calls a slot ending in _data before the slot it is named after and runs that test once
// for each row. Each row builds its own fixture, so no window, file or queued answer carries over
// to the next.
class tst_WindowInput : public QObject
{
    Q_OBJECT

private slots:
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterOnAnotherControlPressesNothing();
    void theSequenceBoxesTakeOnlyNumbers_data();
    void theSequenceBoxesTakeOnlyNumbers();
    void thePreviewFollowsTheList_data();
    void thePreviewFollowsTheList();
    void aDropOpensTheFolderOrSelectsTheFile_data();
    void aDropOpensTheFolderOrSelectsTheFile();
    void theCommandLineFolderOpensTheMainWindowThere();
    void theFirstStartFolder_data();
    void theFirstStartFolder();
    void theInitialFolderBoxIsReadOnly();
    void oneAnswerForTheRestOfTheRun_data();
    void oneAnswerForTheRestOfTheRun();
    void theCorpusRenamedWithTheFirstDefaultFormat_data();
    void theCorpusRenamedWithTheFirstDefaultFormat();
};

void tst_WindowInput::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::newRow("the main window's run button, by Return")
        << u"start"_s << u"Command2"_s << int(Qt::Key_Return);
    // Return and the keypad's Enter are different key codes in Qt, so code that handles one does
    // not cover the other.
    QTest::newRow("the main window's run button, by the keypad's Enter")
        << u"start"_s << u"Command2"_s << int(Qt::Key_Enter);
    QTest::newRow("a selection button of the main window")
        << u"start"_s << u"Czen"_s << int(Qt::Key_Return);
    QTest::newRow("the main window's settings button")
        << u"start"_s << u"Command3"_s << int(Qt::Key_Return);
    QTest::newRow("an arrow button of the settings window")
        << u"FTOU"_s << u"Clup"_s << int(Qt::Key_Return);
    QTest::newRow("the settings window's test display")
        << u"FTOU"_s << u"Command6"_s << int(Qt::Key_Return);
    QTest::newRow("the settings window's register button")
        << u"FTOU"_s << u"Command1"_s << int(Qt::Key_Enter);
    QTest::newRow("the viewer window's cancel button")
        << u"vetou"_s << u"Command2"_s << int(Qt::Key_Return);
}

void tst_WindowInput::enterPressesTheFocusedButton()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(int, key);
    StartFixture f;
    f.settings({u"J*.JPG"_s, u"F@Y2@M2@D2_@N2"_s});
    f.start();
    QWidget *w = openWindow(f, window);
    auto *pressed = w->findChild<QPushButton *>(button);
    QVERIFY(pressed);
    pressed->setFocus();
    // The spy has to exist before the key is sent, as it records only the signals that come after
    // it. Exactly one click is expected: a key handled by both the button and its window would
    // give two.
    QSignalSpy clicks(pressed, &QPushButton::clicked);
    QTest::keyClick(pressed, Qt::Key(key));
    QCOMPARE(clicks.count(), 1);
}

void tst_WindowInput::enterOnAnotherControlPressesNothing()
{
    StartFixture f;
    writeBytes(f.photo(u"DSC00001.JPG"_s), exifJpeg("1999:12:25 14:05:09"));
    f.settings({u"J*.JPG"_s, u"F@Y2@M2@D2_@N2"_s});
    StartWindow &w = f.start();
    // Every push button of the window is watched, not just the run button, so a key that reaches
    // some default button is noticed wherever it lands.
    QList<QSignalSpy *> spies;
    for (QPushButton *b : w.findChildren<QPushButton *>())
        spies << new QSignalSpy(b, &QPushButton::clicked);
    // A list, a check box, a radio button and two text boxes: the key goes to each of them in
    // turn, in both its forms.
    for (const char *name : {"Lfile", "ChTime", "Op2", "Filepa", "Tno"}) {
        QTest::keyClick(find<QWidget>(w, name), Qt::Key_Return);
        QTest::keyClick(find<QWidget>(w, name), Qt::Key_Enter);
    }
    for (QSignalSpy *spy : spies)
        QCOMPARE(spy->count(), 0);
    qDeleteAll(spies);
    QVERIFY(f.dialogs.shown.isEmpty());
    // Return must not tick the box either; that would change the settings of the run without
    // pressing a button.
    QVERIFY(!find<QCheckBox>(w, "ChTime")->isChecked());
}

void tst_WindowInput::theSequenceBoxesTakeOnlyNumbers_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("how"); // "paste", "keys", or "input method" (Japanese)
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("told");
    // The kept text shows that the box held "0001" before the paste. The last column is only the
    // beginning of the expected message, and an empty one means that no message may appear.
    QTest::newRow("a pasted text that is no number leaves the last start value")
        << u"Tno"_s << u"paste"_s << u"写真〜2020"_s << u"0001"_s
        << u"開始値には 4 文字までの数字"_s;
    QTest::newRow("a letter typed into the step leaves the last step")
        << u"Tnoz"_s << u"keys"_s << u"x"_s << u"001"_s << u"増分には 3 文字までの数字"_s;
    // Unicode counts this character as a digit, so a check with QChar::isDigit would let it
    // through. It arrives as committed text and not as key presses, the way Japanese input does.
    QTest::newRow("a full-width digit is no number")
        << u"Tno"_s << u"input method"_s << u"２"_s << u"0001"_s << u"開始値には"_s;
    QTest::newRow("a negative start value is a number")
        << u"Tno"_s << u"keys"_s << u"-5"_s << u"-5"_s << QString();
    QTest::newRow("a blank and a decimal point are read as a number")
        << u"Tno"_s << u"keys"_s << u" 2.5"_s << u" 2.5"_s << QString();
    // "1e1" stands for 10 and still fits into the three characters the step may have.
    QTest::newRow("an exponent is read as a number")
        << u"Tnoz"_s << u"keys"_s << u"1e1"_s << u"1e1"_s << QString();
    QTest::newRow("an emptied box counts as 0")
        << u"Tno"_s << u"keys"_s << QString() << QString() << QString();
}

void tst_WindowInput::theSequenceBoxesTakeOnlyNumbers()
{
    QFETCH(QString, box);
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QFETCH(QString, told);
    StartFixture f;
    writeBytes(f.photo(u"DSC00123.JPG"_s), exifJpeg("1999:12:25 14:05:09"));
    f.settings({u"J*.JPG"_s, u"S1"_s, u"F@Y2@M2@D2_@N2"_s});
    StartWindow &w = f.start();
    clickEntry(find<QListWidget>(w, "Lfile"), 0);
    auto *edit = w.findChild<QLineEdit *>(box);
    QVERIFY(edit);
    // Selecting everything makes the new text replace the old one; otherwise it would be added to
    // "0001" and the rows would test another value.
    edit->selectAll();
    if (how == u"paste") {
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(edit, QKeySequence::Paste);
    } else if (how == u"input method") {
        // The event carries a commit string and no preedit text, as when the user has confirmed
        // the conversion.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(edit, &typed);
    } else if (text.isEmpty()) {
        // keyClicks with an empty text would send no key at all, so the box is emptied with Delete
        // on the selected text.
        QTest::keyClick(edit, Qt::Key_Delete);
    } else {
        // The keys arrive one at a time, so the box also passes through unfinished texts: "-"
        // before "-5", "1e" before "1e1". The check for no message below covers these as well.
        QTest::keyClicks(edit, text);
    }
    QCOMPARE(edit->text(), kept);
    if (told.isEmpty()) {
        QVERIFY(f.dialogs.shown.isEmpty());
        return;
    }
    // One refused input gives one box, not one for the text and another for putting the old value
    // back.
    QCOMPARE(f.dialogs.shown.size(), 1);
    QVERIFY2(f.dialogs.shown[0].text.startsWith(told), qPrintable(f.dialogs.shown[0].text));
    // The message quotes the value that stays in force, so the user can see what the run will
    // number with.
    QVERIFY(f.dialogs.shown[0].text.contains(u"「%1」"_s.arg(kept)));
    // The preview numbers with the value kept.
    if (box == u"Tno")
        QCOMPARE(find<QLineEdit>(w, "Text3")->text(), f.photo(u"991225_01.JPG"_s));
}

void tst_WindowInput::thePreviewFollowsTheList_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("text1");
    QTest::newRow("a change to a folder with a file of the same name shows nothing previewed")
        << u"folder"_s << u"filename"_s;
    QTest::newRow("a run that renames the previewed file shows nothing previewed")
        << u"run"_s << u"filename"_s;
    // The folder is changed in the settings window here, not in the main window, so the main
    // window learns of it only when it comes back.
    QTest::newRow("a return from the settings window with another folder shows nothing previewed")
        << u"settings"_s << u"filename"_s;
    QTest::newRow("a new pattern that still lists the file previews it again")
        << u"pattern"_s << u"DSC00123.JPG"_s;
}

void tst_WindowInput::thePreviewFollowsTheList()
{
    QFETCH(QString, change);
    QFETCH(QString, text1);
    StartFixture f;
    writeBytes(f.photo(u"DSC00123.JPG"_s), exifJpeg("1999:12:25 14:05:09"));
    QVERIFY(QDir(f.pictures.path()).mkdir(u"other"_s));
    // The same name with another date: a preview wrongly kept from the first file would still read
    // 991225_01, while this file would give 010203_01. A check of the name alone could not tell
    // the two apart.
    writeBytes(f.photo(u"other/DSC00123.JPG"_s), exifJpeg("2001:02:03 04:05:06"));
    f.settings({u"J*.JPG"_s, u"S1"_s, u"C2"_s, u"F@Y2@M2@D2_@N2"_s});
    StartWindow &w = f.start();
    clickEntry(find<QListWidget>(w, "Lfile"), 0);
    QCOMPARE(find<QLineEdit>(w, "Text1")->text(), u"DSC00123.JPG"_s);
    QCOMPARE(find<QLineEdit>(w, "Text3")->text(), f.photo(u"991225_01.JPG"_s));

    if (change == u"folder") {
        find<FolderList>(w, "Dir1")->setPath(f.photo(u"other"_s));
    } else if (change == u"run") {
        click(&w, "Czen");
        click(&w, "Command2");
        // Makes sure that the rename took place, since the preview is only out of date once the
        // file has its new name.
        QVERIFY(QFileInfo::exists(f.photo(u"991225_01.JPG"_s)));
    } else if (change == u"settings") {
        click(&w, "Command3");
        // Changing the folder is not enough; the register button below makes it the folder the
        // main window returns to.
        find<FolderList>(f.ftou(), "Dir1")->setPath(f.photo(u"other"_s));
        click(f.ftou(), "Command1");
        QVERIFY(w.isVisible());
    } else {
        // The new pattern still matches DSC00123.JPG, so the list is built anew but the file stays
        // selected and previewed.
        find<QLineEdit>(w, "Filepa")->setText(u"DSC*.JPG"_s);
    }
    QCOMPARE(find<QLineEdit>(w, "Text1")->text(), text1);
    if (text1 == u"filename") {
        // With nothing previewed the boxes go back to their resting texts: "filename" in Text1,
        // two blanks in Text2 and nothing in Text3.
        QCOMPARE(find<QLineEdit>(w, "Text2")->text(), u"  "_s);
        QCOMPARE(find<QLineEdit>(w, "Text3")->text(), QString());
    } else {
        QCOMPARE(find<QListWidget>(w, "Lfile")->currentItem()->text(), text1);
        QCOMPARE(find<QLineEdit>(w, "Text3")->text(), f.photo(u"991225_01.JPG"_s));
    }
}

void tst_WindowInput::aDropOpensTheFolderOrSelectsTheFile_data()
{
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QList<bool>>("selected");
    QTest::addColumn<QString>("text1");
    // The settings select every entry of a new list (Z1), as a change of Dir1 does.
    QTest::newRow("a folder becomes the current folder as Dir1 makes it")
        << u"other"_s << QStringList{u"A.JPG"_s, u"B.JPG"_s} << QList<bool>{true, true}
        << u"filename"_s;
    // The drop of a file wins over the setting that selects everything: A.JPG is listed but not
    // selected, so a run would touch B.JPG only.
    QTest::newRow("a file selects its folder and that file alone")
        << u"other/B.JPG"_s << QStringList{u"A.JPG"_s, u"B.JPG"_s} << QList<bool>{false, true}
        << u"B.JPG"_s;
    QTest::newRow("a file the pattern does not list selects its folder only")
        << u"other/C.txt"_s << QStringList{u"A.JPG"_s, u"B.JPG"_s} << QList<bool>{true, true}
        << u"filename"_s;
}

void tst_WindowInput::aDropOpensTheFolderOrSelectsTheFile()
{
    QFETCH(QString, dropped);
    QFETCH(QStringList, listed);
    QFETCH(QList<bool>, selected);
    QFETCH(QString, text1);
    StartFixture f;
    writeBytes(f.photo(u"DSC00123.JPG"_s), exifJpeg("1999:12:25 14:05:09"));
    QVERIFY(QDir(f.pictures.path()).mkdir(u"other"_s));
    // All three files get the same JPEG content, so C.txt stays out of the list because of its
    // name and not because of what it holds.
    for (const QString &name : {u"A.JPG"_s, u"B.JPG"_s, u"C.txt"_s})
        writeBytes(f.photo(u"other/"_s + name), exifJpeg("2001:02:03 04:05:06"));
    f.settings({u"J*.JPG"_s, u"S1"_s, u"Z1"_s, u"F@Y2@M2@D2_@N2"_s});
    StartWindow &w = f.start();
    // The one file of the first folder is selected from the start, so there is an old selection
    // that the drop has to replace.
    QCOMPARE(selection(find<QListWidget>(w, "Lfile")), QList<bool>{true});

    QVERIFY(drop(&w, f.photo(dropped)));
    QCOMPARE(find<FolderList>(w, "Dir1")->path(), f.photo(u"other"_s));
    QListWidget *lfile = find<QListWidget>(w, "Lfile");
    QCOMPARE(entries(lfile), listed);
    QCOMPARE(selection(lfile), selected);
    QCOMPARE(find<QLineEdit>(w, "Text1")->text(), text1);
    // The run converts what the window shows as selected.
    QCOMPARE(w.fileList().lfile().selected, selected);
}

void tst_WindowInput::theCommandLineFolderOpensTheMainWindowThere()
{
    StartFixture f;
    QVERIFY(QDir(f.pictures.path()).mkdir(u"card"_s));
    writeBytes(f.photo(u"card/DSC00001.JPG"_s), exifJpeg("2001:02:03 04:05:06"));
    writeBytes(f.photo(u"card/DSC00002.JPG"_s), exifJpeg("2001:02:03 04:05:07"));
    f.settings({u"J*.JPG"_s, u"S1"_s, u"F@Y2@M2@D2_@N2"_s});
    // The window is built by hand because openAtStart has to come between the constructor and
    // load; the fixture's start would leave no room for it.
    f.window = std::make_unique<StartWindow>(f.platform);
    // The path names a file, not a folder: the window opens the folder around it and selects that
    // file alone, as a drop does.
    f.window->openAtStart(f.photo(u"card/DSC00002.JPG"_s));
    f.window->load();
    QCOMPARE(find<FolderList>(*f.window, "Dir1")->path(), f.photo(u"card"_s));
    QCOMPARE(selection(find<QListWidget>(*f.window, "Lfile")), (QList<bool>{false, true}));

    // Only the first activation: a return from the settings window goes to the registered folder.
    click(f.window.get(), "Command3");
    // Leaves the settings window without registering, so the registered folder is still the
    // fixture's pictures folder and not the card folder.
    click(f.ftou(), "Command2");
    QCOMPARE(find<FolderList>(*f.window, "Dir1")->path(), f.pictures.path());
}

void tst_WindowInput::theFirstStartFolder_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("hasPictures");
    QTest::addColumn<QString>("expected");
    QTest::newRow("an installed program starts in the pictures folder")
        << true << true << u"home/Pictures"_s;
    QTest::newRow("an installed program without a pictures folder starts at home")
        << true << false << u"home"_s;
    QTest::newRow("a program in a folder of its own starts where it was started")
        << false << true << u"started"_s;
}

void tst_WindowInput::theFirstStartFolder()
{
    QFETCH(bool, installed);
    QFETCH(bool, hasPictures);
    QFETCH(QString, expected);
    // The plain fixture is used and no settings are written, which makes this a first start that
    // opens the settings window.
    UiFixture f;
    QTemporaryDir user;
    QDir(user.path()).mkpath(u"home/.config/Pilo"_s);
    QDir(user.path()).mkpath(u"started"_s);
    if (hasPictures)
        QDir(user.path()).mkpath(u"home/Pictures"_s);
    // A program folder of /usr/bin makes the program count as installed; the last row keeps the
    // fixture's own temporary folder.
    if (installed)
        f.system.folder = u"/usr/bin"_s;
    f.system.home = user.filePath(u"home"_s);
    // The path is set even in the row where the folder was not created, so the program has to look
    // whether it exists before it falls back to the home folder.
    f.system.pictures = user.filePath(u"home/Pictures"_s);
    f.system.config = user.filePath(u"home/.config/Pilo"_s);
    f.system.current = user.filePath(u"started"_s);
    // A desktop starts an installed program in the root folder.
    if (installed)
        f.system.current = u"/"_s;
    f.start();
    QVERIFY(f.ftou());
    QCOMPARE(find<FolderList>(f.ftou(), "Dir1")->path(), user.filePath(expected));
    // The default settings file holds it too, and what the user registers is kept.
    click(f.ftou(), "Command1");
    QCOMPARE(find<FolderList>(*f.window, "Dir1")->path(), user.filePath(expected));
}

void tst_WindowInput::theInitialFolderBoxIsReadOnly()
{
    StartFixture f;
    f.settings({u"J*.JPG"_s});
    f.start();
    click(f.window.get(), "Command3");
    auto *text1 = find<QLineEdit>(f.ftou(), "Text1");
    QVERIFY(text1->isReadOnly());
    // The box only mirrors the folder list, so typed text must not make the two differ.
    QTest::keyClicks(text1, u"/tmp"_s);
    QCOMPARE(text1->text(), find<FolderList>(f.ftou(), "Dir1")->path());
}

void tst_WindowInput::oneAnswerForTheRestOfTheRun_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("lines");
    // The enum values travel through the table as int and are cast back in the test.
    const int clash = int(RepeatedBox::Clash);
    // Of the 31 files the first is copied and the other 30 meet its name. That makes 30 possible
    // boxes but 31 result lines, one for each file.
    QTest::newRow("30 clashes, the first answered OK with the check box ticked: one box")
        << clash << true << int(MessageAnswer::Ok) << 1 << 31;
    QTest::newRow("30 clashes, each answered OK: 30 boxes and the same lines")
        << clash << false << int(MessageAnswer::Ok) << 30 << 31;
    // The run ends at the second file, so there are 2 lines where a full run has 31.
    QTest::newRow("30 clashes, the first answered Cancel with the check box ticked: the run stops")
        << clash << true << int(MessageAnswer::Cancel) << 1 << 2;
    QTest::newRow("30 unreadable dates, the first answered OK with the check box ticked: one box")
        << int(RepeatedBox::UnreadableDate) << true << int(MessageAnswer::Ok) << 1 << 30;
    QTest::newRow("30 copies that fail, the first answered OK with the check box ticked: one box")
        << int(RepeatedBox::Failure) << true << int(MessageAnswer::Ok) << 1 << 30;
}

void tst_WindowInput::oneAnswerForTheRestOfTheRun()
{
    QFETCH(int, kind);
    QFETCH(bool, ticked);
    QFETCH(int, answer);
    QFETCH(int, boxes);
    QFETCH(int, lines);
    const RepeatedBox box = RepeatedBox(kind);
    StartFixture f;
    const int count = box == RepeatedBox::Clash ? 31 : 30;
    // The number is padded to five digits, so i = 7 gives DSC00007.JPG and the files sort in the
    // order they were written.
    for (int i = 1; i <= count; ++i)
        writeBytes(f.photo(u"DSC%1.JPG"_s.arg(i, 5, 10, QChar(u'0'))),
                   box == RepeatedBox::UnreadableDate ? QByteArray("no date here")
                                                      : exifJpeg("1999:12:25 14:05:09"));
    // Without a number every copy but the first meets the first one's name.
    const QString format = box == RepeatedBox::Clash ? u"F@Y2@M2@D2"_s : u"F@Y2@M2@D2_@N2"_s;
    f.settings({u"J*.JPG"_s, u"S1"_s, u"C1"_s, u"H1"_s, format});
    StartWindow &w = f.start();
    // The failure is set after the window has started and is not taken back, so the second run
    // below meets it again.
    if (box == RepeatedBox::Failure)
        f.files.fail(FaultyFileSystem::Op::Write, 0, FailureKind::NoSpace);
    // One answer and one tick are queued, for the first box only. Where more boxes follow, as in
    // the row with 30 of them, they find both queues empty and the run still goes on.
    f.dialogs.answers.enqueue(MessageAnswer(answer));
    f.dialogs.forTheRest.enqueue(ticked);
    click(&w, "Czen");
    click(&w, "Command2");

    QCOMPARE(boxesOf(f.dialogs, box), boxes);
    QCOMPARE(f.dialogs.shown.last().text, u"変換終了しました"_s);
    QCOMPARE(find<QListWidget>(w, "pic2List1")->count(), lines);
    // A second run asks again.
    f.dialogs.shown.clear();
    click(&w, "Czen");
    click(&w, "Command2");
    // The tick must not outlive its run. In the clash rows the target name now exists before the
    // first file is handled, so all 31 files meet it, one more than in the first run.
    QVERIFY(boxesOf(f.dialogs, box) >= count);
}

void tst_WindowInput::theCorpusRenamedWithTheFirstDefaultFormat_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("the first clash box answered OK with the check box ticked") << true;
    QTest::newRow("every clash box answered OK") << false;
}

// The first default format names files by the second they were taken in, without a number:
// the corpus holds many pictures of the same second.
void tst_WindowInput::theCorpusRenamedWithTheFirstDefaultFormat()
{
    PILO_REQUIRE_CORPUS();
    QFETCH(bool, ticked);
    StartFixture f;
    const QStringList names = QDir(corpusDir()).entryList({u"*.jpg"_s}, QDir::Files);
    // The run renames files, so it works on copies and leaves the corpus as it is for other tests.
    for (const QString &name : names)
        QVERIFY(QFile::copy(corpusDir() + u'/' + name, f.photo(name)));
    f.settings({u"J*.jpg"_s, u"C2"_s, u"S1"_s, u"T1"_s, u"H1"_s, u"F@年2@月2@日2_@時2@分@秒"_s});
    StartWindow &w = f.start();
    // Only the tick is queued. The answer OK comes from the scripted dialogs themselves, for the
    // first box as for the later ones.
    f.dialogs.forTheRest.enqueue(ticked);
    click(&w, "Czen");
    click(&w, "Command2");

    const int clashes = boxesOf(f.dialogs, RepeatedBox::Clash);
    // Each file gets one line, whether it was renamed or skipped because of a clash.
    QCOMPARE(find<QListWidget>(w, "pic2List1")->count(), names.size());
    int clashLines = 0;
    for (const QString &line : entries(find<QListWidget>(w, "pic2List1")))
        clashLines += line.startsWith(u"Error(同名) "_s) ? 1 : 0;
    // With a single clash both rows would expect one box, and the tick could not be seen to work.
    QVERIFY2(clashLines > 1, qPrintable(QString::number(clashLines)));
    QCOMPARE(clashes, ticked ? 1 : clashLines);
    // Nothing is lost: the renamed files and the skipped ones are all there.
    QCOMPARE(QDir(f.pictures.path()).entryList(QDir::Files).size(), names.size());
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// after it; without it the program does not link.
QTEST_MAIN(tst_WindowInput)
#include "tst_windowinput.moc"
