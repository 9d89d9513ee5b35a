/*
 * Lets waiting Qt events run on request and reports the primary screen's measures, or CoreSystem's
 * values when Qt has no screen.
 */
#include "qtsystem.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

namespace pilo {

void QtSystem::yield()
{
    QCoreApplication::processEvents();
}

void QtSystem::repaint()
{
    // User input stays queued for a later yield() or the event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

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
