#include "commands.h"
#include "output.h"

#include "mainstate.h"
#include "nameformat.h"
#include "platformterms.h"
#include "posixfilesystem.h"

#include <QDir>

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

struct ExpandRequest
{
    QString date = u"1999:01:01 01:01:01"_s; // the date parts the main window starts from
    QString curname;
    bool dirmode = false;
    QString destdir = folderWithSeparator(QDir::currentPath());
    SequenceBoxes boxes;
    bool sample = false;
    QString format;
};

// The date text holds digits where the date parts are cut from it; the separators are not looked
// at, as the per-file naming ignores them.
bool isDateText(const QString &text)
{
    if (text.size() != 19)
        return false;
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

// Reads the options and the format; on a fault returns the message for the user.
QString parse(const QStringList &arguments, ExpandRequest &request)
{
    QStringList formats;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (optionsEnded || !argument.startsWith(u"--"_s)) {
            formats << argument;
            continue;
        }
        if (argument == u"--"_s) {
            optionsEnded = true;
            continue;
        }
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = argument.left(equals);
        if (name == u"--dirmode"_s || name == u"--sample"_s) {
            if (equals >= 0)
                return u"オプション %1 は値を取りません"_s.arg(name);
            (name == u"--dirmode"_s ? request.dirmode : request.sample) = true;
            continue;
        }
        QString *target = name == u"--date"_s      ? &request.date
                          : name == u"--curname"_s ? &request.curname
                          : name == u"--destdir"_s ? &request.destdir
                          : name == u"--start"_s   ? &request.boxes.tno
                          : name == u"--step"_s    ? &request.boxes.tnoz
                                                   : nullptr;
        if (!target)
            return u"不明なオプションです: %1"_s.arg(argument);
        if (equals >= 0) {
            *target = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            *target = arguments[++i];
        } else {
            return u"オプション %1 には値が必要です"_s.arg(name);
        }
        if (name == u"--destdir"_s)
            request.destdir = folderWithSeparator(request.destdir);
    }
    if (!isDateText(request.date))
        return u"日付は \"YYYY:MM:DD HH:MM:SS\" の形で指定してください: %1"_s.arg(request.date);
    if (formats.size() != 1)
        return u"名前フォーマットを一つだけ指定してください"_s;
    request.format = formats.first();
    return {};
}

} // namespace

int runExpand(const QStringList &arguments)
{
    ExpandRequest request;
    if (const QString fault = parse(arguments, request); !fault.isEmpty()) {
        printError(fault);
        return 2;
    }
    const QString &d = request.date;
    if (request.sample) {
        const SampleDate sample{d.mid(0, 4),  d.mid(5, 2),  d.mid(8, 2),
                                d.mid(11, 2), d.mid(14, 2), d.mid(17, 2)};
        printLine(fnkime(sample, request.format));
        return 0;
    }
    MainState state;
    state.setDateParts(d);
    state.curname = request.curname;
    state.dirmode = request.dirmode ? 1 : 0;
    state.destdir = request.destdir;
    PosixFileSystem fs;
    fnkime(state, fs, request.format, request.boxes);
    printLine(state.newname + u'\t' + QString::number(state.stampmark));
    return 0;
}

} // namespace pilo::cli
