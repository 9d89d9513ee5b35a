/*
 * Runs the transfer of a single file on real files and checks what it leaves behind. A test fills
 * the fixture's ms and options, queues the answers to message boxes, and only then calls transfer,
 * where true means the destination folder. Besides the returned outcome it reads the side effects
 * from the fixture: xferstat tells the run to go on (0), skip the file (1) or stop (2), while
 * results, dialogs, text1 and stampFailures hold what was reported.
 */
#include "runfixture.h"
#include "runtexts.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The transfer of one file: copy, rename, move and PMP cut into the current folder (FCOPY) or a
// destination folder (FCOPY2), the name clash, and the result lines.
class tst_Transfer : public QObject
{
    Q_OBJECT

private slots:
    void tracedExampleCopiesUnderTheNewName();
    void transfers_data();
    void transfers();
    void clash_data();
    void clash();
    void clashWithoutDetailShowsOnlyTheBox();
    void renameToTheOwnNameIsAClash();
    void caseOnlyRenameGoesAhead();
    void caseBlindLookupCountsOnlyTheExactName_data();
    void caseBlindLookupCountsOnlyTheExactName();
    void emptyNewNameDoesNothing();
    void pmpCut_data();
    void pmpCut();
    void pmpCutOntoATakenNameIsAClash();
    void fileThatIsNoPmpIsNotCut_data();
    void fileThatIsNoPmpIsNotCut();
    void timeStampsOfTheNewFileAreSet();
    void failedTimeStampIsPassedOn();
    void moveToAnotherVolumeCopiesThenRemoves();
};

namespace {

// A volume that finds names whatever their letter case (a camera card): the lookup finds the file
// under any spelling and reports the name as stored, as the real file layer does there.
class CaseBlindFileSystem : public FaultyFileSystem
{
public:
    using FaultyFileSystem::FaultyFileSystem;

    // Lists the folder itself and compares names without regard to case, so a request for
    // DSC00123.JPG finds a stored dsc00123.jpg. Only files are listed, hidden ones included; a
    // folder of that name counts as not found. If two files differ only in case, the first one
    // listed wins.
    Result<EntryInfo> entryInfo(const QString &path) override
    {
        const QString folder = QFileInfo(path).path(), name = QFileInfo(path).fileName();
        const QStringList stored = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString &entry : stored) {
            if (entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // The stored spelling goes to the base class, because the spelling asked for may not
            // exist on the real file system below.
            return FaultyFileSystem::entryInfo(folder + u'/' + entry);
        }
        return Failure{FailureKind::NotFound, path, {}, u"No such file or directory"_s};
    }
};

// Builds a fresh QFileInfo for each call, since one kept across the transfer could answer from its
// cache.
QDateTime modified(const QString &path)
{
    return QFileInfo(path).lastModified();
}

} // namespace

void tst_Transfer::tracedExampleCopiesUnderTheNewName()
{
    RunFixture f;
    f.source(u"DSC00123.JPG"_s, sampleJpeg());
    f.ms.newname = u"991225_01.JPG"_s;

    QCOMPARE(f.transfer(false), TransferOutcome::Transferred);
    QCOMPARE(f.ms.xferstat, 0);
    // The label and arrow are written out here, ideographic spaces included, so that a change to
    // the shared constants used by other tests is noticed. datesrc is left as the fixture sets it,
    // which gives Exif.
    QCOMPARE(f.results.lines(), QStringList{u"Copy\u3000 \u3000\u3000\u3000"_s + f.dir.path()
                                            + u"/DSC00123.JPG \u2192 991225_01.JPG(Exif)"_s});
    QCOMPARE(readBytes(f.path(u"991225_01.JPG"_s)), sampleJpeg());
    QCOMPARE(readBytes(f.path(u"DSC00123.JPG"_s)), sampleJpeg());
    QCOMPARE(f.files(), (QStringList{u"991225_01.JPG"_s, u"DSC00123.JPG"_s}));
    QVERIFY(f.dialogs.shown.isEmpty());
    QCOMPARE(f.system.yields, 1);
}

void tst_Transfer::transfers_data()
{
    QTest::addColumn<bool>("intoFolder");
    QTest::addColumn<TransferMode>("mode");
    QTest::addColumn<int>("datesrc");
    QTest::addColumn<QString>("modeLabel");
    QTest::addColumn<QString>("sourceLabel");

    // The mode label depends on mode and folder together: RenameMove reads Rename in the current
    // folder and Move into another. The source label depends on datesrc alone, so 4 gives pmp
    // below even though the file is a JPEG.
    QTest::newRow("a copy in the current folder is labelled Copy")
        << false << TransferMode::Copy << 1 << copyLabel << u"Exif"_s;
    QTest::newRow("a rename in the current folder is labelled Rename")
        << false << TransferMode::RenameMove << 3 << renameLabel << u"Time"_s;
    QTest::newRow("a copy into the destination folder is labelled Copy")
        << true << TransferMode::Copy << 4 << copyLabel << u"pmp"_s;
    QTest::newRow("a move into the destination folder is labelled Move")
        << true << TransferMode::RenameMove << 5 << moveLabel << u"jpg"_s;
    QTest::newRow("a video's date is labelled Movie")
        << true << TransferMode::Copy << 6 << copyLabel << u"Movie"_s;
    QTest::newRow("a date of no known source gives an empty label")
        << true << TransferMode::Copy << 0 << copyLabel << QString();
}

void tst_Transfer::transfers()
{
    QFETCH(bool, intoFolder);
    QFETCH(TransferMode, mode);
    QFETCH(int, datesrc);
    QFETCH(QString, modeLabel);
    QFETCH(QString, sourceLabel);

    RunFixture f;
    f.source(u"DSC00123.JPG"_s, sampleJpeg());
    if (intoFolder)
        f.destination(u"991225"_s);
    f.ms.newname = u"991225_01.JPG"_s;
    f.ms.datesrc = qint16(datesrc);
    f.options.mode = mode;

    QCOMPARE(f.transfer(intoFolder), TransferOutcome::Transferred);
    QCOMPARE(f.ms.xferstat, 0);
    const QString shown
        = intoFolder ? f.dir.path() + u"/991225/991225_01.JPG"_s : u"991225_01.JPG"_s;
    QCOMPARE(f.results.lines(),
             QStringList{modeLabel + f.ms.srcpath + arrow + shown + u'(' + sourceLabel + u')'});
    const QString target
        = intoFolder ? f.path(u"991225/991225_01.JPG"_s) : f.path(u"991225_01.JPG"_s);
    QCOMPARE(readBytes(target), sampleJpeg());
    // After a move srcpath still holds the old path, so it must name nothing.
    QCOMPARE(QFileInfo::exists(f.ms.srcpath), mode == TransferMode::Copy);
    if (intoFolder)
        QCOMPARE(f.files(f.path(u"991225"_s)), QStringList{u"991225_01.JPG"_s});
    QVERIFY(f.dialogs.shown.isEmpty());
    QCOMPARE(f.system.yields, 1);
    QVERIFY(f.text1.isEmpty());
}

void tst_Transfer::clash_data()
{
    QTest::addColumn<bool>("intoFolder");
    QTest::addColumn<TransferMode>("mode");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<int>("xferstat");

    // Each answer comes once with Copy and once with RenameMove, so that xferstat is seen to
    // follow the answer and not the mode.
    QTest::newRow("a clash in the current folder answered OK skips the file")
        << false << TransferMode::Copy << MessageAnswer::Ok << 1;
    QTest::newRow("a clash in the current folder answered Cancel stops the run")
        << false << TransferMode::RenameMove << MessageAnswer::Cancel << 2;
    QTest::newRow("a clash in the destination folder answered OK skips the file")
        << true << TransferMode::RenameMove << MessageAnswer::Ok << 1;
    QTest::newRow("a clash in the destination folder answered Cancel stops the run")
        << true << TransferMode::Copy << MessageAnswer::Cancel << 2;
}

void tst_Transfer::clash()
{
    QFETCH(bool, intoFolder);
    QFETCH(TransferMode, mode);
    QFETCH(MessageAnswer, answer);
    QFETCH(int, xferstat);

    RunFixture f;
    f.source(u"DSC00123.JPG"_s, sampleJpeg());
    if (intoFolder)
        f.destination(u"out"_s);
    // destdir ends in a slash and, with no destination set, names the current folder, so the same
    // expression serves both cases.
    const QString target = f.ms.destdir + u"991225_01.JPG"_s;
    writeBytes(target, "already here");
    const QDateTime before = modified(target);
    f.ms.newname = u"991225_01.JPG"_s;
    f.options.mode = mode;
    // Switched on to give the checks of the time and the log below a meaning: a clash has to end
    // the transfer before the taken file is stamped.
    f.options.setTime = true;
    f.dialogs.answers.enqueue(answer);

    QCOMPARE(f.transfer(intoFolder), TransferOutcome::Clash);
    QCOMPARE(f.ms.xferstat, xferstat);
    const QString shown = intoFolder ? target : u"991225_01.JPG"_s;
    QCOMPARE(f.results.lines(),
             QStringList{clashLabel + f.ms.srcpath + arrow + shown + u"(Exif)"_s});
    QCOMPARE(f.dialogs.shown.size(), 1);
    // The box shows the bare new name even for a destination folder, unlike the result line.
    QCOMPARE(f.dialogs.shown[0].text,
             f.ms.srcpath + u"(既に同名ファイルがあります)991225_01.JPG"_s);
    QCOMPARE(f.dialogs.shown[0].title, u"NG!"_s);
    QCOMPARE(f.dialogs.shown[0].buttons, MessageButtons::OkCancel);
    QCOMPARE(modified(target), before);
    QCOMPARE(readBytes(target), QByteArray("already here"));
    QCOMPARE(readBytes(f.ms.srcpath), sampleJpeg());
    QCOMPARE(f.system.yields, 0);
    QVERIFY(!f.fs.log.join(u'\n').contains(u"setTimes"_s));
}

// showdetail 0 drops the result line of a clash but not the question. No answer is queued here,
// and xferstat 1 is the result of OK, so that is what an unanswered box counts as.
void tst_Transfer::clashWithoutDetailShowsOnlyTheBox()
{
    RunFixture f;
    f.source(u"DSC00123.JPG"_s, sampleJpeg());
    writeBytes(f.path(u"991225_01.JPG"_s), "already here");
    f.ms.newname = u"991225_01.JPG"_s;
    f.ms.showdetail = 0;

    QCOMPARE(f.transfer(false), TransferOutcome::Clash);
    QVERIFY(f.results.lines().isEmpty());
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.ms.xferstat, 1);
}

// The name looked up is the source's own, so the target counts as taken and the file stays where
// it is.
void tst_Transfer::renameToTheOwnNameIsAClash()
{
    RunFixture f;
    f.source(u"DSC00123.JPG"_s, sampleJpeg());
    f.ms.newname = u"DSC00123.JPG"_s;
    f.options.mode = TransferMode::RenameMove;

    QCOMPARE(f.transfer(false), TransferOutcome::Clash);
    QCOMPARE(f.files(), QStringList{u"DSC00123.JPG"_s});
    QCOMPARE(readBytes(f.ms.srcpath), sampleJpeg());
}

// Where the file system tells case apart the new name is free, so this is an ordinary rename; the
// next test covers a volume where the lookup finds the source.
void tst_Transfer::caseOnlyRenameGoesAhead()
{
    RunFixture f;
    f.source(u"dsc00123.jpg"_s, sampleJpeg());
    f.ms.newname = u"DSC00123.JPG"_s;
    f.options.mode = TransferMode::RenameMove;

    QCOMPARE(f.transfer(false), TransferOutcome::Transferred);
    QCOMPARE(f.files(), QStringList{u"DSC00123.JPG"_s});
    QCOMPARE(readBytes(f.path(u"DSC00123.JPG"_s)), sampleJpeg());
    QCOMPARE(f.results.lines(),
             QStringList{renameLabel + f.ms.srcpath + u" \u2192 DSC00123.JPG(Exif)"_s});
    QVERIFY(f.dialogs.shown.isEmpty());
}

// The case-blind lookup finds the source in both rows. The outcome hangs on the stored name it
// reports: dsc00123.jpg differs from DSC00123.JPG, so that rename goes ahead, but it equals the
// new name of the second row, which is a clash.
void tst_Transfer::caseBlindLookupCountsOnlyTheExactName_data()
{
    QTest::addColumn<QString>("newname");
    QTest::addColumn<TransferOutcome>("outcome");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("a file may change the case of its own name")
        << u"DSC00123.JPG"_s << TransferOutcome::Transferred << QStringList{u"DSC00123.JPG"_s};
    QTest::newRow("the name spelled as stored is a clash")
        << u"dsc00123.jpg"_s << TransferOutcome::Clash << QStringList{u"dsc00123.jpg"_s};
}

void tst_Transfer::caseBlindLookupCountsOnlyTheExactName()
{
    QFETCH(QString, newname);
    QFETCH(TransferOutcome, outcome);
    QFETCH(QStringList, files);

    RunFixture f;
    CaseBlindFileSystem card(f.posix);
    f.source(u"dsc00123.jpg"_s, sampleJpeg());
    f.ms.newname = newname;
    f.options.mode = TransferMode::RenameMove;

    QCOMPARE(f.transfer(false, card), outcome);
    QCOMPARE(f.files(), files);
    QCOMPARE(readBytes(f.path(files[0])), sampleJpeg());
}

// Rename mode, time setting and a destination folder are all asked for, yet an empty name must end
// the transfer before the first file system call, which the empty log shows. xferstat stays 0, so
// the run goes on.
void tst_Transfer::emptyNewNameDoesNothing()
{
    RunFixture f;
    f.source(u"DSC00123.JPG"_s, sampleJpeg());
    f.ms.newname.clear();
    f.options.mode = TransferMode::RenameMove;
    f.options.setTime = true;

    QCOMPARE(f.transfer(true), TransferOutcome::NothingToDo);
    QCOMPARE(f.ms.xferstat, 0);
    QVERIFY(f.results.lines().isEmpty());
    QVERIFY(f.fs.log.isEmpty());
    QVERIFY(f.dialogs.shown.isEmpty());
    QCOMPARE(f.system.yields, 0);
}

void tst_Transfer::pmpCut_data()
{
    QTest::addColumn<bool>("intoFolder");
    QTest::addColumn<TransferMode>("mode");
    QTest::addColumn<QString>("modeLabel");

    QTest::newRow("a cut in copy mode into the current folder keeps the PMP file")
        << false << TransferMode::Copy << copyLabel;
    QTest::newRow("a cut in copy mode into the destination folder keeps the PMP file")
        << true << TransferMode::Copy << copyLabel;
    QTest::newRow("a cut in rename mode removes the PMP file")
        << false << TransferMode::RenameMove << renameLabel;
    QTest::newRow("a cut in move mode removes the PMP file")
        << true << TransferMode::RenameMove << moveLabel;
}

// The sample PMP holds the sample JPEG, and the cut has to write just that part under the new
// name. In RenameMove mode the whole PMP file is removed, so nothing but the JPEG part remains.
void tst_Transfer::pmpCut()
{
    QFETCH(bool, intoFolder);
    QFETCH(TransferMode, mode);
    QFETCH(QString, modeLabel);

    RunFixture f;
    f.source(u"P0000001.PMP"_s, samplePmp());
    if (intoFolder)
        f.destination(u"out"_s);
    f.ms.newname = u"991225_01.JPG"_s;
    f.ms.datesrc = 4;
    f.ms.pmpcut = 1;
    f.options.mode = mode;

    QCOMPARE(f.transfer(intoFolder), TransferOutcome::Transferred);
    const QString target = f.ms.destdir + u"991225_01.JPG"_s;
    QCOMPARE(readBytes(target), sampleJpeg());
    const bool kept = mode == TransferMode::Copy;
    QCOMPARE(QFileInfo::exists(f.ms.srcpath), kept);
    if (kept)
        QCOMPARE(readBytes(f.ms.srcpath), samplePmp());
    QCOMPARE(f.text1, QStringList{u"start"_s});
    const QString shown = intoFolder ? target : u"991225_01.JPG"_s;
    QCOMPARE(f.results.lines(), QStringList{modeLabel + f.ms.srcpath + arrow + shown + u"(pmp)"_s});
    // The PMP file shows in the listing only if it was kept and the target folder is its own.
    const QStringList expected = kept && !intoFolder
                                     ? QStringList{u"991225_01.JPG"_s, u"P0000001.PMP"_s}
                                     : QStringList{u"991225_01.JPG"_s};
    QCOMPARE(f.files(f.ms.destdir), expected);
}

// The taken name has to be noticed before the cut begins: writing would destroy the file there,
// and RenameMove would remove the PMP file as well.
void tst_Transfer::pmpCutOntoATakenNameIsAClash()
{
    RunFixture f;
    f.source(u"P0000001.PMP"_s, samplePmp());
    writeBytes(f.path(u"991225_01.jpg"_s), "already here");
    f.ms.newname = u"991225_01.jpg"_s;
    f.ms.datesrc = 4;
    f.ms.pmpcut = 1;
    f.options.mode = TransferMode::RenameMove;

    QCOMPARE(f.transfer(false), TransferOutcome::Clash);
    QCOMPARE(readBytes(f.path(u"991225_01.jpg"_s)), QByteArray("already here"));
    QCOMPARE(readBytes(f.ms.srcpath), samplePmp());
    QCOMPARE(f.files(), (QStringList{u"991225_01.jpg"_s, u"P0000001.PMP"_s}));
}

void tst_Transfer::fileThatIsNoPmpIsNotCut_data()
{
    QTest::addColumn<TransferMode>("mode");

    QTest::newRow("a JPEG named as a PMP file is copied whole") << TransferMode::Copy;
    QTest::newRow("a JPEG named as a PMP file is moved whole") << TransferMode::RenameMove;
}

// What the file holds decides, not its name or the pmpcut flag: without PMP content the whole file
// is copied or moved as usual. An empty text1 shows that no cut was started.
void tst_Transfer::fileThatIsNoPmpIsNotCut()
{
    QFETCH(TransferMode, mode);

    RunFixture f;
    f.source(u"photo.pmp"_s, sampleJpeg());
    f.destination(u"out"_s);
    // The run switched the name ending in "pmp" to "jpg" and asked for a cut.
    f.ms.newname = u"991225_01.jpg"_s;
    f.ms.pmpcut = 1;
    f.options.mode = mode;

    QCOMPARE(f.transfer(true), TransferOutcome::Transferred);
    QCOMPARE(readBytes(f.ms.destdir + u"991225_01.jpg"_s), sampleJpeg());
    QCOMPARE(QFileInfo::exists(f.ms.srcpath), mode == TransferMode::Copy);
    QVERIFY(f.text1.isEmpty());
}

void tst_Transfer::timeStampsOfTheNewFileAreSet()
{
    RunFixture f;
    f.source(u"DSC00123.JPG"_s, sampleJpeg());
    const QDateTime sourceTime = modified(f.ms.srcpath);
    f.ms.newname = u"040506_01.JPG"_s;
    f.ms.setDateParts(u"2004:05:06 07:08:09 "_s);
    f.options.setTime = true;

    QCOMPARE(f.transfer(false), TransferOutcome::Transferred);
    // The expected time is built in whatever local zone the test runs in, as is the stamp. The 350
    // ms come from the date record, not from the text.
    const QDateTime expected(QDate(2004, 5, 6), QTime(7, 8, 9, 350), Qt::LocalTime);
    const QFileInfo copy(f.path(u"040506_01.JPG"_s));
    QCOMPARE(copy.lastModified(), expected);
    QCOMPARE(copy.lastRead(), expected);
    QCOMPARE(modified(f.ms.srcpath), sourceTime);
    QVERIFY(f.stampFailures.isEmpty());
}

void tst_Transfer::failedTimeStampIsPassedOn()
{
    RunFixture f;
    f.source(u"DSC00123.JPG"_s, sampleJpeg());
    f.ms.newname = u"991225_01.JPG"_s;
    f.ms.dtmonth = u"13"_s;
    f.options.setTime = true;

    QCOMPARE(f.transfer(false), TransferOutcome::Transferred);
    // When the stamp fails the file is already in place, so the outcome stays Transferred,
    // xferstat stays 0 and the status goes out with the path of the new file.
    QCOMPARE(f.stampFailures, QStringList{f.path(u"991225_01.JPG"_s) + u" error sys2file"_s});
    QCOMPARE(f.results.lines().size(), 1);
    QVERIFY(f.dialogs.shown.isEmpty());
    QCOMPARE(f.ms.xferstat, 0);
}

// A rename cannot cross from one file system to another, so the move needs a copy and a removal of
// the source.
void tst_Transfer::moveToAnotherVolumeCopiesThenRemoves()
{
    RunFixture f;
    QTemporaryDir other(u"/dev/shm/pilo-test-XXXXXX"_s);
    struct stat here, there;
    // Different device numbers mean two file systems. On a single one a plain rename would do and
    // the test would show nothing, so it is skipped. The order of the conditions matters: here and
    // there are compared only after both stat calls succeeded.
    if (!other.isValid() || ::stat(QFile::encodeName(f.dir.path()).constData(), &here) != 0
        || ::stat(QFile::encodeName(other.path()).constData(), &there) != 0
        || here.st_dev == there.st_dev)
        QSKIP("no second volume under /dev/shm beside the test folder");

    // Several blocks of the copy, so that a copy cut short would show.
    QByteArray big = sampleJpeg();
    big.append(QByteArray(3 * 1024 * 1024 + 17, '\x5A'));
    f.source(u"DSC00123.JPG"_s, big);
    // Set by hand, as the fixture's destination makes its folders below the test folder. The slash
    // is needed because the new name is joined on without one.
    f.ms.destdir = other.path() + u'/';
    f.ms.newname = u"991225_01.JPG"_s;
    f.options.mode = TransferMode::RenameMove;

    QCOMPARE(f.transfer(true), TransferOutcome::Transferred);
    QCOMPARE(readBytes(other.filePath(u"991225_01.JPG"_s)), big);
    QVERIFY(!QFileInfo::exists(f.ms.srcpath));
    QCOMPARE(f.files(other.path()), QStringList{u"991225_01.JPG"_s});
    // The source was the only file in the test folder, so its removal leaves the folder empty.
    QVERIFY(f.files().isEmpty());
    QCOMPARE(f.results.lines(), QStringList{moveLabel + f.ms.srcpath + arrow + other.path()
                                            + u"/991225_01.JPG(Exif)"_s});
    QVERIFY(f.dialogs.shown.isEmpty());
}

QTEST_GUILESS_MAIN(tst_Transfer)
#include "tst_transfer.moc"
