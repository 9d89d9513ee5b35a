/*
 * Checks the way from a registered viewer command to a started program. launchViewer fills the
 * date tokens of the template in MainState, has the line split into words, takes the first word as
 * the program and adds the path of the photo as the last argument. splitCommandWords is tested
 * alone first, with lines it splits and lines it refuses. The launch tests then use FakeSystem and
 * ScriptedDialogs to record what was started and shown, and the last one starts a real script
 * through QtSystem.
 */
#include "viewerlaunch.h"

#include "fakesystem.h"
#include "linuxfilesystem.h"
#include "qtsystem.h"
#include "scripteddialogs.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The double click on a list entry: the registered viewer started on the file.
class tst_ViewerLaunch : public QObject
{
    Q_OBJECT

private slots:
    void splitsWordsAsAShellDoes_data();
    void splitsWordsAsAShellDoes();
    void refusesALineAShellWouldNotEnd_data();
    void refusesALineAShellWouldNotEnd();
    void withoutARegisteredViewerStartsNothing();
    void passesThePathAsOneArgument();
    void showsWhyAViewerCannotStart_data();
    void showsWhyAViewerCannotStart();
    void startsARealProgramWithThePathAsOneArgument();
};

namespace {

// The date parts are fixed, so that tokens in a template have known results: @Y4 gives 1999 and
// @M2 gives 01.
MainState viewerState(const QString &viewer)
{
    MainState ms;
    ms.dtyear = u"1999"_s;
    ms.dtmonth = ms.dtday = ms.dthour = ms.dtmin = ms.dtsec = u"01"_s;
    ms.viewer = viewer;
    return ms;
}

} // namespace

void tst_ViewerLaunch::splitsWordsAsAShellDoes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("blanks and tabs part the words, several count as one")
        << u"  eog \t--fullscreen  "_s << QStringList{u"eog"_s, u"--fullscreen"_s};
    QTest::newRow("single quotes keep blanks, backslashes and double quotes")
        << u"'/opt/my viewer/bin' 'a\\b\"c'"_s
        << QStringList{u"/opt/my viewer/bin"_s, u"a\\b\"c"_s};
    // Inside double quotes a backslash goes away before a quote but stays before an n: the text \n
    // remains two characters and does not become a line break.
    QTest::newRow("double quotes keep blanks and take a backslash before a quote")
        << u"\"/opt/写真 ビューア/bin\" \"say \\\"hi\\\" \\n\""_s
        << QStringList{u"/opt/写真 ビューア/bin"_s, u"say \"hi\" \\n"_s};
    QTest::newRow("a backslash outside quotes keeps the next character")
        << u"/opt/my\\ viewer \\'x\\\\"_s << QStringList{u"/opt/my viewer"_s, u"'x\\"_s};
    QTest::newRow("quoted parts and plain parts join into one word")
        << u"--title=\"a b\"'c d'e"_s << QStringList{u"--title=a bc de"_s};
    // Empty quotes must not vanish, or the arguments after them would move up by one. QString()
    // compares equal to an empty text here.
    QTest::newRow("an empty quoted text is a word of its own")
        << u"prog '' \"\""_s << QStringList{u"prog"_s, QString(), QString()};
    // The words go to the program without a shell, so $HOME, backquotes, wildcards and a semicolon
    // arrive as plain characters.
    QTest::newRow("nothing is expanded")
        << u"prog $HOME `ls` *.jpg ~ ;rm"_s
        << QStringList{u"prog"_s, u"$HOME"_s, u"`ls`"_s, u"*.jpg"_s, u"~"_s, u";rm"_s};
    // QChar::isSpace is true for the ideographic space, so a split by that test would cut this
    // name in two.
    QTest::newRow("an ideographic space is part of a word")
        << u"写真　ビューア"_s << QStringList{u"写真　ビューア"_s};
    // No words is a valid result and differs from a refusal, which is an empty optional. The
    // caller has to deal with an empty list itself.
    QTest::newRow("only blanks give no word") << u"   "_s << QStringList{};
}

void tst_ViewerLaunch::splitsWordsAsAShellDoes()
{
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    const std::optional<QStringList> split = splitCommandWords(line);
    QVERIFY(split);
    QCOMPARE(*split, words);
}

void tst_ViewerLaunch::refusesALineAShellWouldNotEnd_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("a single quote left open") << u"prog 'a b"_s;
    QTest::newRow("a double quote left open") << u"prog \"a b"_s;
    QTest::newRow("a backslash at the end") << u"prog a\\"_s;
}

void tst_ViewerLaunch::refusesALineAShellWouldNotEnd()
{
    QFETCH(QString, line);
    QVERIFY(!splitCommandWords(line));
}

// The template TEST stands for no registered viewer. The message is shown and the function ends
// before it changes the state, which is why curdir still holds /kept.
void tst_ViewerLaunch::withoutARegisteredViewerStartsNothing()
{
    LinuxFileSystem disk;
    FakeSystem system;
    ScriptedDialogs dialogs;
    MainState ms = viewerState(u"TEST"_s);
    ms.curdir = u"/kept"_s;
    launchViewer(ms, disk, system, dialogs, u"/photos"_s, u"a.JPG"_s, {});
    QVERIFY(system.started.isEmpty());
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().text, u"初期設定ができてません"_s);
    QCOMPARE(dialogs.shown.first().title, u"Pilo"_s);
    QCOMPARE(ms.curdir, u"/kept"_s);
}

void tst_ViewerLaunch::passesThePathAsOneArgument()
{
    LinuxFileSystem disk;
    FakeSystem system;
    ScriptedDialogs dialogs;
    MainState ms = viewerState(u"'/opt/my viewer/view' --year=@Y4 --dir \"@M2 月\""_s);
    ms.curname = u"DSC00123.JPG"_s;
    // The folder comes with a trailing slash: the path must still have a single one before the
    // file name, and curdir must lose it. curname names another file, so the argument has to come
    // from the name passed in.
    launchViewer(ms, disk, system, dialogs, u"/home/写真 2024/"_s, u"旅行 の 写真.JPG"_s, {});

    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(system.started.size(), 1);
    QCOMPARE(system.started.first().first, u"/opt/my viewer/view"_s);
    // The brackets around the list keep its commas from being read as further macro arguments.
    QCOMPARE(system.started.first().second, (QStringList{u"--year=1999"_s, u"--dir"_s, u"01 月"_s,
                                                         u"/home/写真 2024/旅行 の 写真.JPG"_s}));
    QCOMPARE(ms.curdir, u"/home/写真 2024"_s);
    QCOMPARE(ms.dirmode, qint16(0));
    // newname keeps the filled-in line with its quotes still in place, while the program got the
    // split words. The photo's path is not part of it, so its blanks are not split.
    QCOMPARE(ms.newname, u"'/opt/my viewer/view' --year=1999 --dir \"01 月\""_s);
}

// reachesTheSystem is false where the line fails before a start is tried: an open quote is refused
// by the split, and a line of blanks gives no program name.
void tst_ViewerLaunch::showsWhyAViewerCannotStart_data()
{
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<bool>("reachesTheSystem");
    QTest::newRow("a program the system cannot start") << u"/no/such/viewer"_s << true;
    QTest::newRow("a quote left open") << u"'/opt/viewer"_s << false;
    QTest::newRow("a template of blanks only") << u"  "_s << false;
}

void tst_ViewerLaunch::showsWhyAViewerCannotStart()
{
    QFETCH(QString, viewer);
    QFETCH(bool, reachesTheSystem);

    LinuxFileSystem disk;
    FakeSystem system;
    system.startSucceeds = false;
    ScriptedDialogs dialogs;
    MainState ms = viewerState(viewer);
    launchViewer(ms, disk, system, dialogs, u"/photos"_s, u"a.JPG"_s, {});

    QCOMPARE(system.started.size(), reachesTheSystem ? 1 : 0);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().title, u"Pilo"_s);
    QVERIFY(dialogs.shown.first().text.startsWith(u"ビューアを起動できませんでした: "_s + viewer));
    // The reason from the system follows the template in the message, so it can be expected only
    // where a start was tried.
    if (reachesTheSystem)
        QVERIFY(dialogs.shown.first().text.contains(u"No such file"_s));
}

void tst_ViewerLaunch::startsARealProgramWithThePathAsOneArgument()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString script = dir.filePath(u"record args.sh"_s);
    const QString record = dir.filePath(u"args.txt"_s);
    // The script writes its arguments to a second file and renames that to args.txt at the end.
    // The record thus appears complete, and the wait below cannot read half of it.
    writeBytes(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
                       "mv \"$0.tmp\" \""
                           + record.toUtf8() + "\"\n");
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner));
    const QString photos = dir.filePath(u"写真 フォルダ"_s);
    QVERIFY(QDir().mkdir(photos));

    LinuxFileSystem disk;
    QtSystem system;
    ScriptedDialogs dialogs;
    MainState ms = viewerState(u"'"_s + script + u"' --first"_s);
    // The photo itself is not made: the start goes ahead on its name alone.
    launchViewer(ms, disk, system, dialogs, photos, u"旅行 の 写真.JPG"_s, {});
    QVERIFY(dialogs.shown.isEmpty());
    // The script runs as a process of its own and may finish after launchViewer returns, so the
    // test polls for the record for up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QCOMPARE(QString::fromUtf8(readBytes(record)),
             u"--first\n"_s + photos + u"/旅行 の 写真.JPG\n"_s);
}

QTEST_GUILESS_MAIN(tst_ViewerLaunch)
#include "tst_viewerlaunch.moc"
