#pragma once

#include "filesystem.h"
#include "result.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace pilo {

class FileSystem;
class FolderHandle;
class ImageBytes;

// Where a file's date came from, by the codes the main window keeps in `datesrc`.
enum class DateSource : qint16 {
    exif = 1,      // the Exif block
    noDate = 2,    // no date could be read
    timeStamp = 3, // the file's time stamp (set by the naming, never by a reader)
    pmpHeader = 4, // the header of a PMP file
    dateText = 5,  // a date text found by the date scan
    movie = 6,     // the header of a video file (QuickTime, MP4, 3GP)
};

// The outcome of one date read, by the codes the main window keeps in `readerr`.
enum class ReadStatus : qint16 {
    ok = 0,         // a date was read
    noDate = 10,    // no Exif pointer, or no date text found
    noDateTag = 20, // an Exif block without a date tag
    badYear = 30,   // an Exif date with an implausible year
};

// The date of one file as the readers found it.
struct FileDate
{
    static constexpr qsizetype stampLength = 20;

    DateSource source = DateSource::exif;
    ReadStatus status = ReadStatus::noDate;
    // The date text YYYY:MM:DD HH:MM:SS and one blank, always exactly 20 characters; blanks
    // until a reader writes it. With badYear it holds the text read, not to be used.
    QString stamp = blankStamp();
    // The fraction of the second (SubSecTimeOriginal) as its digits, and the offset from UTC
    // (OffsetTimeOriginal, or a video's own) as "+HH:MM", where the file gives them; empty
    // otherwise.
    QString subSecond;
    QString offset;
    // Why the file could not be opened or read; it then has no date.
    std::optional<Failure> failure;
    // What stat told of the file's name (a link itself, not followed) when its date was read,
    // where the reader was asked for it (DateReadAhead::Status::Taken) and stat could tell.
    std::optional<FileStatus> fileStatus;

    bool dated() const { return status == ReadStatus::ok; }

    // Twenty blanks, shared by every date not yet written.
    static const QString &blankStamp();

    // Stores a date text as the fixed-length stamp: a shorter text is filled with blanks, a
    // longer one cut after 20 characters.
    void setStamp(const QString &text);
};

// Reads the date of the file at `path` as the per-file naming does: the Exif source presumed and
// a blank stamp, then the dispatch over the file's first bytes, then the source "no date" when
// no date was read. The one procedure every caller that dates a file uses. A file that cannot be
// opened or read counts as one without a date, and `failure` says why.
FileDate readFileDate(FileSystem &fs, const QString &path);

// The same for the file `name` of a folder held open.
FileDate readFileDate(FolderHandle &folder, const QString &name);

// The same for a file the caller opened and keeps open (to copy it next): its read position is
// left wherever the date's reads left it.
FileDate readFileDate(ReadHandle &file);

// The same over a file's bytes already in memory.
FileDate readFileDate(const ImageBytes &bytes);

} // namespace pilo
