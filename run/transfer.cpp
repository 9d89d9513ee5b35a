#include "transfer.h"

#include "dialogs.h"
#include "fileactions.h"
#include "filesystem.h"
#include "foldernames.h"
#include "heldfolders.h"
#include "mainstate.h"
#include "platformterms.h"
#include "pmpreader.h"
#include "resultlist.h"
#include "runmessages.h"
#include "system.h"
#include "systemreason.h"
#include "timestamp.h"

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

enum class Twin { CurrentFolder, DestinationFolder };

// The first bytes of every PMP file.
constexpr char pmpSignature[] = "\x10\x12\x00\x09";
constexpr qint64 pmpSignatureSize = 4;

// True when a file of exactly the name `name` is at `path`. A lookup on a volume that ignores
// letter case finds a file of another spelling too; the lookup reports the spelling the folder
// holds, and only that spelling counts, so that a file can change the case of its own name. The
// folder is not read here: a run that meets many taken names (a restart over a folder it mostly
// did) would read it once per file.
bool hasClash(FileSystem &fs, const QString &path, const QString &name)
{
    auto info = fs.entryInfo(path);
    return info && info->type == EntryInfo::Type::File && info->name == name;
}

// True when the file begins with the PMP signature; only such a file is cut.
Result<bool> isPmpFile(FileSystem &fs, const QString &path)
{
    auto file = fs.openRead(path);
    if (!file)
        return file.failure();
    auto head = file.value()->read(pmpSignatureSize);
    if (!head)
        return head.failure();
    return *head == QByteArray(pmpSignature, pmpSignatureSize);
}

// Carries out the copy, rename/move or cut of `source` to `target`, the new name in
// `targetFolder`.
Result<void> carryOut(FileSystem &fs, const MainState &ms, const RunOptions &options,
                      const QString &source, const QString &target, const QString &targetFolder,
                      HeldFolders *folders)
{
    bool cut = false;
    if (ms.pmpcut == 1) {
        Result<bool> pmp = isPmpFile(fs, source);
        if (!pmp)
            return pmp.failure();
        cut = *pmp;
    }
    if (cut) {
        if (options.feedback.showText1)
            options.feedback.showText1(u"start"_s);
        if (Result<void> written = pmp2jpg(fs, source, target); !written)
            return written;
        // The JPEG is complete and on the disk; only now may the PMP file go.
        if (options.mode == TransferMode::RenameMove)
            return fs.removeFile(source);
        return Result<void>::success();
    }
    if (options.mode == TransferMode::Copy)
        return FileActions::copyNoReplace(fs, source, target);
    if (folders) {
        FolderHandle *from = folders->folder(ms.curdir);
        FolderHandle *to = from ? folders->folder(folderWithoutSeparator(targetFolder)) : nullptr;
        if (to)
            return FileActions::moveNoReplace(fs, *from, ms.curname, *to, ms.newname);
    }
    return FileActions::moveNoReplace(fs, source, target);
}

TransferOutcome transfer(Twin twin, MainState &ms, const RunOptions &options, ResultList &results,
                         FileSystem &fs, Dialogs &dialogs, System &system, FolderNames *names,
                         HeldFolders *folders)
{
    const QString label = sourceLabel(ms.datesrc);
    if (ms.newname.isEmpty())
        return TransferOutcome::NothingToDo;

    const bool here = twin == Twin::CurrentFolder;
    const QString target = here ? joinPath(ms.curdir, ms.newname) : ms.destdir + ms.newname;
    const QString shown = here ? ms.newname : ms.destdir + ms.newname;
    const bool detail = ms.showdetail == -1;
    auto stopOrSkip = [&](const QString &text) {
        const MessageAnswer answer
            = dialogs.message(text, RunMessages::ngTitle, MessageButtons::OkCancel);
        ms.xferstat = answer == MessageAnswer::Ok ? 1 : 2;
    };
    auto clash = [&] {
        if (detail)
            results.add(ResultList::transferLine(ResultLabels::clash, ms.srcpath, shown, label));
        stopOrSkip(ms.srcpath + RunMessages::clash + ms.newname);
        return TransferOutcome::Clash;
    };

    const QString targetFolder = here ? folderWithSeparator(ms.curdir) : ms.destdir;
    const std::optional<bool> held
        = names ? names->holdsFile(targetFolder, ms.newname) : std::nullopt;
    if (held ? *held : hasClash(fs, target, ms.newname))
        return clash();

    const Result<void> done = carryOut(fs, ms, options, ms.srcpath, target, targetFolder, folders);
    if (names) {
        const QString sourceFolder = folderWithSeparator(ms.curdir);
        if (done) {
            if (options.mode == TransferMode::RenameMove)
                names->removed(sourceFolder, ms.curname);
            names->added(targetFolder, ms.newname);
        } else {
            // What a failing transfer left is read again from the disk.
            names->forget(targetFolder);
            names->forget(sourceFolder);
        }
    }
    if (!done) {
        // A name taken after the test above is a clash like any other.
        if (done.failure().kind == FailureKind::Exists)
            return clash();
        if (detail)
            results.add(ResultList::transferLine(ResultLabels::failed, ms.srcpath, shown, label));
        stopOrSkip(failureMessage(ms.srcpath, done.failure()));
        return TransferOutcome::Failed;
    }

    if (detail) {
        const QString &mode = options.mode == TransferMode::Copy ? ResultLabels::copy
                              : here                             ? ResultLabels::rename
                                                                 : ResultLabels::move;
        results.add(ResultList::transferLine(mode, ms.srcpath, shown, label));
    }
    system.yield();
    if (options.setTime) {
        const QString status = timehen(fs, ms, target);
        if (status != u"ok" && options.feedback.timeStampFailed)
            options.feedback.timeStampFailed(target, status);
    }
    return TransferOutcome::Transferred;
}

} // namespace

QString sourceLabel(qint16 datesrc)
{
    switch (datesrc) {
    case 1:
        return u"Exif"_s;
    case 3:
        return u"Time"_s;
    case 4:
        return u"pmp"_s;
    case 5:
        return u"jpg"_s;
    default:
        return {};
    }
}

TransferOutcome FCOPY(MainState &ms, const RunOptions &options, ResultList &results, FileSystem &fs,
                      Dialogs &dialogs, System &system, FolderNames *names, HeldFolders *folders)
{
    return transfer(Twin::CurrentFolder, ms, options, results, fs, dialogs, system, names, folders);
}

TransferOutcome FCOPY2(MainState &ms, const RunOptions &options, ResultList &results,
                       FileSystem &fs, Dialogs &dialogs, System &system, FolderNames *names,
                       HeldFolders *folders)
{
    return transfer(Twin::DestinationFolder, ms, options, results, fs, dialogs, system, names,
                    folders);
}

} // namespace pilo
