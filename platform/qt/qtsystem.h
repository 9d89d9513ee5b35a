#pragma once

#include "coresystem.h"

#include <QElapsedTimer>

namespace pilo {

// The system services of the desktop program: those of CoreSystem, the window system's events
// let through while a long loop runs, and the screen the window system reports.
class QtSystem : public CoreSystem
{
public:
    void yield() override;
    void repaint() override;
    QRect availableScreen() const override;
    qreal logicalDpi() const override;

private:
    QElapsedTimer m_sinceRepaint;
};

} // namespace pilo
