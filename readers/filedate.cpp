#include "filedate.h"

#include "datedispatch.h"
#include "filesystem.h"
#include "mainstate.h"

#include <utility>

namespace pilo {

namespace {

// True when the year, month, day, hour, minute and second of `dtstamp` are decimal digits. The
// date text comes from the file's own bytes: a part such as ".." or one holding a line end must
// never reach a name or a folder.
bool hasDigitParts(const QString &dtstamp)
{
    static constexpr std::pair<qsizetype, qsizetype> parts[]
        = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}};
    for (const auto &[from, length] : parts) {
        if (dtstamp.size() < from + length)
            return false;
        for (qsizetype i = from; i < from + length; ++i) {
            if (dtstamp[i] < u'0' || dtstamp[i] > u'9')
                return false;
        }
    }
    return true;
}

template<typename Dispatch>
void dateAsNaming(MainState &ms, Dispatch dispatch)
{
    ms.datesrc = DateSrc::exif;
    ms.setDtstamp(QString());
    dispatch();
    // A date whose parts are not all digits is no date, as one with an implausible year.
    if (ms.readerr == ReadErr::ok && !hasDigitParts(ms.dtstamp))
        ms.readerr = ReadErr::badYear;
    if (ms.readerr != ReadErr::ok)
        ms.datesrc = DateSrc::noDate;
}

} // namespace

Result<void> readFileDate(MainState &ms, FileSystem &fs, const QString &path)
{
    Result<void> outcome;
    dateAsNaming(ms, [&] { outcome = exifyomi(ms, fs, path); });
    return outcome;
}

Result<void> readFileDate(MainState &ms, FolderHandle &folder, const QString &name)
{
    Result<void> outcome;
    dateAsNaming(ms, [&] { outcome = exifyomi(ms, folder.openRead(name)); });
    return outcome;
}

void readFileDate(MainState &ms, const ImageBytes &bytes)
{
    dateAsNaming(ms, [&] { exifyomi(ms, bytes); });
}

} // namespace pilo
