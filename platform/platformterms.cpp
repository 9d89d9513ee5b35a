#include "platformterms.h"

#include <QStringList>
#include <QtMath>

namespace pilo {

QString folderWithoutSeparator(const QString &folder)
{
    QString f = folder;
    while (f.endsWith(pathSeparator))
        f.chop(1);
    return f.isEmpty() ? QString(pathSeparator) : f;
}

QString joinPath(const QString &folder, const QString &name)
{
    return folderWithSeparator(folder) + name;
}

QString folderWithSeparator(const QString &folder)
{
    const QString f = folderWithoutSeparator(folder);
    return f == pathSeparator ? f : f + pathSeparator;
}

QString cleanPath(const QString &folder)
{
    QStringList parts;
    for (const QString &part : folder.split(pathSeparator, Qt::SkipEmptyParts)) {
        if (part == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != u".") {
            parts.append(part);
        }
    }
    return pathSeparator + parts.join(pathSeparator);
}

QString absolutePath(const QString &currentFolder, const QString &path)
{
    return cleanPath(path.startsWith(pathSeparator) ? path : joinPath(currentFolder, path));
}

int twipsToPixels(int twips, qreal logicalDpi)
{
    return qRound(twips / 15.0 * logicalDpi / 96.0);
}

} // namespace pilo
