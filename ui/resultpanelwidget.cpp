/*
 * Builds the panel with the result lines and makes it follow a ResultPanel. The data runs one way,
 * from the model into the controls through mirror(), which has to be called again after the model
 * changes.
 */
#include "resultpanelwidget.h"

#include "controltable.h"

#include "resultpanel.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace pilo {

namespace {

// The result panel's controls, in twips within the panel.
const ControlRow resultPanelRows[] = {
    {"pic2List1", ControlKind::ListBox, nullptr, {120, 120, 7335, 4020}},
    {"pic2Text1", ControlKind::TextBox, nullptr, {120, 4320, 3855, 270}},
    {"pic2Command4", ControlKind::Button, u"ファイル出力", {4080, 4320, 1335, 375}},
    {"pic2Command5", ControlKind::Button, u"閉じる", {6240, 4320, 1215, 375}},
    {"pic2Undo", ControlKind::Button, u"元に戻す", {6240, 4800, 1215, 375}},
};

} // namespace

ResultPanelWidget::ResultPanelWidget(FileSystem &fs, QWidget *parent)
    : QFrame(parent)
{
    fillBackground(this, panelGrey);
    buildControls(this, resultPanelRows, fs);
    pic2List1 = findChild<QListWidget *>(QStringLiteral("pic2List1"));
    pic2Text1 = findChild<QLineEdit *>(QStringLiteral("pic2Text1"));
    pic2Command4 = findChild<QPushButton *>(QStringLiteral("pic2Command4"));
    pic2Command5 = findChild<QPushButton *>(QStringLiteral("pic2Command5"));
    pic2Undo = findChild<QPushButton *>(QStringLiteral("pic2Undo"));
}

// The contents are brought up to date before visibility is looked at, so a closed panel holds the
// current lines too.
void ResultPanelWidget::mirror(const ResultPanel &panel)
{
    const QStringList &lines = panel.results().lines();
    // addItems() appends, so the old lines have to go first.
    pic2List1->clear();
    pic2List1->addItems(lines);
    // setText() moves the cursor to the end and drops the selection; an unchanged path leaves both
    // as they are.
    if (pic2Text1->text() != panel.reportPath())
        pic2Text1->setText(panel.reportPath());
    pic2Undo->setEnabled(panel.canUndo());
    if (!panel.isVisible()) {
        hide();
        return;
    }
    move(0, 0);
    raise();
    show();
}

} // namespace pilo
