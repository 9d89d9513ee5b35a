#include "camerafile.h"

namespace pilo::bench {

namespace {

void appendU16(QByteArray &bytes, quint32 v, ByteOrder order)
{
    const char hi = static_cast<char>((v >> 8) & 0xFF), lo = static_cast<char>(v & 0xFF);
    bytes += order == ByteOrder::Motorola ? hi : lo;
    bytes += order == ByteOrder::Motorola ? lo : hi;
}

void appendU32(QByteArray &bytes, quint32 v, ByteOrder order)
{
    const quint32 hi = v >> 16, lo = v & 0xFFFF;
    appendU16(bytes, order == ByteOrder::Motorola ? hi : lo, order);
    appendU16(bytes, order == ByteOrder::Motorola ? lo : hi, order);
}

QByteArray segment(int marker, const QByteArray &data)
{
    QByteArray s("\xFF");
    s += static_cast<char>(marker);
    appendU16(s, static_cast<quint32>(data.size() + 2), ByteOrder::Motorola);
    return s + data;
}

// IFD0 with make, model, orientation, Exif pointer and GPS pointer; an Exif directory with
// exposure entries and the shooting date, whose text follows the directory.
QByteArray exifSegment(ByteOrder order, const QByteArray &date)
{
    QByteArray tiff = order == ByteOrder::Motorola ? QByteArray("MM") : QByteArray("II");
    appendU16(tiff, 42, order);
    appendU32(tiff, 8, order);
    const quint32 ifd0Tags[] = {0x010F, 0x0110, 0x0112, 0x8769, 0x8825};
    const quint32 exifDirectory = 8 + 2 + 12 * 5 + 4;
    appendU16(tiff, 5, order);
    for (const quint32 tag : ifd0Tags) {
        appendU16(tiff, tag, order);
        appendU16(tiff, 4, order);
        appendU32(tiff, 1, order);
        appendU32(tiff, tag == 0x8769 ? exifDirectory : 0, order);
    }
    appendU32(tiff, 0, order);
    const quint32 exifTags[] = {0x829A, 0x829D, 0x8827, 0x9000, 0x9003, 0x9004, 0x920A, 0xA002};
    const quint32 dateValue = exifDirectory + 2 + 12 * 8 + 4;
    appendU16(tiff, 8, order);
    for (const quint32 tag : exifTags) {
        appendU16(tiff, tag, order);
        appendU16(tiff, tag == 0x9003 ? 2 : 4, order);
        appendU32(tiff, tag == 0x9003 ? 20 : 1, order);
        appendU32(tiff, tag == 0x9003 ? dateValue : 0, order);
    }
    appendU32(tiff, 0, order);
    tiff += date + '\0';
    return segment(0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

} // namespace

QByteArray cameraJpeg(ByteOrder order, const QByteArray &date, bool jfifFirst, qsizetype size,
                      quint32 seed)
{
    QByteArray file("\xFF\xD8");
    if (jfifFirst)
        file += segment(0xE0, QByteArray("JFIF\0\x01\x02\0\0\x01\0\x01\0\0", 14));
    file += exifSegment(order, date);
    file += segment(0xDB, QByteArray(65, '\x10'));
    file += segment(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6));
    // Image data that never holds a marker byte, so that no scan takes it for a segment.
    // Filled in place: the folders of 2 MiB files hold gigabytes of it.
    quint32 noise = 2463534242u ^ seed;
    const qsizetype start = file.size();
    if (start < size - 2)
        file.resize(size - 2);
    char *const bytes = file.data();
    for (qsizetype i = start; i < file.size(); ++i) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        bytes[i] = static_cast<char>(noise % 0xFF);
    }
    return file + "\xFF\xD9";
}

} // namespace pilo::bench
