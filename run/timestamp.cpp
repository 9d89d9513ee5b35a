/*
 * Turns the date-part texts into a calendar record, the record into an instant of local time, and
 * sets that instant on a file. Parsing refuses nothing: a text that makes no sense becomes a
 * number, and the record's validity test rejects it later. The file is changed only as the last
 * step, so the first check that fails decides the status.
 */
#include "timestamp.h"

#include "filesystem.h"
#include "mainstate.h"

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

// The earliest and latest years the platform's calendar conversion accepts.
constexpr int firstYear = 1601;
constexpr int lastYear = 30827;

// Blanks anywhere in a number text are skipped ("1 999" reads as 1999).
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isValidRecord(const SystemTime &record)
{
    return record.year >= firstYear && record.year <= lastYear
           && QDate::isValid(record.year, record.month, record.day)
           && QTime::isValid(record.hour, record.minute, record.second, record.milliseconds);
}

} // namespace

quint16 datePartNumber(const QString &text)
{
    QString number;
    bool sign = false;
    bool point = false;
    for (const QChar c : text) {
        if (isBlank(c))
            continue;
        // A sign counts only before the first digit or point, and a second point ends the number:
        // "12-5" gives 12, and "1.2.3" is read as 1.2 and gives 1.
        if ((c == u'-' || c == u'+') && number.isEmpty() && !sign) {
            sign = true;
            number += c;
        } else if (c == u'.' && !point) {
            point = true;
            number += c;
        } else if (c >= u'0' && c <= u'9') {
            number += c;
        } else {
            break;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // An empty text or a lone sign ends here. As an hour, minute or second the 0 is valid; as a
    // year, month or day it makes the record invalid.
    if (!ok)
        return 0;
    const qint64 rounded = qRound64(value);
    // A negative number must not wrap into a plausible field, so "-1" gives 65535. Rounding can
    // leave a field's range too: "59.5" gives 60, which is no valid minute.
    return rounded < 0 || rounded > 65535 ? 65535 : quint16(rounded);
}

SystemTime dateRecord(const MainState &ms)
{
    SystemTime record;
    record.year = datePartNumber(ms.dtyear);
    record.month = datePartNumber(ms.dtmonth);
    record.day = datePartNumber(ms.dtday);
    record.hour = datePartNumber(ms.dthour);
    record.minute = datePartNumber(ms.dtmin);
    record.second = datePartNumber(ms.dtsec);
    record.milliseconds = 350;
    return record;
}

std::optional<QDateTime> localInstant(const SystemTime &record)
{
    if (!isValidRecord(record))
        return std::nullopt;
    const QDate date(record.year, record.month, record.day);
    const QTime time(record.hour, record.minute, record.second, record.milliseconds);
    QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid())
        return local;
    // A time that the clocks skipped when daylight saving began: read with the offset in force
    // just before, as mktime does, so it lands as far past the change as it was meant after it.
    const int offsetBefore = QDateTime(date.addDays(-1), time, Qt::LocalTime).offsetFromUtc();
    // Where clocks go from 02:00 to 03:00 and the offset before was +1 hour, 02:30 is taken as
    // 01:30 universal time and comes back as 03:30 local time.
    const QDateTime shifted = QDateTime(date, time, Qt::UTC).addSecs(-offsetBefore).toLocalTime();
    if (!shifted.isValid())
        return std::nullopt;
    return shifted;
}

QString statusText(TimeStampStatus status)
{
    switch (status) {
    case TimeStampStatus::ok:
        return u"ok"_s;
    case TimeStampStatus::fileOpen:
        return u"error fileopen"_s;
    case TimeStampStatus::sys2file:
        return u"error sys2file"_s;
    case TimeStampStatus::loc2file:
        return u"error loc2file"_s;
    case TimeStampStatus::setTime:
        return u"error settime"_s;
    }
    return {};
}

TimeStampStatus setTimeStamps(FileSystem &fs, const QString &path, const SystemTime &record)
{
    auto info = fs.entryInfo(path);
    // A folder at the path counts as no file as well.
    if (!info || info->type != EntryInfo::Type::File)
        return TimeStampStatus::fileOpen;
    // localInstant makes this test too but returns none for either cause; testing first keeps
    // sys2file apart from loc2file.
    if (!isValidRecord(record))
        return TimeStampStatus::sys2file;
    const std::optional<QDateTime> instant = localInstant(record);
    if (!instant)
        return TimeStampStatus::loc2file;
    if (!fs.setFileTimes(path, *instant, *instant))
        return TimeStampStatus::setTime;
    return TimeStampStatus::ok;
}

QString filetimeset(FileSystem &fs, const QString &path, const SystemTime &record)
{
    return statusText(setTimeStamps(fs, path, record));
}

QString timehen(FileSystem &fs, const MainState &ms, const QString &filename)
{
    return filetimeset(fs, filename, dateRecord(ms));
}

} // namespace pilo
