#pragma once

#include "filesystem.h"

#include <QByteArray>
#include <QString>

namespace pilo {

// The file actions the program needs, composed over the FileSystem primitives so that every
// step can be made to fail in a test. None of them ever replaces a file the user has, except
// writeReplacing(), which is for the program's own files.
namespace FileActions {

// Temporary files are made in the folder of their target under this prefix (a hidden name, so
// the file list never shows them) and removed when the action fails.
inline constexpr char16_t tempPrefix[] = u".pilo-tmp-";

// True when `name` is one of the temporary files above.
bool isTempName(const QString &name);

// Reads a whole file; TooLarge when it holds more than `maxBytes`.
Result<QByteArray> readAll(FileSystem &fs, const QString &path, qint64 maxBytes);

// Writes `bytes` as the new file `to`: a temporary file in the same folder, written, flushed and
// renamed to `to` without replacing. Exists when `to` is taken, also when it appeared meanwhile.
// A failure leaves no part of `to` and no temporary file.
Result<void> writeNoReplace(FileSystem &fs, const QString &to, const QByteArray &bytes);

// Writes one of the program's own files (the settings file, the report) whole at `path`, in place
// of the old one. A symbolic link is followed and what it names is written. A file is replaced
// through a temporary file that takes its owner, group and permissions, flushed and renamed over
// it, so that a failed write leaves the old file as it was; where no file can be made beside it
// or given its owner, it is written in place. A character device or FIFO is written in place; a
// missing file is made.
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

// Makes a folder and every missing folder above it; succeeds when it exists already.
Result<void> makePath(FileSystem &fs, const QString &path);

} // namespace FileActions

} // namespace pilo
