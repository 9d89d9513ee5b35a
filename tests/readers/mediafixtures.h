#pragma once

// RAW, HEIF, CR3 and video files built byte by byte for the readers' tests: only the structures
// the readers walk, with pictures as filler bytes.

#include "readerfixtures.h"

#include <QByteArray>
#include <QList>

namespace pilo::test {

inline QByteArray be16(quint16 v)
{
    QByteArray b;
    appendU16(b, v, Order::Motorola);
    return b;
}

inline QByteArray be32(quint32 v)
{
    QByteArray b;
    appendU32(b, v, Order::Motorola);
    return b;
}

inline QByteArray be64(quint64 v)
{
    return be32(quint32(v >> 32)) + be32(quint32(v));
}

// An ISO media box: its length, its type and its content.
inline QByteArray box(const QByteArray &type, const QByteArray &content)
{
    return be32(quint32(8 + content.size())) + type + content;
}

// A box with a version and flags (zero) in front of its content.
inline QByteArray fullBox(const QByteArray &type, uchar version, const QByteArray &content)
{
    return box(type, QByteArray(1, char(version)) + QByteArray(3, '\0') + content);
}

// The Exif entries of a camera's shooting date, its fraction of the second and its offset.
inline QList<ExifEntry> shotEntries(const QByteArray &date, const QByteArray &subSecond = {},
                                    const QByteArray &offset = {})
{
    QList<ExifEntry> entries{{0x9003, date + '\0'}};
    if (!subSecond.isEmpty())
        entries.append({0x9291, subSecond + '\0'});
    if (!offset.isEmpty())
        entries.append({0x9011, offset + '\0'});
    return entries;
}

// A RAW file whose TIFF structure stands in the opposite order to the usual one: the Exif
// directory and its values first, then `pictures` bytes of image data, then IFD0 with the make
// and the Exif pointer, which the header points at. `mark` replaces the header's first four bytes
// (ORF "IIRO", RW2 "IIU\0").
inline QByteArray exifFirstRaw(Order order, const QList<ExifEntry> &exifEntries,
                               qsizetype pictures = 0, const QByteArray &mark = {})
{
    // The Exif directory as tiffBlock lays it out behind an empty IFD0 at offset 8.
    QByteArray tiff = tiffBlock(order, {}, exifEntries);
    constexpr quint32 exifDirectory = 8 + 2 + 4;
    tiff.append(pictures, '\x55');
    const auto ifd0 = quint32(tiff.size());
    appendU16(tiff, 2, order);
    for (const auto &[tag, value] :
         {std::pair<quint16, quint32>{0x010F, 0}, {0x8769, exifDirectory}}) {
        appendU16(tiff, tag, order);
        appendU16(tiff, 4, order);
        appendU32(tiff, 1, order);
        appendU32(tiff, value, order);
    }
    appendU32(tiff, 0, order);
    putU32(tiff, 4, ifd0, order);
    if (!mark.isEmpty())
        tiff.replace(0, 4, mark);
    return tiff;
}

// A Fujifilm RAF file: its header, then a JPEG file with the Exif block of `tiff` at offset 148.
// `declaredLength` replaces the JPEG length the header gives.
inline QByteArray rafFile(const QByteArray &tiff, std::optional<quint32> declaredLength = {})
{
    QByteArray file("FUJIFILMCCD-RAW 0201FF129502X-E3");
    file.append(148 - file.size(), '\0');
    const QByteArray jpeg = jpegFile({exifSegment(tiff)});
    file.replace(84, 4, be32(148));
    file.replace(88, 4, be32(declaredLength.value_or(quint32(jpeg.size()))));
    return file + jpeg;
}

// The movie header: its creation time in seconds since 1904, 32 bits wide (version 0) or 64.
inline QByteArray mvhdBox(quint64 created, uchar version = 0)
{
    const QByteArray times
        = version == 1 ? be64(created) + be64(created) + be32(600) + be64(0)
                       : be32(quint32(created)) + be32(quint32(created)) + be32(600) + be32(0);
    return fullBox("mvhd", version, times + QByteArray(80, '\0'));
}

// The QuickTime metadata of a phone: the Keys com.apple.quicktime.make and creationdate and
// their values.
inline QByteArray keysMeta(const QByteArray &creationDate)
{
    const QByteArray keyNames[] = {"com.apple.quicktime.make", "com.apple.quicktime.creationdate"};
    QByteArray keys = be32(0) + be32(2);
    for (const QByteArray &name : keyNames)
        keys += be32(quint32(8 + name.size())) + "mdta" + name;
    const auto item = [](quint32 index, const QByteArray &value) {
        return box(be32(index), box("data", be32(1) + be32(0) + value));
    };
    return box("meta", fullBox("hdlr", 0, be32(0) + "mdta" + QByteArray(12, '\0'))
                           + box("keys", keys)
                           + box("ilst", item(1, "Apple") + item(2, creationDate)));
}

// A QuickTime or MP4 file: `brand` in its file type box (none: a file of older cameras, which
// begins with its data), `pictures` bytes of video data, then the movie box with `moovBoxes`.
inline QByteArray movieFile(const QByteArray &brand, const QByteArray &moovBoxes,
                            qsizetype pictures = 1000)
{
    QByteArray file;
    if (!brand.isEmpty())
        file += box("ftyp", brand + be32(0) + brand);
    file += box("mdat", QByteArray(pictures, '\x33'));
    return file + box("moov", moovBoxes);
}

// The payload of a HEIF file's Exif item: the offset of the TIFF header, "Exif", two zero bytes
// and the TIFF structure.
inline QByteArray heifExifItem(const QByteArray &tiff)
{
    return be32(6) + QByteArray("Exif\0\0", 6) + tiff;
}

// A HEIF file: the meta box with a picture item (1) and an Exif item (2), located by `iloc` of
// `ilocVersion`; then `pictures` bytes of image data, with the Exif item before or after them.
// `inIdat` keeps the Exif item in the meta box's own data box instead.
inline QByteArray heifFile(const QByteArray &exifItem, qsizetype pictures, bool exifAfterPictures,
                           uchar ilocVersion = 0, bool inIdat = false)
{
    const auto infe = [](quint16 id, const QByteArray &type) {
        return fullBox("infe", 2, be16(id) + be16(0) + type + QByteArray(1, '\0'));
    };
    const QByteArray iinf = fullBox("iinf", 0, be16(2) + infe(1, "hvc1") + infe(2, "Exif"));
    const auto meta = [&](quint32 pictureAt, quint32 exifAt) {
        const bool wide = ilocVersion == 2;
        const auto id = [&](quint32 v) {
            return wide ? be32(v) : be16(quint16(v));
        };
        const auto method = [&](int m) {
            return ilocVersion == 0 ? QByteArray() : be16(quint16(m));
        };
        QByteArray iloc = QByteArray("\x44\x00", 2) + id(2);
        iloc += id(1) + method(0) + be16(0) + be16(1) + be32(pictureAt) + be32(quint32(pictures));
        iloc += id(2) + method(inIdat ? 1 : 0) + be16(0) + be16(1) + be32(exifAt)
                + be32(quint32(exifItem.size()));
        QByteArray children = fullBox("hdlr", 0, be32(0) + "pict" + QByteArray(13, '\0'))
                              + fullBox("pitm", 0, be16(1)) + iinf
                              + fullBox("iloc", ilocVersion, iloc);
        if (inIdat)
            children += box("idat", exifItem);
        return fullBox("meta", 0, children);
    };
    const QByteArray ftyp = box("ftyp", QByteArray("heic") + be32(0) + "mif1heic");
    const qsizetype mdatData = ftyp.size() + meta(0, 0).size() + 8;
    const QByteArray first = exifAfterPictures || inIdat ? QByteArray(pictures, '\x77') : exifItem;
    const QByteArray second = exifAfterPictures && !inIdat ? exifItem : QByteArray();
    const QByteArray rest
        = exifAfterPictures || inIdat ? QByteArray() : QByteArray(pictures, '\x77');
    const auto pictureAt = quint32(mdatData + (exifAfterPictures || inIdat ? 0 : exifItem.size()));
    const auto exifAt = quint32(inIdat ? 0 : exifAfterPictures ? mdatData + pictures : mdatData);
    return ftyp + meta(pictureAt, exifAt) + box("mdat", first + second + rest);
}

// A Canon CR3 file: the movie box holds Canon's uuid box with the CMT1 (IFD0) and CMT2 (Exif)
// TIFF structures, then the movie header; then the pictures.
inline QByteArray cr3File(const QByteArray &cmt2, qsizetype pictures = 1000)
{
    const QByteArray canonUuid("\x85\xc0\xb6\x87\x82\x0f\x11\xe0\x81\x11\xf4\xce\x46\x2b\x6a\x48",
                               16);
    const QByteArray cmt1 = tiffBlock(Order::Intel, {0x010F}, {});
    const QByteArray uuid = box("uuid", canonUuid + box("CNCV", "CanonCR3_001/00.09.00/00.00.00")
                                            + box("CMT1", cmt1) + box("CMT2", cmt2));
    return box("ftyp", QByteArray("crx ") + be32(1) + "crx isom")
           + box("moov", uuid + mvhdBox(3'658'000'000)) + box("mdat", QByteArray(pictures, 'r'));
}

// The TIFF structure of a CR3 file's CMT2 box: its first directory is the Exif directory.
inline QByteArray exifOnlyTiff(Order order, const QList<ExifEntry> &entries)
{
    // tiffBlock lays the Exif directory out behind IFD0; an IFD0 of no entries takes 6 bytes.
    QByteArray tiff = tiffBlock(order, {}, entries);
    putU32(tiff, 4, 8 + 6, order);
    return tiff;
}

} // namespace pilo::test
