/*
 * Makes a repeatable set of distinct JPEG files and maps their bytes back to their numbers. The
 * constructor fills a list and a hash together; writeInto puts the list on the disk, and identify
 * looks up bytes read back later.
 */
#include "pictureset.h"

#include "readerfixtures.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace pilo::test {

using namespace Qt::Literals::StringLiterals;

PictureSet::PictureSet(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    m_bytes.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Sizes from 1 to 12 KB, so that a kill often lands inside a copy; the comment segment
        // holds the number and random filler, which makes every picture's bytes its own.
        const int second = i % 60, minute = i / 60 % 60, hour = 8 + i / 3600;
        const QByteArray date
            = QString::asprintf("2024:05:06 %02d:%02d:%02d", hour, minute, second).toLatin1();
        QByteArray filler = QByteArray::number(i) + ':';
        // From 1024 to 12287 bytes; the loop adds 8 at a time and may pass this by up to 7.
        const int size = 1024 + int(random.bounded(11 * 1024));
        while (filler.size() < size) {
            const quint64 word = random.generate64();
            filler.append(reinterpret_cast<const char *>(&word), sizeof word);
        }
        const QByteArray file
            = jpegFile({exifSegment(cameraTiff(i % 2 ? Order::Motorola : Order::Intel, date)),
                        segment(0xFE, filler)});
        m_byBytes.insert(file, i);
        m_bytes.append(file);
    }
}

// Numbers start at 1 with five digits or more: 0 gives DSC00001.JPG, 99999 gives DSC100000.JPG.
QString PictureSet::sourceName(int i, const QString &prefix)
{
    return prefix + u"%1.JPG"_s.arg(i + 1, 5, 10, QChar(u'0'));
}

int PictureSet::identify(const QByteArray &bytes) const
{
    return m_byBytes.value(bytes, -1);
}

bool PictureSet::writeInto(const QString &folder, const QString &prefix) const
{
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < count(); ++i) {
        // NewOnly refuses a name that is taken; files written before a failure stay.
        QFile file(folder + u'/' + sourceName(i, prefix));
        if (!file.open(QIODevice::NewOnly) || file.write(m_bytes[i]) != m_bytes[i].size())
            return false;
    }
    return true;
}

} // namespace pilo::test
