#include "qtsystem.h"

#include "platformterms.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

namespace pilo {

void QtSystem::yield()
{
    QCoreApplication::processEvents();
}

QDateTime QtSystem::now() const
{
    return QDateTime::currentDateTime();
}

Result<void> QtSystem::startDetached(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!process.startDetached())
        return Failure{FailureKind::Other, program, {}, process.errorString()};
    return Result<void>::success();
}

QString QtSystem::programFolder() const
{
    return folderWithoutSeparator(QCoreApplication::applicationDirPath());
}

Version QtSystem::version() const
{
    return {PILO_VERSION_MAJOR, PILO_VERSION_MINOR, PILO_VERSION_PATCH};
}

QRect QtSystem::availableScreen() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

qreal QtSystem::logicalDpi() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

} // namespace pilo
