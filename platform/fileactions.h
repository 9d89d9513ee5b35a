#pragma once

#include "filesystem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <limits>
#include <memory>
#include <optional>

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

// Reads a whole file; TooLarge when it holds more than `maxBytes`. With `status`, also what the
// open file was while it was read (Changed when it changed meanwhile), where the file system
// tells it.
Result<QByteArray> readAll(FileSystem &fs, const QString &path, qint64 maxBytes,
                           std::optional<FileStatus> *status = nullptr);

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
// The copy keeps the source's permission bits and its access and modification times, and its
// holes where the source has them.
Result<void> copyNoReplace(FileSystem &fs, const QString &from, const QString &to);

// Moves a file: a rename without replacing, or across volumes a copy as above, then the removal
// of the source, only once the copy is complete and its name is on the disk. Across volumes,
// nothing is copied when the source could not be removed afterwards (checkMovable()). When the
// source changed since it was copied, both stay (Changed); when it cannot be removed after all,
// the copy is removed again, so that the failed file is as it was.
Result<void> moveNoReplace(FileSystem &fs, const QString &from, const QString &to);

// Whether the file at `path` can be moved away by a copy and the removal of the source: not
// for a symbolic link (Link: the link would go and what it points to be copied), nor where the
// source cannot be removed (ReadOnly, Denied).
Result<void> checkMovable(FileSystem &fs, const QString &path);

// Removes the source of a copy, but only while its path still names the file that was copied,
// unchanged (`copied`, what its open file was when the copy was made): Changed, and the source
// stays, when it was written to, or another file took its name, meanwhile. `intact` tells the
// caller whether the source is there as it was copied (so that its copy may go again) when the
// removal fails.
Result<void> removeCopiedSource(FileSystem &fs, const QString &source,
                                const std::optional<FileStatus> &copied, bool &intact);

// A new file written whole beside `target`, but not yet flushed nor under its name, so that many
// such files can be flushed at once. Where the volume makes files without a name, it is one,
// held open (`unnamed`), and a kill leaves nothing of it; elsewhere it is a temporary file,
// closed.
struct StagedFile
{
    QString temp; // the temporary file; for a file without a name, how failures name it
    QString target;
    qint64 size = 0;
    // What the source's open file was when it was copied, where the file system tells it.
    std::optional<FileStatus> source;
    std::shared_ptr<FolderLock> writer; // tells other processes that the file is not stale
    std::shared_ptr<WriteHandle> unnamed;
    // Where asked for and the copy was read in one block: its first and last bytes, up to the
    // number asked of each and the whole file when it is shorter than both (the last bytes only
    // where they do not overlap the first), as they were written. Empty otherwise.
    QByteArray ends;
};

// What a staged file is: one without a name where the volume makes such files, else a temporary
// file; or a temporary file in any case, which can be opened again by its path (to be read back
// before it gets its name).
enum class StagedAs { AnyFile, TemporaryFile };

// The first half of copyNoReplace(): the copy in its staged file, its length checked against
// the source's. A failure leaves no temporary file. With `keptEnd`, the copy's `ends` of that many
// bytes each, so that they need not be read back. With `fromFolder`, the folder of `from` held
// open, the source is opened through it; with `toFolder`, that of `to`, a copy without a name is
// made and named through it.
Result<StagedFile> stageCopy(FileSystem &fs, const QString &from, const QString &to,
                             StagedAs as = StagedAs::AnyFile, qint64 keptEnd = 0,
                             FolderHandle *fromFolder = nullptr, FolderHandle *toFolder = nullptr);
// A copy made ahead of its turn, before its name is known: the open file `source` (`from`), from
// its start, into a file without a name in `folder`, which may later be given a name in any
// folder of the same mount (StagedFile::target is empty until then). Unsupported where the folder
// makes no files without a name, TooLarge for a file longer than `largest`; nothing is left behind
// by a failure. With `keptEnd`, `ends` as stageCopy() keeps them.
Result<StagedFile> stageCopyAhead(ReadHandle &source, const QString &from, FolderHandle &folder,
                                  qint64 keptEnd = 0,
                                  qint64 largest = std::numeric_limits<qint64>::max());
// The first half of writeNoReplace() for `bytes`.
Result<StagedFile> stageBytes(FileSystem &fs, const QString &to, const QByteArray &bytes,
                              StagedAs as = StagedAs::AnyFile);
// The bytes of one staged file on the disk, where its volume is not flushed as a whole
// (FileSystem::flushVolume).
Result<void> flushStaged(FileSystem &fs, const StagedFile &staged);
// Gives a flushed staged file its name without replacing (Exists when the name was taken
// meanwhile); a failure leaves the staged file to dropStaged().
Result<void> nameStaged(FileSystem &fs, const StagedFile &staged);
// Removes a staged file that is not to get its name.
void dropStaged(FileSystem &fs, StagedFile &staged);
// The second half, once the staged file is flushed: nameStaged(), and on a failure dropStaged().
Result<void> commitStaged(FileSystem &fs, StagedFile &staged);

// Reads the written file `written` back and compares it byte for byte with the file `source`,
// or with `bytes`. The written file is read from the disk itself where the system can be told to
// forget its cached pages (it must be flushed first, or they stay). Mismatch when the two differ
// in any byte or in length; the failure of a read otherwise.
Result<void> compareWritten(FileSystem &fs, const QString &written, const QString &source);
Result<void> compareWritten(FileSystem &fs, const QString &written, const QByteArray &bytes);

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
