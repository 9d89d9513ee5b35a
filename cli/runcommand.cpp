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
#include "settingsfile.h"
#include "startup.h"

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString runUsage
    = u"使い方: pilo-cli run --dir フォルダ [--pattern パターン] [--order name|time|exif] "
      u"--format 名前フォーマット [--folder-format フォルダ名フォーマット] [--move] "
      u"[--case lower|upper] [--pmp-cut] [--set-time] [--fallback] [--start 開始値] "
      u"[--step 増分] [--on-clash skip|stop] [--on-error skip|stop] [--report ファイル]"_s;

struct RunRequest
{
    QString folder;
    QString pattern = u"*.JPG;*.pmp"_s;
    SortOrder order = SortOrder::Name;
    bool fallback = false;
    CliDialogs::Answer onClash = CliDialogs::Answer::Skip;
    CliDialogs::Answer onError = CliDialogs::Answer::Skip;
    QString report;
    RunOptions options;
};

// Takes one of the words `words` (each standing for the value beside it); on a fault returns
// the message for the user.
template<typename T>
QString choose(const QString &option, const QString &value,
               std::initializer_list<std::pair<QString, T>> words, T &target)
{
    QStringList known;
    for (const auto &[word, meaning] : words) {
        if (value == word) {
            target = meaning;
            return {};
        }
        known << word;
    }
    return u"オプション %1 の値は %2 のどれかです: %3"_s.arg(option, known.join(u"、"_s), value);
}

// Reads the options; on a fault returns the message for the user.
QString parse(const QStringList &arguments, RunRequest &request)
{
    bool formatGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const qsizetype equals = argument.startsWith(u"--"_s) ? argument.indexOf(u'=') : -1;
        const QString name = argument.left(equals);
        bool *flag = name == u"--pmp-cut"_s    ? &request.options.naming.form.pmpCut
                     : name == u"--set-time"_s ? &request.options.setTime
                     : name == u"--fallback"_s ? &request.fallback
                                               : nullptr;
        if (flag || name == u"--move"_s) {
            if (equals >= 0)
                return u"オプション %1 は値を取りません"_s.arg(name);
            if (flag)
                *flag = true;
            else
                request.options.mode = TransferMode::RenameMove;
            continue;
        }
        static const QStringList valued{u"--dir"_s,      u"--pattern"_s,       u"--order"_s,
                                        u"--format"_s,   u"--folder-format"_s, u"--case"_s,
                                        u"--start"_s,    u"--step"_s,          u"--on-clash"_s,
                                        u"--on-error"_s, u"--report"_s};
        if (!valued.contains(name))
            return u"不明な引数です: %1"_s.arg(argument);
        QString value;
        if (equals >= 0)
            value = argument.mid(equals + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else
            return u"オプション %1 には値が必要です"_s.arg(name);

        NamingControls &naming = request.options.naming;
        QString fault;
        if (name == u"--dir"_s) {
            request.folder = value;
        } else if (name == u"--pattern"_s) {
            request.pattern = value;
        } else if (name == u"--order"_s) {
            fault = choose<SortOrder>(name, value,
                                      {{u"name"_s, SortOrder::Name},
                                       {u"time"_s, SortOrder::Time},
                                       {u"exif"_s, SortOrder::Exif}},
                                      request.order);
        } else if (name == u"--format"_s) {
            naming.format = value;
            formatGiven = true;
        } else if (name == u"--folder-format"_s) {
            naming.folderFormat = value;
        } else if (name == u"--case"_s) {
            fault = choose<LetterCase>(
                name, value, {{u"lower"_s, LetterCase::Lower}, {u"upper"_s, LetterCase::Upper}},
                naming.form.letterCase);
        } else if (name == u"--start"_s) {
            naming.boxes.tno = value;
        } else if (name == u"--step"_s) {
            naming.boxes.tnoz = value;
        } else if (name == u"--on-clash"_s || name == u"--on-error"_s) {
            fault = choose<CliDialogs::Answer>(
                name, value,
                {{u"skip"_s, CliDialogs::Answer::Skip}, {u"stop"_s, CliDialogs::Answer::Stop}},
                name == u"--on-clash"_s ? request.onClash : request.onError);
        } else {
            request.report = value;
        }
        if (!fault.isEmpty())
            return fault;
    }
    if (request.folder.isEmpty())
        return u"フォルダを --dir で指定してください"_s;
    if (!formatGiven)
        return u"名前フォーマットを --format で指定してください"_s;
    // A file-name format names a file in the destination folder, never a path.
    if (const QString &format = request.options.naming.format;
        format.contains(u'/') || format.contains(u".."_s))
        return u"名前フォーマットに「/」や「..」は使えません（フォルダは --folder-format で指定してください）: %1"_s
            .arg(format);
    return {};
}

} // namespace

int runRun(CliPlatform &platform, const QStringList &arguments)
{
    RunRequest request;
    if (const QString fault = parse(arguments, request); !fault.isEmpty()) {
        printError(fault);
        printError(runUsage);
        return 2;
    }
    // From here on a signal ends the program only once the run has ended as runs end.
    const StopSignals caught;
    const QString folder = absolutePath(platform.system.currentFolder(), request.folder);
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
    if (request.fallback)
        settings.append({u"T"_s, u"1"_s});
    MainState ms = Startup::activatedState(settings);
    ms.destdir = folderWithSeparator(folderWithoutSeparator(folder));
    // The pattern first, so that the folder is read once (see the list command).
    FileList list;
    const Result<void> taken = list.filepaChange(ms, fs, request.pattern, folder, request.order);
    if (Result<void> read = list.dir1Change(ms, fs, folder, request.order); !read) {
        printError(u"フォルダを読めません: %1 (%2)"_s.arg(folder, failureReason(read.failure())));
        return 2;
    }
    if (!taken) {
        printError(u"このパターンは使えません: %1 (%2)"_s.arg(request.pattern,
                                                              failureReason(taken.failure())));
        return 2;
    }
    list.zensen();

    // A report that would replace a picture is refused before any file is touched.
    const QString report = request.report.isEmpty()
                               ? QString()
                               : absolutePath(platform.system.currentFolder(), request.report);
    ResultPanel panel;
    if (!report.isEmpty()) {
        if (const std::optional<Failure> refused = panel.results().refusesReportAt(fs, report)) {
            printError(u"結果ファイルにできません: %1 (%2)"_s.arg(report, failureReason(*refused)));
            return 2;
        }
    }

    RunOptions &options = request.options;
    options.order = request.order;
    options.rebuildList = false;
    options.feedback.timeStampFailed = [](const QString &path, const QString &status) {
        printError(u"警告: タイムスタンプを変更できませんでした: %1 (%2)"_s.arg(path, status));
    };
    panel.results().setListener([](const QString &line) { printLine(line); });
    CliDialogs dialogs(request.onClash, request.onError);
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

} // namespace pilo::cli
