#include "twipslayout.h"

#include "platformterms.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace pilo {

namespace {

// The height in twips of a one-line label in the layouts, against which the font is measured.
constexpr int labelHeight = 225;
// Every window sits this far above the true centre of the screen.
constexpr int centreLift = 200;
// Beyond this a window would no longer fit a common screen; captions are cut instead.
constexpr qreal maxScale = 2.0;
constexpr char twipsProperty[] = "twips";

QRect twipsOf(const QWidget *widget)
{
    return widget->property(twipsProperty).toRect();
}

} // namespace

TwipsLayout::TwipsLayout(qreal logicalDpi)
    : m_dpi(logicalDpi)
{}

int TwipsLayout::px(int twips) const
{
    return qRound(twipsToPixels(twips, m_dpi) * m_scale);
}

void TwipsLayout::place(QWidget *widget, const QRect &twips)
{
    widget->setProperty(twipsProperty, twips);
}

void TwipsLayout::fit(QWidget *window, const QSize &clientTwips)
{
    // The layout's twips assume a font whose line fits a label of 225 twips; a larger font
    // scales the whole window so that every text fits.
    const int lineHeight = QFontMetrics(window->font()).height();
    qreal needed = qMax(1.0, lineHeight / (labelHeight / 15.0 * m_dpi / 96.0));
    // A caption wider than its place in the layout widens the whole window evenly too.
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        const QRect twips = twipsOf(w);
        const bool captioned = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w);
        if (!captioned || twips.isEmpty())
            continue;
        const qreal base = twipsToPixels(twips.width(), m_dpi);
        // A push button's size hint holds a minimum width of the style; its text is what counts.
        const auto *button = qobject_cast<QPushButton *>(w);
        const int wanted = button ? w->fontMetrics().horizontalAdvance(button->text()) + 6
                                  : w->sizeHint().width();
        needed = qMax(needed, wanted / base);
    }
    m_scale = qMin(needed, maxScale);
    for (QWidget *w : children) {
        const QRect twips = twipsOf(w);
        if (!twips.isEmpty())
            w->setGeometry(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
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
