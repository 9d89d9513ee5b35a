// Writes a folder of small camera files for bench/run, named as a camera names them
// (DSC00001.JPG, ...) and shot on twelve days over four months that cross a new year: three days
// in each month, the files of one day in bursts of three in the same second. Byte orders
// alternate. Prints the number of files of the fullest month.
//
//   bench_makefolder DIR N     (DIR must not exist yet)

#include "camerafile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int shootingDays = 12;
constexpr int daysPerMonth = 3;
constexpr int burst = 3;    // files shot in the same second
constexpr int burstGap = 5; // seconds between bursts

struct Day
{
    int year, month, day;
};

constexpr Day days[shootingDays] = {
    {2023, 11, 3}, {2023, 11, 14}, {2023, 11, 25}, {2023, 12, 3}, {2023, 12, 14}, {2023, 12, 25},
    {2024, 1, 3},  {2024, 1, 14},  {2024, 1, 25},  {2024, 2, 3},  {2024, 2, 14},  {2024, 2, 25},
};

// The Exif date of the `k`-th file of day `d`; the day starts at nine o'clock.
QByteArray shotAt(int d, int k)
{
    const int seconds = 9 * 3600 + k / burst * burstGap;
    return QString::asprintf("%04d:%02d:%02d %02d:%02d:%02d", days[d].year, days[d].month,
                             days[d].day, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60)
        .toLatin1();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int files = args.size() == 3 ? args[2].toInt() : 0;
    if (files <= 0 || files > 99999) {
        std::fprintf(stderr, "usage: bench_makefolder DIR N   (N from 1 to 99999)\n");
        return 2;
    }
    const QString &folder = args[1];
    if (QFileInfo::exists(folder) || !QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make a new folder %s\n", qPrintable(folder));
        return 1;
    }

    int perMonth[shootingDays / daysPerMonth] = {};
    int day = -1, inDay = 0;
    for (int i = 0; i < files; ++i) {
        const int d = static_cast<int>(qint64(i) * shootingDays / files);
        inDay = d == day ? inDay + 1 : 0;
        day = d;
        ++perMonth[d / daysPerMonth];
        const auto order
            = i % 2 == 0 ? pilo::bench::ByteOrder::Intel : pilo::bench::ByteOrder::Motorola;
        const QByteArray bytes
            = pilo::bench::cameraJpeg(order, shotAt(d, inDay), false, 640, static_cast<quint32>(i));
        QFile file(QDir(folder).filePath(u"DSC%1.JPG"_s.arg(i + 1, 5, 10, QChar(u'0'))));
        if (!file.open(QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    std::printf("%d\n", *std::max_element(std::begin(perMonth), std::end(perMonth)));
    return 0;
}
