#include "platformterms.h"

#include <QStringList>
#include <QtMath>

#include <algorithm>

namespace pilo {

QString folderWithoutSeparator(const QString &folder)
{
    // One separator at its end, the usual case: the text before it, made in one block.
    if (folder.size() > 1 && folder.endsWith(pathSeparator)
        && folder[folder.size() - 2] != pathSeparator)
        return folder.first(folder.size() - 1);
    QString f = folder;
    while (f.endsWith(pathSeparator))
        f.chop(1);
    return f.isEmpty() ? QString(pathSeparator) : f;
}

QString concatenated(const QString &first, const QString &second)
{
    QString both(first.size() + second.size(), Qt::Uninitialized);
    std::copy_n(second.constData(), second.size(),
                std::copy_n(first.constData(), first.size(), both.data()));
    return both;
}

QString joinPath(const QString &folder, const QString &name)
{
    // A folder without a trailing separator, the usual case, is joined in one block.
    // A path is made for every file a run names: written in place, without the checks of an
    // append for each part.
    if (!folder.isEmpty() && !folder.endsWith(pathSeparator)) {
        QString path(folder.size() + 1 + name.size(), Qt::Uninitialized);
        QChar *to = std::copy_n(folder.constData(), folder.size(), path.data());
        *to++ = pathSeparator;
        std::copy_n(name.constData(), name.size(), to);
        return path;
    }
    return folderWithSeparator(folder) + name;
}

QString folderWithSeparator(const QString &folder)
{
    // One trailing separator already: the text as it is.
    if (folder.size() > 1 && folder.endsWith(pathSeparator)
        && folder[folder.size() - 2] != pathSeparator)
        return folder;
    // None, the usual case: the separator written behind it in one block (asked for every file
    // a run moves).
    if (!folder.isEmpty() && !folder.endsWith(pathSeparator)) {
        QString with(folder.size() + 1, Qt::Uninitialized);
        *std::copy_n(folder.constData(), folder.size(), with.data()) = pathSeparator;
        return with;
    }
    const QString f = folderWithoutSeparator(folder);
    return f == pathSeparator ? f : f + pathSeparator;
}

QString folderPath(const QString &destdir)
{
    return destdir.size() > 1 && destdir.endsWith(pathSeparator) ? destdir.chopped(1) : destdir;
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(pathSeparator);
    return slash <= 0 ? QString(pathSeparator) : path.left(slash);
}

QString nameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(pathSeparator) + 1);
}

namespace {

// True when `path` has the plain form already: absolute, and no part empty, "." or "..". Most
// paths are, and are then given back without building a new text.
bool isPlain(QStringView path)
{
    if (path.isEmpty() || path.front() != pathSeparator)
        return false;
    if (path.size() == 1)
        return true;
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (path[i] != pathSeparator)
            continue;
        // The part that starts behind this separator.
        qsizetype end = i + 1;
        while (end < n && path[end] != pathSeparator && end - i <= 3)
            ++end;
        const QStringView part = path.sliced(i + 1, end - i - 1);
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    }
    return true;
}

} // namespace

QString cleanPath(const QString &folder)
{
    if (isPlain(folder))
        return folder;
    QString clean;
    clean.reserve(folder.size() + 1);
    const QStringView path(folder);
    qsizetype i = 0;
    while (i < path.size()) {
        qsizetype end = path.indexOf(pathSeparator, i);
        if (end < 0)
            end = path.size();
        const QStringView part = path.sliced(i, end - i);
        if (part == u"..")
            clean.truncate(qMax<qsizetype>(clean.lastIndexOf(pathSeparator), 0));
        else if (!part.isEmpty() && part != u".")
            clean.append(pathSeparator).append(part);
        i = end + 1;
    }
    return clean.isEmpty() ? QString(pathSeparator) : clean;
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
