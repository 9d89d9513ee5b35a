#include "qtsystem.h"

#include <QGuiApplication>
#include <QScreen>

namespace pilo {

QRect QtSystem::availableScreen() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : CoreSystem::availableScreen();
}

qreal QtSystem::logicalDpi() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : CoreSystem::logicalDpi();
}

} // namespace pilo
