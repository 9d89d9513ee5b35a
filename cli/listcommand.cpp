#include "commands.h"
#include "output.h"

#include "failuretext.h"
#include "filelist.h"
#include "mainstate.h"
#include "platformterms.h"

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString listUsage = u"使い方: pilo-cli list <フォルダ> <パターン> <name|time|exif>"_s;

} // namespace

int runList(CliPlatform &platform, const QStringList &arguments)
{
    if (arguments.size() != 3) {
        printError(listUsage);
        return 2;
    }
    const QString &order = arguments[2];
    SortOrder sortOrder = SortOrder::Name;
    if (order == u"time"_s) {
        sortOrder = SortOrder::Time;
    } else if (order == u"exif"_s) {
        sortOrder = SortOrder::Exif;
    } else if (order != u"name"_s) {
        printError(u"並べ方は name、time、exif のどれかです: "_s + order);
        printError(listUsage);
        return 2;
    }
    const QString folder = absolutePath(platform.system.currentFolder(), arguments[0]);

    // As the window builds the list from its folder and pattern, but with the pattern set first,
    // so that the folder is read and its files dated once; a folder that cannot be read is still
    // the first fault told.
    FileSystem &fs = platform.files;
    MainState ms;
    FileList list;
    const Result<void> taken = list.filepaChange(ms, fs, arguments[1], folder, sortOrder);
    if (Result<void> read = list.dir1Change(ms, fs, folder, sortOrder); !read) {
        printError(u"フォルダを読めません: %1 (%2)"_s.arg(folder, failureReason(read.failure())));
        return 2;
    }
    if (!taken) {
        printError(u"このパターンは使えません: %1 (%2)"_s.arg(arguments[1],
                                                              failureReason(taken.failure())));
        return 2;
    }
    const ListContent &lfile = list.lfile();
    // One text reused for every line.
    QString line;
    for (qsizetype i = 0; i < lfile.entries.size(); ++i) {
        line.resize(0);
        line.append(lfile.entries[i]).append(u'\t').append(lfile.keys[i]);
        printLine(line);
    }
    return 0;
}

} // namespace pilo::cli
