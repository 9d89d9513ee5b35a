#include "qtsystem.h"

#include <QGuiApplication>
#include <QScreen>

namespace pilo {

QSize QtSystem::screenSize() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : CoreSystem::screenSize();
}

qreal QtSystem::logicalDpi() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : CoreSystem::logicalDpi();
}

} // namespace pilo
