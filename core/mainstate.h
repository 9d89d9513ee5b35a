#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

namespace pilo {

// The values of the status codes of MainState, named so that every use can be found.

// `datesrc`: where the date of the current file came from.
namespace DateSrc {
inline constexpr qint16 exif = 1;      // the Exif block
inline constexpr qint16 noDate = 2;    // no date could be read
inline constexpr qint16 timeStamp = 3; // the file's time stamp
inline constexpr qint16 pmpHeader = 4; // the header of a PMP file
inline constexpr qint16 dateText = 5;  // a date text found by the JPEG scan
inline constexpr qint16 movie = 6;     // the header of a video file
} // namespace DateSrc

// `readerr`: the outcome of the last date read.
namespace ReadErr {
inline constexpr qint16 ok = 0;         // a date was read
inline constexpr qint16 noDate = 10;    // no Exif pointer, or no date text found
inline constexpr qint16 noDateTag = 20; // an Exif block without a date tag
inline constexpr qint16 badYear = 30;   // an Exif date with an implausible year
} // namespace ReadErr

// `stampmark`: set when the format expanded last holds the time-stamp token.
namespace StampMark {
inline constexpr qint16 none = 0;
inline constexpr qint16 timeStamp = 99;
} // namespace StampMark

// `xferstat`: the outcome of the transfer of one file.
namespace XferStat {
inline constexpr qint16 done = 0;    // transferred, or nothing to do
inline constexpr qint16 skipped = 1; // skipped after a name clash
inline constexpr qint16 stop = 2;    // stop the run
} // namespace XferStat

// `showdetail`: whether result lines are collected and the result panel shown after a run.
namespace ShowDetail {
inline constexpr qint16 off = 0;
inline constexpr qint16 on = -1;
} // namespace ShowDetail

// `runphase`: whether a conversion run is going.
namespace RunPhase {
inline constexpr qint16 idle = 1;
inline constexpr qint16 running = 2;
} // namespace RunPhase

// `addtarget`: the box the quick-add panel serves.
namespace AddTarget {
inline constexpr qint16 folderFormats = 1;
inline constexpr qint16 fileNameFormats = 2;
} // namespace AddTarget

// `firstrun`: the kind of start.
namespace FirstRun {
inline constexpr qint16 normal = 0;        // the settings file is there
inline constexpr qint16 legacyData = 1;    // a first start with the legacy data file present
inline constexpr qint16 noLegacyData = 99; // a first start without it
} // namespace FirstRun

// The program-wide values of the main window's start.
struct ProgramState
{
    // The program's folder without trailing separator ("/" for the root); the settings file, the
    // legacy files and the default report live there.
    QString apppath;
    // 0 normal start; 1 first start with the legacy data file present; 99 first start without it.
    qint16 firstrun = 0;
};

// The working variables of the main window, in declaration order. Every procedure of the main
// window reads and writes them directly.
struct MainState
{
    QString srcpath;     // full path of the file being worked on
    QString newname;     // result of the last expansion; after numbering, the final name
    QString curname;     // list entry of the file being worked on (name with extension)
    qint16 datesrc = 0;  // 1 Exif, 2 no date, 3 time stamp, 4 PMP header, 5 date text, 6 video
    qint16 runphase = 0; // 2 while a conversion run is going, else 1
    QString dtyear;      // the date parts of the current file: four digits
    QString dtmonth;     // two digits each from here to dtsec
    QString dtday;
    QString dthour;
    QString dtmin;
    QString dtsec;
    QString seqtext;      // sequence number as zero-filled text of the requested width
    QString namehead;     // the part of newname in front of the number placeholder
    QString nametail;     // the part of newname behind the number placeholder
    qint16 xferstat = 0;  // 0 transferred or nothing to do, 1 skipped after a clash, 2 stop the run
    qint16 stampmark = 0; // 99 when the format expanded last holds the time-stamp token
    QString curdir;       // current source folder, without trailing separator ("/" the root)
    QString viewer;       // viewer command template; "TEST" means none registered
    QString dtstamp = QString(dtstampLength, u' '); // always exactly 20 characters
    QString dtshift;       // the clock shift added to dtstamp ("+01:00"); empty when none was
    qint16 readerr = 0;    // 0 a date was read; 10, 20, 30 no usable date
    qint16 selectall = 0;  // 1: every listed file is selected after each listing
    qint16 dirmode = 0;    // 1 while a folder format or the viewer template is expanded
    QString destdir;       // destination folder of the current file, always ending with "/"
    qint16 showdetail = 0; // -1: collect result lines and show the result panel after a run
    qint16 lastdiridx = 0; // index of the folder-format box chosen last
    qint16 lastfmtidx = 0; // index of the file-name format box chosen last
    qint16 addtarget = 0;  // box the quick-add panel serves: 1 folder formats, 2 file-name formats
    qint16 exiffallback = 0; // 1: an unreadable image date falls back to the time stamp
    qint16 pmpcut = 0;       // 1 when the current file is a PMP file cut into a JPEG file

    // The extensions of the other files of the shot being named (IMG_0001.JPG beside
    // IMG_0001.CR2): its number must be free under each of them too. Empty for a file alone.
    QStringList shotexts;

    static constexpr qsizetype dtstampLength = 20;

    // The main window's load: no result lines until the settings ask for them, and the first
    // folder format remembered.
    void resetAtLoad()
    {
        showdetail = ShowDetail::off;
        lastdiridx = 0;
    }

    // The reset at every activation of the main window. showdetail and exiffallback stay: they
    // change only when the settings file holds an H or a T item.
    void resetAtActivation()
    {
        dtyear = QStringLiteral("1999");
        dtmonth = dtday = dthour = dtmin = dtsec = QStringLiteral("01");
        newname.clear();
        runphase = RunPhase::idle;
        viewer = QStringLiteral("TEST");
        selectall = 0;
        dirmode = 0;
    }

    // Cuts a date text in the layout of dtstamp into the date parts, from fixed positions: the
    // year from characters 1 to 4, month 6-7, day 9-10, hour 12-13, minute 15-16, second 18-19.
    void setDateParts(const QString &stamp)
    {
        // Written into the texts held: the run dates every file.
        const QString source = stamp; // `stamp` may be one of the parts
        const auto cut = [&source](QString &part, qsizetype from, qsizetype length) {
            const QStringView piece = QStringView(source).mid(from, length);
            if (part.size() != piece.size())
                part.resize(piece.size());
            std::copy_n(piece.data(), piece.size(), part.data());
        };
        cut(dtyear, 0, 4);
        cut(dtmonth, 5, 2);
        cut(dtday, 8, 2);
        cut(dthour, 11, 2);
        cut(dtmin, 14, 2);
        cut(dtsec, 17, 2);
    }
};

} // namespace pilo
