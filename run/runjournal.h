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
// every file the run may have put in place. A write that fails is kept (failure()), nothing more
// is written, and the run warns once.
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
    // A file about to be put in place (its outcome Pending), or how it ended. A record `withNext`
    // is written with the next line (or the next flush), in one write: a rename, whose pending
    // line holds what the undo needs, costs one write a file so.
    void add(const FileRecord &record, bool withNext = false);
    // What was written, on the disk (fdatasync; fsync where that is missing).
    void flush();

    const std::optional<Failure> &failure() const { return m_failure; }
    const QString &path() const { return m_path; }

    // The journal line of a record, without its line break.
    static QByteArray recordLine(const FileRecord &record);

private:
    RunJournal(std::unique_ptr<WriteHandle> file, QString path)
        : m_file(std::move(file))
        , m_path(std::move(path))
    {}
    void write(const QByteArray &line);

    std::unique_ptr<WriteHandle> m_file;
    QString m_path;
    std::optional<Failure> m_failure;
    QByteArray m_held; // lines written with the next one
};

// Sends the record of a file that is done with: its line to `results` when the run collects lines
// (`detail`), the record to the journal when the run keeps one.
void emitRecord(const FileRecord &record, bool detail, ResultList &results, RunJournal *journal);

} // namespace pilo
