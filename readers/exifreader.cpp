#include "exifreader.h"

#include "filedate.h"
#include "imagebytes.h"

#include <QString>

#include <optional>

namespace pilo {

namespace {

constexpr quint16 exifPointerTag = 0x8769;
constexpr quint16 dateTimeOriginalTag = 0x9003;
constexpr qint64 entrySize = 12;
constexpr qint64 entryValue = 8; // where an entry keeps its value or the offset of its value
constexpr qsizetype dateLength = 19;

enum class ByteOrder { Intel, Motorola };
// Which of several entries with the same tag counts.
enum class Match { First, Last };

// The numbers of one Exif block. Every offset stored in the block counts from the TIFF header.
class ExifBlock
{
public:
    ExifBlock(const ImageBytes &bytes, ByteOrder order, qint64 tiffStart)
        : m_bytes(bytes)
        , m_order(order)
        , m_tiff(tiffStart)
    {}

    quint16 u16(qint64 offset) const
    {
        const uint b0 = m_bytes.at(offset), b1 = m_bytes.at(offset + 1);
        return static_cast<quint16>(m_order == ByteOrder::Intel ? b0 | b1 << 8 : b0 << 8 | b1);
    }

    quint32 u32(qint64 offset) const
    {
        const quint32 low = u16(offset + (m_order == ByteOrder::Intel ? 0 : 2));
        const quint32 high = u16(offset + (m_order == ByteOrder::Intel ? 2 : 0));
        return high << 16 | low;
    }

    // The file offset that a stored offset designates.
    qint64 resolve(quint32 stored) const { return m_tiff + stored; }

    // The file offset held in the value of the first or last entry with `tag` of the directory
    // at `directory`.
    std::optional<qint64> valueOffset(qint64 directory, quint16 tag, Match match) const
    {
        std::optional<qint64> found;
        const int count = u16(directory);
        for (int k = 0; k < count; ++k) {
            const qint64 entry = directory + 2 + entrySize * k;
            // Past the bytes read every entry reads as zeros, and tag 0 is none of ours.
            if (entry >= m_bytes.length())
                break;
            if (u16(entry) == tag) {
                found = resolve(u32(entry + entryValue));
                if (match == Match::First)
                    break;
            }
        }
        return found;
    }

private:
    const ImageBytes &m_bytes;
    ByteOrder m_order;
    qint64 m_tiff;
};

void readExif(FileDate &out, const ImageBytes &bytes, ByteOrder order, qint64 tiffStart)
{
    const ExifBlock block(bytes, order, tiffStart);
    const qint64 ifd0 = block.resolve(block.u32(tiffStart + 4));
    // IFD0 often lists the GPS pointer or print data behind the Exif pointer: take the first
    // Exif pointer wherever it stands.
    const std::optional<qint64> exifDirectory
        = block.valueOffset(ifd0, exifPointerTag, Match::First);
    if (!exifDirectory) {
        out.status = ReadStatus::noDate;
        return;
    }
    // A later date entry replaces an earlier one.
    const std::optional<qint64> date
        = block.valueOffset(*exifDirectory, dateTimeOriginalTag, Match::Last);
    if (!date) {
        out.status = ReadStatus::noDateTag;
        return;
    }
    // One character per byte, the character whose code is the byte's value.
    char latin1[dateLength];
    for (qsizetype i = 0; i < dateLength; ++i)
        latin1[i] = static_cast<char>(bytes.at(*date + i));
    const QString text = QString::fromLatin1(latin1, dateLength);
    out.setStamp(text);
    // Blanks, zeros and stray bytes give no year of this or the last century.
    out.status
        = text.startsWith(u"19") || text.startsWith(u"20") ? ReadStatus::ok : ReadStatus::badYear;
}

} // namespace

void exifyomi2(FileDate &date, const ImageBytes &bytes, qint64 tiffStart)
{
    readExif(date, bytes, ByteOrder::Intel, tiffStart);
}

void exifyomi3(FileDate &date, const ImageBytes &bytes, qint64 tiffStart)
{
    readExif(date, bytes, ByteOrder::Motorola, tiffStart);
}

} // namespace pilo
