#include "commands.h"
#include "output.h"

#include "datereadahead.h"
#include "failuretext.h"
#include "filelist.h"
#include "mainstate.h"
#include "platformterms.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

int runList(CliPlatform &platform, const Arguments &given)
{
    const QStringList &arguments = given.operands();
    if (arguments.size() != 3)
        return given.refuse({});
    const QString &order = arguments[2];
    const auto word = std::find_if(std::begin(sortOrderWords), std::end(sortOrderWords),
                                   [&order](const Word<SortOrder> &w) { return w.text == order; });
    if (word == std::end(sortOrderWords))
        return given.refuse(
            u"並べ方は %1 のどれかです: %2"_s.arg(textsOf(sortOrderWords).join(u"、"_s), order));
    const SortOrder sortOrder = word->meaning;
    const std::optional<ClockShift> shift = clockShift(given);
    if (!shift)
        return given.refuse(clockShiftFault(given));
    const QString folder = absolutePath(platform.system.currentFolder(), arguments[0]);

    // As the window builds the list from its folder and pattern, but with the pattern set first,
    // so that the folder is read and its files dated once; a folder that cannot be read is still
    // the first fault told.
    FileSystem &fs = platform.files;
    MainState ms;
    FolderTree tree;
    FileList &list = tree.top();
    list.setClockShift(*shift);
    const Result<void> taken = list.filepaChange(ms, fs, arguments[1], folder, sortOrder);
    // The read-ahead of the dates is kept here, so that it ends with the process.
    std::optional<DateReadAhead> dates;
    if (sortOrder == SortOrder::Exif)
        dates.emplace(fs, folderWithoutSeparator(folder), DateReadAhead::namesToCome);
    if (Result<void> read = list.dir1Change(ms, fs, folder, sortOrder, dates ? &*dates : nullptr);
        !read) {
        printError(u"フォルダを読めません: %1 (%2)"_s.arg(folder, failureReason(read.failure())));
        return 2;
    }
    if (!taken) {
        printError(u"このパターンは使えません: %1 (%2)"_s.arg(arguments[1],
                                                              failureReason(taken.failure())));
        return 2;
    }
    if (recursiveAsked(given))
        tree.readBelow(ms, fs, sortOrder);
    const bool unread = printUnread(tree.unread());
    // One text reused for every line; a file of a folder below is named by its path from the
    // folder asked for.
    QString line;
    for (const FileList &folderList : tree.lists()) {
        const QString below = tree.below(folderList);
        const ListContent &lfile = folderList.lfile();
        for (qsizetype i = 0; i < lfile.entries.size(); ++i) {
            line.resize(0);
            line.append(below).append(lfile.entries[i]).append(u'\t').append(lfile.keys[i]);
            printLine(line);
        }
    }
    endProcess(unread ? 1 : 0);
}

} // namespace pilo::cli
