#pragma once

#include <QRect>

#include <span>

class QWidget;

namespace pilo {

class FileSystem;

// The kinds of control a window layout holds.
enum class ControlKind {
    Label,
    TextBox,
    Option,
    CheckBox,
    Button,
    ListBox,      // one entry selected at a time
    MultiListBox, // extended multi-selection
    ComboBox,     // drop-down with an edit field; the caption is the edit field's text
    DriveList,
    FolderList,
    GreyPanel,   // borderless, grey (&H00C0C0C0&)
    FramedPanel, // with a box frame, the window colour
    Line,        // a white line along its rectangle
};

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
};

// Builds the controls of `rows`, in order, as children of `owner`; TwipsLayout::fit() then puts
// each in its place.
void buildControls(QWidget *owner, std::span<const ControlRow> rows, FileSystem &fs);

} // namespace pilo
