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

void TwipsLayout::centre(QWidget *window, const QRect &screen) const
{
    window->move(screen.width() / 2 - window->width() / 2,
                 screen.height() / 2 - window->height() / 2 - px(centreLift));
}

} // namespace pilo
