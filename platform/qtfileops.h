/*
 * Declares the FileOps implementation, which holds no state of its own: each call stands alone and
 * reports through its FileResult.
 */
#pragma once

#include "fileops.h"

namespace pilo {

// The real file operations, on the local file system.
class QtFileOps : public FileOps
{
public:
    FileResult copyFile(const QString &from, const QString &to) override;
    FileResult renameFile(const QString &from, const QString &to) override;
    FileResult removeFile(const QString &path) override;
    FileResult makeFolder(const QString &path) override;
    FileResult setFileTimes(const QString &path, const QDateTime &accessed,
                            const QDateTime &modified) override;
    // Replaces a file already at `path`, where copyFile() refuses one.
    FileResult writeFile(const QString &path, const QByteArray &bytes) override;
};

} // namespace pilo
