#pragma once

// Small JPEG files laid out as cameras write them, for the benchmarks.

#include <QByteArray>

namespace pilo::bench {

enum class ByteOrder { Intel, Motorola };

// A JPEG file of about `size` bytes: start of image, a JFIF segment when `jfifFirst`, an Exif
// block in `order` whose Exif directory holds `date` ("YYYY:MM:DD HH:MM:SS") as the shooting
// date, a quantisation table, a start of scan with filler bytes, end of image.
QByteArray cameraJpeg(ByteOrder order, const QByteArray &date, bool jfifFirst, qsizetype size,
                      quint32 seed);

} // namespace pilo::bench
