#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pilo {

class FileSystem;
class WriteHandle;

// What a run did, or set out to do, with one file.
enum class RecordMode {
    Copy,   // a new file, the source stays
    Rename, // the file renamed in its folder
    Move,   // the file moved into another folder: renamed, or across volumes copied and removed
    Cut,    // the JPEG image of a PMP file written as a new file; in move mode the source goes
};

enum class RecordOutcome {
    Done,
    // About to be put in place: written to the journal before the name is given, so that a run
    // killed meanwhile can be undone. A later record of the same target tells how it ended.
    Pending,
    Clash,          // the target name was taken; nothing was done
    Failed,         // nothing was done (or all of it taken back)
    UnreadableDate, // the date could not be read; nothing was done
    Identical,      // its bytes are in the target folder already, under the target's name
};

// What tells that a file is still what the run left: its length and modification time, and for a
// file the run wrote, a digest of its first and last bytes; for a file the run only renamed, the
// device and inode it keeps.
struct FileIdentity
{
    qint64 size = -1;    // -1: not known
    qint64 modified = 0; // nanoseconds since 1970 (UTC); 0: not known
    quint64 device = 0;
    quint64 inode = 0;
    QByteArray ends; // hex BLAKE2b-256 of the first and last bytes (endsDigest); empty for a rename
};

// One file as the run finished with it. The result line is made from it, and the journal holds it.
struct FileRecord
{
    RecordMode mode = RecordMode::Copy;
    RecordOutcome outcome = RecordOutcome::Done;
    QString source;
    QString target;       // the new path; empty where none was made
    QString shown;        // the target as the result line shows it
    QString label;        // the result line's first text (ResultLabels)
    QString sourceLabel;  // where the date came from, as the line shows it ("Exif", "Time+01:00")
    QString reason;       // why it failed or was skipped (the system's reason), for the journal
    bool written = false; // the target's bytes were written by the run (not a rename)
    bool sourceRemoved = false; // a move across volumes or a cut in move mode removed the source
    FileIdentity identity;      // of the target, as the run left it
    // The target's access and modification times (ns) before the run rewrote them.
    std::optional<std::pair<qint64, qint64>> originalTimes;

    // The result line: label, source, arrow, target as shown, the date source in parentheses; or
    // the label and the source alone where no target was reached.
    QString line() const;
};

// How many bytes of each end endsDigest() reads.
inline constexpr qint64 digestedEnd = 16 * 1024;

// The hex BLAKE2b-256 (fast in software, and no two files alike by chance) of the first and the
// last `digestedEnd` bytes of the file at `path` of the length `size` (the whole file when it is
// shorter than both).
Result<QByteArray> endsDigest(FileSystem &fs, const QString &path, qint64 size);
// The same of a file being written, read back through its open handle (a file without a name);
// `path` names it in a failure.
Result<QByteArray> endsDigest(WriteHandle &file, const QString &path, qint64 size);
// The same of the ends a copy kept as it wrote them (FileActions::StagedFile::ends, of
// `digestedEnd` bytes each).
QByteArray endsDigest(QByteArrayView ends);

// The record's mode as the journal spells it, and back.
QStringView modeWord(RecordMode mode);
std::optional<RecordMode> modeOfWord(const QString &word);
QStringView outcomeWord(RecordOutcome outcome);
std::optional<RecordOutcome> outcomeOfWord(const QString &word);

} // namespace pilo
