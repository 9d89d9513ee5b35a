/*
 * Asks QStorageInfo for the roots of usable volumes and for the root above a path.
 */
#include "volumes.h"

#include <QStorageInfo>

namespace pilo {

QStringList mountedVolumes()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Mounts stacked on one folder share a root path, listed once.
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots.append(volume.rootPath());
    }
    roots.sort();
    return roots;
}

QString volumeRoot(const QString &path)
{
    // An empty path is looked up as "/".
    const QStorageInfo volume(path.isEmpty() ? QStringLiteral("/") : path);
    return volume.isValid() ? volume.rootPath() : QStringLiteral("/");
}

} // namespace pilo
