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
    // A twentieth of a second between two looks is as smooth as the eye asks; a look at every
    // call would cost a rebuild over a fast disk more than its reading.
    if (m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() < 50)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceRepaint.start();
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
