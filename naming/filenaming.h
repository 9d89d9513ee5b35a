#pragma once

#include "clockshift.h"
#include "filedate.h"
#include "mainstate.h"
#include "sequence.h"
#include "shots.h"
#include "writtenform.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace pilo {

class FileSystem;
class FolderHandle;
class FolderNames;

// What the main window's controls give the naming of one list entry.
struct NamingControls
{
    QString format;                      // the selected entry of `list1`; "" when none is
    std::optional<QString> folderFormat; // the selected entry of `Combocf`; none for entry 0
    SequenceBoxes boxes;                 // `Tno` and `Tnoz`
    WrittenForm form;                    // `Cpmp` and the case options, as the run writes names
    // Added to every date read from a file's contents; a time stamp is the computer's clock, not
    // the camera's, and is never shifted.
    ClockShift shift;
    // The folder inside which a relative folder format names its folder; "" for the file's own
    // (`curdir`). A run over the folders below the current one gathers their files into the
    // folders the format names inside the current one.
    QString folderBase = {};
};

// The texts the preview leaves in `Text1` (old name), `Text2` (date source) and `Text3` (new
// path).
struct PreviewTexts
{
    QString text1;
    QString text2;
    QString text3;
};

// The date of one file as its naming found it, kept so that naming the same file again (the run
// names each file twice) reads nothing: the outcome of the date dispatch and the file's time
// stamp, each read at most once.
struct DateMemo
{
    QString path; // the file the memo is for; naming another file starts the memo afresh
    // The folder of the file (`curdir`), held open, to read the file through; none: by its whole
    // path. Kept when the memo starts afresh.
    FolderHandle *folder = nullptr;
    std::optional<FileDate> dispatch;
    std::optional<QDateTime> modified; // invalid when the time stamp could not be read
};

// How far the per-file naming goes: the whole new name, or the date alone (the parts, `datesrc`,
// `readerr`, `dtstamp` and `stampmark`), which is all the folder format needs; the latter leaves
// `newname`, `namehead`, `nametail` and `seqtext` as they were and looks no name up. NameOnly
// follows a DateOnly naming of the same entry, whose date parts and `text2` still stand: only
// the name is expanded and numbered, as Name would.
enum class NamingDepth { Name, DateOnly, NameOnly };

// The per-file naming of the list entry `entry` of `curdir`: sets `srcpath`, `curname`, the date
// parts and `datesrc`, and expands the selected file-name format into `newname`, numbered
// against `destdir`. `text2` is left saying where the date came from (" " when none was found).
// With a memo, what was read of the same file before is taken from it instead of the disk; with
// `names`, the numbering looks names up there.
void fileinfo(MainState &ms, FileSystem &fs, const QString &entry, const NamingControls &controls,
              QString &text2, DateMemo *memo = nullptr, FolderNames *names = nullptr,
              NamingDepth depth = NamingDepth::Name);

// The folder setDestdir() found last and what it was found from: a run's files mostly go by the
// dozen into one folder, whose format need not be expanded again for each of them.
struct DestdirMemo
{
    bool valid = false;
    std::optional<QString> format; // the folder format; none for the file's own folder
    unsigned parts = 0;            // formatParts() of it
    QString base;                  // `folderBase`
    QString curdir;
    // The date parts and the old name, where the format reads them; empty where it does not.
    QString year, month, day, hour, min, sec, curname;
    QString destdir;
    std::optional<QString> bad;
};

// Sets `destdir`: the current folder, or the folder the folder format names, with a trailing
// separator. A relative folder format names a folder inside `folderBase`, else inside the
// current folder. Nothing is made.
// Returns why the folder the format made must not be used (badFolderParts()); none when it may.
// With `memo`, a folder format without a number that reads the same date parts (and old name)
// as the last time gives the folder found then, expanded no more; so does the current folder,
// where no folder format is chosen.
std::optional<QString> setDestdir(MainState &ms, FileSystem &fs, const NamingControls &controls,
                                  FolderNames *names = nullptr, DestdirMemo *memo = nullptr);

// Why `name`, a file name the naming made, cannot be given to a file: it holds "/", NUL or
// another control character, or is "." or "..". None when it can. A name is never written with
// such characters changed: the file is left as it is and reported.
std::optional<QString> badFileName(QStringView name);
// The same for each part between the separators of `folder`, a folder the folder format made.
std::optional<QString> badFolderParts(QStringView folder);

// The preview of the current entry of `Lfile` (none: nothing happens): names it in the folder
// it goes to, and shows the old name, the date source and the new path, or why there is none.
// An entry of a shot of several files shows the name the shot gives it: dated by the shot's
// dating file and numbered free for every extension of the shot.
void flclick(MainState &ms, FileSystem &fs, const std::optional<QString> &currentEntry,
             const NamingControls &controls, PreviewTexts &texts, const Shot &shot = {});

} // namespace pilo
