/*
 * Adds a name format to one of two lists through a small panel. Opening the panel records the
 * target list in `addtarget`, which both closing handlers read to pick the list, so fotuika must
 * run before either. The list click handlers keep the last selected index, which supplies the
 * panel's starting text and the selection restored when nothing is added.
 */
#include "quickadd.h"

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

// A remembered index that no longer names an entry selects nothing.
int entryIndex(const FormatBox &box, int index)
{
    return index >= 0 && index < box.entries.size() ? index : -1;
}

} // namespace

void fotuika(MainState &ms, qint16 mode, const FormatBox &combocf, const FormatBox &list1,
             QuickAddPanel &panel)
{
    panel.open = true;
    if (mode == AddTarget::folderFormats) {
        panel.caption = u"フォルダ名フォーマット追加"_s;
        // value() gives an empty text for an index out of range, so a stale index needs no check
        // here.
        panel.ttf = combocf.entries.value(ms.lastdiridx);
        ms.addtarget = AddTarget::folderFormats;
    } else {
        panel.caption = u"ファイル名フォーマット追加"_s;
        panel.ttf = list1.entries.value(ms.lastfmtidx);
        ms.addtarget = AddTarget::fileNameFormats;
    }
}

FormatBoxKind ctft1Click(const MainState &ms, QuickAddPanel &panel, FormatBox &combocf,
                         FormatBox &list1)
{
    FormatBox &box = ms.addtarget == AddTarget::folderFormats ? combocf : list1;
    box.entries.append(panel.ttf);
    // The new entry stands last: after three entries it gets index 3.
    box.current = int(box.entries.size() - 1);
    panel.open = false;
    return ms.addtarget == AddTarget::folderFormats ? FormatBoxKind::Combocf : FormatBoxKind::List1;
}

FormatBoxKind ctft2Click(const MainState &ms, QuickAddPanel &panel, FormatBox &combocf,
                         FormatBox &list1)
{
    if (ms.addtarget == AddTarget::folderFormats)
        combocf.current = entryIndex(combocf, ms.lastdiridx);
    else
        list1.current = entryIndex(list1, ms.lastfmtidx);
    panel.open = false;
    return ms.addtarget == AddTarget::folderFormats ? FormatBoxKind::Combocf : FormatBoxKind::List1;
}

void combocfClick(MainState &ms, int selectedIndex, qsizetype file1Count,
                  const std::function<void()> &flclick)
{
    if (file1Count > 0)
        flclick();
    // Set after `flclick`, which still runs with the previous index in `ms`; a negative selection
    // keeps the remembered one.
    if (selectedIndex >= 0)
        ms.lastdiridx = qint16(selectedIndex);
}

void list1Click(MainState &ms, int selectedIndex, qsizetype file1Count,
                const std::function<void()> &flclick)
{
    if (file1Count > 0)
        flclick();
    if (selectedIndex >= 0)
        ms.lastfmtidx = qint16(selectedIndex);
}

} // namespace pilo
