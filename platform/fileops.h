#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace pilo {

// Outcome of a file operation that can fail; `reason` is a Japanese text for the user.
struct FileResult
{
    bool ok = true;
    QString reason;

    static FileResult success() { return {}; }
    static FileResult failure(const QString &why) { return {false, why}; }
    explicit operator bool() const { return ok; }
};

// Every file operation that changes the disk goes through here, so that tests can make any of
// them fail on purpose.
class FileOps
{
public:
    virtual ~FileOps() = default;

    // Copies `from` to `to`; fails when `to` exists already. A failed copy leaves no part of `to`.
    virtual FileResult copyFile(const QString &from, const QString &to) = 0;
    // Renames or moves a file; fails when `to` exists already. Across volumes it copies and then
    // removes the source, and only once the copy is complete.
    virtual FileResult renameFile(const QString &from, const QString &to) = 0;
    virtual FileResult removeFile(const QString &path) = 0;
    // Makes one folder (its parent must exist).
    virtual FileResult makeFolder(const QString &path) = 0;
    // Sets the access and modification times (this platform keeps no settable creation time).
    virtual FileResult setFileTimes(const QString &path, const QDateTime &accessed,
                                    const QDateTime &modified)
        = 0;
    // Writes a whole file: a temporary file in the same folder, flushed, then renamed over the
    // old one, so a failed write never leaves a half-written file.
    virtual FileResult writeFile(const QString &path, const QByteArray &bytes) = 0;
};

} // namespace pilo
