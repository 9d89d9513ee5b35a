#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace pilo::test {

// What the readers must give for one file of the camera-file corpus (ground.csv).
struct GroundRow
{
    QString file; // name in the corpus folder
    int readerr = 0;
    int datesrc = 0;
    QString dtstamp; // 20 characters; 20 blanks when the reader writes none
};

// The rows of ground.csv in the corpus folder; empty, with `error` set, when it cannot be read.
QList<GroundRow> groundRows(QString *error);

// What the readers must give for one file of the folder of RAW, HEIF and video files, from the
// values exiftool gives in its ground.csv: a picture's DateTimeOriginal with its fraction and
// offset; a video's Keys creation date, else its user-data date, else its movie header's time
// as stored.
struct FormatRow
{
    QString file; // path in the folder
    bool dated = false;
    bool video = false;
    QString stamp; // 20 characters when dated
    QString subSecond;
    QString offset;
};

// The rows of ground.csv in the folder of RAW, HEIF and video files; empty, with `error` set,
// when it cannot be read.
QList<FormatRow> formatRows(QString *error);

} // namespace pilo::test

Q_DECLARE_METATYPE(pilo::test::FormatRow)
