#include "filedate.h"

#include "datedispatch.h"
#include "filesystem.h"
#include "mainstate.h"

namespace pilo {

namespace {

template<typename Dispatch>
void dateAsNaming(MainState &ms, Dispatch dispatch)
{
    ms.datesrc = DateSrc::exif;
    ms.setDtstamp(QString());
    dispatch();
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
