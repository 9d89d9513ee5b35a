#include "conversionrun.h"

#include "dialogs.h"
#include "fileactions.h"
#include "filelist.h"
#include "foldernames.h"
#include "heldfolders.h"
#include "mainstate.h"
#include "platformterms.h"
#include "resultpanel.h"
#include "runmessages.h"
#include "system.h"
#include "systemreason.h"
#include "transfer.h"

#include <QSet>

#include <algorithm>

namespace pilo {

namespace {

enum class FileEnd { Transferred, Skipped, Failed };

// `destdir` (which ends with the separator) as a folder path the file system takes.
QString folderPath(const QString &destdir)
{
    return destdir.size() > 1 && destdir.endsWith(pathSeparator) ? destdir.chopped(1) : destdir;
}

class Run
{
public:
    Run(MainState &ms, ResultPanel &panel, const RunOptions &options, RunPlatform platform)
        : m_ms(ms)
        , m_panel(panel)
        , m_options(options)
        , m_platform(platform)
    {}

    // Works on the entry `entry`, already shown in `Text1`; `exactName` is false when the listed
    // name cannot reach the file (its stored name is not valid in the file-name encoding).
    FileEnd handle(const QString &entry, bool exactName)
    {
        MainState &ms = m_ms;
        const NamingControls &naming = m_options.naming;
        FileSystem &fs = m_platform.fs;

        // Named under a name it does not have, the file would read as having no date, and a
        // file that happens to hold the garbled name could be taken for it: it is left alone and
        // reported.
        if (!exactName) {
            ms.srcpath = joinPath(ms.curdir, entry);
            return failed(ResultList::failedSourceLine(ms.srcpath),
                          Failure{FailureKind::BadValue, ms.srcpath, {}, RunMessages::badName});
        }

        // The first naming gives the date parts the folder format may use, and no more: its name
        // would be numbered in the folder the previous file went to, and the second naming, which
        // numbers the name free in the folder thus found, replaces it in every case. The date is
        // read once for both.
        QString text2;
        DateMemo memo;
        memo.folder = m_held.folder(ms.curdir);
        fileinfo(ms, fs, entry, naming, text2, &memo, &m_names, NamingDepth::DateOnly);
        setDestdir(ms, fs, naming, &m_names);
        std::optional<Failure> folderFault;
        if (naming.folderFormat)
            folderFault = makeFolder(ms.destdir);
        fileinfo(ms, fs, entry, naming, text2, &memo, &m_names);
        if (m_options.feedback.showText2)
            m_options.feedback.showText2(text2);

        ms.pmpcut = naming.form.switchesPmp(ms.newname) ? 1 : 0;
        ms.newname = naming.form.switched(ms.newname);

        const bool detail = ms.showdetail == -1;
        if (ms.datesrc == 2) {
            // A file gone since the list was made has no unreadable date: it is a failure.
            if (Result<EntryInfo> source = fs.entryInfo(ms.srcpath); !source)
                return failed(ResultList::failedSourceLine(ms.srcpath), source.failure());
            if (detail)
                m_panel.results().add(ResultList::unreadableDateLine(ms.srcpath));
            const MessageAnswer answer
                = m_platform.dialogs.message(ms.srcpath + RunMessages::unreadableDate,
                                             RunMessages::ngTitle, MessageButtons::OkCancel);
            m_stopped = answer != MessageAnswer::Ok;
            return FileEnd::Skipped;
        }

        ms.xferstat = 0;
        ms.newname = naming.form.cased(ms.newname);
        const bool intoFolder = naming.folderFormat.has_value();
        if (folderFault) {
            return failed(ResultList::transferLine(ResultLabels::failed, ms.srcpath,
                                                   ms.destdir + ms.newname,
                                                   sourceLabel(ms.datesrc)),
                          *folderFault);
        }

        removeStaleTemps(ms.destdir);
        const TransferOutcome outcome
            = intoFolder ? FCOPY2(ms, m_options, m_panel.results(), fs, m_platform.dialogs,
                                  m_platform.system, &m_names, &m_held)
                         : FCOPY(ms, m_options, m_panel.results(), fs, m_platform.dialogs,
                                 m_platform.system, &m_names, &m_held);
        m_stopped = ms.xferstat == 2;
        switch (outcome) {
        case TransferOutcome::Transferred:
            return FileEnd::Transferred;
        case TransferOutcome::Failed:
            return FileEnd::Failed;
        case TransferOutcome::NothingToDo:
        case TransferOutcome::Clash:
            break;
        }
        return FileEnd::Skipped;
    }

    bool stopped() const { return m_stopped; }

private:
    // Adds the result line `line` (when `showdetail` is -1) and shows the "NG!" box for the failure
    // of the file `srcpath`; OK goes on with the next file, Cancel stops the run.
    FileEnd failed(const QString &line, const Failure &failure)
    {
        if (m_ms.showdetail == -1)
            m_panel.results().add(line);
        const MessageAnswer answer = m_platform.dialogs.message(
            failureMessage(m_ms.srcpath, failure), RunMessages::ngTitle, MessageButtons::OkCancel);
        m_ms.xferstat = answer == MessageAnswer::Ok ? 1 : 2;
        m_stopped = m_ms.xferstat == 2;
        return FileEnd::Failed;
    }

    // Makes the destination folder with every missing level, once for the run: a folder made or
    // found is taken to stay, and a transfer into one that went meanwhile reports that.
    std::optional<Failure> makeFolder(const QString &destdir)
    {
        if (m_folders.contains(destdir))
            return std::nullopt;
        if (Result<void> made = FileActions::makePath(m_platform.fs, folderPath(destdir)); !made)
            return made.failure();
        m_folders.insert(destdir);
        // Listed afresh now that it is there, with the way its volume compares names.
        m_names.forget(destdir);
        return std::nullopt;
    }

    // Temporary files that an interrupted earlier run left in a folder are removed before the
    // run first writes there; the folder's names come from the index, which lists it once. What
    // cannot be removed stays hidden and is never listed, so the run goes on; a folder that
    // cannot be read shows its fault in the transfer itself.
    void removeStaleTemps(const QString &destdir)
    {
        if (m_cleaned.contains(destdir))
            return;
        m_cleaned.insert(destdir);
        const QHash<QString, EntryInfo::Type> *entries = m_names.entries(destdir);
        if (!entries)
            return;
        QStringList stale;
        for (auto it = entries->cbegin(); it != entries->cend(); ++it) {
            if (*it == EntryInfo::Type::File && FileActions::isTempName(it.key()))
                stale << it.key();
        }
        for (const QString &name : stale) {
            if (m_platform.fs.removeFile(destdir + name))
                m_names.removed(destdir, name);
        }
    }

    MainState &m_ms;
    ResultPanel &m_panel;
    const RunOptions &m_options;
    RunPlatform m_platform;
    QSet<QString> m_cleaned;
    QSet<QString> m_folders;
    FolderNames m_names{m_platform.fs};
    HeldFolders m_held{m_platform.fs};
    bool m_stopped = false;
};

} // namespace

RunSummary henjikou(MainState &ms, FileList &list, ResultPanel &panel, const RunOptions &options,
                    RunPlatform platform, const RunStop &stop)
{
    RunSummary summary;
    if (ms.runphase == 2) {
        summary.end = RunSummary::End::Refused;
        return summary;
    }
    ms.runphase = 2;

    // The list is read entry by entry as the run reaches it: a change of the selection while the
    // run yields counts for the entries not yet reached.
    const ListContent &lfile = list.lfile();
    summary.selected = int(std::count(lfile.selected.begin(), lfile.selected.end(), true));
    if (summary.selected == 0) {
        platform.dialogs.message(RunMessages::nothingSelected, RunMessages::confirmTitle);
        // Back to 1, or no later run could start.
        ms.runphase = 1;
        summary.end = RunSummary::End::NothingSelected;
        return summary;
    }
    panel.runStarted(ms.showdetail);

    bool confirmed = true;
    if (options.mode == TransferMode::RenameMove) {
        confirmed = platform.dialogs.message(RunMessages::deleteSources, RunMessages::confirmTitle,
                                             MessageButtons::OkCancel)
                    == MessageAnswer::Ok;
        if (!confirmed) {
            platform.dialogs.message(RunMessages::cancelled, RunMessages::programTitle);
            summary.end = RunSummary::End::Cancelled;
        }
    }

    if (confirmed) {
        Run run(ms, panel, options, platform);
        int done = 0;
        if (options.feedback.progress)
            options.feedback.progress(done, summary.selected);
        for (qsizetype i = 0; i < list.lfile().entries.size(); ++i) {
            if (!list.lfile().selected.value(i))
                continue;
            const QString entry = list.lfile().entries[i];
            if (options.feedback.showText1)
                options.feedback.showText1(entry);
            platform.system.yield();

            switch (run.handle(entry, list.file1().isExactName(entry))) {
            case FileEnd::Transferred:
                ++summary.transferred;
                break;
            case FileEnd::Skipped:
                ++summary.skipped;
                break;
            case FileEnd::Failed:
                ++summary.failed;
                break;
            }
            ++done;
            if (options.feedback.progress)
                options.feedback.progress(done, std::max(done, summary.selected));
            if (run.stopped() || stop.requested) {
                summary.end = RunSummary::End::Stopped;
                break;
            }
        }
        // A folder that cannot be read again leaves the lists as they were.
        if (options.rebuildList)
            static_cast<void>(list.refresh(ms, platform.fs, list.file1().folder(), options.order));
    }

    panel.runEnded(ms.showdetail);
    ms.runphase = 1;
    if (options.feedback.ended)
        options.feedback.ended();
    platform.dialogs.message(RunMessages::finished, RunMessages::confirmTitle);
    return summary;
}

} // namespace pilo
