// A micro-benchmark inside one process: dates a folder of small JPEG files through the path-level
// dispatch and times it against the system calls any reader must make for each file: open, read
// 4 KiB, close. Prints both times and their ratio. The whole-process figures are bench/run's.
//
//   bench_readers [files] [rounds]     (defaults: 10000 files, 5 rounds; the best round counts)

#include "camerafile.h"
#include "filedate.h"
#include "linuxfilesystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

using namespace pilo;
using namespace Qt::Literals::StringLiterals;

namespace {

// About 6 KB each, in both byte orders; every other file has a JFIF segment before its Exif
// block.
QByteArray jpegFile(int i)
{
    const QByteArray date = QString::asprintf("20%02d:%02d:%02d %02d:%02d:%02d", i % 25, i % 12 + 1,
                                              i % 28 + 1, i % 24, i % 60, (i * 7) % 60)
                                .toLatin1();
    return bench::cameraJpeg(i % 4 >= 2 ? bench::ByteOrder::Motorola : bench::ByteOrder::Intel,
                             date, i % 2 == 1, 6002, static_cast<quint32>(i));
}

// The system calls any reader needs and no more: open, one read, close.
qint64 timeFloor(const QList<QByteArray> &paths, qint64 &checksum)
{
    QElapsedTimer timer;
    timer.start();
    char buffer[4096];
    for (const QByteArray &path : paths) {
        const int fd = ::open(path.constData(), O_RDONLY);
        if (fd < 0)
            continue;
        checksum += ::read(fd, buffer, sizeof buffer);
        ::close(fd);
    }
    return timer.nsecsElapsed();
}

qint64 timeReaders(FileSystem &fs, const QStringList &paths, int &failures)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : paths) {
        const FileDate date = readFileDate(fs, path);
        if (date.failure || !date.dated() || date.source != DateSource::exif)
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

    LinuxFileSystem fs;
    QTemporaryDir dir;
    QStringList paths;
    QList<QByteArray> nativePaths;
    for (int i = 0; i < files; ++i) {
        const QString path = dir.filePath(u"IMG_%1.JPG"_s.arg(i, 5, 10, QChar(u'0')));
        auto file = fs.createNew(path);
        if (!file || !file.value()->write(jpegFile(i)) || !file.value()->close()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        paths.append(path);
        nativePaths.append(QFile::encodeName(path));
    }

    qint64 checksum = 0;
    int failures = 0;
    qint64 floorBest = std::numeric_limits<qint64>::max();
    qint64 readersBest = std::numeric_limits<qint64>::max();
    timeFloor(nativePaths, checksum); // one pass to warm the page cache and the allocator
    for (int r = 0; r < rounds; ++r) {
        floorBest = std::min(floorBest, timeFloor(nativePaths, checksum));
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
