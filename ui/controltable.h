#pragma once

#include <QColor>
#include <QRect>
#include <QRgb>

#include <span>

#include <QWidget>

namespace pilo {

class FileSystem;

// The kinds of control a window layout holds.
enum class ControlKind {
    Label,
    TextBox,
    FlatTextBox, // borderless, grey (&H00C0C0C0&)
    Option,
    CheckBox,
    Button,
    ListBox,      // one entry selected at a time
    MultiListBox, // extended multi-selection
    ComboBox,     // drop-down with an edit field; the caption is the edit field's text
    DriveList,
    FolderList,
    GreyPanel,     // borderless, grey (&H00C0C0C0&)
    Line,          // a line along its rectangle, in the row's lineColour
    ResultPanel,   // the result panel `Pic2` with its own controls (ResultPanelWidget)
    QuickAddPanel, // the quick format-add panel `Pftu` with its own controls (QuickAddPanelWidget)
};

// The grey of the borderless panels (&H00C0C0C0&).
inline const QColor panelGrey{0xC0, 0xC0, 0xC0};

// Fills `widget`'s background with `colour`, as the layouts' coloured panels and lines are.
void fillBackground(QWidget *widget, const QColor &colour);

// One control of a window layout: its name (the object name the tests find it by), kind,
// caption or text, place and size in twips within its parent.
struct ControlRow
{
    const char *name;
    ControlKind kind;
    const char16_t *caption = nullptr;
    QRect twips;
    const char *parent = nullptr; // a panel built before it from the same table, else the owner
    qreal fontSize = 0;           // its own Japanese font in points; 0 keeps the owner's
    bool bold = false;
    int maxLength = 0; // the most characters a text box takes; 0 for no limit
    bool hidden = false;
    QRgb lineColour = 0xFFFFFF; // a line's colour; white unless the layout gives another
};

// Builds the controls of `rows`, in order, as children of `owner`; TwipsLayout::fit() then puts
// each in its place. The order of the rows is the order the Tab key goes through the controls.
// No button is a default button: Enter presses only the button that has the focus.
void buildControls(QWidget *owner, std::span<const ControlRow> rows, FileSystem &fs);

// Gives `window` the Japanese font of the layouts; its controls take it over unless they have a
// font of their own. Returns the window, so that it can come first in a constructor's list.
QWidget *withJapaneseFont(QWidget *window);

// Points `pointer` at the control of `window` named `name`.
template<typename T>
void bind(T *&pointer, const QWidget *window, const char *name)
{
    pointer = window->findChild<T *>(QLatin1StringView(name));
    Q_ASSERT(pointer);
}

} // namespace pilo
