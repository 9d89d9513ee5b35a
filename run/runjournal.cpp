#include "runjournal.h"

#include "fileactions.h"
#include "platformterms.h"
#include "resultlist.h"
#include "runoptions.h"

#include <QScopeGuard>

#include <cstring>
#include <iterator>
#include <utility>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

// The decimal digits of `value` behind `out`, as QByteArray::number() writes them, without a
// text of their own.
void appendNumber(QByteArray &out, quint64 value, bool negative = false)
{
    char digits[24];
    char *at = std::end(digits);
    do {
        *--at = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (negative)
        *--at = '-';
    out.append(at, std::end(digits) - at);
}

void appendNumber(QByteArray &out, qint64 value)
{
    appendNumber(out, value < 0 ? 0 - quint64(value) : quint64(value), value < 0);
}

// A JSON line built field by field, straight behind what the buffer `out` holds: a run writes
// one for every file, and QJsonDocument, or a text made for each field, would cost more than the
// rename it records.
class Line
{
public:
    explicit Line(QByteArray &out)
        : m_out(out)
    {}

    Line &text(const char *key, QStringView value)
    {
        field(key);
        // Mostly paths of ASCII alone, with nothing to escape: copied as they are, in the one
        // pass that finds out.
        const qsizetype at = m_out.size();
        char *to = grow(value.size() + 2);
        *to++ = '"';
        bool plain = true;
        for (const QChar c : value) {
            const char16_t u = c.unicode();
            plain = plain && u < 0x80 && u >= 0x20 && u != u'"' && u != u'\\';
            *to++ = char(u);
        }
        *to = '"';
        if (plain)
            return *this;
        m_out.resize(at + 1);
        for (const char c : value.toUtf8()) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                m_out += '\\';
                m_out += c;
            } else if (u < 0x20) {
                static const char hex[] = "0123456789abcdef";
                m_out += "\\u00";
                m_out += hex[u >> 4];
                m_out += hex[u & 0xF];
            } else {
                m_out += c;
            }
        }
        m_out += '"';
        return *this;
    }
    // A text of ASCII letters and digits alone, which need no escape.
    Line &ascii(const char *key, QByteArrayView value)
    {
        field(key);
        char *to = grow(value.size() + 2);
        *to++ = '"';
        std::memcpy(to, value.data(), size_t(value.size()));
        to[value.size()] = '"';
        return *this;
    }
    Line &number(const char *key, qint64 value)
    {
        field(key);
        appendNumber(m_out, value);
        return *this;
    }
    Line &unsignedNumber(const char *key, quint64 value)
    {
        field(key);
        appendNumber(m_out, value);
        return *this;
    }
    Line &flag(const char *key, bool value)
    {
        field(key);
        m_out += value ? "true" : "false";
        return *this;
    }
    void done()
    {
        m_out += '}';
        m_started = false;
    }

private:
    // Room for `bytes` more behind what the buffer holds, for the caller to fill: one call for a
    // field rather than one for each of its parts.
    char *grow(qsizetype bytes)
    {
        const qsizetype at = m_out.size();
        m_out.resize(at + bytes);
        return m_out.data() + at;
    }
    void field(const char *key)
    {
        const auto length = qsizetype(std::strlen(key));
        char *to = grow(length + 4);
        *to++ = m_started ? ',' : '{';
        *to++ = '"';
        std::memcpy(to, key, size_t(length));
        to += length;
        *to++ = '"';
        *to = ':';
        m_started = true;
    }
    QByteArray &m_out;
    bool m_started = false;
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
    QByteArray bytes;
    Line line(bytes);
    line.text("type", u"run"_s)
        .number("version", 1)
        .text("started", started.toString(Qt::ISODateWithMs))
        .text("mode", options.mode == TransferMode::Copy ? u"copy"_s : u"move"_s)
        .text("folder", folder)
        .text("format", options.naming.format);
    if (options.naming.folderFormat)
        line.text("folderFormat", *options.naming.folderFormat);
    line.flag("setTime", options.setTime);
    line.done();
    write(bytes);
}

void RunJournal::folderMade(const QString &path)
{
    QByteArray bytes;
    Line(bytes).text("type", u"folder"_s).text("path", path).done();
    write(bytes);
}

qint64 RunJournal::add(const FileRecord &record, bool withNext)
{
    appendRecordLine(m_held, record);
    m_held += '\n';
    if (!withNext)
        writeHeld();
    return m_records++;
}

void RunJournal::done(qint64 number)
{
    m_held += "{\"type\":\"done\",\"record\":";
    appendNumber(m_held, number);
    m_held += "}\n";
}

QByteArray RunJournal::recordLine(const FileRecord &record)
{
    QByteArray bytes;
    appendRecordLine(bytes, record);
    return bytes;
}

void RunJournal::appendRecordLine(QByteArray &out, const FileRecord &record)
{
    Line line(out);
    line.text("type", u"file")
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
        line.ascii("ends", id.ends);
    if (record.originalTimes)
        line.number("atimeBefore", record.originalTimes->first)
            .number("mtimeBefore", record.originalTimes->second);
    line.done();
}

void RunJournal::write(const QByteArray &line)
{
    m_held += line;
    m_held += '\n';
    writeHeld();
}

void RunJournal::writeHeld()
{
    // Emptied but kept: the buffer of one line a file is not made anew for each.
    const auto emptied = qScopeGuard([this] { m_held.resize(0); });
    if (m_failure)
        return;
    if (Result<void> written = m_file->write(m_held); !written) {
        m_failure = written.failure();
        m_failure->path = m_path;
    }
}

void RunJournal::finish()
{
    if (m_failure || m_held.isEmpty())
        return;
    writeHeld();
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

std::optional<quint64> RunJournal::device()
{
    if (!m_device) {
        const Result<FileStatus> status = m_file->status();
        m_device = status ? std::optional<quint64>(status->device) : std::nullopt;
    }
    return *m_device;
}

void emitRecord(const FileRecord &record, bool detail, ResultList &results, RunJournal *journal)
{
    if (detail)
        results.add(record.line());
    if (journal)
        journal->add(record);
}

} // namespace pilo
