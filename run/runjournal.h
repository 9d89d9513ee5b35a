#pragma once

#include "filerecord.h"
#include "filesystem.h"
#include "result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace pilo {

class ResultList;
struct RunOptions;

// The journal of one run, which an undo reads: UTF-8 JSON lines, one header line, then a line for
// each folder the run made and for each file record, appended as the run goes. The lines of a
// group of staged files are written and flushed to the disk before the group's names are put in
// place, a rename's line is written before the rename, so that after a kill the journal names
// every file the run may have put in place. The lines are appended through memory shared with
// the file where it allows (WriteHandle::append), so that a line costs no call to the system: a
// killed run's journal then ends in zero bytes, which the undo passes over. A write that fails is
// kept (failure()), nothing more is written, and the run warns once.
class RunJournal
{
public:
    // The journal at the path the user chose: a new file, or an existing one written anew in
    // place (the caller has refused a picture and the run's own files).
    static Result<std::unique_ptr<RunJournal>> createAt(FileSystem &fs, const QString &path);
    // A new journal in `folder` (made with every missing level), named by the start of the run
    // (yyyyMMdd-HHmmss-zzz.jsonl, then _2, _3 ... behind it when that name is taken): an
    // existing journal is never replaced.
    static Result<std::unique_ptr<RunJournal>> createIn(FileSystem &fs, const QString &folder,
                                                        const QDateTime &started);

    // The header: when the run started, over which folder, with which mode and formats.
    void header(const RunOptions &options, const QString &folder, const QDateTime &started);
    // A folder the run made, which the undo removes again when it is empty then.
    void folderMade(const QString &path);
    // A file about to be put in place (its outcome Pending), or how it ended; its number among
    // the journal's file records. A record `withNext` is written with the next line (or at
    // finish(), or once the lines held take 256 KiB), in one write: a rename costs one write a
    // file so.
    qint64 add(const FileRecord &record, bool withNext = false);
    // The file of the pending record `number` was put in place as recorded: a short line
    // {"type":"done","record":N}, written with the next line.
    void done(qint64 number);
    // What was written, on the disk (fsync; the first time its folder too, for its name), before
    // a group of files gets its names: a power cut then leaves no name the journal does not hold.
    void flush();
    // The device the journal lies on, where its open file tells it.
    std::optional<quint64> device();
    // What was written is on the disk by a flush of the journal's whole volume, its name too:
    // no flush of its own is needed.
    void flushedWithVolume() { m_named = true; }
    // The lines held for the next one written now, without a flush: a group's lines go in one
    // write ahead of the flush of their volume.
    void writeAnyHeld();
    // The lines held for the next one written, at the end of the run, and the journal cut to
    // its lines. Not flushed: the run flushes none of its renames either, and the names of its
    // copies follow their flushed lines.
    void finish();

    const std::optional<Failure> &failure() const { return m_failure; }
    const QString &path() const { return m_path; }

    // The journal line of a record, without its line break.
    static QByteArray recordLine(const FileRecord &record);

private:
    RunJournal(FileSystem &fs, std::unique_ptr<WriteHandle> file, QString path)
        : m_fs(fs)
        , m_file(std::move(file))
        , m_path(std::move(path))
    {}
    // The line of a record behind what `out` holds, without its line break.
    static void appendRecordLine(QByteArray &out, const FileRecord &record);
    // Writes `line` and its line break behind the held lines.
    void write(const QByteArray &line);
    // Writes the held lines at once, in one write.
    void writeHeld();

    FileSystem &m_fs;
    std::unique_ptr<WriteHandle> m_file;
    QString m_path;
    qint64 m_records = 0;
    bool m_named = false;    // the journal's folder is flushed, with its name
    bool m_appending = true; // the lines are appended through memory shared with the file
    std::optional<Failure> m_failure;
    QByteArray m_held;                              // lines written with the next one
    std::optional<std::optional<quint64>> m_device; // once asked
};

// Sends the record of a file that is done with: its line to `results` when the run collects lines
// (`detail`), the record to the journal when the run keeps one.
void emitRecord(const FileRecord &record, bool detail, ResultList &results, RunJournal *journal);

} // namespace pilo
