/*
 * Logs each overridden file operation and either returns an injected failure or runs the real one.
 * The choice depends on the operation's name alone, so while a name is in the set, each call of
 * that operation fails, whatever its path.
 */
#include "failingfileops.h"

namespace pilo::test {

namespace {

FileResult injected()
{
    return FileResult::failure(QStringLiteral("テスト用の失敗"));
}

} // namespace

bool FailingFileOps::fails(const QString &operation, const QString &path)
{
    // Logged before the decision, so calls that fail show too.
    log.append(operation + u' ' + path);
    return failing.contains(operation);
}

FileResult FailingFileOps::copyFile(const QString &from, const QString &to)
{
    // The base class is named explicitly because a plain copyFile() would call this override again
    // without end. The log holds just the target path.
    return fails(QStringLiteral("copy"), to) ? injected() : QtFileOps::copyFile(from, to);
}

FileResult FailingFileOps::renameFile(const QString &from, const QString &to)
{
    return fails(QStringLiteral("rename"), to) ? injected() : QtFileOps::renameFile(from, to);
}

FileResult FailingFileOps::removeFile(const QString &path)
{
    return fails(QStringLiteral("remove"), path) ? injected() : QtFileOps::removeFile(path);
}

FileResult FailingFileOps::makeFolder(const QString &path)
{
    return fails(QStringLiteral("mkdir"), path) ? injected() : QtFileOps::makeFolder(path);
}

FileResult FailingFileOps::setFileTimes(const QString &path, const QDateTime &accessed,
                                        const QDateTime &modified)
{
    return fails(QStringLiteral("times"), path) ? injected()
                                                : QtFileOps::setFileTimes(path, accessed, modified);
}

FileResult FailingFileOps::writeFile(const QString &path, const QByteArray &bytes)
{
    return fails(QStringLiteral("write"), path) ? injected() : QtFileOps::writeFile(path, bytes);
}

} // namespace pilo::test
