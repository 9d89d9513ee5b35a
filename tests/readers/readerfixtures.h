#pragma once

// Small image files built byte by byte for the readers' tests.

#include "testfiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <optional>

namespace pilo::test {

enum class Order { Intel, Motorola };

inline void appendU16(QByteArray &bytes, quint16 v, Order order)
{
    const char hi = static_cast<char>(v >> 8), lo = static_cast<char>(v & 0xFF);
    bytes += order == Order::Intel ? lo : hi;
    bytes += order == Order::Intel ? hi : lo;
}

inline void appendU32(QByteArray &bytes, quint32 v, Order order)
{
    const quint16 hi = static_cast<quint16>(v >> 16), lo = static_cast<quint16>(v & 0xFFFF);
    appendU16(bytes, order == Order::Intel ? lo : hi, order);
    appendU16(bytes, order == Order::Intel ? hi : lo, order);
}

// Overwrites the 32-bit number at `at`.
inline void putU32(QByteArray &bytes, qsizetype at, quint32 v, Order order)
{
    QByteArray number;
    appendU32(number, v, order);
    bytes.replace(at, 4, number);
}

// An entry of the Exif directory. Its value is stored behind the directory, unless
// `storedOffset` gives the offset to write in its place.
struct ExifEntry
{
    quint16 tag = 0x9003;
    QByteArray value;
    std::optional<quint32> storedOffset = {};
};

inline const QByteArray sampleDate = "1999:12:31 23:59:58";

// A TIFF block: the header, IFD0 at `ifd0Offset` with one entry for each of `ifd0Tags` (0x8769
// points at the Exif directory, which follows IFD0), then the Exif directory, then the values.
inline QByteArray tiffBlock(Order order, const QList<quint16> &ifd0Tags,
                            const QList<ExifEntry> &exifEntries, quint32 ifd0Offset = 8)
{
    QByteArray tiff = order == Order::Intel ? QByteArray("II") : QByteArray("MM");
    appendU16(tiff, 42, order);
    appendU32(tiff, ifd0Offset, order);
    tiff.append(qsizetype(ifd0Offset) - tiff.size(), '\0');

    const auto exifDirectory = quint32(ifd0Offset + 2 + 12 * ifd0Tags.size() + 4);
    appendU16(tiff, quint16(ifd0Tags.size()), order);
    for (const quint16 tag : ifd0Tags) {
        appendU16(tiff, tag, order);
        appendU16(tiff, 4, order); // LONG
        appendU32(tiff, 1, order);
        appendU32(tiff, tag == 0x8769 ? exifDirectory : 0, order);
    }
    appendU32(tiff, 0, order);

    auto valueOffset = quint32(exifDirectory + 2 + 12 * exifEntries.size() + 4);
    appendU16(tiff, quint16(exifEntries.size()), order);
    for (const ExifEntry &e : exifEntries) {
        appendU16(tiff, e.tag, order);
        appendU16(tiff, 2, order); // ASCII
        appendU32(tiff, 20, order);
        appendU32(tiff, e.storedOffset.value_or(valueOffset), order);
        if (!e.storedOffset)
            valueOffset += quint32(e.value.size());
    }
    appendU32(tiff, 0, order);
    for (const ExifEntry &e : exifEntries) {
        if (!e.storedOffset)
            tiff += e.value;
    }
    return tiff;
}

// The usual camera layout: make and Exif pointer in IFD0, the shooting date in the Exif
// directory.
inline QByteArray cameraTiff(Order order, const QByteArray &date = sampleDate)
{
    return tiffBlock(order, {0x010F, 0x8769}, {{0x9003, date + '\0'}});
}

// A marker segment FF `marker` with its length and data.
inline QByteArray segment(uchar marker, const QByteArray &data)
{
    QByteArray s("\xFF");
    s += static_cast<char>(marker);
    appendU16(s, quint16(data.size() + 2), Order::Motorola);
    return s + data;
}

inline QByteArray exifSegment(const QByteArray &tiff)
{
    return segment(0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

inline QByteArray jfifSegment()
{
    return segment(0xE0, QByteArray("JFIF\0\x01\x02\0\0\x01\0\x01\0\0", 14));
}

inline QByteArray xmpSegment(const QByteArray &packet)
{
    return segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/", 29) + packet);
}

// A JPEG file: start of image, the segments, a start of scan with a few bytes of image data and
// the end of image.
inline QByteArray jpegFile(const QList<QByteArray> &segments)
{
    QByteArray file("\xFF\xD8");
    for (const QByteArray &s : segments)
        file += s;
    file += segment(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6));
    file += QByteArray("\x12\x34\x56\x78\x9A\xBC\xDE\xF0\xFF\xD9", 10);
    return file;
}

// A PMP file: the signature, the six date bytes at offset 76 and the JPEG image at offset 124.
inline QByteArray pmpFile(const QList<uchar> &dateBytes, const QByteArray &image = {})
{
    QByteArray file(124, '\0');
    file.replace(0, 4, QByteArray("\x10\x12\x00\x09", 4));
    for (qsizetype i = 0; i < dateBytes.size(); ++i)
        file[76 + i] = static_cast<char>(dateBytes[i]);
    return file + image;
}

// A folder of a file of every date source (Exif, PMP, a date text) and two without a date, two
// Exif files sharing one date; their time stamps order them otherwise than their names do, and
// two share one time.
inline void writeMixedFolder(const QString &folder)
{
    const auto at = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
    };
    const QByteArray exif2001
        = jpegFile({exifSegment(cameraTiff(Order::Intel, "2001:02:03 04:05:06"))});
    const struct
    {
        const char *name;
        QByteArray bytes;
        QDateTime modified;
    } files[] = {
        {"a.JPG", jpegFile({jfifSegment()}), at(2021, 3, 4, 5, 6, 7)},
        {"B.JPG", exif2001, at(2020, 1, 1, 0, 0, 0)},
        {"c.pmp", pmpFile({99, 12, 31, 23, 59, 58}), at(2021, 3, 4, 5, 6, 7)},
        {"d.jpg", jpegFile({jfifSegment(), segment(0xFE, "03/04/05 06:07:08")}),
         at(1999, 12, 31, 23, 59, 59)},
        {"e.JPG", exif2001, at(2022, 10, 10, 10, 10, 10)},
        {"f.JPG", QByteArray("no image at all"), at(2020, 1, 1, 0, 0, 1)},
    };
    for (const auto &f : files) {
        const QString path = folder + u'/' + QString::fromLatin1(f.name);
        writeBytes(path, f.bytes);
        setModified(path, f.modified);
    }
}

} // namespace pilo::test
