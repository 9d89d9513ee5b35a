/*
 * Shows the outcome of a dry run as a list with a line of counts below it. The constructor builds
 * the empty window; showRun() fills it from a DryRun and brings it to the front, and can be called
 * again for a later run. markOf() decides how each kind of line stands out.
 */
#include "dryrunwindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

// How a line of each kind is marked: its colour and what its tooltip says; none for a transfer.
struct Mark
{
    QColor colour;
    QString why;
};

// Returns nothing for a line that needs no mark. Clash and Failed share one red, so it is the
// tooltip that tells them apart.
std::optional<Mark> markOf(DryRunLine::Kind kind)
{
    switch (kind) {
    case DryRunLine::Kind::Transfer:
        return std::nullopt;
    case DryRunLine::Kind::TimeStamp:
        return Mark{QColor(0x80, 0x60, 0x00),
                    u"日付を読めないので、タイムスタンプの日時で名付けます"_s};
    case DryRunLine::Kind::Identical:
        return Mark{QColor(0x00, 0x60, 0x90),
                    u"同じ内容のファイルが保存先にすでにあるので、そのままにします"_s};
    case DryRunLine::Kind::Clash:
        return Mark{QColor(0xC0, 0x00, 0x00), u"同名のファイルがあるので変換されません"_s};
    case DryRunLine::Kind::Undated:
        return Mark{QColor(0xB0, 0x60, 0x00), u"日付を読めないので変換されません"_s};
    case DryRunLine::Kind::Failed:
        return Mark{QColor(0xC0, 0x00, 0x00), u"このファイルは変換できません"_s};
    }
    // A kind without a case above is left unmarked, like a transfer.
    return std::nullopt;
}

} // namespace

DryRunWindow::DryRunWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"DryRunWindow"_s);
    setWindowTitle(u"変換の確認"_s);
    lines = new QListWidget(this);
    lines->setObjectName(u"dryRunList"_s);
    lines->setSelectionMode(QAbstractItemView::ExtendedSelection);
    summary = new QLabel(this);
    summary->setObjectName(u"dryRunSummary"_s);
    closeButton = new QPushButton(u"閉じる"_s, this);
    closeButton->setObjectName(u"dryRunClose"_s);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(summary, 1);
    bottom->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lines, 1);
    layout->addLayout(bottom);
    resize(760, 420);
}

void DryRunWindow::showRun(const DryRun &run)
{
    lines->clear();
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const DryRunLine &line : run.lines) {
        // Giving the list as parent appends the item and makes the list its owner.
        auto *item = new QListWidgetItem(line.text, lines);
        // Keeps the kind readable from the item, independent of its colour and of the wording of
        // the tooltip.
        item->setData(kindRole, int(line.kind));
        if (const std::optional<Mark> mark = markOf(line.kind)) {
            item->setIcon(warning);
            item->setForeground(mark->colour);
            item->setToolTip(mark->why);
        }
    }
    summary->setText(dryRunCounts(run.summary) + u"（まだ何も変更していません）"_s);
    // show() returns at once and leaves the window modeless. One that is already open may lie
    // behind others, hence the two calls that follow.
    QDialog::show();
    raise();
    activateWindow();
}

} // namespace pilo
