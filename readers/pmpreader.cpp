#include "pmpreader.h"

#include "imagebytes.h"
#include "mainstate.h"

#include <QFile>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

// The header keeps year (last two digits), month, day, hour, minute and second in one byte each.
constexpr qint64 dateBytes = 76;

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

FileResult pmp2jpg(FileOps &files, const QString &mfn, const QString &sfn)
{
    QFile source(mfn);
    if (!source.open(QIODevice::ReadOnly))
        return FileResult::failure(
            u"PMPファイルを開けません: %1 (%2)"_s.arg(mfn, source.errorString()));
    const qint64 imageSize = source.size() - pmpHeaderSize;
    QByteArray image;
    if (imageSize > 0) {
        if (source.seek(pmpHeaderSize))
            image = source.read(imageSize);
        if (image.size() != imageSize)
            return FileResult::failure(
                u"PMPファイルを読み込めません: %1 (%2)"_s.arg(mfn, source.errorString()));
    }
    source.close();
    // The whole image goes out in one write, which leaves nothing behind when it fails.
    return files.writeFile(sfn, image);
}

} // namespace pilo
