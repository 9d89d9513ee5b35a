#include "runjournal.h"

#include "fileactions.h"
#include "platformterms.h"
#include "resultlist.h"
#include "runoptions.h"

#include <algorithm>
#include <utility>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

// A JSON line built field by field: a run writes one for every file, and QJsonDocument would
// cost more than the rename it records.
class Line
{
public:
    Line() { m_bytes.reserve(512); }

    Line &text(const char *key, const QString &value)
    {
        field(key);
        m_bytes += '"';
        const QByteArray utf8 = value.toUtf8();
        const auto plain = [](char c) {
            return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
        };
        if (std::all_of(utf8.cbegin(), utf8.cend(), plain)) {
            m_bytes += utf8;
            m_bytes += '"';
            return *this;
        }
        for (const char c : utf8) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                m_bytes += '\\';
                m_bytes += c;
            } else if (u < 0x20) {
                static const char hex[] = "0123456789abcdef";
                m_bytes += "\\u00";
                m_bytes += hex[u >> 4];
                m_bytes += hex[u & 0xF];
            } else {
                m_bytes += c;
            }
        }
        m_bytes += '"';
        return *this;
    }
    Line &number(const char *key, qint64 value)
    {
        field(key);
        m_bytes += QByteArray::number(value);
        return *this;
    }
    Line &unsignedNumber(const char *key, quint64 value)
    {
        field(key);
        m_bytes += QByteArray::number(value);
        return *this;
    }
    Line &flag(const char *key, bool value)
    {
        field(key);
        m_bytes += value ? "true" : "false";
        return *this;
    }
    QByteArray done() { return m_bytes + '}'; }

private:
    void field(const char *key)
    {
        m_bytes += m_bytes.isEmpty() ? "{\"" : ",\"";
        m_bytes += key;
        m_bytes += "\":";
    }
    QByteArray m_bytes;
};

} // namespace

Result<std::unique_ptr<RunJournal>> RunJournal::createAt(FileSystem &fs, const QString &path)
{
    auto made = fs.createNew(path);
    if (!made && made.failure().kind == FailureKind::Exists)
        made = fs.openExisting(path);
    if (!made)
        return made.failure();
    return std::unique_ptr<RunJournal>(new RunJournal(fs, std::move(*made), path));
}

Result<std::unique_ptr<RunJournal>> RunJournal::createIn(FileSystem &fs, const QString &folder,
                                                         const QDateTime &started)
{
    if (Result<void> made = FileActions::makePath(fs, folder); !made)
        return made.failure();
    const QString stem = folder + u'/' + started.toString(u"yyyyMMdd-HHmmss-zzz"_s);
    for (int n = 1; n < 1000; ++n) {
        const QString path
            = n == 1 ? stem + u".jsonl"_s : stem + u'_' + QString::number(n) + u".jsonl"_s;
        auto made = fs.createNew(path);
        if (made)
            return std::unique_ptr<RunJournal>(new RunJournal(fs, std::move(*made), path));
        if (made.failure().kind != FailureKind::Exists)
            return made.failure();
    }
    return Failure{FailureKind::Exists, stem + u".jsonl"_s, {}, u"too many runs at once"_s};
}

void RunJournal::header(const RunOptions &options, const QString &folder, const QDateTime &started)
{
    Line line;
    line.text("type", u"run"_s)
        .number("version", 1)
        .text("started", started.toString(Qt::ISODateWithMs))
        .text("mode", options.mode == TransferMode::Copy ? u"copy"_s : u"move"_s)
        .text("folder", folder)
        .text("format", options.naming.format);
    if (options.naming.folderFormat)
        line.text("folderFormat", *options.naming.folderFormat);
    line.flag("setTime", options.setTime);
    write(line.done());
}

void RunJournal::folderMade(const QString &path)
{
    write(Line().text("type", u"folder"_s).text("path", path).done());
}

qint64 RunJournal::add(const FileRecord &record, bool withNext)
{
    if (withNext) {
        m_held += recordLine(record);
        m_held += '\n';
    } else {
        write(recordLine(record));
    }
    return m_records++;
}

void RunJournal::done(qint64 number)
{
    m_held += "{\"type\":\"done\",\"record\":";
    m_held += QByteArray::number(number);
    m_held += "}\n";
}

QByteArray RunJournal::recordLine(const FileRecord &record)
{
    Line line;
    line.text("type", u"file"_s)
        .text("mode", modeWord(record.mode))
        .text("outcome", outcomeWord(record.outcome))
        .text("source", record.source)
        .text("target", record.target)
        .text("date", record.sourceLabel);
    if (!record.reason.isEmpty())
        line.text("reason", record.reason);
    line.flag("written", record.written).flag("sourceRemoved", record.sourceRemoved);
    const FileIdentity &id = record.identity;
    if (id.size >= 0)
        line.number("size", id.size);
    if (id.modified != 0)
        line.number("mtime", id.modified);
    if (id.inode != 0)
        line.unsignedNumber("dev", id.device).unsignedNumber("ino", id.inode);
    if (!id.ends.isEmpty())
        line.text("ends", QString::fromLatin1(id.ends));
    if (record.originalTimes)
        line.number("atimeBefore", record.originalTimes->first)
            .number("mtimeBefore", record.originalTimes->second);
    return line.done();
}

void RunJournal::write(const QByteArray &line)
{
    if (m_failure)
        return;
    QByteArray bytes = std::exchange(m_held, {});
    bytes += line;
    bytes += '\n';
    if (Result<void> written = m_file->write(bytes); !written) {
        m_failure = written.failure();
        m_failure->path = m_path;
    }
}

void RunJournal::finish()
{
    if (m_failure || m_held.isEmpty())
        return;
    if (Result<void> written = m_file->write(std::exchange(m_held, {})); !written) {
        m_failure = written.failure();
        m_failure->path = m_path;
    }
}

void RunJournal::flush()
{
    finish();
    if (m_failure)
        return;
    if (Result<void> flushed = m_file->flush(); !flushed) {
        m_failure = flushed.failure();
        m_failure->path = m_path;
        return;
    }
    if (!m_named) {
        m_named = true;
        (void)m_fs.flushPath(folderOf(m_path));
    }
}

void emitRecord(const FileRecord &record, bool detail, ResultList &results, RunJournal *journal)
{
    if (detail)
        results.add(record.line());
    if (journal)
        journal->add(record);
}

} // namespace pilo
