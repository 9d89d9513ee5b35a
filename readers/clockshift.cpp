#include "clockshift.h"

#include <QDateTime>
#include <QTimeZone>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 secondsPerDay = 24 * 60 * 60;
// Days enough for a clock that was never set (cameras start at 2000 or so), and no more.
constexpr qint64 maxDays = 99999;

// The number of `digits`, all decimal; none when any is not.
std::optional<qint64> number(QStringView digits, qsizetype minLength, qsizetype maxLength)
{
    if (digits.size() < minLength || digits.size() > maxLength)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString twoDigits(qint64 value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

std::optional<ClockShift> ClockShift::parse(QStringView text)
{
    const QString plain = text.toString().normalized(QString::NormalizationForm_KC).trimmed();
    if (plain.isEmpty() || (plain[0] != u'+' && plain[0] != u'-'))
        return std::nullopt;
    const qint64 sign = plain[0] == u'-' ? -1 : 1;
    const QStringList parts = plain.mid(1).split(u':');
    // HH:MM, HH:MM:SS or D:HH:MM:SS: three parts are always hours, minutes and seconds, so
    // days are written with their seconds.
    std::optional<qint64> days = 0, hours, minutes, secs = 0;
    if (parts.size() == 2) {
        hours = number(parts[0], 1, 2);
        minutes = number(parts[1], 2, 2);
    } else if (parts.size() == 3) {
        hours = number(parts[0], 1, 2);
        minutes = number(parts[1], 2, 2);
        secs = number(parts[2], 2, 2);
    } else if (parts.size() == 4) {
        days = number(parts[0], 1, 5);
        hours = number(parts[1], 1, 2);
        minutes = number(parts[2], 2, 2);
        secs = number(parts[3], 2, 2);
    } else {
        return std::nullopt;
    }
    if (!days || !hours || !minutes || !secs || *days > maxDays || *hours > 23 || *minutes > 59
        || *secs > 59)
        return std::nullopt;
    return ClockShift(sign * (((*days * 24 + *hours) * 60 + *minutes) * 60 + *secs));
}

QString ClockShift::text() const
{
    const qint64 magnitude = qAbs(m_seconds);
    const qint64 days = magnitude / secondsPerDay;
    const qint64 rest = magnitude % secondsPerDay;
    QString out(m_seconds < 0 ? u'-' : u'+');
    if (days > 0)
        out += QString::number(days) + u':';
    out += twoDigits(rest / 3600) + u':' + twoDigits(rest / 60 % 60);
    if (rest % 60 != 0 || days > 0)
        out += u':' + twoDigits(rest % 60);
    return out;
}

bool ClockShift::applyTo(FileDate &date) const
{
    if (isNone() || !date.dated())
        return false;
    const QString &stamp = date.stamp;
    const QDate day = QDate::fromString(stamp.left(10), u"yyyy:MM:dd"_s);
    const QTime time = QTime::fromString(stamp.mid(11, 8), u"HH:mm:ss"_s);
    if (!day.isValid() || !time.isValid())
        return false;
    // UTC has no summer time: the wall-clock text moves by exactly the shift.
    const QDateTime shifted = QDateTime(day, time, QTimeZone::utc()).addSecs(m_seconds);
    if (!shifted.isValid() || shifted.date().year() < 1 || shifted.date().year() > 9999)
        return false;
    date.setStamp(shifted.toString(u"yyyy:MM:dd HH:mm:ss"_s));
    return true;
}

QString ClockShift::invalidMessage(const QString &text)
{
    return u"時刻補正は ±時:分[:秒] または ±日:時:分:秒 の形で指定してください（例 +01:00、-00:30:15、+1:02:00:00）: %1"_s
        .arg(text);
}

} // namespace pilo
