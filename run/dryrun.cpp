#include "dryrun.h"

#include "dialogs.h"
#include "dryrunfilesystem.h"
#include "filelist.h"
#include "foldertree.h"
#include "mainstate.h"
#include "nameformat.h"
#include "resultlist.h"
#include "resultpanel.h"
#include "system.h"

namespace pilo {

namespace {

// Answers every box OK without showing it: the move's confirmation, and each file's "NG!" box,
// so that the list goes on to the last file as a run let go on would.
class GoOnDialogs : public Dialogs
{
public:
    MessageAnswer message(const QString &text, const QString &title,
                          MessageButtons buttons) override
    {
        Q_UNUSED(text);
        Q_UNUSED(title);
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
    RepeatedAnswer repeated(RepeatedBox kind, const QString &text, const QString &title) override
    {
        Q_UNUSED(kind);
        Q_UNUSED(text);
        Q_UNUSED(title);
        return {MessageAnswer::Ok, false};
    }
};

// The system whose yields only repaint: the window shows the progress but takes no input while the
// list is made, so that no run and no second list can start inside it.
class RepaintingSystem : public ForwardingSystem
{
public:
    using ForwardingSystem::ForwardingSystem;

    void yield() override { inner().repaint(); }
    Result<void> startDetached(const QString &program, const QStringList &arguments) override
    {
        Q_UNUSED(program);
        Q_UNUSED(arguments);
        return Failure{FailureKind::Unsupported, {}, {}, {}};
    }
};

} // namespace

QString dryRunCounts(const RunSummary &summary)
{
    QString counts = QStringLiteral(u"変換 %1").arg(summary.transferred);
    if (summary.identical > 0)
        counts += QStringLiteral(u"、同一 %1").arg(summary.identical);
    return counts
           + QStringLiteral(u"、スキップ %1、失敗 %2").arg(summary.skipped).arg(summary.failed);
}

DryRunLine::Kind dryRunKind(const QString &line, const QString &format)
{
    if (line.startsWith(ResultLabels::clash))
        return DryRunLine::Kind::Clash;
    if (line.startsWith(ResultLabels::unreadableDate))
        return DryRunLine::Kind::Undated;
    if (line.startsWith(ResultLabels::failed))
        return DryRunLine::Kind::Failed;
    if (line.startsWith(ResultLabels::identical))
        return DryRunLine::Kind::Identical;
    // A time stamp the format does not ask for stands in for a date the file does not hold.
    if (line.endsWith(u"(Time)") && !holdsTimeStampToken(format))
        return DryRunLine::Kind::TimeStamp;
    return DryRunLine::Kind::Transfer;
}

namespace {

// The run over a copy of `lists` (a file list, or the lists of a folder tree) over the in-memory
// file system, its lines and how it ended.
template<typename Lists>
DryRun dryRunOver(const MainState &ms, const Lists &lists, const RunOptions &options,
                  FileSystem &files, System &system)
{
    MainState state = ms;
    // The lines are collected whatever the setting: they are what the list shows.
    state.showdetail = ShowDetail::on;
    state.runphase = RunPhase::idle;
    Lists copy = lists;
    ResultPanel panel;
    RunOptions quiet = options;
    // Only the progress is shown: the texts of the window stay as the user left them.
    quiet.feedback = {};
    quiet.feedback.progress = options.feedback.progress;
    quiet.rebuildList = false;
    // Nothing to undo: no journal.
    quiet.journal = nullptr;
    DryRunFileSystem overlay(files, [&system] { return system.now(); });
    GoOnDialogs dialogs;
    RepaintingSystem still(system);
    const RunStop stop;
    DryRun result;
    result.summary = henjikou(state, copy, panel, quiet, {overlay, dialogs, still}, stop);
    for (const QString &line : panel.results().lines())
        result.lines.append({line, dryRunKind(line, options.naming.format)});
    return result;
}

} // namespace

DryRun dryRun(const MainState &ms, const FileList &list, const RunOptions &options,
              FileSystem &files, System &system)
{
    return dryRunOver(ms, list, options, files, system);
}

DryRun dryRun(const MainState &ms, const FolderTree &tree, const RunOptions &options,
              FileSystem &files, System &system)
{
    return dryRunOver(ms, tree, options, files, system);
}

} // namespace pilo
