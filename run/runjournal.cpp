#include "runjournal.h"

#include "fileactions.h"
#include "platformterms.h"
#include "resultlist.h"
#include "runoptions.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

// The decimal digits of `value` at `to`, as QByteArray::number() writes them; returns where
// they end. At most 20 digits and the sign.
char *putNumber(char *to, quint64 value, bool negative)
{
    // Two digits at a time: a line holds a few numbers of up to 20 digits (times in nanoseconds).
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324"
                                    "25262728293031323334353637383940414243444546474849"
                                    "50515253545556575859606162636465666768697071727374"
                                    "75767778798081828384858687888990919293949596979899";
    char digits[24];
    char *at = std::end(digits);
    while (value >= 100) {
        const auto pair = size_t(value % 100) * 2;
        value /= 100;
        *--at = pairs[pair + 1];
        *--at = pairs[pair];
    }
    if (value >= 10) {
        *--at = pairs[value * 2 + 1];
        *--at = pairs[value * 2];
    } else {
        *--at = char('0' + value);
    }
    if (negative)
        *--at = '-';
    const auto count = size_t(std::end(digits) - at);
    std::memcpy(to, at, count);
    return to + count;
}

constexpr qsizetype numberRoom = 21;

// The lines held for the next one are written once they take this much all the same: a group of
// thousands of copies holds a line for each, twice.
constexpr qsizetype heldAtMost = 256 * 1024;

char *putNumber(char *to, qint64 value)
{
    return putNumber(to, value < 0 ? 0 - quint64(value) : quint64(value), value < 0);
}

// A JSON line built field by field, straight behind what the buffer `out` holds: a run writes
// one for every file, and QJsonDocument, or a text made for each field, would cost more than the
// rename it records. Each field makes room for its longest form at once and is written in place:
// the buffer is appended to a few times a line, not once for every piece of it.
class Line
{
public:
    explicit Line(QByteArray &out)
        : m_out(out)
        , m_at(out.size())
    {}

    // Room for `bytes` more at once, so that the fields to come find it there.
    Line &reserve(qsizetype bytes)
    {
        room(bytes);
        return *this;
    }

    template<size_t N>
    Line &text(const char (&key)[N], QStringView value)
    {
        // Mostly paths of ASCII alone, with nothing to escape: copied as they are, and looked at
        // on the way, four characters at a time.
        const auto plain = [](char16_t c) {
            return c < 0x80 && c != u'"' && c != u'\\' && c >= 0x20;
        };
        char *to = field(key, value.size() + 2);
        ended(to);
        *to++ = '"';
        const char16_t *from = value.utf16();
        const char16_t *const end = from + value.size();
        for (quint64 four = 0; end - from >= 4 && plainFour(four = fourAt(from)); from += 4) {
            putFour(to, four);
            to += 4;
        }
        while (from != end && plain(*from))
            *to++ = char(*from++);
        if (from == end) {
            *to++ = '"';
            ended(to);
            return *this;
        }
        // Written again from its start, as UTF-8. A control character takes six bytes (\u00XX),
        // a quote or a backslash two.
        const QByteArray utf8 = value.toUtf8();
        to = room(utf8.size() * 6 + 2);
        *to++ = '"';
        for (const char c : utf8) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                *to++ = '\\';
                *to++ = c;
            } else if (u < 0x20) {
                static const char hex[] = "0123456789abcdef";
                std::memcpy(to, "\\u00", 4);
                to += 4;
                *to++ = hex[u >> 4];
                *to++ = hex[u & 0xF];
            } else {
                *to++ = c;
            }
        }
        *to++ = '"';
        ended(to);
        return *this;
    }
    template<size_t N>
    Line &number(const char (&key)[N], qint64 value)
    {
        ended(putNumber(field(key, numberRoom), value));
        return *this;
    }
    template<size_t N>
    Line &unsignedNumber(const char (&key)[N], quint64 value)
    {
        ended(putNumber(field(key, numberRoom), value, false));
        return *this;
    }
    template<size_t N>
    Line &flag(const char (&key)[N], bool value)
    {
        char *to = field(key, 5);
        const qsizetype length = value ? 4 : 5;
        std::memcpy(to, value ? "true" : "false", size_t(length));
        ended(to + length);
        return *this;
    }
    void done()
    {
        *room(1) = '}';
        ++m_at;
        m_out.resize(m_at);
        m_started = false;
    }

private:
    // Whether the four characters at `from` are all printable ASCII other than a quote or a
    // backslash: each is looked at in its 16 bits of one 64-bit word.
    static bool plainFour(quint64 four)
    {
        constexpr quint64 ones = 0x0001'0001'0001'0001;
        constexpr quint64 seventh = 0x80 * ones;
        if ((four & (0xFF80 * ones)) != 0)
            return false; // beyond ASCII
        // Each character is below 0x80 now, so that no sum below carries into the next one: bit 7
        // of a sum is set where the character is at least 0x20, and where it differs from the
        // quote and the backslash.
        const auto allSet = [](quint64 sum) {
            return (sum & seventh) == seventh;
        };
        return allSet(four + 0x60 * ones) && allSet((four ^ (u'"' * ones)) + 0x7F * ones)
               && allSet((four ^ (u'\\' * ones)) + 0x7F * ones);
    }

    // The four characters at `from`, the first in the lowest 16 bits.
    static quint64 fourAt(const char16_t *from)
    {
        quint64 four = 0;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        std::memcpy(&four, from, sizeof four);
#else
        for (int i = 0; i < 4; ++i)
            four |= quint64(from[i]) << (16 * i);
#endif
        return four;
    }
    // The four ASCII characters of `four` at `to`, one byte each.
    static void putFour(char *to, quint64 four)
    {
        four = (four | (four >> 8)) & 0x0000'FFFF'0000'FFFF;
        four = (four | (four >> 16)) & 0xFFFF'FFFF;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        const auto bytes = quint32(four);
        std::memcpy(to, &bytes, sizeof bytes);
#else
        for (int i = 0; i < 4; ++i)
            to[i] = char(four >> (8 * i));
#endif
    }

    // Room for `count` bytes behind what is written: the buffer holds that many more until
    // done() cuts it to what was written.
    char *room(qsizetype count)
    {
        if (m_out.size() < m_at + count)
            m_out.resize(m_at + count);
        return m_out.data() + m_at;
    }
    // The field's key, and room behind it for a value of up to `valueRoom` bytes.
    template<size_t N>
    char *field(const char (&key)[N], qsizetype valueRoom)
    {
        constexpr size_t keyLength = N - 1;
        char *to = room(qsizetype(keyLength) + 4 + valueRoom);
        *to++ = m_started ? ',' : '{';
        *to++ = '"';
        m_started = true;
        std::memcpy(to, key, keyLength);
        to += keyLength;
        *to++ = '"';
        *to++ = ':';
        return to;
    }
    void ended(const char *to)
    {
        m_at = to - m_out.constData();
    }

    QByteArray &m_out;
    qsizetype m_at; // the end of what is written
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
    if (!withNext || m_held.size() >= heldAtMost)
        writeHeld();
    return m_records++;
}

void RunJournal::done(qint64 number)
{
    // Made in place, in one block: a rename's line is followed by this one.
    static constexpr char head[] = "{\"type\":\"done\",\"record\":";
    constexpr qsizetype headLength = sizeof head - 1;
    const qsizetype at = m_held.size();
    m_held.resize(at + headLength + numberRoom + 2);
    char *to = m_held.data() + at;
    std::memcpy(to, head, size_t(headLength));
    to = putNumber(to + headLength, number);
    *to++ = '}';
    *to++ = '\n';
    m_held.resize(to - m_held.constData());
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
    // The fields of ASCII alone, mostly, and room for each: no field below needs more.
    const qsizetype texts = record.source.size() + record.target.size() + record.sourceLabel.size()
                            + record.reason.size();
    line.reserve(256 + texts + record.identity.ends.size())
        .text("type", u"file")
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
    // Appended through memory shared with the file, a line costs no call to the system; where
    // the file cannot be so written (a device, a FIFO, a volume that reserves no room), written.
    Result<void> written = Result<void>::success();
    if (m_appending) {
        written = m_file->append(m_held);
        if (!written && written.failure().kind == FailureKind::Unsupported)
            m_appending = false;
    }
    if (!m_appending)
        written = m_file->write(m_held);
    if (!written) {
        m_failure = written.failure();
        m_failure->path = m_path;
    }
}

void RunJournal::writeAnyHeld()
{
    if (m_failure || m_held.isEmpty())
        return;
    writeHeld();
}

void RunJournal::finish()
{
    writeAnyHeld();
    // The room made ahead of the lines goes again. Left there, its zero bytes would be passed
    // over by the undo as the end of a killed run's journal is.
    if (m_appending)
        (void)m_file->endAppending();
}

void RunJournal::flush()
{
    writeAnyHeld();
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
