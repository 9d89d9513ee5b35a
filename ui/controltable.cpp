/*
 * Turns a table of layout rows into Qt widgets. For each row buildControls() finds the parent, has
 * makeControl() create the widget for the row's kind, and then applies object name, font, place,
 * option group and visibility. The object names serve twice: a later row finds its parent panel by
 * them, and the windows fetch their pointers by them. A panel's row therefore has to come before
 * the rows that lie in it. The two panel widgets with controls of their own call buildControls()
 * again, each with its own table.
 */
#include "controltable.h"

#include "drivelist.h"
#include "folderlist.h"
#include "quickaddpanelwidget.h"
#include "resultpanelwidget.h"
#include "twipslayout.h"

#include "fonts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace pilo {

namespace {

QFrame *filledPanel(QWidget *parent, const QColor &colour)
{
    auto *panel = new QFrame(parent);
    fillBackground(panel, colour);
    return panel;
}

// A command button: Enter presses it when it has the focus, as Space does. No button is a
// default button, so Enter elsewhere presses none.
class CommandButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The Enter key of the number pad arrives with KeypadModifier set. With that bit removed
        // it counts as a plain Enter, while Shift+Enter, for example, still goes to QPushButton.
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (enter && modifiers == Qt::NoModifier) {
            event->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

// Creates the bare widget for `row` as a child of `parent`, which owns it. What does not depend on
// the kind, such as name, font and place, is left to buildControls().
QWidget *makeControl(const ControlRow &row, QWidget *parent, FileSystem &fs)
{
    const QString caption = row.caption ? QString::fromUtf16(row.caption) : QString();
    switch (row.kind) {
    case ControlKind::Label:
        return new QLabel(caption, parent);
    case ControlKind::TextBox: {
        auto *box = new QLineEdit(caption, parent);
        // 0 must not be passed on: setMaxLength(0) would let the box take no text at all.
        if (row.maxLength > 0)
            box->setMaxLength(row.maxLength);
        return box;
    }
    case ControlKind::FlatTextBox: {
        auto *box = new QLineEdit(caption, parent);
        box->setFrame(false);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
        box->setPalette(palette);
        return box;
    }
    case ControlKind::Option:
        return new QRadioButton(caption, parent);
    case ControlKind::CheckBox:
        return new QCheckBox(caption, parent);
    case ControlKind::Button: {
        auto *button = new CommandButton(caption, parent);
        // Qt makes a button in a QDialog auto-default unless told otherwise, and Enter in a text
        // box could then press it.
        button->setAutoDefault(false);
        return button;
    }
    case ControlKind::ListBox:
        return new QListWidget(parent);
    case ControlKind::MultiListBox: {
        auto *list = new QListWidget(parent);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return list;
    }
    case ControlKind::ComboBox: {
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        // Without this, Enter in the edit field would add the typed text to the drop-down list.
        box->setInsertPolicy(QComboBox::NoInsert);
        // Works only on an editable box, so it has to follow setEditable().
        box->setEditText(caption);
        return box;
    }
    case ControlKind::DriveList:
        return new DriveList(fs, parent);
    case ControlKind::FolderList:
        return new FolderList(fs, parent);
    case ControlKind::GreyPanel:
        return filledPanel(parent, panelGrey);
    case ControlKind::Line:
        return filledPanel(parent, QColor::fromRgb(row.lineColour));
    case ControlKind::ResultPanel:
        return new ResultPanelWidget(fs, parent);
    case ControlKind::QuickAddPanel:
        return new QuickAddPanelWidget(fs, parent);
    }
    // A new ControlKind needs a case above, as running on to this point is undefined behaviour.
    Q_UNREACHABLE();
}

} // namespace

QWidget *withJapaneseFont(QWidget *window)
{
    window->setFont(japaneseFont(9));
    return window;
}

void fillBackground(QWidget *widget, const QColor &colour)
{
    // A child widget paints its Window colour only with this flag on; the palette alone would show
    // nothing.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

void buildControls(QWidget *owner, std::span<const ControlRow> rows, FileSystem &fs)
{
    // The options of one container form one group. Qt's own exclusivity would also take in the
    // options of the panels inside the container and switch off one of theirs.
    QHash<QWidget *, QButtonGroup *> groups;
    for (const ControlRow &row : rows) {
        QWidget *parent = owner;
        if (row.parent)
            parent = owner->findChild<QWidget *>(QLatin1StringView(row.parent));
        // Stops a debug build when a row names a parent that no earlier row has built.
        Q_ASSERT(parent);
        QWidget *control = makeControl(row, parent, fs);
        control->setObjectName(QLatin1StringView(row.name));
        if (row.fontSize > 0)
            control->setFont(japaneseFont(row.fontSize, row.bold));
        TwipsLayout::place(control, row.twips);
        if (row.kind == ControlKind::Option) {
            // The first option of a container finds a null pointer here and creates the group
            // through the reference. In the settings window Op1 and Op2 share the window's group,
            // and Ops1 to Ops3 that of Picture1.
            QButtonGroup *&group = groups[parent];
            if (!group)
                group = new QButtonGroup(parent);
            group->addButton(static_cast<QRadioButton *>(control));
        }
        // A child hidden explicitly stays hidden when its window is shown later.
        if (row.hidden)
            control->hide();
    }
}

} // namespace pilo
