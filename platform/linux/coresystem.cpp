#include "coresystem.h"

#include "platformterms.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace pilo {

void CoreSystem::yield()
{
    // Without windows there is nothing to repaint and no one to click: a run over tens of
    // thousands of files asks the event loop nothing.
}

void CoreSystem::repaint()
{
    // Nothing to paint without windows.
}

QDateTime CoreSystem::now() const
{
    return QDateTime::currentDateTime();
}

Result<void> CoreSystem::startDetached(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!process.startDetached())
        return Failure{FailureKind::Other, program, {}, process.errorString()};
    return Result<void>::success();
}

QString CoreSystem::programFolder() const
{
    return folderWithoutSeparator(QCoreApplication::applicationDirPath());
}

QString CoreSystem::homeFolder() const
{
    return folderWithoutSeparator(QDir::homePath());
}

QString CoreSystem::currentFolder() const
{
    return folderWithoutSeparator(QDir::currentPath());
}

QString CoreSystem::picturesFolder() const
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return folder.isEmpty() ? QString() : folderWithoutSeparator(folder);
}

QString CoreSystem::configFolder() const
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return folder.isEmpty() ? QString() : folderWithoutSeparator(folder);
}

QString CoreSystem::dataFolder() const
{
    // The program's name, not the executable's: the window and pilo-cli share one folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return folder.isEmpty() ? QString() : folderWithoutSeparator(folder) + QStringLiteral("/Pilo");
}

Version CoreSystem::version() const
{
    return {PILO_VERSION_MAJOR, PILO_VERSION_MINOR, PILO_VERSION_PATCH};
}

QRect CoreSystem::availableScreen() const
{
    return QRect(0, 0, 1024, 768);
}

qreal CoreSystem::logicalDpi() const
{
    return 96.0;
}

} // namespace pilo
