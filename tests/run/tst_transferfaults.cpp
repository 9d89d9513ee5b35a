/*
 * Drives one file transfer per table row with a fault armed in the fixture's file system, then
 * checks what is left on disk and what the user saw. The data function gives each row a fault, a
 * setup and the expected end state. The test builds a new fixture from the row, arms the fault,
 * queues the dialog answer and only then starts the transfer. Afterwards it compares the outcome,
 * the source and target files, the folder listings, the result line, the message box and the yield
 * count.
 */
#include "runfixture.h"
#include "runtexts.h"
#include "testfiles.h"

#include <QFileInfo>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// Transfers that meet a failing disk, a refusal or a name taken meanwhile: no source is lost, no
// existing file changes, no part of a file stands under a final name, and the user is told.
class tst_TransferFaults : public QObject
{
    Q_OBJECT

private slots:
    void faultIsShownAndLosesNothing_data();
    void faultIsShownAndLosesNothing();
};

namespace {

using Op = FaultyFileSystem::Op;

// Each value picks the file operations that the switch in the test makes fail or interrupts. The
// expected result is not derived from it, except for the yield count, so a new value needs a
// switch case, a row and a decision about `written`.
enum class Fault {
    ReadFailsHalfWay,
    DiskFull,
    FlushFails,
    RenameRefused,
    DiskFullOnAnotherVolume,
    SourceRemovalRefusedOnAnotherVolume,
    CutFillsTheDisk,
    PmpRemovalRefused,
    PmpUnreadable,
    TargetAppearsBeforeCopy,
    TargetAppearsBeforeRename,
    TargetAppearsBeforeCut,
};

// What must stand at the target path afterwards. Anything but Absent also adds the new name to the
// expected folder listing.
enum class Target { Absent, Intruder, Complete };

// A source of several copy blocks, so that a read can fail after the first block is written.
QByteArray largeJpeg()
{
    return sampleJpeg() + QByteArray(2 * 1024 * 1024 + 5, '\x33');
}

} // namespace

// Each row streams seven values in the order of the columns below, and Qt Test checks their number
// and types at run time. In these rows `clash` is true exactly where the target is Intruder.
void tst_TransferFaults::faultIsShownAndLosesNothing_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<TransferMode>("mode");
    QTest::addColumn<bool>("pmp");
    QTest::addColumn<bool>("intoFolder");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<bool>("clash");
    QTest::addColumn<Target>("target");

    const auto copy = TransferMode::Copy, move = TransferMode::RenameMove;
    const auto ok = MessageAnswer::Ok, cancel = MessageAnswer::Cancel;
    QTest::newRow("a copy whose source cannot be read half way leaves no copy")
        << Fault::ReadFailsHalfWay << copy << false << false << ok << false << Target::Absent;
    QTest::newRow("a copy onto a full disk leaves no copy")
        << Fault::DiskFull << copy << false << true << ok << false << Target::Absent;
    QTest::newRow("a copy onto a full disk answered Cancel stops the run")
        << Fault::DiskFull << copy << false << false << cancel << false << Target::Absent;
    QTest::newRow("a copy that cannot be flushed leaves no copy")
        << Fault::FlushFails << copy << false << false << ok << false << Target::Absent;
    QTest::newRow("a refused rename keeps the file under its old name")
        << Fault::RenameRefused << move << false << false << ok << false << Target::Absent;
    QTest::newRow("a move to another volume that fills its disk keeps the source")
        << Fault::DiskFullOnAnotherVolume << move << false << true << ok << false << Target::Absent;
    QTest::newRow("a move to another volume whose source cannot be removed takes its copy back")
        << Fault::SourceRemovalRefusedOnAnotherVolume << move << false << true << ok << false
        << Target::Absent;
    QTest::newRow("a cut onto a full disk keeps the PMP file")
        << Fault::CutFillsTheDisk << move << true << true << ok << false << Target::Absent;
    QTest::newRow("a cut whose PMP file cannot be removed takes its JPEG back")
        << Fault::PmpRemovalRefused << move << true << false << ok << false << Target::Absent;
    QTest::newRow("a PMP file that cannot be opened is not cut")
        << Fault::PmpUnreadable << move << true << false << ok << false << Target::Absent;
    QTest::newRow("a target that appears before the copy is a clash")
        << Fault::TargetAppearsBeforeCopy << copy << false << true << ok << true
        << Target::Intruder;
    QTest::newRow("a target that appears before the rename is a clash")
        << Fault::TargetAppearsBeforeRename << move << false << false << cancel << true
        << Target::Intruder;
    QTest::newRow("a target that appears before the cut is a clash")
        << Fault::TargetAppearsBeforeCut << move << true << false << ok << true << Target::Intruder;
}

void tst_TransferFaults::faultIsShownAndLosesNothing()
{
    QFETCH(Fault, fault);
    QFETCH(TransferMode, mode);
    QFETCH(bool, pmp);
    QFETCH(bool, intoFolder);
    QFETCH(MessageAnswer, answer);
    QFETCH(bool, clash);
    QFETCH(Target, target);

    // A fixture built for each row keeps armed faults, the log and the yield count from carrying
    // over to the next.
    RunFixture f;
    const QByteArray sourceBytes = pmp ? samplePmp() : largeJpeg();
    f.source(pmp ? u"P0000001.PMP"_s : u"DSC00123.JPG"_s, sourceBytes);
    if (intoFolder)
        f.destination(u"out"_s);
    f.ms.newname = u"991225_01.JPG"_s;
    f.ms.pmpcut = pmp ? 1 : 0;
    f.options.mode = mode;
    // Asking for the time to be set gives the last check its meaning: a failed transfer must not
    // get as far as setTimes.
    f.options.setTime = true;
    // The box opens while the transfer runs, so its answer has to be queued beforehand.
    f.dialogs.answers.enqueue(answer);
    // Read after destination() has had its chance to change destdir. The parts are joined without
    // a separator, so destdir must end in one.
    const QString targetPath = f.ms.destdir + f.ms.newname;
    auto intrude = [&] {
        writeBytes(targetPath, "intruder");
    };

    switch (fault) {
    case Fault::ReadFailsHalfWay:
        f.fs.fail(Op::Read, 2);
        break;
    case Fault::DiskFull:
        f.fs.failWriteAfter(1, 1000);
        break;
    case Fault::FlushFails:
        // The volume cannot be flushed, and neither can the copy itself.
        f.fs.fail(Op::FlushVolume, 1);
        f.fs.fail(Op::FlushPath, 1);
        break;
    case Fault::RenameRefused:
        // Denied ends the move with nothing written, so no yield is expected. CrossVolume on the
        // same call, used below, makes the move go on as a copy.
        f.fs.fail(Op::Rename, 1, FailureKind::Denied);
        break;
    case Fault::DiskFullOnAnotherVolume:
        f.fs.fail(Op::Rename, 1, FailureKind::CrossVolume);
        f.fs.failWriteAfter(2, 1000);
        break;
    case Fault::SourceRemovalRefusedOnAnotherVolume:
        f.fs.fail(Op::Rename, 1, FailureKind::CrossVolume);
        // Only the first removal, that of the source, is refused. Taking the copy back comes later
        // and must succeed, or the target would not be absent.
        f.fs.fail(Op::Remove, 1, FailureKind::Denied);
        break;
    case Fault::CutFillsTheDisk:
        f.fs.failWriteAfter(1, 100);
        break;
    case Fault::PmpRemovalRefused:
        f.fs.fail(Op::Remove, 1, FailureKind::Denied);
        break;
    case Fault::PmpUnreadable:
        f.fs.fail(Op::OpenRead, 1, FailureKind::Denied);
        break;
    case Fault::TargetAppearsBeforeCopy:
    case Fault::TargetAppearsBeforeCut:
        // Copy and cut both create a new file, so the intruder is written just before the first
        // creation. The move in place is interrupted at its rename instead.
        f.fs.before(Op::CreateNew, 1, intrude);
        break;
    case Fault::TargetAppearsBeforeRename:
        f.fs.before(Op::Rename, 1, intrude);
        break;
    }

    QCOMPARE(f.transfer(intoFolder), clash ? TransferOutcome::Clash : TransferOutcome::Failed);
    // The status follows the answer, not the kind of failure: Ok gives 1 and Cancel gives 2, for a
    // clash as well.
    QCOMPARE(f.ms.xferstat, answer == MessageAnswer::Ok ? 1 : 2);

    // Nothing lost, nothing changed, nothing partial.
    QCOMPARE(readBytes(f.ms.srcpath), sourceBytes);
    switch (target) {
    case Target::Absent:
        QVERIFY(!QFileInfo::exists(targetPath));
        break;
    case Target::Intruder:
        QCOMPARE(readBytes(targetPath), QByteArray("intruder"));
        break;
    case Target::Complete:
        QCOMPARE(readBytes(targetPath), pmp ? sampleJpeg() : sourceBytes);
        break;
    }
    // The source stays first and the target, if expected, second. The folder checks below split
    // the list by that position.
    QStringList expectedFiles{QFileInfo(f.ms.srcpath).fileName()};
    if (target != Target::Absent)
        expectedFiles.append(f.ms.newname);
    if (intoFolder) {
        QCOMPARE(f.files(), QStringList{expectedFiles[0]});
        // With an absent target mid(1) is empty, so the destination must list no files at all.
        QCOMPARE(f.files(f.ms.destdir), expectedFiles.mid(1));
    } else {
        // Sorting puts 991225_01.JPG before DSC00123.JPG, as digits come before letters. It must
        // not happen in the other branch, which relies on the source being first.
        expectedFiles.sort();
        QCOMPARE(f.files(), expectedFiles);
    }

    // The user is told, and the file is not counted as done.
    const QString shown = intoFolder ? targetPath : f.ms.newname;
    const QString label = clash ? clashLabel : failedLabel;
    // The target shows as a full path when it lies in another folder and as a bare name when in
    // place.
    QCOMPARE(f.results.lines(), QStringList{label + f.ms.srcpath + arrow + shown + u"(Exif)"_s});
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown[0].title, u"NG!"_s);
    QCOMPARE(f.dialogs.shown[0].buttons, MessageButtons::OkCancel);
    // A failure names the path that failed, the source or the target, and gives the system's
    // reason after the Japanese one.
    const QString text = f.dialogs.shown[0].text;
    if (clash) {
        // Unlike the result line, the clash text ends in the bare new name even when the target is
        // in another folder.
        QCOMPARE(text, f.ms.srcpath + u"(既に同名ファイルがあります)"_s + f.ms.newname);
    } else {
        // Takes the text after the first line break up to the first ": ", so "/a/x.JPG: reason"
        // yields "/a/x.JPG". An operation on two paths names both, joined by an arrow.
        const QString failedPath = text.section(u'\n', 1).section(u": "_s, 0, 0);
        QCOMPARE(text.section(u'\n', 0, 0), f.ms.srcpath + u"(ファイルを変換できませんでした)"_s);
        QVERIFY2(failedPath == f.ms.srcpath || failedPath == targetPath
                     || failedPath == f.ms.srcpath + u" → "_s + targetPath,
                 qPrintable(text));
        QVERIFY2(text.endsWith(u"（Injected failure）。"_s), qPrintable(text));
    }
    // A file written to its temporary file yields once; one whose fault is found before yields not.
    const bool written
        = fault == Fault::FlushFails || fault == Fault::SourceRemovalRefusedOnAnotherVolume
          || fault == Fault::PmpRemovalRefused || fault == Fault::TargetAppearsBeforeCopy
          || fault == Fault::TargetAppearsBeforeCut;
    // A full disk or a failed read breaks off before the temporary file is complete and expects 0,
    // while a failed flush comes after the writing and expects 1.
    QCOMPARE(f.system.yields, written ? 1 : 0);
    QVERIFY(!f.fs.log.join(u'\n').contains(u"setTimes"_s));
}

// Runs under a QCoreApplication, so no display is needed. The moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_TransferFaults)
#include "tst_transferfaults.moc"
