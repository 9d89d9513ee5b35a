/*
 * Undoes one conversion run from its journal, either the one named as operand or the last one
 * under the data folder, and prints the result lines through a listener. The exit code is 0 when
 * every file was restored, 1 when not, and 2 when no journal was found or read.
 */
#include "commands.h"
#include "output.h"

#include "failuretext.h"
#include "platformterms.h"
#include "resultlist.h"
#include "undo.h"

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

int runUndo(CliPlatform &platform, const Arguments &arguments)
{
    FileSystem &fs = platform.files;
    QString journal;
    if (!arguments.operands().isEmpty()) {
        journal = absolutePath(platform.system.currentFolder(), arguments.operands().constFirst());
    } else {
        const QString data = platform.system.dataFolder();
        // An empty data folder would turn the path into "/runs" at the root, so NotFound stands in
        // without a search.
        const Result<QString> last
            = data.isEmpty() ? Result<QString>(Failure{FailureKind::NotFound, {}, {}, {}})
                             : lastJournal(fs, data + u"/runs"_s);
        if (!last) {
            printError(u"元に戻す変換の記録がありません: %1"_s.arg(data + u"/runs"_s));
            return 2;
        }
        journal = *last;
    }
    ResultList results;
    results.setListener([](const QString &line) { printLine(line); });
    const Result<UndoSummary> undone = undoRun(fs, journal, results);
    if (!undone) {
        printError(
            u"変換の記録を読めません: %1 (%2)"_s.arg(journal, failureReason(undone.failure())));
        return 2;
    }
    return undone->everyFileRestored() ? 0 : 1;
}

} // namespace pilo::cli
