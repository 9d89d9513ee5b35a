#include "commands.h"
#include "output.h"

#include "datedispatch.h"
#include "mainstate.h"

#include <QFileInfo>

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

int runDate(const QStringList &arguments)
{
    if (arguments.isEmpty()) {
        printError(u"使い方: pilo-cli date <ファイル>..."_s);
        return 2;
    }
    MainState ms;
    for (const QString &file : arguments) {
        const QFileInfo info(file);
        if (!info.isFile() || !info.isReadable())
            printError(u"ファイルを読み込めません: "_s + file);
        // As the per-file naming reads a date: Exif presumed, no date text yet.
        ms.datesrc = 1;
        ms.setDtstamp(QString());
        exifyomi(ms, file);
        if (ms.readerr != 0)
            ms.datesrc = 2;
        printLine(QString::number(ms.datesrc) + u'\t' + QString::number(ms.readerr) + u'\t'
                  + quotedStamp(ms.dtstamp) + u'\t' + file);
    }
    return 0;
}

} // namespace pilo::cli
