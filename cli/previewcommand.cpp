#include "commands.h"
#include "output.h"

#include "filenaming.h"
#include "mainstate.h"
#include "platformterms.h"

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString previewUsage
    = u"使い方: pilo-cli preview <フォルダ> <ファイル名> <名前フォーマット> "
      u"[<フォルダ名フォーマット>] [--fallback] [--start TEXT] [--step TEXT]"_s;

struct PreviewRequest
{
    QString folder;
    QString entry;
    NamingControls controls;
    bool fallback = false;
};

// Reads the arguments; on a fault returns the message for the user.
QString parse(const QStringList &arguments, const QString &currentFolder, PreviewRequest &request)
{
    QStringList positional;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (optionsEnded || !argument.startsWith(u"--"_s)) {
            positional << argument;
            continue;
        }
        if (argument == u"--"_s) {
            optionsEnded = true;
            continue;
        }
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = argument.left(equals);
        if (name == u"--fallback"_s) {
            if (equals >= 0)
                return u"オプション %1 は値を取りません"_s.arg(name);
            request.fallback = true;
            continue;
        }
        QString *target = name == u"--start"_s  ? &request.controls.boxes.tno
                          : name == u"--step"_s ? &request.controls.boxes.tnoz
                                                : nullptr;
        if (!target)
            return u"不明なオプションです: %1"_s.arg(argument);
        if (equals >= 0)
            *target = argument.mid(equals + 1);
        else if (i + 1 < arguments.size())
            *target = arguments[++i];
        else
            return u"オプション %1 には値が必要です"_s.arg(name);
    }
    if (positional.size() < 3 || positional.size() > 4)
        return u"フォルダ、ファイル名と名前フォーマットを指定してください"_s;
    request.folder = absolutePath(currentFolder, positional[0]);
    request.entry = positional[1];
    if (request.entry.isEmpty() || request.entry.contains(pathSeparator))
        return u"ファイル名はフォルダを含まない名前で指定してください: %1"_s.arg(request.entry);
    request.controls.format = positional[2];
    if (positional.size() == 4)
        request.controls.folderFormat = positional[3];
    return {};
}

} // namespace

int runPreview(CliPlatform &platform, const QStringList &arguments)
{
    PreviewRequest request;
    if (const QString fault = parse(arguments, platform.system.currentFolder(), request);
        !fault.isEmpty()) {
        printError(fault);
        printError(previewUsage);
        return 2;
    }
    FileSystem &fs = platform.files;
    const Result<EntryInfo> folder = fs.entryInfo(request.folder);
    if (!folder || folder->type != EntryInfo::Type::Folder) {
        printError(u"フォルダがありません: %1"_s.arg(request.folder));
        return 2;
    }

    // The state as the window's activation leaves it, then the preview of the one entry.
    MainState ms;
    ms.dtyear = u"1999"_s;
    ms.dtmonth = ms.dtday = ms.dthour = ms.dtmin = ms.dtsec = u"01"_s;
    ms.exiffallback = request.fallback ? 1 : 0;
    ms.curdir = folderWithoutSeparator(request.folder);
    PreviewTexts texts;
    flclick(ms, fs, request.entry, request.controls, texts);
    printLine(texts.text1);
    printLine(texts.text2);
    printLine(texts.text3);
    return 0;
}

} // namespace pilo::cli
