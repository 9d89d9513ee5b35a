#include "clidialogs.h"
#include "commands.h"
#include "output.h"
#include "stopsignals.h"

#include "conversionrun.h"
#include "dryrun.h"
#include "dryrunfilesystem.h"
#include "failuretext.h"
#include "filelist.h"
#include "mainstate.h"
#include "platformterms.h"
#include "resultpanel.h"
#include "runjournal.h"
#include "runmessages.h"
#include "settingsfile.h"
#include "startup.h"

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

// The options of a run that reach the run itself; the folder, the pattern, the answers to its
// boxes and the report are the command's own.
RunOptions runOptionsOf(const Arguments &arguments)
{
    RunOptions options;
    if (arguments.isSet(u"--move"_s))
        options.mode = TransferMode::RenameMove;
    options.setTime = arguments.isSet(u"--set-time"_s);
    options.separate = arguments.isSet(u"--separate"_s);
    options.skipIdentical = arguments.isSet(u"--skip-identical"_s);
    options.verify = arguments.isSet(u"--verify"_s);
    NamingControls &naming = options.naming;
    naming.format = arguments.value(u"--format"_s);
    if (arguments.isSet(u"--folder-format"_s))
        naming.folderFormat = arguments.value(u"--folder-format"_s);
    naming.form.letterCase
        = arguments.meaning(u"--case"_s, letterCaseWords, naming.form.letterCase);
    naming.form.pmpCut = arguments.isSet(u"--pmp-cut"_s);
    naming.boxes = sequenceBoxes(arguments);
    return options;
}

// The last line of a dry run, on standard error after the boxes: what the run would do.
// The report, when asked for, is the one file it writes.
QString dryRunSummary(const RunSummary &summary)
{
    return u"試行のみ: 画像もフォルダも変更していません（"_s + dryRunCounts(summary) + u'）';
}

} // namespace

int runRun(CliPlatform &platform, const Arguments &arguments)
{
    const QString folderArgument = arguments.value(u"--dir"_s);
    if (folderArgument.isEmpty())
        return arguments.refuse(u"フォルダを --dir で指定してください"_s);
    if (!arguments.isSet(u"--format"_s))
        return arguments.refuse(u"名前フォーマットを --format で指定してください"_s);
    // A file-name format names a file in the destination folder, never a path.
    if (const QString format = arguments.value(u"--format"_s);
        format.contains(u'/') || format.contains(u".."_s))
        return arguments.refuse(
            u"名前フォーマットに「/」や「..」は使えません（フォルダは --folder-format で指定してください）: %1"_s
                .arg(format));
    const std::optional<ClockShift> shift = clockShift(arguments);
    if (!shift)
        return arguments.refuse(clockShiftFault(arguments));
    const QString pattern = arguments.value(u"--pattern"_s, u"*.JPG;*.pmp"_s);
    const SortOrder order = arguments.meaning(u"--order"_s, sortOrderWords, SortOrder::Name);
    const QString reportArgument = arguments.value(u"--report"_s);
    const QString journalArgument = arguments.value(u"--journal"_s);
    // A dry run makes no journal: there is nothing to undo.
    const bool dryRun = arguments.isSet(u"--dry-run"_s);
    if (dryRun && !journalArgument.isEmpty())
        return arguments.refuse(u"--dry-run は何も変更しないので、--journal の記録は作れません"_s);
    // From here on a signal ends the program only once the run has ended as runs end.
    const StopSignals caught;
    const QString folder = absolutePath(platform.system.currentFolder(), folderArgument);
    FileSystem &fs = platform.files;
    if (const Result<EntryInfo> info = fs.entryInfo(folder);
        !info || info->type != EntryInfo::Type::Folder) {
        printError(u"フォルダがありません: %1"_s.arg(folder));
        return 2;
    }

    // The state as the window holds it after reading settings that collect the result lines
    // (H1) and, with --fallback, date an unreadable image by its time stamp (T1); the list as the
    // window builds it, with every entry selected.
    QList<SettingsItem> settings{{u"H"_s, u"1"_s}};
    if (arguments.isSet(u"--fallback"_s))
        settings.append({u"T"_s, u"1"_s});
    MainState ms = Startup::activatedState(settings);
    ms.destdir = folderWithSeparator(folderWithoutSeparator(folder));
    // The pattern first, so that the folder is read once (see the list command).
    FolderTree tree;
    FileList &list = tree.top();
    list.setClockShift(*shift);
    // The run starts as soon as the list is read: it takes the folder's listing for its index of
    // folder names.
    list.keepListing(true);
    const Result<void> taken = list.filepaChange(ms, fs, pattern, folder, order);
    if (Result<void> read = list.dir1Change(ms, fs, folder, order); !read) {
        printError(u"フォルダを読めません: %1 (%2)"_s.arg(folder, failureReason(read.failure())));
        return 2;
    }
    if (!taken) {
        printError(
            u"このパターンは使えません: %1 (%2)"_s.arg(pattern, failureReason(taken.failure())));
        return 2;
    }
    if (recursiveAsked(arguments))
        tree.readBelow(ms, fs, order);
    const bool unread = printUnread(tree.unread());
    tree.zensen();

    // A report that would replace a picture is refused before any file is touched.
    const QString report = reportArgument.isEmpty()
                               ? QString()
                               : absolutePath(platform.system.currentFolder(), reportArgument);
    ResultPanel panel;
    if (!report.isEmpty()) {
        if (const std::optional<Failure> refused = panel.results().refusesReportAt(fs, report)) {
            printError(u"結果ファイルにできません: %1 (%2)"_s.arg(report, failureReason(*refused)));
            return 2;
        }
    }

    // The journal, before any file is touched: a run that could not be undone does not start.
    std::unique_ptr<RunJournal> journal;
    if (journalArgument.isEmpty() && !dryRun) {
        const QString runs = platform.system.dataFolder().isEmpty()
                                 ? QString()
                                 : platform.system.dataFolder() + u"/runs"_s;
        Result<std::unique_ptr<RunJournal>> made
            = runs.isEmpty() ? Result<std::unique_ptr<RunJournal>>(
                  Failure{FailureKind::NotFound, {}, {}, u"データフォルダがわかりません"_s})
                             : RunJournal::createIn(fs, runs, platform.system.now());
        if (!made) {
            printError(u"%1: %2 (%3)"_s.arg(RunMessages::journalRefused, made.failure().path,
                                            failureReason(made.failure())));
            return 2;
        }
        journal = std::move(*made);
    } else if (!journalArgument.isEmpty()) {
        const QString path = absolutePath(platform.system.currentFolder(), journalArgument);
        std::optional<Failure> refused = panel.results().refusesReportAt(fs, path);
        if (!refused
            && (path == report
                || (folderOf(path) == folderWithoutSeparator(folder)
                    && list.lfile().entries.contains(nameOf(path)))))
            refused = Failure{FailureKind::Exists,
                              path,
                              {},
                              u"変換で読み書きするファイルなので、記録で上書きしません"_s};
        if (refused) {
            printError(u"記録ファイルにできません: %1 (%2)"_s.arg(path, failureReason(*refused)));
            return 2;
        }
        Result<std::unique_ptr<RunJournal>> made = RunJournal::createAt(fs, path);
        if (!made) {
            printError(u"%1: %2 (%3)"_s.arg(RunMessages::journalRefused, path,
                                            failureReason(made.failure())));
            return 2;
        }
        journal = std::move(*made);
    }
    if (journal)
        panel.results().noteRunFile(journal->path());
    // A journal made in the run's folder is not in the listing taken before it: the run lists
    // the folder itself then.
    if (journal && folderOf(journal->path()) == folderWithoutSeparator(folder))
        (void)list.takeListing();

    RunOptions options = runOptionsOf(arguments);
    options.flushGroup = FlushGroup::sizedFor(fs.unnamedFilesAllowed());
    options.journal = journal.get();
    options.naming.shift = *shift;
    options.order = order;
    // The folders a relative folder format names lie in the folder asked for, whichever folder
    // below it a file comes from.
    options.naming.folderBase = folderWithoutSeparator(folder);
    options.rebuildList = false;
    if (journal)
        journal->header(options, folderWithoutSeparator(folder), platform.system.now());
    options.feedback.timeStampFailed = [](const QString &path, const QString &status) {
        printError(u"警告: タイムスタンプを変更できませんでした: %1 (%2)"_s.arg(path, status));
    };
    panel.results().setListener([](const QString &line) { printLine(line); });
    // Printed as they come; kept only for the report.
    panel.results().setKept(!report.isEmpty());
    CliDialogs dialogs(arguments.meaning(u"--on-clash"_s, answerWords, CliDialogs::Answer::Skip),
                       arguments.meaning(u"--on-error"_s, answerWords, CliDialogs::Answer::Skip));
    RunStop stop;
    StoppableSystem system(platform.system, stop);
    // A dry run is the run itself over a file system that keeps every change in memory: its
    // lines, numbers and boxes are those of the run, and it cannot write.
    DryRunFileSystem overlay(fs, [&platform] { return platform.system.now(); });
    FileSystem &runFiles = dryRun ? static_cast<FileSystem &>(overlay) : fs;
    // A signal while the folder was read: no file is touched, and the empty report is written.
    RunSummary summary;
    if (StopSignals::received() == 0)
        summary = henjikou(ms, tree, panel, options, {runFiles, dialogs, system}, stop);

    bool reportWritten = true;
    if (!report.isEmpty()) {
        if (Result<void> written = panel.results().writeReport(fs, report); !written) {
            printError(u"結果を出力できませんでした: %1 (%2)"_s.arg(
                report, failureReason(written.failure())));
            reportWritten = false;
        }
    }
    if (dryRun)
        printError(dryRunSummary(summary));
    if (const int signal = StopSignals::received(); signal != 0) {
        printError(u"シグナル %1 を受けたので、処理中のファイルを終えて止めました"_s.arg(signal));
        return StopSignals::exitCode();
    }
    return summary.everyFileHandled() && reportWritten && !unread ? 0 : 1;
}

} // namespace pilo::cli
