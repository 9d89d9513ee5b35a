/*
 * Prepares the state of a single transfer in a temporary folder and runs it as a group of one
 * file. The constructor fills in what a run would have set by then, source() and destination()
 * point that state at real files and folders, and transfer() works from it, so source() has to
 * come first. The feedback callbacks write into the fixture's own lists through `this`.
 */
#include "runfixture.h"

#include "readerfixtures.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>

namespace pilo::test {

using namespace Qt::Literals::StringLiterals;

RunFixture::RunFixture()
{
    ms.curdir = dir.path();
    ms.destdir = dir.path() + u'/';
    ms.datesrc = 1;
    ms.showdetail = -1;
    ms.setDateParts(u"1999:12:25 14:05:09 "_s);
    options.feedback.showText1 = [this](const QString &text) {
        text1.append(text);
    };
    options.feedback.timeStampFailed = [this](const QString &file, const QString &status) {
        stampFailures.append(file + u' ' + status);
    };
}

QString RunFixture::path(const QString &name) const
{
    return dir.filePath(name);
}

void RunFixture::source(const QString &name, const QByteArray &bytes)
{
    writeBytes(path(name), bytes);
    ms.srcpath = path(name);
}

void RunFixture::destination(const QString &sub)
{
    QVERIFY(QDir(dir.path()).mkpath(sub));
    ms.destdir = path(sub) + u'/';
}

QStringList RunFixture::files(const QString &folder) const
{
    return QDir(folder.isEmpty() ? dir.path() : folder)
        .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

TransferOutcome RunFixture::transfer(bool intoFolder)
{
    return transfer(intoFolder, fs);
}

TransferOutcome RunFixture::transfer(bool intoFolder, FileSystem &through)
{
    // The run names the file by its list entry in `curdir`.
    ms.curname = QFileInfo(ms.srcpath).fileName();
    TransferGroups transfers(ms, options, results, {through, dialogs, system});
    transfers.begin(RunEntry{ms.curname});
    const TransferOutcome outcome = transfers.transfer(intoFolder);
    // Only a staged file still has an open outcome; any other value is already the answer.
    if (outcome != TransferOutcome::Staged)
        return outcome;
    transfers.settleAll();
    const RunCounts &counts = transfers.counts();
    // The group holds one file, so the counter that stands at 1 names its fate: with `failed` at 1
    // the result is Failed, and with none of the three at 1 it is Withdrawn.
    return counts.transferred == 1 ? TransferOutcome::Transferred
           : counts.failed == 1    ? TransferOutcome::Failed
           : counts.skipped == 1   ? TransferOutcome::Clash
                                   : TransferOutcome::Withdrawn;
}

QByteArray sampleJpeg()
{
    return jpegFile({exifSegment(cameraTiff(Order::Intel, "1999:12:25 14:05:09"))});
}

QByteArray samplePmp()
{
    return pmpFile({99, 12, 25, 14, 5, 9}, sampleJpeg());
}

} // namespace pilo::test
