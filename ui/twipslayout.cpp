#include "twipslayout.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

namespace pilo {

namespace {

// Every window sits this far above the true centre of the screen.
constexpr int centreLift = 200;
// Beyond this a window would no longer fit a common screen; captions are cut instead.
constexpr qreal maxScale = 2.0;
constexpr char twipsProperty[] = "twips";

QRect twipsOf(const QWidget *widget)
{
    return widget->property(twipsProperty).toRect();
}

// The size in pixels that the caption or text of `w` needs; 0 where it has none.
QSize wantedSize(const QWidget *w)
{
    const QFontMetrics metrics = w->fontMetrics();
    // A push button's size hint holds a minimum width of the style; its text is what counts.
    if (const auto *button = qobject_cast<const QPushButton *>(w))
        return {metrics.horizontalAdvance(button->text()) + 6, metrics.height()};
    if (qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w))
        return {w->sizeHint().width(), metrics.height()};
    // A text box's text as the layout gives it ("0001", "*.JPG"): its frame, the box's own
    // margin of 2 pixels each side, and the cursor.
    if (const auto *box = qobject_cast<const QLineEdit *>(w)) {
        if (box->text().isEmpty())
            return {};
        const int frame
            = box->hasFrame() ? w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const QMargins margins = box->textMargins();
        return {metrics.horizontalAdvance(box->text()) + 2 * frame + 4 + margins.left()
                    + margins.right() + 1,
                0};
    }
    return {};
}

} // namespace

TwipsLayout::TwipsLayout(qreal logicalDpi)
    : m_dpi(logicalDpi)
{}

// 15 twips a pixel at 96 dpi, as platformterms.h has it, without rounding.
qreal TwipsLayout::unscaled(int twips) const
{
    return twips / 15.0 * m_dpi / 96.0;
}

int TwipsLayout::px(int twips) const
{
    return qRound(unscaled(twips) * m_scale);
}

void TwipsLayout::place(QWidget *widget, const QRect &twips)
{
    widget->setProperty(twipsProperty, twips);
}

void TwipsLayout::fit(QWidget *window, const QSize &clientTwips)
{
    // A caption wider or taller than its place in the layout, or a text wider than its box,
    // scales the whole window evenly; one pixel more makes up for the rounding of the edges.
    qreal needed = 1.0;
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        const QRect twips = twipsOf(w);
        const QSize wanted = wantedSize(w);
        if (twips.isEmpty())
            continue;
        if (wanted.width() > 0)
            needed = qMax(needed, (wanted.width() + 1) / unscaled(twips.width()));
        if (wanted.height() > 0)
            needed = qMax(needed, (wanted.height() + 1) / unscaled(twips.height()));
    }
    m_scale = qMin(needed, maxScale);
    // Edges are rounded, not sizes, so that controls that meet in the layout meet on screen.
    for (QWidget *w : children) {
        const QRect twips = twipsOf(w);
        if (!twips.isEmpty()) {
            const int left = px(twips.x());
            const int top = px(twips.y());
            w->setGeometry(left, top, px(twips.x() + twips.width()) - left,
                           px(twips.y() + twips.height()) - top);
        }
    }
    window->setFixedSize(px(clientTwips.width()), px(clientTwips.height()));
}

void TwipsLayout::centre(QWidget *window, const QRect &area) const
{
    // move() places the frame; its size is known only once the window has been shown.
    const QSize size = window->frameGeometry().size();
    const int left = area.x() + area.width() / 2 - size.width() / 2;
    const int top = area.y() + area.height() / 2 - size.height() / 2 - px(centreLift);
    const auto inside = [](int position, int start, int room, int length) {
        return qMax(start, qMin(position, start + room - length));
    };
    window->move(inside(left, area.x(), area.width(), size.width()),
                 inside(top, area.y(), area.height(), size.height()));
}

} // namespace pilo
