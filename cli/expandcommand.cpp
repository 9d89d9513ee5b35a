#include "commands.h"
#include "output.h"

#include "mainstate.h"
#include "nameformat.h"
#include "platformterms.h"

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

// The date parts the main window starts from.
const QString firstDate = u"1999:01:01 01:01:01"_s;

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

} // namespace

int runExpand(CliPlatform &platform, const Arguments &arguments)
{
    const QString d = arguments.value(u"--date"_s, firstDate);
    if (!isDateText(d))
        return arguments.refuse(
            u"日付は \"YYYY:MM:DD HH:MM:SS\" の形で指定してください: %1"_s.arg(d));
    if (arguments.operands().size() != 1)
        return arguments.refuse(u"名前フォーマットを一つだけ指定してください"_s);
    const QString &format = arguments.operands().first();
    if (arguments.isSet(u"--sample"_s)) {
        const SampleDate sample{d.mid(0, 4),  d.mid(5, 2),  d.mid(8, 2),
                                d.mid(11, 2), d.mid(14, 2), d.mid(17, 2)};
        printLine(fnkime(sample, format));
        return 0;
    }
    const QString currentFolder = platform.system.currentFolder();
    MainState state;
    state.setDateParts(d);
    state.curname = arguments.value(u"--curname"_s);
    state.dirmode = arguments.isSet(u"--dirmode"_s) ? 1 : 0;
    state.destdir
        = folderWithSeparator(arguments.isSet(u"--destdir"_s)
                                  ? absolutePath(currentFolder, arguments.value(u"--destdir"_s))
                                  : currentFolder);
    fnkime(state, platform.files, format, sequenceBoxes(arguments));
    printLine(state.newname + u'\t' + QString::number(state.stampmark));
    return 0;
}

} // namespace pilo::cli
