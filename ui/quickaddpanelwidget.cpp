/*
 * Builds the small panel for adding a format and makes it follow a QuickAddPanel. Its buttons are
 * only exposed as pointers; nothing is connected to them here.
 */
#include "quickaddpanelwidget.h"

#include "controltable.h"

#include "quickadd.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pilo {

namespace {

// The quick-add panel's controls, in twips within the panel.
const ControlRow quickAddPanelRows[] = {
    {"Label10", ControlKind::Label, u"Label10", {1680, 840, 4005, 330}},
    {"Ttf", ControlKind::TextBox, u"Ttf", {1680, 1680, 3375, 330}},
    {"Ctft1", ControlKind::Button, u"追\u3000加", {1680, 2625, 1065, 330}},
    {"Ctft2", ControlKind::Button, u"中\u3000止", {3990, 2625, 1065, 330}},
};

} // namespace

QuickAddPanelWidget::QuickAddPanelWidget(FileSystem &fs, QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    buildControls(this, quickAddPanelRows, fs);
    // The names looked up must be those of the table rows, and the rows must already be built.
    Label10 = findChild<QLabel *>(QStringLiteral("Label10"));
    Ttf = findChild<QLineEdit *>(QStringLiteral("Ttf"));
    Ctft1 = findChild<QPushButton *>(QStringLiteral("Ctft1"));
    Ctft2 = findChild<QPushButton *>(QStringLiteral("Ctft2"));
}

void QuickAddPanelWidget::mirror(const QuickAddPanel &panel, const QPoint &at)
{
    if (!panel.open) {
        hide();
        return;
    }
    // The box is overwritten on each call with an open panel, so text typed since then is lost
    // unless the QuickAddPanel holds it.
    Label10->setText(panel.caption);
    Ttf->setText(panel.ttf);
    move(at);
    raise();
    show();
    // Lets the user type the format without clicking first.
    Ttf->setFocus();
}

} // namespace pilo
