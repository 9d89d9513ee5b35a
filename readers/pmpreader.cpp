#include "pmpreader.h"

#include "fileactions.h"
#include "imagebytes.h"
#include "mainstate.h"

namespace pilo {

namespace {

// The header keeps year (last two digits), month, day, hour, minute and second in one byte each.
constexpr qint64 dateBytes = 76;
// The cut holds the whole file in memory; camera files are far smaller than this.
constexpr qint64 pmpMaxBytes = qint64(1) << 30;

} // namespace

void cyberyomi(MainState &ms, const ImageBytes &bytes)
{
    int field[6];
    for (int i = 0; i < 6; ++i)
        field[i] = bytes.at(dateBytes + i) % 100; // a byte above 99 keeps its last two digits
    const int century = bytes.at(dateBytes) < 90 ? 20 : 19;
    ms.readerr = 0;
    ms.setDtstamp(QString::asprintf("%02d%02d:%02d:%02d %02d:%02d:%02d", century, field[0],
                                    field[1], field[2], field[3], field[4], field[5]));
}

Result<void> pmp2jpg(FileSystem &fs, const QString &mfn, const QString &sfn)
{
    auto file = FileActions::readAll(fs, mfn, pmpMaxBytes);
    if (!file)
        return file.failure();
    // The image goes out through a flushed temporary file renamed without replacing, so the
    // target is either absent or whole.
    return FileActions::writeNoReplace(fs, sfn, file->mid(pmpHeaderSize));
}

} // namespace pilo
