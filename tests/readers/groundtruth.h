#pragma once

#include <QList>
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

} // namespace pilo::test
