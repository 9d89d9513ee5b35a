#include "filedate.h"

#include "datedispatch.h"
#include "mainstate.h"

namespace pilo {

void readFileDate(MainState &ms, FileSystem &, const QString &path)
{
    ms.datesrc = 1;
    ms.setDtstamp(QString());
    exifyomi(ms, path);
    if (ms.readerr != 0)
        ms.datesrc = 2;
}

} // namespace pilo
