#include "startup.h"

#include "platformterms.h"
#include "settingsfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pilo::Startup {

using namespace Qt::Literals::StringLiterals;

QString caption(const Version &version)
{
    return u" Pilo - %1.%2.%3"_s.arg(version.major)
        .arg(version.minor, 2, 10, QChar(u'0'))
        .arg(version.revision);
}

QString resolveAppPath(const QString &programFolder)
{
    const QString folder = folderWithoutSeparator(programFolder);
    if (QFileInfo(nativeFolder(folder)).isWritable())
        return folder;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (config.isEmpty() || !QDir().mkpath(config))
        return folder;
    return folderWithoutSeparator(config);
}

qint16 firstRunCode(FileSystem &fileSystem, const QString &apppath)
{
    if (QFileInfo::exists(SettingsFile::path(apppath)))
        return 0;
    return SettingsFile::findLegacyFile(fileSystem, apppath, SettingsFile::legacyDataName) ? 1 : 99;
}

} // namespace pilo::Startup
