// Dates a folder of small JPEG files as the per-file naming does and times it against the least
// any reader must do with each file through the same file layer: open it, read 4 KiB, close it.
// Prints both times and their ratio.
//
//   bench_readers [files] [rounds]     (defaults: 10000 files, 5 rounds; the best round counts)

#include "filedate.h"
#include "mainstate.h"
#include "posixfilesystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace pilo;
using namespace Qt::Literals::StringLiterals;

namespace {

void appendU16(QByteArray &bytes, int v, bool bigEndian)
{
    const char hi = static_cast<char>((v >> 8) & 0xFF), lo = static_cast<char>(v & 0xFF);
    bytes += bigEndian ? hi : lo;
    bytes += bigEndian ? lo : hi;
}

void appendU32(QByteArray &bytes, quint32 v, bool bigEndian)
{
    appendU16(bytes, static_cast<int>(bigEndian ? v >> 16 : v & 0xFFFF), bigEndian);
    appendU16(bytes, static_cast<int>(bigEndian ? v & 0xFFFF : v >> 16), bigEndian);
}

QByteArray segment(int marker, const QByteArray &data)
{
    QByteArray s("\xFF");
    s += static_cast<char>(marker);
    appendU16(s, static_cast<int>(data.size() + 2), true);
    return s + data;
}

// An Exif segment as cameras write it: IFD0 with make, model, Exif pointer and GPS pointer; an
// Exif directory with exposure entries and the shooting date.
QByteArray exifSegment(bool bigEndian, const QByteArray &date)
{
    QByteArray tiff = bigEndian ? QByteArray("MM") : QByteArray("II");
    appendU16(tiff, 42, bigEndian);
    appendU32(tiff, 8, bigEndian);
    const int ifd0Tags[] = {0x010F, 0x0110, 0x0112, 0x8769, 0x8825};
    const quint32 exifDirectory = 8 + 2 + 12 * 5 + 4;
    appendU16(tiff, 5, bigEndian);
    for (const int tag : ifd0Tags) {
        appendU16(tiff, tag, bigEndian);
        appendU16(tiff, 4, bigEndian);
        appendU32(tiff, 1, bigEndian);
        appendU32(tiff, tag == 0x8769 ? exifDirectory : 0, bigEndian);
    }
    appendU32(tiff, 0, bigEndian);
    const int exifTags[] = {0x829A, 0x829D, 0x8827, 0x9000, 0x9003, 0x9004, 0x920A, 0xA002};
    const quint32 dateValue = exifDirectory + 2 + 12 * 8 + 4;
    appendU16(tiff, 8, bigEndian);
    for (const int tag : exifTags) {
        appendU16(tiff, tag, bigEndian);
        appendU16(tiff, tag == 0x9003 ? 2 : 4, bigEndian);
        appendU32(tiff, tag == 0x9003 ? 20 : 1, bigEndian);
        appendU32(tiff, tag == 0x9003 ? dateValue : 0, bigEndian);
    }
    appendU32(tiff, 0, bigEndian);
    tiff += date + '\0';
    return segment(0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

// A JPEG file of about 6 KB; every other file has a JFIF segment before its Exif block.
QByteArray jpegFile(int i)
{
    const QByteArray date = QString::asprintf("20%02d:%02d:%02d %02d:%02d:%02d", i % 25, i % 12 + 1,
                                              i % 28 + 1, i % 24, i % 60, (i * 7) % 60)
                                .toLatin1();
    QByteArray file("\xFF\xD8");
    if (i % 2 == 1)
        file += segment(0xE0, QByteArray("JFIF\0\x01\x02\0\0\x01\0\x01\0\0", 14));
    file += exifSegment(i % 4 >= 2, date);
    file += segment(0xDB, QByteArray(65, '\x10'));
    file += segment(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6));
    quint32 noise = 2463534242u + static_cast<quint32>(i);
    while (file.size() < 6000) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        file += static_cast<char>(noise & 0xFF);
    }
    return file + "\xFF\xD9";
}

// A fixture file, written without the flush of a safe write: ten thousand flushes would make
// the set-up take longer than the measurement.
bool writeFixture(FileSystem &fs, const QString &path, const QByteArray &bytes)
{
    auto file = fs.createNew(path);
    return file && file.value()->write(bytes) && file.value()->close();
}

qint64 timeFloor(FileSystem &fs, const QStringList &paths, qint64 &checksum)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : paths) {
        if (auto file = fs.openRead(path)) {
            if (const auto bytes = file.value()->read(4096))
                checksum += bytes->size();
        }
    }
    return timer.nsecsElapsed();
}

qint64 timeReaders(FileSystem &fs, const QStringList &paths, int &failures)
{
    QElapsedTimer timer;
    timer.start();
    MainState ms;
    for (const QString &path : paths) {
        readFileDate(ms, fs, path);
        if (ms.readerr != ReadErr::ok || ms.datesrc != DateSrc::exif)
            ++failures;
    }
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int files = args.size() > 1 ? args[1].toInt() : 10000;
    const int rounds = args.size() > 2 ? args[2].toInt() : 5;
    if (files <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: bench_readers [files] [rounds]\n");
        return 2;
    }

    PosixFileSystem fs;
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        const QString path = dir.filePath(u"IMG_%1.JPG"_s.arg(i, 5, 10, QChar(u'0')));
        if (!writeFixture(fs, path, jpegFile(i))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        paths.append(path);
    }

    qint64 checksum = 0;
    int failures = 0;
    qint64 floorBest = std::numeric_limits<qint64>::max();
    qint64 readersBest = std::numeric_limits<qint64>::max();
    timeFloor(fs, paths, checksum); // one pass to warm the page cache and the allocator
    for (int r = 0; r < rounds; ++r) {
        floorBest = std::min(floorBest, timeFloor(fs, paths, checksum));
        readersBest = std::min(readersBest, timeReaders(fs, paths, failures));
    }
    if (failures > 0) {
        std::fprintf(stderr, "%d of %d reads gave no date\n", failures, files * rounds);
        return 1;
    }

    std::printf("files:                                %d (best of %d rounds)\n", files, rounds);
    std::printf("floor (open, read 4 KiB, close):      %8.1f ms\n", floorBest / 1e6);
    std::printf("readers (readFileDate on each path):  %8.1f ms\n", readersBest / 1e6);
    std::printf("ratio readers / floor:                %8.2f\n",
                double(readersBest) / double(floorBest));
    std::printf("(checksum %lld)\n", static_cast<long long>(checksum));
    return 0;
}
