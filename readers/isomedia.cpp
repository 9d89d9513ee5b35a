#include "isomedia.h"

#include "filedate.h"
#include "imagebytes.h"
#include "tiffdate.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <initializer_list>
#include <limits>
#include <optional>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr quint32 fourcc(const char (&t)[5])
{
    return quint32(uchar(t[0])) << 24 | quint32(uchar(t[1])) << 16 | quint32(uchar(t[2])) << 8
           | quint32(uchar(t[3]));
}

// The most boxes looked at inside one box (or at the top of the file): far more than the files
// of any camera or phone hold, few enough that a file of nothing but empty boxes costs nothing.
constexpr int maxBoxes = 4096;
// The most items, extents and keys taken from one box, for the same reason.
constexpr quint32 maxListed = 4096;
// The longest text taken from a box: a date and its offset are far shorter.
constexpr qint64 maxTextLength = 64;

// Canon's box in `moov` that holds the CMT boxes.
constexpr uchar canonUuid[16] = {0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0,
                                 0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};

quint64 bigEndian(const ImageBytes &bytes, qint64 at, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | bytes.farAt(at + i);
    return value;
}

quint32 be16(const ImageBytes &bytes, qint64 at)
{
    return quint32(bigEndian(bytes, at, 2));
}

quint32 be32(const ImageBytes &bytes, qint64 at)
{
    return quint32(bigEndian(bytes, at, 4));
}

struct Box
{
    quint32 type = 0;
    qint64 content = 0; // the first byte behind the box's header
    qint64 end = 0;     // the byte behind the box, never behind the box that holds it
};

// The box at `at` inside a box (or file) that ends at `limit`. None when no header fits, or when
// the length cannot even hold the header. A length of 0 means "to the end"; a box that runs past
// `limit` (a file cut short) is taken as ending there.
std::optional<Box> boxAt(const ImageBytes &bytes, qint64 at, qint64 limit)
{
    if (at < 0 || limit - at < 8)
        return std::nullopt;
    quint64 size = be32(bytes, at);
    qint64 header = 8;
    if (size == 1) {
        if (limit - at < 16)
            return std::nullopt;
        size = bigEndian(bytes, at + 8, 8);
        header = 16;
    } else if (size == 0) {
        size = quint64(limit - at);
    }
    if (size < quint64(header))
        return std::nullopt;
    const qint64 end = size > quint64(limit - at) ? limit : at + qint64(size);
    return Box{be32(bytes, at + 4), at + header, end};
}

// Calls `visit` with each box from `from` to `limit` in turn, until it returns true. Every box
// moves on by at least its header, and no more than maxBoxes are visited.
template<typename Visit>
void forEachBox(const ImageBytes &bytes, qint64 from, qint64 limit, Visit visit)
{
    qint64 at = from;
    for (int n = 0; n < maxBoxes; ++n) {
        const std::optional<Box> box = boxAt(bytes, at, limit);
        if (!box || visit(*box))
            return;
        at = box->end;
    }
}

std::optional<Box> findBox(const ImageBytes &bytes, qint64 from, qint64 limit, quint32 type)
{
    std::optional<Box> found;
    forEachBox(bytes, from, limit, [&](const Box &box) {
        if (box.type == type)
            found = box;
        return found.has_value();
    });
    return found;
}

// Where the boxes inside a `meta` box begin: ISO files give it a version and flags, QuickTime
// files do not.
qint64 metaChildren(const ImageBytes &bytes, const Box &meta)
{
    return be32(bytes, meta.content + 4) == fourcc("hdlr") ? meta.content : meta.content + 4;
}

// A text of one byte a character, up to a zero byte, the end, or maxTextLength characters.
QString latin1Text(const ImageBytes &bytes, qint64 from, qint64 to)
{
    QString text;
    for (qint64 at = from; at < to && at - from < maxTextLength; ++at) {
        const uchar c = bytes.farAt(at);
        if (c == 0)
            break;
        text.append(QLatin1Char(char(c)));
    }
    return text;
}

bool isDigitAt(const QString &t, qsizetype i)
{
    return i < t.size() && t[i] >= u'0' && t[i] <= u'9';
}

// A date as videos write it: 2014-12-19T07:39:06+0700, with an optional fraction of the second,
// and an offset as +HHMM, +HH:MM or Z, or none. Its stamp, fraction and offset; false when the
// text is no date.
bool takeVideoDate(FileDate &date, const QString &t)
{
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}) {
        if (!isDigitAt(t, i))
            return false;
    }
    const bool separators = (t[4] == u'-' || t[4] == u':') && t[7] == t[4]
                            && (t[10] == u'T' || t[10] == u' ') && t[13] == u':' && t[16] == u':';
    const QString stamp
        = t.left(4) + u':' + t.mid(5, 2) + u':' + t.mid(8, 2) + u' ' + t.mid(11, 8) + u' ';
    if (!separators || !isPlausibleStamp(stamp))
        return false;
    qsizetype at = 19;
    QString fraction;
    if (at < t.size() && t[at] == u'.') {
        while (isDigitAt(t, ++at))
            fraction.append(t[at]);
    }
    QString offset;
    if (at < t.size() && t[at] == u'Z') {
        offset = u"+00:00"_s;
    } else if (at < t.size() && (t[at] == u'+' || t[at] == u'-')) {
        const qsizetype minutes = at + (at + 3 < t.size() && t[at + 3] == u':' ? 4 : 3);
        if (isDigitAt(t, at + 1) && isDigitAt(t, at + 2) && isDigitAt(t, minutes)
            && isDigitAt(t, minutes + 1))
            offset = t.mid(at, 3) + u':' + t.mid(minutes, 2);
    }
    date.setStamp(stamp);
    date.subSecond = fraction;
    date.offset = offset;
    date.status = ReadStatus::ok;
    return true;
}

// The QuickTime Keys entry com.apple.quicktime.creationdate of a `meta` box: the number of its
// key in `keys`, then the `data` box of that number in `ilst`.
bool readKeysDate(FileDate &date, const ImageBytes &bytes, const Box &meta)
{
    static constexpr QByteArrayView creationDate("com.apple.quicktime.creationdate");
    const qint64 children = metaChildren(bytes, meta);
    const std::optional<Box> keys = findBox(bytes, children, meta.end, fourcc("keys"));
    const std::optional<Box> ilst = findBox(bytes, children, meta.end, fourcc("ilst"));
    if (!keys || !ilst)
        return false;
    std::optional<quint32> wanted;
    const quint32 count = qMin(be32(bytes, keys->content + 4), maxListed);
    qint64 at = keys->content + 8;
    for (quint32 index = 1; index <= count && !wanted; ++index) {
        const qint64 size = be32(bytes, at);
        if (size < 8 || size > keys->end - at)
            return false;
        // The key's namespace (mdta) stands before its name.
        if (size - 8 == creationDate.size()) {
            bool same = true;
            for (qsizetype i = 0; i < creationDate.size() && same; ++i)
                same = bytes.farAt(at + 8 + i) == uchar(creationDate[i]);
            if (same)
                wanted = index;
        }
        at += size;
    }
    if (!wanted)
        return false;
    const std::optional<Box> item = findBox(bytes, ilst->content, ilst->end, *wanted);
    const std::optional<Box> data
        = item ? findBox(bytes, item->content, item->end, fourcc("data")) : std::nullopt;
    // The value follows its type and its locale.
    return data && takeVideoDate(date, latin1Text(bytes, data->content + 8, data->end));
}

// The date of the user data: a `date` box (3GP) holds the text itself; a QuickTime `©day` box
// gives its length and language first.
bool readUserDataDate(FileDate &date, const ImageBytes &bytes, const Box &udta)
{
    bool found = false;
    forEachBox(bytes, udta.content, udta.end, [&](const Box &box) {
        if (box.type == fourcc("date"))
            found = takeVideoDate(date, latin1Text(bytes, box.content, box.end));
        else if (box.type
                 == fourcc("\xA9"
                           "day"))
            found = takeVideoDate(date, latin1Text(bytes, box.content + 4, box.end))
                    || takeVideoDate(date, latin1Text(bytes, box.content, box.end));
        return found;
    });
    return found;
}

// The creation time of the movie header, seconds since 1904-01-01 00:00, as stored; 0 is none.
bool readMovieHeaderDate(FileDate &date, const ImageBytes &bytes, const Box &mvhd)
{
    const bool wide = bytes.farAt(mvhd.content) == 1;
    const quint64 seconds = bigEndian(bytes, mvhd.content + 4, wide ? 8 : 4);
    // Beyond any calendar Qt keeps, and far beyond any camera's clock.
    constexpr quint64 latest = quint64(std::numeric_limits<qint32>::max()) * 4;
    if (seconds == 0 || seconds > latest)
        return false;
    const QDateTime epoch(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
    const QString stamp = epoch.addSecs(qint64(seconds)).toString(u"yyyy:MM:dd HH:mm:ss "_s);
    if (!isPlausibleStamp(stamp))
        return false;
    date.setStamp(stamp);
    date.status = ReadStatus::ok;
    return true;
}

// The item number of the Exif block in `iinf`: the item information entry (`infe`, version 2 or
// 3) of the type "Exif".
std::optional<quint32> exifItem(const ImageBytes &bytes, const Box &iinf)
{
    const bool wideCount = bytes.farAt(iinf.content) != 0;
    std::optional<quint32> found;
    forEachBox(bytes, iinf.content + (wideCount ? 8 : 6), iinf.end, [&](const Box &infe) {
        const uchar version = bytes.farAt(infe.content);
        if (infe.type != fourcc("infe") || version < 2)
            return false;
        const qint64 type = infe.content + (version == 2 ? 8 : 10);
        if (be32(bytes, type) == fourcc("Exif"))
            found = version == 2 ? be16(bytes, infe.content + 4) : be32(bytes, infe.content + 4);
        return found.has_value();
    });
    return found;
}

// Where an item's data lies: the first extent of its entry in `iloc`, from the file's start
// (construction method 0) or from the data of `idat` (method 1).
struct Extent
{
    qint64 offset = 0;
    qint64 length = 0; // 0: to the end of the file
    bool inIdat = false;
};

std::optional<Extent> itemExtent(const ImageBytes &bytes, const Box &iloc, quint32 item)
{
    const uchar version = bytes.farAt(iloc.content);
    if (version > 2)
        return std::nullopt;
    const uchar sizes = bytes.farAt(iloc.content + 4), more = bytes.farAt(iloc.content + 5);
    const int offsetSize = sizes >> 4, lengthSize = sizes & 0xF, baseSize = more >> 4;
    const int indexSize = version == 0 ? 0 : more & 0xF;
    for (const int size : {offsetSize, lengthSize, baseSize, indexSize}) {
        if (size != 0 && size != 4 && size != 8)
            return std::nullopt;
    }
    const int idSize = version == 2 ? 4 : 2;
    qint64 at = iloc.content + 6;
    const quint32 count = qMin(quint32(bigEndian(bytes, at, idSize)), maxListed);
    at += idSize;
    for (quint32 i = 0; i < count && at < iloc.end; ++i) {
        const quint64 id = bigEndian(bytes, at, idSize);
        at += idSize;
        const int method = version == 0 ? 0 : int(be16(bytes, at) & 0xF);
        at += version == 0 ? 0 : 2;
        at += 2; // the data reference
        const quint64 base = bigEndian(bytes, at, baseSize);
        at += baseSize;
        const quint32 extents = be16(bytes, at);
        at += 2;
        if (id == item) {
            if (extents == 0 || method > 1)
                return std::nullopt;
            const quint64 offset = bigEndian(bytes, at + indexSize, offsetSize);
            const quint64 length = bigEndian(bytes, at + indexSize + offsetSize, lengthSize);
            constexpr quint64 far = quint64(std::numeric_limits<qint64>::max() / 4);
            if (base > far || offset > far || length > far)
                return std::nullopt;
            return Extent{qint64(base + offset), qint64(length), method == 1};
        }
        at += qint64(qMin(extents, maxListed)) * (indexSize + offsetSize + lengthSize);
    }
    return std::nullopt;
}

} // namespace

IsoKind isoKindOf(const ImageBytes &bytes)
{
    const quint32 size = be32(bytes, 0), type = be32(bytes, 4);
    if (type == fourcc("ftyp")) {
        const quint32 brand = be32(bytes, 8);
        if (brand == fourcc("crx "))
            return IsoKind::CanonRaw;
        for (const quint32 image :
             {fourcc("heic"), fourcc("heix"), fourcc("heim"), fourcc("heis"), fourcc("hevc"),
              fourcc("hevx"), fourcc("mif1"), fourcc("mif2"), fourcc("msf1"), fourcc("avif"),
              fourcc("avis"), fourcc("avio")}) {
            if (brand == image)
                return IsoKind::HeifImage;
        }
        return IsoKind::Movie;
    }
    // QuickTime files of older cameras begin with their data or their movie box.
    const bool boxLength = size == 0 || size == 1 || size >= 8;
    for (const quint32 first :
         {fourcc("moov"), fourcc("mdat"), fourcc("wide"), fourcc("free"), fourcc("skip")}) {
        if (type == first && boxLength)
            return IsoKind::Movie;
    }
    return IsoKind::None;
}

void readHeifDate(FileDate &date, const ImageBytes &bytes)
{
    date.status = ReadStatus::noDate;
    const qint64 fileEnd = bytes.fileSize();
    const std::optional<Box> meta = findBox(bytes, 0, fileEnd, fourcc("meta"));
    if (!meta)
        return;
    std::optional<Box> iinf, iloc, idat;
    forEachBox(bytes, meta->content + 4, meta->end, [&](const Box &box) {
        if (box.type == fourcc("iinf"))
            iinf = box;
        else if (box.type == fourcc("iloc"))
            iloc = box;
        else if (box.type == fourcc("idat"))
            idat = box;
        return false;
    });
    const std::optional<quint32> item = iinf ? exifItem(bytes, *iinf) : std::nullopt;
    const std::optional<Extent> extent
        = item && iloc ? itemExtent(bytes, *iloc, *item) : std::nullopt;
    if (!extent || (extent->inIdat && !idat))
        return;
    const qint64 dataStart = extent->inIdat ? idat->content : 0;
    const qint64 dataEnd = extent->inIdat ? idat->end : fileEnd;
    if (extent->offset >= dataEnd - dataStart)
        return;
    const qint64 start = dataStart + extent->offset;
    const qint64 end = extent->length == 0 || extent->length > dataEnd - start
                           ? dataEnd
                           : start + extent->length;
    // The block begins with the offset of its TIFF header, counted from behind that number;
    // the header commonly follows "Exif" and two zero bytes.
    const quint32 headerOffset = be32(bytes, start);
    if (headerOffset > quint32(end - start))
        return;
    readTiffDate(date, bytes, start + 4 + headerOffset, end);
}

void readCr3Date(FileDate &date, const ImageBytes &bytes)
{
    date.status = ReadStatus::noDate;
    const std::optional<Box> moov = findBox(bytes, 0, bytes.fileSize(), fourcc("moov"));
    if (!moov)
        return;
    std::optional<Box> canon;
    forEachBox(bytes, moov->content, moov->end, [&](const Box &box) {
        if (box.type != fourcc("uuid"))
            return false;
        for (int i = 0; i < 16; ++i) {
            if (bytes.farAt(box.content + i) != canonUuid[i])
                return false;
        }
        canon = box;
        return true;
    });
    const std::optional<Box> cmt2
        = canon ? findBox(bytes, canon->content + 16, canon->end, fourcc("CMT2")) : std::nullopt;
    if (cmt2)
        readExifTiffDate(date, bytes, cmt2->content, cmt2->end);
}

void readMovieDate(FileDate &date, const ImageBytes &bytes)
{
    date.status = ReadStatus::noDate;
    const std::optional<Box> moov = findBox(bytes, 0, bytes.fileSize(), fourcc("moov"));
    if (!moov)
        return;
    std::optional<Box> mvhd, udta, meta;
    forEachBox(bytes, moov->content, moov->end, [&](const Box &box) {
        if (box.type == fourcc("mvhd"))
            mvhd = box;
        else if (box.type == fourcc("udta"))
            udta = box;
        else if (box.type == fourcc("meta"))
            meta = box;
        return false;
    });
    if (meta && readKeysDate(date, bytes, *meta))
        return;
    if (udta && readUserDataDate(date, bytes, *udta))
        return;
    if (mvhd)
        readMovieHeaderDate(date, bytes, *mvhd);
}

} // namespace pilo
