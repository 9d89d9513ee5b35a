#pragma once

#include "filedate.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace pilo {

// A fixed amount by which a camera's clock was wrong, added to every date read from its files.
// Written ±HH:MM[:SS] or ±D:HH:MM:SS: a sign, then hours, minutes and optionally seconds, or
// days, hours, minutes and seconds (three parts are always hours, minutes and seconds).
// The shift is added to the date text as the camera wrote it, on the wall clock: no time zone
// and no summer time takes part, since the camera knew of neither.
class ClockShift
{
public:
    ClockShift() = default;

    // The shift a user typed (the window's box or `--shift`); full-width digits and signs are
    // taken as their ASCII forms, blanks around it are ignored. None when the text is no shift.
    static std::optional<ClockShift> parse(QStringView text);

    qint64 seconds() const { return m_seconds; }
    bool isNone() const { return m_seconds == 0; }
    // The shift as the result lines and the preview show it: "+01:00", "-1:00:30",
    // "+02:05:00:15"; the days and the seconds only when there are any.
    QString text() const;

    // Adds the shift to a date read from a file's contents. A date not read, or one whose text is
    // no real date or would leave the years 0001 to 9999, is left as it is: false then, and when
    // the shift is none.
    bool applyTo(FileDate &date) const;

    // The message for a text that is no shift, for the user.
    static QString invalidMessage(const QString &text);

private:
    explicit ClockShift(qint64 seconds)
        : m_seconds(seconds)
    {}

    qint64 m_seconds = 0;
};

} // namespace pilo
