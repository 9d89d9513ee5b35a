#pragma once

#include "qtfileops.h"

#include <QSet>
#include <QStringList>

namespace pilo::test {

// The real file operations, but any of them can be made to fail on purpose: name the operation
// ("copy", "rename", "remove", "mkdir", "times", "write") in `failing`. Every call is logged as
// "operation path".
class FailingFileOps : public QtFileOps
{
public:
    FileResult copyFile(const QString &from, const QString &to) override;
    FileResult renameFile(const QString &from, const QString &to) override;
    FileResult removeFile(const QString &path) override;
    FileResult makeFolder(const QString &path) override;
    FileResult setFileTimes(const QString &path, const QDateTime &accessed,
                            const QDateTime &modified) override;
    FileResult writeFile(const QString &path, const QByteArray &bytes) override;

    QSet<QString> failing;
    QStringList log;

private:
    bool fails(const QString &operation, const QString &path);
};

} // namespace pilo::test
