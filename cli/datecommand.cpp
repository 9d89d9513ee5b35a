#include "commands.h"
#include "output.h"

#include "failuretext.h"
#include "filedate.h"
#include "mainstate.h"
#include "platformterms.h"

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

// The date text with every control character written as \xNN, so that one file is one line.
QString quotedStamp(const QString &dtstamp)
{
    QString quoted = u"\""_s;
    for (const QChar c : dtstamp) {
        if (c.unicode() < 32)
            quoted += u"\\x"_s + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else
            quoted += c;
    }
    return quoted + u'"';
}

} // namespace

int runDate(CliPlatform &platform, const QStringList &arguments)
{
    if (arguments.isEmpty()) {
        printError(u"使い方: pilo-cli date <ファイル>..."_s);
        return 2;
    }
    MainState ms;
    const QString currentFolder = platform.system.currentFolder();
    for (const QString &file : arguments) {
        // One open and one read per file: the date read itself tells a file that cannot be read.
        if (!readFileDate(ms, platform.files, absolutePath(currentFolder, file)))
            printError(QString::fromUtf16(FailedAction::readFile) + u": "_s + file);
        printLine(QString::number(ms.datesrc) + u'\t' + QString::number(ms.readerr) + u'\t'
                  + quotedStamp(ms.dtstamp) + u'\t' + file);
    }
    return 0;
}

} // namespace pilo::cli
