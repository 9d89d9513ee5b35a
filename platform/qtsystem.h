#pragma once

#include "coresystem.h"

namespace pilo {

// The system services of the desktop program: those of CoreSystem, and the screen the window
// system reports.
class QtSystem : public CoreSystem
{
public:
    QRect availableScreen() const override;
    qreal logicalDpi() const override;
};

} // namespace pilo
