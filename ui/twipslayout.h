#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace pilo {

// Places a window's controls from a layout given in twips (1/1440 inch) and fits the whole
// layout to the Japanese font: when the font needs more room than the layout gives it, every
// place and size grows by the same factor, so the window keeps its proportions. The main window,
// the settings window and the viewer registration window are laid out this way.
class TwipsLayout
{
public:
    explicit TwipsLayout(qreal logicalDpi);

    // Pixels for `twips` at the current scale.
    int px(int twips) const;
    // Remembers where `widget` goes within its parent; fit() puts it there.
    static void place(QWidget *widget, const QRect &twips);
    // Chooses the scale for `window`'s font and captions, puts every placed control of the
    // window in place and fixes the window's client area to `clientTwips`.
    void fit(QWidget *window, const QSize &clientTwips);
    // Moves `window` to the centre of the screen's available area, lifted 200 twips above it,
    // and keeps it inside that area (its top left corner first, when it is larger).
    void centre(QWidget *window, const QRect &area) const;

private:
    // Pixels for `twips` at the screen's DPI, before the scale and unrounded.
    qreal unscaled(int twips) const;

    qreal m_dpi;
    qreal m_scale = 1.0;
};

} // namespace pilo
