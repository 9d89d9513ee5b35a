#include "clidialogs.h"
#include "commands.h"
#include "output.h"
#include "stopsignals.h"

#include "conversionrun.h"
#include "failuretext.h"
#include "filelist.h"
#include "mainstate.h"
#include "platformterms.h"
#include "resultpanel.h"

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

const Word<LetterCase> letterCaseWords[]
    = {{u"lower"_s, LetterCase::Lower}, {u"upper"_s, LetterCase::Upper}};
const Word<CliDialogs::Answer> answerWords[]
    = {{u"skip"_s, CliDialogs::Answer::Skip}, {u"stop"_s, CliDialogs::Answer::Stop}};

// The options of a run that reach the run itself; the folder, the pattern, the answers to its
// boxes and the report are the command's own.
RunOptions runOptionsOf(const Arguments &arguments)
{
    RunOptions options;
    if (arguments.isSet(u"--move"_s))
        options.mode = TransferMode::RenameMove;
    options.setTime = arguments.isSet(u"--set-time"_s);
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
    const QString pattern = arguments.value(u"--pattern"_s, u"*.JPG;*.pmp"_s);
    const SortOrder order = arguments.meaning(u"--order"_s, sortOrderWords, SortOrder::Name);
    const QString reportArgument = arguments.value(u"--report"_s);
    // From here on a signal ends the program only once the run has ended as runs end.
    const StopSignals caught;
    const QString folder = absolutePath(platform.system.currentFolder(), folderArgument);
    FileSystem &fs = platform.files;
    if (const Result<EntryInfo> info = fs.entryInfo(folder);
        !info || info->type != EntryInfo::Type::Folder) {
        printError(u"フォルダがありません: %1"_s.arg(folder));
        return 2;
    }

    // The state as the window's activation leaves it, the list as the window builds it, with
    // every entry selected.
    MainState ms;
    ms.runphase = 1;
    ms.showdetail = -1;
    ms.setDateParts(u"1999:01:01 01:01:01"_s);
    ms.exiffallback = arguments.isSet(fallbackOption().name) ? 1 : 0;
    ms.destdir = folderWithSeparator(folderWithoutSeparator(folder));
    // The pattern first, so that the folder is read once (see the list command).
    FileList list;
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
    list.zensen();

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

    RunOptions options = runOptionsOf(arguments);
    options.order = order;
    options.rebuildList = false;
    options.feedback.timeStampFailed = [](const QString &path, const QString &status) {
        printError(u"警告: タイムスタンプを変更できませんでした: %1 (%2)"_s.arg(path, status));
    };
    panel.results().setListener([](const QString &line) { printLine(line); });
    CliDialogs dialogs(arguments.meaning(u"--on-clash"_s, answerWords, CliDialogs::Answer::Skip),
                       arguments.meaning(u"--on-error"_s, answerWords, CliDialogs::Answer::Skip));
    RunStop stop;
    StoppableSystem system(platform.system, stop);
    // A signal while the folder was read: no file is touched, and the empty report is written.
    RunSummary summary;
    if (StopSignals::received() == 0)
        summary = henjikou(ms, list, panel, options, {fs, dialogs, system}, stop);

    bool reportWritten = true;
    if (!report.isEmpty()) {
        if (Result<void> written = panel.results().writeReport(fs, report); !written) {
            printError(u"結果を出力できませんでした: %1 (%2)"_s.arg(
                report, failureReason(written.failure())));
            reportWritten = false;
        }
    }
    if (const int signal = StopSignals::received(); signal != 0) {
        printError(u"シグナル %1 を受けたので、処理中のファイルを終えて止めました"_s.arg(signal));
        return StopSignals::exitCode();
    }
    return summary.everyFileHandled() && reportWritten ? 0 : 1;
}

} // namespace

const Command &runCommand()
{
    static const Command command{
        {u"run"_s,
         u"フォルダのパターンに合うすべてのファイルを変換します。結果の行は標準出力に、メッセージボックスは標準エラー出力に出し、オプションのとおりに答えます。"_s,
         {},
         QList<Option>{
             {u"--dir"_s, u"フォルダ"_s, u"変換するファイルのフォルダ（必須）"_s, {}, true},
             {u"--pattern"_s, u"パターン"_s,
              u"ファイルパターン（既定は *.JPG;*.pmp、複数は ; で区切ります）"_s},
             {u"--order"_s, {}, u"変換する順（一覧の並べ方）"_s, textsOf(sortOrderWords)},
             {u"--format"_s, u"名前フォーマット"_s, u"ファイル名変換フォーマット（必須）"_s, {}, true},
             {u"--folder-format"_s, u"フォルダ名フォーマット"_s,
              u"保存先フォルダのフォーマット（ないときは元のフォルダに置きます）"_s},
             {u"--move"_s, {}, u"コピーせずに名前変更・移動します"_s},
             {u"--case"_s, {}, u"新しい名前を小文字または大文字にします"_s, textsOf(letterCaseWords)},
             {u"--pmp-cut"_s, {}, u"PMP ファイルを JPEG ファイルに切り出します"_s},
             {u"--set-time"_s, {}, u"新しいファイルのタイムスタンプを読んだ日時にします"_s},
             fallbackOption(),
         } + sequenceOptions()
             + QList<Option>{
                 {u"--on-clash"_s, {}, u"同名のファイルがあるとき、飛ばす（既定）か止めます"_s,
                  textsOf(answerWords)},
                 {u"--on-error"_s, {},
                  u"日付を読めない、または変換できないファイルを飛ばす（既定）か止めます"_s,
                  textsOf(answerWords)},
                 {u"--report"_s, u"ファイル"_s, u"結果の行をファイルにも書きます（結果パネルの出力と同じ）"_s},
             }},
        runRun,
        Application::Needed,
    };
    return command;
}

} // namespace pilo::cli
