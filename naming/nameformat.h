#pragma once

#include "mainstate.h"
#include "sequence.h"

#include <QString>

namespace pilo {

// The sample date of the settings window's test display, the texts of its boxes `Text3` to
// `Text8`.
struct SampleDate
{
    QString smpyear;
    QString smpmonth;
    QString smpday;
    QString smphour;
    QString smpmin;
    QString smpsec;
};

// Expands the name format `fo` with the date parts and `curname` of `state` into `newname`, with
// the old extension unless `dirmode` is set and every number placeholder numbered by `toushino`
// against `destdir`, in the form `form` writes the name; sets `stampmark`, and `namehead` and
// `nametail` when `fo` holds a number. With `names`, the numbering looks names up there.
void fnkime(MainState &state, FileSystem &fs, const QString &fo, const SequenceBoxes &boxes,
            const WrittenForm &form = {}, FolderNames *names = nullptr);

// Whether the name format `fo` holds the time-stamp token: the `stampmark` fnkime sets for it
// (99 or 0), which the format alone decides.
bool holdsTimeStampToken(const QString &fo);

// Whether the name format `fo` holds a number token, so that fnkime numbers its names.
bool holdsNumberToken(const QString &fo);

// What the expansion of a format reads and does besides its plain text (formatParts()).
namespace FormatParts {
inline constexpr unsigned year = 1u << 0;
inline constexpr unsigned month = 1u << 1;
inline constexpr unsigned day = 1u << 2;
inline constexpr unsigned hour = 1u << 3;
inline constexpr unsigned minute = 1u << 4;
inline constexpr unsigned second = 1u << 5;
inline constexpr unsigned oldName = 1u << 6; // `curname`
inline constexpr unsigned number = 1u << 7;  // numbered by `toushino`, against the disk
inline constexpr unsigned timeStamp = 1u << 8;
} // namespace FormatParts

// The FormatParts that fnkime's expansion of `fo` reads or holds: two files whose date parts and
// old names agree on those read give the same expansion, unless it is numbered.
unsigned formatParts(const QString &fo);

// The settings window's test expansion of `fo` with a sample date: its `testresult`, with "*" for
// each number digit, no extension, no old name and no file looked at.
QString fnkime(const SampleDate &sample, const QString &fo);

} // namespace pilo
