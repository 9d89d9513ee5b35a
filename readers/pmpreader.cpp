#include "pmpreader.h"

#include "fileactions.h"
#include "filedate.h"
#include "imagebytes.h"

namespace pilo {

namespace {

// The header keeps year (last two digits), month, day, hour, minute and second in one byte each.
constexpr qint64 dateBytes = 76;

// A PMP file is one camera picture of well under a megabyte; the cut holds it in memory whole.
constexpr qint64 maxPmpBytes = 256 * 1024 * 1024;

} // namespace

void cyberyomi(FileDate &date, const ImageBytes &bytes)
{
    int field[6];
    for (int i = 0; i < 6; ++i)
        field[i] = bytes.at(dateBytes + i) % 100; // a byte above 99 keeps its last two digits
    const int century = bytes.at(dateBytes) < 90 ? 20 : 19;
    date.status = ReadStatus::ok;
    date.setStamp(QString::asprintf("%02d%02d:%02d:%02d %02d:%02d:%02d", century, field[0],
                                    field[1], field[2], field[3], field[4], field[5]));
}

Result<void> pmp2jpg(FileSystem &fs, const QString &mfn, const QString &sfn)
{
    auto image = pmpJpegImage(fs, mfn);
    if (!image)
        return image.failure();
    return FileActions::writeNoReplace(fs, sfn, *image);
}

Result<QByteArray> pmpJpegImage(FileSystem &fs, const QString &mfn,
                                std::optional<FileStatus> *status)
{
    auto source = FileActions::readAll(fs, mfn, maxPmpBytes, status);
    if (!source)
        return source.failure();
    return source->mid(pmpHeaderSize);
}

} // namespace pilo
