/*
 * Checks a result panel through its public calls: lines go into its list, a run's start and end
 * clear and show it, and writeReport puts the lines in a file and tells the outcome in a message
 * box. Each test builds a panel of its own, and those that write take a temporary folder, a file
 * system that can be made to fail and recorded dialogs from a RunFixture. The report path has to
 * be set first, by activate() or setReportPath(). Refused or failed writes are checked twice over,
 * by the text of the box and by the bytes left on disk.
 */
#include "resultpanel.h"
#include "runfixture.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <unistd.h>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The result panel: its lines, its showing and hiding, and the report file written from it.
class tst_ResultPanel : public QObject
{
    Q_OBJECT

private slots:
    void activationHidesThePanelAndKeepsTheLines();
    // Qt Test calls the slot with the _data suffix first, then runs the slot of the same name once
    // for each row.
    void runClearsAndShowsOnlyWithDetail_data();
    void runClearsAndShowsOnlyWithDetail();
    void reportHoldsEveryLineInTheCodePage();
    void reportTwiceHoldsOneCopy();
    void emptyListGivesAnEmptyReport();
    void linesNotKeptGoToTheListenerAlone();
    void unwritableReportIsShown_data();
    void unwritableReportIsShown();
    void aReportNeverReplacesAPicture_data();
    void aReportNeverReplacesAPicture();
};

namespace {

// It holds no control character, so the list gives it back unchanged and the tests can compare it
// as it stands.
const QString sampleLine
    = u"Copy\u3000 \u3000\u3000\u3000/photos/DSC00123.JPG \u2192 991225_01.JPG(Exif)"_s;

} // namespace

void tst_ResultPanel::activationHidesThePanelAndKeepsTheLines()
{
    ResultPanel panel;
    panel.results().add(sampleLine);
    panel.runEnded(-1);
    QVERIFY(panel.isVisible());
    panel.close();
    QVERIFY(!panel.isVisible());
    // Shown again and pointed elsewhere, so that activation has a visible panel to hide and a path
    // to replace.
    panel.runEnded(-1);
    panel.setReportPath(u"/elsewhere/report.txt"_s);

    panel.activate(u"/opt/pilo"_s);
    QVERIFY(!panel.isVisible());
    QCOMPARE(panel.reportPath(), u"/opt/pilo/kekka.txt"_s);
    QCOMPARE(panel.results().lines(), QStringList{sampleLine});

    // The file name is joined to the folder with a slash, so an empty folder gives a path in the
    // root.
    panel.activate(QString());
    QCOMPARE(panel.reportPath(), u"/kekka.txt"_s);
}

void tst_ResultPanel::runClearsAndShowsOnlyWithDetail_data()
{
    QTest::addColumn<int>("showdetail");
    QTest::addColumn<bool>("shown");

    QTest::newRow("with detail the list is cleared and shown") << -1 << true;
    QTest::newRow("without detail the list is neither cleared nor shown") << 0 << false;
}

void tst_ResultPanel::runClearsAndShowsOnlyWithDetail()
{
    QFETCH(int, showdetail);
    QFETCH(bool, shown);

    ResultPanel panel;
    panel.results().add(sampleLine);
    // The column is an int while the panel is given a qint16; -1 and 0 both survive the narrowing.
    panel.runStarted(qint16(showdetail));
    // One flag serves both checks. With -1 the sample line is gone and the list is empty, so true
    // meets true; with 0 the line is still there, so false meets false.
    QCOMPARE(panel.results().lines().isEmpty(), shown);
    panel.runEnded(qint16(showdetail));
    QCOMPARE(panel.isVisible(), shown);
}

void tst_ResultPanel::reportHoldsEveryLineInTheCodePage()
{
    RunFixture f;
    ResultPanel panel;
    panel.activate(f.dir.path());
    panel.results().add(u"\u3000"_s);
    panel.results().add(u"a \u2192 b"_s);
    panel.results().add(ResultList::unreadableDateLine(u"/写真/x.jpg"_s));

    QVERIFY(panel.writeReport(f.fs, f.dialogs).ok());
    // The bytes are Shift_JIS with CR LF after every line, the last included: U+3000 becomes 81
    // 40, the arrow 81 A8, and the two characters of the folder name 8E CA and 90 5E. The date
    // error line is built from a label, one U+3000 and the path.
    QCOMPARE(readBytes(f.path(u"kekka.txt"_s)),
             QByteArray("\x81\x40\r\n"
                        "a \x81\xA8 b\r\n"
                        "Error(Exif)\x81\x40/\x8E\xCA\x90\x5E/x.jpg\r\n"));
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown[0].text, u"出力しました"_s);
    QCOMPARE(f.dialogs.shown[0].title, u"Pilo"_s);
    QCOMPARE(f.dialogs.shown[0].buttons, MessageButtons::Ok);
    // The report is the sole file in the folder, so writing leaves no temporary file behind.
    QCOMPARE(f.files(), QStringList{u"kekka.txt"_s});
}

void tst_ResultPanel::reportTwiceHoldsOneCopy()
{
    RunFixture f;
    ResultPanel panel;
    panel.activate(f.dir.path());
    panel.results().add(u"one"_s);
    panel.results().add(u"two"_s);

    QVERIFY(panel.writeReport(f.fs, f.dialogs).ok());
    QVERIFY(panel.writeReport(f.fs, f.dialogs).ok());
    // The second write replaces the first instead of adding to it, yet each write shows its own
    // box.
    QCOMPARE(readBytes(f.path(u"kekka.txt"_s)), QByteArray("one\r\ntwo\r\n"));
    QCOMPARE(f.dialogs.shown.size(), 2);
    QCOMPARE(f.files(), QStringList{u"kekka.txt"_s});
}

void tst_ResultPanel::emptyListGivesAnEmptyReport()
{
    RunFixture f;
    writeBytes(f.path(u"kekka.txt"_s), "old lines\r\n");
    ResultPanel panel;
    panel.activate(f.dir.path());

    QVERIFY(panel.writeReport(f.fs, f.dialogs).ok());
    QVERIFY(QFileInfo(f.path(u"kekka.txt"_s)).isFile());
    // An empty list is no reason to skip the write: the old lines must go, leaving a file of zero
    // bytes.
    QCOMPARE(readBytes(f.path(u"kekka.txt"_s)), QByteArray());
    QCOMPARE(f.dialogs.shown[0].text, u"出力しました"_s);
}

void tst_ResultPanel::linesNotKeptGoToTheListenerAlone()
{
    ResultPanel panel;
    QStringList heard;
    panel.results().setListener([&heard](const QString &line) { heard << line; });
    panel.results().setKept(false);
    panel.results().add(sampleLine);
    panel.results().add(u"a\tb\u0085c\x7F"_s);

    // Control characters are replaced before the listener hears the line: tab becomes U+2409, DEL
    // becomes U+2421, and U+0085 becomes U+FFFD.
    QCOMPARE(heard, (QStringList{sampleLine, u"a\u2409b\uFFFDc\u2421"_s}));
    QVERIFY(panel.results().lines().isEmpty());

    // Keeping applies from here on. The two lines added before are not brought back, so the list
    // holds just the new one, with the same replacement made.
    panel.results().setKept(true);
    panel.results().add(u"a\tb"_s);
    QCOMPARE(panel.results().lines(), QStringList{u"a\u2409b"_s});
    QCOMPARE(heard.last(), u"a\u2409b"_s);
}

void tst_ResultPanel::unwritableReportIsShown_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("replaceFails");
    // An empty reason means that the exact wording is not checked, just the start of the message.
    QTest::addColumn<QString>("reason");

    QTest::newRow("a report that cannot be put in place keeps the old one")
        << u"kekka.txt"_s << true << u"Injected failure"_s;
    QTest::newRow("a report in a folder that does not exist")
        << u"missing/kekka.txt"_s << false << QString();
    QTest::newRow("a report path that names a folder") << u"sub"_s << false << QString();
    QTest::newRow("an empty report path") << u""_s << false << u"ファイル名がありません"_s;
    QTest::newRow("a report path that starts with no folder")
        << u"kekka.txt"_s << false << u"フォルダから始まるパスではありません"_s;
}

void tst_ResultPanel::unwritableReportIsShown()
{
    QFETCH(QString, name);
    QFETCH(bool, replaceFails);
    QFETCH(QString, reason);

    RunFixture f;
    // Needed by the row whose report path names a folder; it also shows at the end that nothing
    // was written inside it.
    QVERIFY(QDir(f.dir.path()).mkdir(u"sub"_s));
    writeBytes(f.path(u"kekka.txt"_s), "old lines\r\n");
    ResultPanel panel;
    panel.results().add(sampleLine);
    // A relative path is kept as typed; the others are made absolute in the test folder.
    const bool relative = !reason.isEmpty() && !replaceFails;
    // A row with a reason but no injected fault is one of the two whose path itself is at fault,
    // so "" and "kekka.txt" go in as they are. The "missing/kekka.txt" row has no reason and the
    // first row injects a fault, so both get the test folder in front.
    const QString path = relative ? name : f.path(name);
    panel.setReportPath(path);
    if (replaceFails)
        f.fs.fail(FaultyFileSystem::Op::Replace);

    const Result<void> written = panel.writeReport(f.fs, f.dialogs);
    QVERIFY(!written.ok());
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown[0].title, u"Pilo"_s);
    const QString text = f.dialogs.shown[0].text;
    QVERIFY2(text.startsWith(path + u"(ファイルに出力できませんでした: "_s), qPrintable(text));
    if (!reason.isEmpty())
        QCOMPARE(text, path + u"(ファイルに出力できませんでした: "_s + reason + u')');
    QVERIFY(!text.contains(u"出力しました"_s));
    // Whatever the cause, the earlier report keeps its bytes and no half-written file stays beside
    // it.
    QCOMPARE(readBytes(f.path(u"kekka.txt"_s)), QByteArray("old lines\r\n"));
    QCOMPARE(f.files(), QStringList{u"kekka.txt"_s});
    QVERIFY(QDir(f.path(u"sub"_s)).isEmpty());
}

void tst_ResultPanel::aReportNeverReplacesAPicture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reach"); // "" the file itself, "link" or "hard link" to it
    QTest::addColumn<bool>("runFile");  // the run read or wrote the file
    QTest::addColumn<QString>("reason");

    const QString picture = u"画像ファイルなので、結果で上書きしません"_s;
    const QString ofTheRun = u"変換で読み書きしたファイルなので、結果で上書きしません"_s;
    const struct
    {
        const char *kind;
        // Lengths are given where the bytes hold a zero, since QByteArray would otherwise stop
        // there: "MM\0*" would shrink to "MM". The ISO media literal is split after \x18 because
        // the f of "ftyp" would be read as another hex digit.
        QByteArray bytes;
    } pictures[] = {
        {"JPEG", QByteArray("\xFF\xD8\xFF\xE1", 4) + QByteArray(60, 'j')},
        {"PMP", QByteArray("\x10\x12\x00\x09", 4) + QByteArray(60, 'p')},
        {"TIFF in Intel order (NEF, CR2, ARW, DNG)", QByteArray("II*\0\x08\0\0\0", 8)},
        {"TIFF in Motorola order", QByteArray("MM\0*\0\0\0\x08", 8)},
        {"ORF", QByteArray("IIRO\x08\0\0\0", 8)},
        {"RW2", QByteArray("IIU\0\x18\0\0\0", 8)},
        {"CRW", QByteArray("II\x1A\0\0\0HEAPCCDR", 14)},
        {"RAF", QByteArray("FUJIFILMCCD-RAW 0201")},
        {"ISO media (HEIF, CR3)", QByteArray("\0\0\0\x18"
                                             "ftypheic",
                                             12)},
        {"PNG", QByteArray("\x89PNG\r\n\x1A\n", 8)},
        {"GIF", QByteArray("GIF89a")},
        {"WebP", QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16)},
    };
    for (const auto &p : pictures)
        QTest::addRow("a %s file is not replaced", p.kind)
            << p.bytes << QString() << false << picture;
    // Takes the first entry of the table, so JPEG has to stay at the top.
    QTest::newRow("a link to a JPEG file is not followed over it")
        << pictures[0].bytes << u"link"_s << false << picture;
    // These bytes match none of the signatures above, so the refusal expected is the one for files
    // of the run.
    const QByteArray text("99/12/31 a text file the run copied");
    QTest::newRow("a file the run read or wrote is not replaced")
        << text << QString() << true << ofTheRun;
    QTest::newRow("nor through a link to it") << text << u"link"_s << true << ofTheRun;
    QTest::newRow("nor through another name of it") << text << u"hard link"_s << true << ofTheRun;
}

// The report names a file that is, or leads to, a picture or a file of the run: the box says why,
// and the file stays as it was.
void tst_ResultPanel::aReportNeverReplacesAPicture()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reach);
    QFETCH(bool, runFile);
    QFETCH(QString, reason);

    RunFixture f;
    const QString file = f.path(u"DSC00123.JPG"_s);
    writeBytes(file, bytes);
    QString path = file;
    if (reach == u"link") {
        path = f.path(u"kekka.txt"_s);
        QVERIFY(QFile::link(file, path));
    } else if (reach == u"hard link") {
        // A hard link is a second name of the same file, with no link to resolve, so comparing
        // paths cannot tell that the report would hit the picture.
        path = f.path(u"kekka.txt"_s);
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(path).constData()),
                 0);
    }
    ResultPanel panel;
    panel.results().add(sampleLine);
    // The run notes the original path, while the report may name the link. The refusal has to
    // connect the two.
    if (runFile)
        panel.results().noteRunFile(file);
    panel.setReportPath(path);

    const Result<void> written = panel.writeReport(f.fs, f.dialogs);
    QVERIFY(!written.ok());
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown[0].text,
             path + u"(ファイルに出力できませんでした: "_s + reason + u')');
    QCOMPARE(readBytes(file), bytes);
    // Replacing the link by a plain file would leave the picture's bytes intact, so the bytes
    // alone would not reveal it; the link must still be a link.
    QCOMPARE(QFileInfo(path).isSymLink(), reach == u"link");
    // One name when the report names the file itself, two with a link beside it, and no leftover
    // in either case.
    QCOMPARE(f.files().size(), reach.isEmpty() ? 1 : 2);
}

// Runs under QCoreApplication, without a display, so the panel's visibility has to work without
// widgets.
QTEST_GUILESS_MAIN(tst_ResultPanel)
#include "tst_resultpanel.moc"
