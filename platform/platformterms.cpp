#include "platformterms.h"

#include <QtMath>

namespace pilo {

QString folderWithoutSeparator(const QString &folder)
{
    QString f = folder;
    while (f.endsWith(pathSeparator))
        f.chop(1);
    return f;
}

QString joinPath(const QString &folder, const QString &name)
{
    return folderWithoutSeparator(folder) + pathSeparator + name;
}

QString folderWithSeparator(const QString &folder)
{
    return folderWithoutSeparator(folder) + pathSeparator;
}

QString nativeFolder(const QString &folder)
{
    return folder.isEmpty() ? QString(pathSeparator) : folder;
}

int twipsToPixels(int twips, qreal logicalDpi)
{
    return qRound(twips / 15.0 * logicalDpi / 96.0);
}

} // namespace pilo
