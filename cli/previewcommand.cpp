#include "commands.h"
#include "output.h"

#include "failuretext.h"
#include "filelist.h"
#include "filenaming.h"
#include "mainstate.h"
#include "platformterms.h"

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

int runPreview(CliPlatform &platform, const Arguments &arguments)
{
    const QStringList &operands = arguments.operands();
    if (operands.size() < 3 || operands.size() > 4)
        return arguments.refuse(u"フォルダ、ファイル名と名前フォーマットを指定してください"_s);
    const QString folder = absolutePath(platform.system.currentFolder(), operands[0]);
    const bool recursive = recursiveAsked(arguments);
    // With --recursive, a file of a folder below, by its path from the folder (as `list
    // --recursive` names it).
    QStringList parts = operands[1].split(pathSeparator);
    const QString entry = parts.takeLast();
    if (entry.isEmpty() || (!recursive && !parts.isEmpty()))
        return arguments.refuse(
            u"ファイル名はフォルダを含まない名前で指定してください: %1"_s.arg(operands[1]));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == u"."_s || part == u".."_s)
            return arguments.refuse(
                u"ファイル名はフォルダからの相対パスで指定してください: %1"_s.arg(operands[1]));
    }
    NamingControls controls;
    controls.format = operands[2];
    if (operands.size() == 4)
        controls.folderFormat = operands[3];
    controls.boxes = sequenceBoxes(arguments);
    const std::optional<ClockShift> shift = clockShift(arguments);
    if (!shift)
        return arguments.refuse(clockShiftFault(arguments));
    controls.shift = *shift;
    FileSystem &fs = platform.files;
    if (const Result<EntryInfo> info = fs.entryInfo(folder);
        !info || info->type != EntryInfo::Type::Folder) {
        printError(u"フォルダがありません: %1"_s.arg(folder));
        return 2;
    }
    // A file of a folder below is previewed as the run over the folders below names it: in its
    // own folder, which the run enters only when it is no link and not hidden.
    QString fileFolder = folderWithoutSeparator(folder);
    for (const QString &part : parts) {
        fileFolder = joinPath(fileFolder, part);
        const Result<EntryInfo> info = fs.entryInfo(fileFolder);
        if (!info || info->type != EntryInfo::Type::Folder) {
            printError(u"フォルダがありません: %1"_s.arg(fileFolder));
            return 1;
        }
        if (info->isLink || info->hidden) {
            printError(
                u"--recursive はこのフォルダに入りません（隠しフォルダかフォルダへのシンボリックリンクです）: %1"_s
                    .arg(fileFolder));
            return 1;
        }
    }
    // The window previews only what its list shows: a file that is not there has no preview.
    if (const Result<EntryInfo> file = fs.entryInfo(joinPath(fileFolder, entry));
        !file && file.failure().kind == FailureKind::NotFound) {
        printError(u"ファイルがありません: %1"_s.arg(joinPath(fileFolder, entry)));
        return 1;
    }

    // The state as the window's activation leaves it, then the preview of the one entry, among
    // the files of the pattern as the run lists them: those whose names differ from its own only
    // in the extension are named with it as one shot.
    MainState ms;
    ms.dtyear = u"1999"_s;
    ms.dtmonth = ms.dtday = ms.dthour = ms.dtmin = ms.dtsec = u"01"_s;
    ms.exiffallback = arguments.isSet(u"--fallback"_s) ? 1 : 0;
    ms.curdir = fileFolder;
    // As the run: a relative folder format names a folder in the folder asked for.
    controls.folderBase = folderWithoutSeparator(folder);
    Shot shot;
    if (!arguments.isSet(u"--separate"_s)) {
        const QString pattern = arguments.value(u"--pattern"_s, u"*.JPG;*.pmp"_s);
        MainState listing;
        FileList list;
        const Result<void> taken
            = list.filepaChange(listing, fs, pattern, fileFolder, SortOrder::Name);
        if (!taken) {
            printError(u"このパターンは使えません: %1 (%2)"_s.arg(pattern,
                                                                  failureReason(taken.failure())));
            return 2;
        }
        // A folder that cannot be listed previews the file alone.
        if (list.dir1Change(listing, fs, fileFolder, SortOrder::Name))
            shot = previewShot(fs, ms.curdir, list.lfile().entries, entry);
    }
    PreviewTexts texts;
    flclick(ms, fs, entry, controls, texts, shot);
    printLine(texts.text1);
    printLine(texts.text2);
    printLine(texts.text3);
    return 0;
}

} // namespace pilo::cli
