#pragma once

#include "mainstate.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace pilo {

// The entries of a format box and its selected entry (-1 when none is), as the window copies
// them onto `Combocf` or `list1`.
struct FormatBox
{
    QStringList entries;
    int current = -1;
};

// The quick-add panel `Pftu`: whether it is open (then `P2`, `ChTime` and `Cpmp` are hidden),
// the caption of `Label10` and the text of `Ttf`.
struct QuickAddPanel
{
    bool open = false;
    QString caption;
    QString ttf;
};

// Which box a closing of the panel selected an entry of, so that the window runs that box's
// click handler.
enum class FormatBoxKind { Combocf, List1 };

// Opens the panel for the folder-format box (`mode` AddTarget::folderFormats) or the file-name
// format box (any other value), filled with the format chosen last in it. The window calls it only
// for the user's own edits of the box's text (typing, pasting, deleting: QLineEdit::textEdited),
// never for the program's changes of the box or the choice of an entry.
void fotuika(MainState &ms, qint16 mode, const FormatBox &combocf, const FormatBox &list1,
             QuickAddPanel &panel);

// `Ctft1` "追　加": adds the text of `Ttf` as the last entry of the box the panel serves, selects
// it and closes the panel. Returns the box whose click handler is to run.
FormatBoxKind ctft1Click(const MainState &ms, QuickAddPanel &panel, FormatBox &combocf,
                         FormatBox &list1);

// `Ctft2` "中　止": selects the entry chosen last in the box the panel serves again and closes
// the panel. Returns the box whose click handler is to run.
FormatBoxKind ctft2Click(const MainState &ms, QuickAddPanel &panel, FormatBox &combocf,
                         FormatBox &list1);

// The click of `Combocf` (an entry chosen, by the user or the program): the preview when the
// hidden file list holds a file, then the entry is remembered in `lastdiridx`.
void combocfClick(MainState &ms, int selectedIndex, qsizetype file1Count,
                  const std::function<void()> &flclick);

// The same for `list1`, remembered in `lastfmtidx`.
void list1Click(MainState &ms, int selectedIndex, qsizetype file1Count,
                const std::function<void()> &flclick);

} // namespace pilo
