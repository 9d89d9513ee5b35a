/*
 * Composes the result lines of a run, passes them on or keeps them, and writes the kept ones out
 * as a report. add() gives a line to the listener first and then stores it if lines are kept.
 * writeReport() asks refusesReportAt() before it encodes anything, so the files noted during the
 * run are checked before the file at the path is replaced.
 */
#include "resultlist.h"

#include "controlcharacters.h"
#include "fileactions.h"
#include "imagesignature.h"
#include "textcodec.h"

#include <algorithm>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

QString ResultList::transferLine(const QString &modeLabel, const QString &source,
                                 const QString &target, const QString &sourceLabel)
{
    // Written in one block: a run writes a line for every file.
    QString line(modeLabel.size() + source.size() + ResultLabels::arrow.size() + target.size()
                     + sourceLabel.size() + 2,
                 Qt::Uninitialized);
    QChar *to = line.data();
    // The string starts uninitialized, so the parts put here must fill exactly the length counted
    // above, where the 2 is for the parentheses. The Copy label (9), "a.jpg" (5), the arrow (3),
    // "b.jpg" (5) and "Exif" (4) make 28.
    const auto put = [&to](QStringView part) {
        to = std::copy_n(part.data(), part.size(), to);
    };
    put(modeLabel);
    put(source);
    put(ResultLabels::arrow);
    put(target);
    *to++ = u'(';
    put(sourceLabel);
    *to = u')';
    return line;
}

QString ResultList::unreadableDateLine(const QString &source)
{
    return ResultLabels::unreadableDate + source;
}

QString ResultList::failedSourceLine(const QString &source)
{
    return ResultLabels::failed + source;
}

void ResultList::add(const QString &line)
{
    QString shown = line;
    // Tested first because the loop over a non-const string detaches it from `line`, a copy that
    // most lines do not need.
    if (holdsControlCharacter(line)) {
        for (QChar &c : shown) {
            if (!isControlCharacter(c.unicode()))
                continue;
            // One UTF-16 unit replaces one, so the length stays: a tab (0x09) becomes U+2409, 0x7F
            // becomes U+2421, and 0x85, if counted as a control character, U+FFFD.
            c = c.unicode() < 0x20    ? QChar(char16_t(0x2400 + c.unicode()))
                : c.unicode() == 0x7F ? QChar(char16_t(0x2421))
                                      : QChar(QChar::ReplacementCharacter);
        }
    }
    // The listener comes before the append, which moves the text out of `shown`.
    if (m_listener)
        m_listener(shown);
    if (m_kept)
        m_lines.append(std::move(shown));
}

Result<QByteArray> ResultList::reportBytes() const
{
    qsizetype length = 0;
    // The 2 is for CR LF: lines of 10 and 5 characters reserve 19.
    for (const QString &line : m_lines)
        length += line.size() + 2;
    QString text;
    text.reserve(length);
    for (const QString &line : m_lines) {
        text += line;
        text += u"\r\n"_s;
    }
    return TextCodec::encodeFile(text);
}

std::optional<Failure> ResultList::refusesReportAt(FileSystem &fs, const QString &path) const
{
    if (!path.startsWith(u'/'))
        return Failure{FailureKind::BadValue,
                       path,
                       {},
                       path.isEmpty() ? u"ファイル名がありません"_s
                                      : u"フォルダから始まるパスではありません"_s};
    // Nothing there, a folder, a device or a FIFO, also at the end of links: no picture is
    // replaced. A file is looked at through the links that lead to it.
    const Result<EntryInfo> info = fs.entryInfo(path);
    if (!info || info->type != EntryInfo::Type::File)
        return std::nullopt;
    for (const QString &file : m_runFiles) {
        const Result<bool> same = fs.sameFile(path, file);
        // When the comparison itself fails the report is refused, since the file might be one of
        // the run's.
        if (!same)
            return same.failure();
        if (*same)
            return Failure{FailureKind::Exists,
                           path,
                           {},
                           u"変換で読み書きしたファイルなので、結果で上書きしません"_s};
    }
    // A file whose first bytes cannot be read cannot be told from a picture.
    auto file = fs.openRead(path);
    if (!file)
        return file.failure();
    const Result<QByteArray> first = file.value()->read(imageSignatureLength);
    if (!first)
        return first.failure();
    if (startsLikeAnImage(*first))
        return Failure{
            FailureKind::Exists, path, {}, u"画像ファイルなので、結果で上書きしません"_s};
    return std::nullopt;
}

Result<void> ResultList::writeReport(FileSystem &fs, const QString &path) const
{
    if (std::optional<Failure> refused = refusesReportAt(fs, path))
        return *refused;
    const Result<QByteArray> bytes = reportBytes();
    if (!bytes) {
        // The encoder was given only the text, so the path is filled in here for the message.
        Failure failure = bytes.failure();
        failure.path = path;
        return failure;
    }
    return FileActions::writeReplacing(fs, path, *bytes);
}

} // namespace pilo
