#pragma once

#include "filesystem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace pilo {

// The file actions the program needs, composed over the FileSystem primitives so that every
// step can be made to fail in a test. None of them ever replaces a file the user has, except
// writeReplacing(), which is for the program's own files.
namespace FileActions {

// Temporary files are made in the folder of their target under this prefix (a hidden name, so
// the file list never shows them) and removed when the action fails. Each is named after the
// process that writes it, which holds a lock file of its own in that folder (under the same
// prefix) as long as any of its temporary files is there; the lock file also records the names
// reserved on a volume that cannot rename without replacing.
inline constexpr char16_t tempPrefix[] = u".pilo-tmp-";

// True when `name` is one of the temporary files or lock files above.
bool isTempName(const QString &name);

// The lock of this process in one folder, held while its temporary files there live.
class FolderLock;

// Reads a whole file; TooLarge when it holds more than `maxBytes`.
Result<QByteArray> readAll(FileSystem &fs, const QString &path, qint64 maxBytes);

// Writes `bytes` as the new file `to`: a temporary file in the same folder, written, flushed and
// renamed to `to` without replacing. Exists when `to` is taken, also when it appeared meanwhile.
// A failure leaves no part of `to` and no temporary file.
Result<void> writeNoReplace(FileSystem &fs, const QString &to, const QByteArray &bytes);

// Writes a whole file in place of the old one: a temporary file, flushed, then renamed over it,
// so that a failed write leaves the old file as it was.
Result<void> writeReplacing(FileSystem &fs, const QString &path, const QByteArray &bytes);

// Copies a file to the new name `to`, in blocks, through a flushed temporary file renamed without
// replacing; then checks the copy's length against the source's. Exists when `to` is taken.
Result<void> copyNoReplace(FileSystem &fs, const QString &from, const QString &to);

// Moves a file: a rename without replacing, or across volumes a copy as above, then the removal
// of the source, only once the copy is complete and its name is on the disk. When the source
// cannot be removed after that, the failure names the source and the complete copy stays:
// nothing is lost.
Result<void> moveNoReplace(FileSystem &fs, const QString &from, const QString &to);

// A new file written whole to its temporary file beside `target` and closed, but not yet flushed
// nor under its name, so that many such files can be flushed at once.
struct StagedFile
{
    QString temp;
    QString target;
    qint64 size = 0;
    std::shared_ptr<FolderLock> writer; // tells other processes that the file is not stale
};

// The first half of copyNoReplace(): the copy in its temporary file, its length checked against
// the source's. A failure leaves no temporary file.
Result<StagedFile> stageCopy(FileSystem &fs, const QString &from, const QString &to);
// The first half of writeNoReplace() for `bytes`.
Result<StagedFile> stageBytes(FileSystem &fs, const QString &to, const QByteArray &bytes);
// The second half, once the staged file is flushed (FileSystem::flushVolume, or flushPath of its
// temporary file): renames it to its target without replacing (Exists when the name was taken
// meanwhile). A failure removes the temporary file.
Result<void> commitStaged(FileSystem &fs, const StagedFile &staged);

// The same for the file `name` of the folder `from` to `toName` in the folder `to`, both held
// open: the rename looks up the two names alone.
Result<void> moveNoReplace(FileSystem &fs, FolderHandle &from, const QString &name,
                           FolderHandle &to, const QString &toName);

// Renames without ever replacing, as FileSystem::renameNoReplace, also on a volume that cannot do
// that in one step (Unsupported there): the name `to` is first reserved by an exclusive create,
// recorded in this process's lock file, and the file renamed onto the name thus reserved. Exists
// when `to` is taken, also when it was taken in between.
Result<void> renameNoReplace(FileSystem &fs, const QString &from, const QString &to);
// The same for the file `name` of the folder `from` to `toName` in the folder `to`, both held
// open.
Result<void> renameNoReplace(FileSystem &fs, FolderHandle &from, const QString &name,
                             FolderHandle &to, const QString &toName);

// Removes what earlier writers whose process is gone left in `folder`: their temporary files,
// their lock files and the names they had reserved and not yet filled. `names` are the names the
// folder holds (only those of temporary files count); what a running process holds, this one's
// own included, stays, and so does whatever cannot be told. The names removed.
QStringList removeStale(FileSystem &fs, const QString &folder, const QStringList &names);

// Makes a folder and every missing folder above it; succeeds when it exists already.
Result<void> makePath(FileSystem &fs, const QString &path);

} // namespace FileActions

} // namespace pilo
