#include "undo.h"

#include "failuretext.h"
#include "fileactions.h"
#include "filerecord.h"
#include "filesystem.h"
#include "platformterms.h"
#include "resultlist.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

// A journal larger than this is no journal of a run (a million files make some hundred MiB).
constexpr qint64 journalLimit = qint64(2) * 1024 * 1024 * 1024;

struct Journal
{
    QList<FileRecord> files;
    QStringList folders;
};

FileRecord recordOf(const QJsonObject &o)
{
    FileRecord r;
    r.mode = modeOfWord(o.value(u"mode"_s).toString()).value_or(RecordMode::Copy);
    r.outcome = outcomeOfWord(o.value(u"outcome"_s).toString()).value_or(RecordOutcome::Failed);
    r.source = o.value(u"source"_s).toString();
    r.target = o.value(u"target"_s).toString();
    r.written = o.value(u"written"_s).toBool();
    r.sourceRemoved = o.value(u"sourceRemoved"_s).toBool();
    r.identity.size = o.value(u"size"_s).toInteger(-1);
    r.identity.modified = o.value(u"mtime"_s).toInteger(0);
    r.identity.device = quint64(o.value(u"dev"_s).toInteger(0));
    r.identity.inode = quint64(o.value(u"ino"_s).toInteger(0));
    r.identity.ends = o.value(u"ends"_s).toString().toLatin1();
    if (o.contains(u"mtimeBefore"_s))
        r.originalTimes = std::pair{o.value(u"atimeBefore"_s).toInteger(),
                                    o.value(u"mtimeBefore"_s).toInteger()};
    return r;
}

// The records and folders of the journal. A line that cannot be read (the last one, cut by a
// kill while it was written, and the zero bytes behind it: the room made ahead of the lines) is
// passed over.
Result<Journal> readJournal(FileSystem &fs, const QString &path)
{
    const Result<QByteArray> bytes = FileActions::readAll(fs, path, journalLimit);
    if (!bytes)
        return bytes.failure();
    const QList<QByteArray> lines = bytes->split('\n');
    const QJsonObject header = QJsonDocument::fromJson(lines.value(0)).object();
    if (header.value(u"type"_s).toString() != u"run"_s)
        return Failure{FailureKind::BadValue, path, {}, u"変換の記録ではありません"_s};
    Journal journal;
    QList<qsizetype> numbered; // where each file record of the journal is in `files`
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QJsonObject o = QJsonDocument::fromJson(lines[i]).object();
        const QString type = o.value(u"type"_s).toString();
        if (type == u"file"_s) {
            numbered.append(journal.files.size());
            journal.files.append(recordOf(o));
        } else if (type == u"done"_s) {
            // The pending record of that number was put in place as recorded.
            const qint64 n = o.value(u"record"_s).toInteger(-1);
            if (n >= 0 && n < numbered.size()
                && journal.files[numbered[n]].outcome == RecordOutcome::Pending) {
                FileRecord done = journal.files[numbered[n]];
                done.outcome = RecordOutcome::Done;
                journal.files.append(done);
            }
        } else if (type == u"folder"_s)
            journal.folders.append(o.value(u"path"_s).toString());
    }
    return journal;
}

class Undo
{
public:
    Undo(FileSystem &fs, ResultList &results)
        : m_fs(fs)
        , m_results(results)
    {}

    void file(const FileRecord &r)
    {
        const bool pending = r.outcome == RecordOutcome::Pending;
        const Result<FileStatus> now = m_fs.status(r.target);
        if (!now) {
            // A file about to be put in place that is not there never got there.
            if (!pending || now.failure().kind != FailureKind::NotFound)
                left(r, now.failure().kind == FailureKind::NotFound ? u"見つかりません"_s
                                                                    : failureReason(now.failure()));
            return;
        }
        if (!unchanged(r, *now)) {
            left(r, u"変換の後に変わっています"_s);
            return;
        }
        const bool copy = !r.sourceRemoved && r.written;
        // A move killed before its source went: the source is still there, the copy goes.
        const bool unfinished
            = r.written && r.sourceRemoved && pending && m_fs.entryInfo(r.source).ok();
        if (copy || unfinished) {
            if (Result<void> removed = m_fs.removeFile(r.target); !removed) {
                left(r, failureReason(removed.failure()));
                return;
            }
            restored(u"削除しました: %1"_s.arg(r.target));
            return;
        }
        if (r.mode == RecordMode::Cut) {
            left(r, u"PMP ファイルは元に戻せません"_s);
            return;
        }
        moveBack(r);
    }

    // What a killed run left in the folders it wrote into (its temporary files, its lock file),
    // once its process is gone.
    void sweep(const QSet<QString> &written)
    {
        for (const QString &folder : written) {
            const Result<QList<EntryInfo>> entries
                = m_fs.listFolder(folder, FileSystem::ListDetail::Kinds);
            if (!entries)
                continue;
            QStringList temps;
            for (const EntryInfo &e : *entries) {
                if (e.type == EntryInfo::Type::File && FileActions::isTempName(e.name))
                    temps << e.name;
            }
            if (!temps.isEmpty())
                (void)FileActions::removeStale(m_fs, folder, temps);
        }
    }

    void folders(const QStringList &made)
    {
        for (auto it = made.crbegin(); it != made.crend(); ++it) {
            if (m_fs.removeFolder(*it))
                m_results.add(u"フォルダを削除しました: %1"_s.arg(*it));
        }
    }

    const UndoSummary &summary() const { return m_summary; }

private:
    // True when the file at the target is what the run left there. A file about to be put in
    // place is checked by what it was before its name and time stamps were given.
    bool unchanged(const FileRecord &r, const FileStatus &now) const
    {
        const FileIdentity &id = r.identity;
        if (id.size >= 0 && now.size != id.size)
            return false;
        const bool pending = r.outcome == RecordOutcome::Pending;
        if (!pending && id.modified != 0 && now.modified != id.modified)
            return false;
        if (!r.written)
            return id.inode == 0 || (now.device == id.device && now.inode == id.inode);
        if (id.ends.isEmpty())
            return false;
        const Result<QByteArray> ends = endsDigest(m_fs, r.target, now.size);
        return ends && *ends == id.ends;
    }

    void moveBack(const FileRecord &r)
    {
        const QString folder = folderOf(r.source);
        if (const Result<EntryInfo> info = m_fs.entryInfo(folder);
            !info || info->type != EntryInfo::Type::Folder) {
            left(r, u"元のフォルダ %1 がありません"_s.arg(folder));
            return;
        }
        if (Result<void> moved = FileActions::moveNoReplace(m_fs, r.target, r.source); !moved) {
            left(r, moved.failure().kind == FailureKind::Exists
                        ? u"元の名前 %1 に別のファイルがあります"_s.arg(r.source)
                        : failureReason(moved.failure()));
            return;
        }
        // The file is back under its name either way; times that cannot be set are said.
        if (r.originalTimes) {
            if (Result<void> times
                = m_fs.setExactFileTimes(r.source, r.originalTimes->first, r.originalTimes->second);
                !times) {
                restored(u"元に戻しました（時刻は戻せませんでした: %3）: %1 → %2"_s.arg(
                    r.target, r.source, failureReason(times.failure())));
                return;
            }
        }
        restored(u"元に戻しました: %1 → %2"_s.arg(r.target, r.source));
    }

    void restored(const QString &line)
    {
        ++m_summary.restored;
        m_results.add(line);
    }

    void left(const FileRecord &r, const QString &why)
    {
        ++m_summary.left;
        m_results.add(u"残しました（%1）: %2"_s.arg(why, r.target));
    }

    FileSystem &m_fs;
    ResultList &m_results;
    UndoSummary m_summary;
};

} // namespace

Result<UndoSummary> undoRun(FileSystem &fs, const QString &journal, ResultList &results)
{
    const Result<Journal> read = readJournal(fs, journal);
    if (!read)
        return read.failure();
    Undo undo(fs, results);
    // Last first; what a file of the run became is its last record, and a target that a later
    // file of the run took is that file's.
    QSet<QString> done, targets, written;
    for (auto it = read->files.crbegin(); it != read->files.crend(); ++it) {
        const FileRecord &r = *it;
        if (r.target.isEmpty())
            continue;
        if (r.written)
            written.insert(folderOf(r.target));
        const QString key = r.source + u'\n' + r.target;
        if (done.contains(key))
            continue;
        done.insert(key);
        if (r.outcome != RecordOutcome::Done && r.outcome != RecordOutcome::Pending)
            continue;
        if (targets.contains(r.target))
            continue;
        targets.insert(r.target);
        undo.file(r);
    }
    undo.sweep(written);
    undo.folders(read->folders);
    const UndoSummary &summary = undo.summary();
    results.add(
        u"元に戻したファイル: %1、残したファイル: %2"_s.arg(summary.restored).arg(summary.left));
    return summary;
}

Result<QString> lastJournal(FileSystem &fs, const QString &runs)
{
    const Result<QList<EntryInfo>> entries = fs.listFolder(runs, FileSystem::ListDetail::Kinds);
    if (!entries)
        return entries.failure();
    QStringList names;
    for (const EntryInfo &e : *entries) {
        if (e.type == EntryInfo::Type::File && e.name.endsWith(u".jsonl"_s))
            names << e.name;
    }
    names.sort();
    // A run that put no file in place (nothing selected, an empty folder) is not the one to undo.
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        const QString path = runs + u'/' + *it;
        const Result<QByteArray> bytes = FileActions::readAll(fs, path, journalLimit);
        if (bytes
            && (bytes->contains("\"outcome\":\"done\"")
                || bytes->contains("\"outcome\":\"pending\"")))
            return path;
    }
    return Failure{FailureKind::NotFound, runs, {}, u"変換の記録がありません"_s};
}

} // namespace pilo
