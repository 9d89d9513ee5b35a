/*
 * Turns the record of one file's transfer into a result line, digests the two ends of a file, and
 * maps record modes and outcomes to words and back. The digests of a file by path and of an open
 * write handle share one routine and differ only in how they read a block. A read failure ends the
 * digest and is passed to the caller, so no partial digest comes out. The word tables serve both
 * directions, so a word written from a value reads back as that value.
 */
#include "filerecord.h"

#include "filesystem.h"
#include "resultlist.h"

#include <QCryptographicHash>

#include <functional>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

QString FileRecord::line() const
{
    switch (outcome) {
    case RecordOutcome::UnreadableDate:
        return ResultList::unreadableDateLine(source);
    case RecordOutcome::Failed:
        // With no shown name there is nothing to put on the right of a transfer line, so only the
        // source is named; a failure that has one gets the ordinary line below.
        if (shown.isEmpty())
            return ResultList::failedSourceLine(source);
        break;
    case RecordOutcome::Done:
    case RecordOutcome::Pending:
    case RecordOutcome::Clash:
    case RecordOutcome::Identical:
        break;
    }
    return ResultList::transferLine(label, source, shown, sourceLabel);
}

namespace {

// The digest of endsDigest(), with `readAt` reading up to a block at an offset.
Result<QByteArray> digestOfEnds(const std::function<Result<qint64>(qint64, char *, qint64)> &readAt,
                                const QString &path, qint64 size)
{
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    // Can stay uninitialized, since only the bytes a read reports are hashed.
    QByteArray block(int(digestedEnd), Qt::Uninitialized);
    // The head, then the tail where it does not overlap the head.
    auto digest = [&](qint64 offset, qint64 length) -> Result<void> {
        while (length > 0) {
            Result<qint64> got = readAt(offset, block.data(), std::min(length, digestedEnd));
            if (!got)
                return got.failure();
            // A read of nothing before the length is used up would otherwise repeat this loop
            // forever; a short read just goes on from where it stopped.
            if (*got == 0)
                return Failure{FailureKind::Changed, path, {}, u"file shorter than recorded"_s};
            hash.addData(QByteArrayView(block.constData(), *got));
            offset += *got;
            length -= *got;
        }
        return Result<void>::success();
    };
    const qint64 head = std::min(size, digestedEnd);
    if (Result<void> done = digest(0, head); !done)
        return done.failure();
    // Starting no earlier than the head's end hashes no byte twice: at one and a half times
    // digestedEnd the tail is the remaining half, and up to digestedEnd it is empty.
    const qint64 tailStart = std::max(head, size - digestedEnd);
    if (Result<void> done = digest(tailStart, size - tailStart); !done)
        return done.failure();
    return hash.result().toHex();
}

} // namespace

Result<QByteArray> endsDigest(FileSystem &fs, const QString &path, qint64 size)
{
    auto file = fs.openRead(path);
    if (!file)
        return file.failure();
    ReadHandle &handle = *file.value();
    return digestOfEnds(
        [&](qint64 offset, char *data, qint64 length) {
            Result<qint64> got = handle.readAt(offset, data, length);
            // A handle that can't read at an offset is positioned first and read in sequence;
            // other failures are returned as they are.
            if (!got && got.failure().kind == FailureKind::Unsupported) {
                if (Result<void> moved = handle.seek(offset); !moved)
                    return Result<qint64>(moved.failure());
                got = handle.readInto(data, length);
            }
            return got;
        },
        path, size);
}

// Matches the file digests when `ends` holds the head followed directly by the non-overlapping
// tail.
QByteArray endsDigest(QByteArrayView ends)
{
    return QCryptographicHash::hash(ends, QCryptographicHash::Blake2b_256).toHex();
}

// Reads back through the open handle, without the seek fallback; `path` only names the file in a
// failure.
Result<QByteArray> endsDigest(WriteHandle &file, const QString &path, qint64 size)
{
    return digestOfEnds(
        [&](qint64 offset, char *data, qint64 length) { return file.readAt(offset, data, length); },
        path, size);
}

namespace {

struct ModeWord
{
    RecordMode mode;
    const char16_t *word;
};
constexpr ModeWord modeWords[] = {{RecordMode::Copy, u"copy"},
                                  {RecordMode::Rename, u"rename"},
                                  {RecordMode::Move, u"move"},
                                  {RecordMode::Cut, u"cut"}};

struct OutcomeWord
{
    RecordOutcome outcome;
    const char16_t *word;
};
// An outcome without a row here gets an empty word, which outcomeOfWord() reads back as nullopt.
constexpr OutcomeWord outcomeWords[] = {{RecordOutcome::Done, u"done"},
                                        {RecordOutcome::Pending, u"pending"},
                                        {RecordOutcome::Clash, u"clash"},
                                        {RecordOutcome::Failed, u"failed"},
                                        {RecordOutcome::UnreadableDate, u"undated"},
                                        {RecordOutcome::Identical, u"identical"}};

} // namespace

QStringView modeWord(RecordMode mode)
{
    for (const ModeWord &w : modeWords) {
        if (w.mode == mode)
            return w.word;
    }
    return {};
}

// The match is exact, case included: "move" gives Move, "Move" gives nullopt.
std::optional<RecordMode> modeOfWord(const QString &word)
{
    for (const ModeWord &w : modeWords) {
        if (word == QString::fromUtf16(w.word))
            return w.mode;
    }
    return std::nullopt;
}

QStringView outcomeWord(RecordOutcome outcome)
{
    for (const OutcomeWord &w : outcomeWords) {
        if (w.outcome == outcome)
            return w.word;
    }
    return {};
}

std::optional<RecordOutcome> outcomeOfWord(const QString &word)
{
    for (const OutcomeWord &w : outcomeWords) {
        if (word == QString::fromUtf16(w.word))
            return w.outcome;
    }
    return std::nullopt;
}

} // namespace pilo
