#include "tiffdate.h"

#include "filedate.h"
#include "imagebytes.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace pilo {

namespace {

constexpr quint16 exifPointerTag = 0x8769;
constexpr quint16 dateTimeOriginalTag = 0x9003;
constexpr quint16 offsetTimeOriginalTag = 0x9011;
constexpr quint16 subSecTimeOriginalTag = 0x9291;
constexpr quint16 asciiType = 2;
constexpr qint64 entrySize = 12;
// No camera writes directories this long; a count above it is damage, and reading it would only
// cost time.
constexpr int maxEntries = 1024;
// IFD0 and the IFDs chained behind it that are searched for the Exif pointer; a chain that
// points back into itself ends here too.
constexpr int maxChainedDirectories = 8;
// The longest text taken from an entry: the date is 19 characters, the fraction and the offset
// fewer.
constexpr qint64 maxTextLength = 32;
constexpr qsizetype dateLength = 19;

// One TIFF structure: every stored offset counts from its start, and no byte at or behind its end
// is read.
class Tiff
{
public:
    Tiff(const ImageBytes &bytes, qint64 start, qint64 end)
        : m_bytes(bytes)
        , m_start(start)
        , m_size(end - start)
    {
        const uchar b0 = byte(0), b1 = byte(1);
        m_valid = m_size >= 8 && b0 == b1 && (b0 == 'I' || b0 == 'M');
        m_intel = b0 == 'I';
    }

    bool valid() const { return m_valid; }

    uchar byte(qint64 offset) const
    {
        return offset >= 0 && offset < m_size ? m_bytes.farAt(m_start + offset) : 0;
    }

    quint16 u16(qint64 offset) const
    {
        const uint b0 = byte(offset), b1 = byte(offset + 1);
        return static_cast<quint16>(m_intel ? b0 | b1 << 8 : b0 << 8 | b1);
    }

    quint32 u32(qint64 offset) const
    {
        const quint32 a = u16(offset), b = u16(offset + 2);
        return m_intel ? b << 16 | a : a << 16 | b;
    }

    // True when `length` bytes from `offset` lie inside the structure.
    bool holds(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= m_size - length;
    }

    // The directory at `offset`: the number of its entries that lie whole inside the structure,
    // no more than maxEntries; 0 for a directory that does not.
    int entries(qint64 offset) const
    {
        if (!holds(offset, 2))
            return 0;
        const qint64 fit = (m_size - offset - 2) / entrySize;
        return int(qMin<qint64>(qMin<qint64>(u16(offset), fit), maxEntries));
    }

    // The entry of `tag` in the directory at `directory`: the first, or the last of several.
    std::optional<qint64> entry(qint64 directory, quint16 tag, bool last = false) const
    {
        std::optional<qint64> found;
        const int count = entries(directory);
        for (int k = 0; k < count; ++k) {
            const qint64 at = directory + 2 + entrySize * k;
            if (u16(at) == tag) {
                found = at;
                if (!last)
                    break;
            }
        }
        return found;
    }

    // The text of an ASCII entry, up to its first zero byte and no longer than maxTextLength; a
    // value of four bytes or fewer stands in the entry itself. None when the entry is not ASCII
    // or its value begins outside the structure; a value that runs past its end is cut there.
    std::optional<QString> text(qint64 entry) const
    {
        if (u16(entry + 2) != asciiType)
            return std::nullopt;
        const qint64 count = u32(entry + 4);
        const qint64 at = count <= 4 ? entry + 8 : qint64(u32(entry + 8));
        if (!holds(at, 1))
            return std::nullopt;
        const qint64 length = qMin(qMin(count, maxTextLength), m_size - at);
        QString value;
        for (qint64 i = 0; i < length; ++i) {
            const uchar c = byte(at + i);
            if (c == 0)
                break;
            value.append(QLatin1Char(char(c)));
        }
        return value;
    }

    // The Exif directory: the value of the first Exif pointer of IFD0 or of an IFD chained
    // behind it.
    std::optional<qint64> exifDirectory() const
    {
        qint64 directory = u32(4);
        qint64 visited[maxChainedDirectories];
        // An offset of 0 ends the chain.
        for (int n = 0; n < maxChainedDirectories && directory != 0 && entries(directory) > 0;
             ++n) {
            for (int i = 0; i < n; ++i) {
                if (visited[i] == directory)
                    return std::nullopt;
            }
            visited[n] = directory;
            if (const auto pointer = entry(directory, exifPointerTag))
                return qint64(u32(*pointer + 8));
            directory = u32(directory + 2 + entrySize * u16(directory));
        }
        return std::nullopt;
    }

private:
    const ImageBytes &m_bytes;
    qint64 m_start;
    qint64 m_size;
    bool m_valid = false;
    bool m_intel = true;
};

// The digits of a fraction of the second, blanks and zero bytes dropped at the end; none for a
// text of anything else.
QString fractionDigits(const QString &text)
{
    const QString digits = text.trimmed();
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return {};
    }
    return digits;
}

// An offset from UTC as "+HH:MM" or "-HH:MM"; none for a text of another form.
QString utcOffset(const QString &text)
{
    const QString t = text.trimmed();
    const auto digit = [&t](int i) {
        return t[i] >= u'0' && t[i] <= u'9';
    };
    if (t.size() != 6 || (t[0] != u'+' && t[0] != u'-') || !digit(1) || !digit(2) || t[3] != u':'
        || !digit(4) || !digit(5))
        return {};
    return t;
}

// SubSecTimeOriginal and OffsetTimeOriginal of the Exif directory at `directory`, the last of
// each, found in one pass.
void readDetails(FileDate &date, const Tiff &tiff, qint64 directory)
{
    std::optional<qint64> subSecond, offset;
    const int count = tiff.entries(directory);
    for (int k = 0; k < count; ++k) {
        const qint64 at = directory + 2 + entrySize * k;
        const quint16 tag = tiff.u16(at);
        if (tag == subSecTimeOriginalTag)
            subSecond = at;
        else if (tag == offsetTimeOriginalTag)
            offset = at;
    }
    if (subSecond) {
        if (const auto t = tiff.text(*subSecond))
            date.subSecond = fractionDigits(*t);
    }
    if (offset) {
        if (const auto t = tiff.text(*offset))
            date.offset = utcOffset(*t);
    }
}

// The shooting date of the Exif directory at `directory`; the last of several date entries
// counts, as in a JPEG file's Exif block.
void readDirectory(FileDate &date, const Tiff &tiff, qint64 directory)
{
    const auto e = tiff.entry(directory, dateTimeOriginalTag, true);
    const std::optional<QString> text = e ? tiff.text(*e) : std::nullopt;
    if (!text) {
        date.status = ReadStatus::noDateTag;
        return;
    }
    date.setStamp(text->left(dateLength));
    date.status = isPlausibleStamp(date.stamp) ? ReadStatus::ok : ReadStatus::badYear;
    readDetails(date, tiff, directory);
}

} // namespace

bool isPlausibleStamp(const QString &stamp)
{
    if (stamp.size() < dateLength || !(stamp.startsWith(u"19") || stamp.startsWith(u"20")))
        return false;
    const QDate day = QDate::fromString(stamp.left(10), u"yyyy:MM:dd");
    const QTime time = QTime::fromString(stamp.mid(11, 8), u"HH:mm:ss");
    return day.isValid() && time.isValid() && stamp[10] == u' ';
}

void readTiffDate(FileDate &date, const ImageBytes &bytes, qint64 start, qint64 end)
{
    const Tiff tiff(bytes, start, end);
    const std::optional<qint64> exif = tiff.valid() ? tiff.exifDirectory() : std::nullopt;
    if (!exif || !tiff.holds(*exif, 2)) {
        date.status = ReadStatus::noDate;
        return;
    }
    readDirectory(date, tiff, *exif);
}

void readExifTiffDate(FileDate &date, const ImageBytes &bytes, qint64 start, qint64 end)
{
    const Tiff tiff(bytes, start, end);
    if (!tiff.valid() || !tiff.holds(tiff.u32(4), 2)) {
        date.status = ReadStatus::noDate;
        return;
    }
    readDirectory(date, tiff, tiff.u32(4));
}

void readTiffDateDetails(FileDate &date, const ImageBytes &bytes, qint64 start, qint64 end)
{
    const Tiff tiff(bytes, start, end);
    if (const std::optional<qint64> exif = tiff.valid() ? tiff.exifDirectory() : std::nullopt)
        readDetails(date, tiff, *exif);
}

} // namespace pilo
