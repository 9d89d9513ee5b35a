#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace pilo {

class FileSystem;
struct MainState;

// A calendar date and time in local time, field by field (the platform's SYSTEMTIME).
struct SystemTime
{
    quint16 year = 0;
    quint16 month = 0;
    quint16 dayOfWeek = 0; // never set; the conversion ignores it
    quint16 day = 0;
    quint16 hour = 0;
    quint16 minute = 0;
    quint16 second = 0;
    quint16 milliseconds = 0;
};

// The number of a date-part text: its leading decimal number with blanks ignored, 0 when it holds
// none, rounded; a number beyond the 16-bit range gives 65535, which no date field accepts.
quint16 datePartNumber(const QString &text);

// The calendar record of the date parts of `ms`, at 350 milliseconds.
SystemTime dateRecord(const MainState &ms);

// The instant of a local calendar record, with the offset from universal time in force at that
// date; none when the record is no valid date and time.
std::optional<QDateTime> localInstant(const SystemTime &record);

// The outcome of a time-stamp rewrite.
enum class TimeStampStatus {
    ok,       // the times are set
    fileOpen, // no such file
    sys2file, // the record is no valid date and time
    loc2file, // no instant for it
    setTime,  // the times could not be set
};

// The status text of filetimeset: "ok", "error fileopen", "error sys2file", "error loc2file" or
// "error settime".
QString statusText(TimeStampStatus status);

// Sets the access and modification times of `path` to the local time `record`; on every error
// the times stay as they were.
TimeStampStatus setTimeStamps(FileSystem &fs, const QString &path, const SystemTime &record);

// The same, as the status text.
QString filetimeset(FileSystem &fs, const QString &path, const SystemTime &record);

// Rewrites the time stamps of `filename` from the date parts of `ms`; returns filetimeset's
// status text, which the window ignores and the command line reports.
QString timehen(FileSystem &fs, const MainState &ms, const QString &filename);

} // namespace pilo
