#pragma once

#include "filelist.h"
#include "filenaming.h"

#include <QString>

#include <algorithm>
#include <functional>

namespace pilo {

class Dialogs;
class FileSystem;
class RunJournal;
class System;

// The platform services the run works through.
struct RunPlatform
{
    FileSystem &files;
    Dialogs &dialogs;
    System &system;
};

// Copy (`Op1` "Copy") or rename/move (`Op2` "Rename/Move").
enum class TransferMode { Copy, RenameMove };

// What the run tells the window (or the command line) while it goes. Any may be left empty.
struct RunFeedback
{
    // Puts a text into the file-name field `Text1`: the entry being worked on, or "start" while
    // a PMP file is cut.
    std::function<void(const QString &text)> showText1;
    // Puts the date source of the file being named into `Text2`, as the naming leaves it.
    std::function<void(const QString &text)> showText2;
    // How far the run has come: files done of the files selected when it began.
    std::function<void(int done, int selected)> progress;
    // A time stamp that could not be rewritten: the file and the status text of filetimeset.
    // The window shows nothing for it; the command line warns.
    std::function<void(const QString &path, const QString &status)> timeStampFailed;
    // The run is over: the list is rebuilt and the result panel opened as the run leaves them,
    // and the closing box "変換終了しました" comes next.
    std::function<void()> ended;
};

// How many copies wait for one flush of their volumes before they get their names: a flush per
// file costs the disk's every round trip, one for many files costs one. The group is flushed
// sooner before anything else the run does or shows.
struct FlushGroup
{
    int files = 1000;
    qint64 bytes = qint64(256) * 1024 * 1024;

    // The group of a process that may hold `unnamedAllowed` copies without a name open at once,
    // each until its group is named (FileSystem::unnamedFilesAllowed): as many files as that, so
    // that a run of small files waits for few flushes; never fewer than 1000 (past the limit the
    // copies are written under temporary names, as where the volume makes no unnamed files), nor
    // more than `mostFiles`, which bounds what the run holds for the group's files.
    static constexpr int leastFiles = 1000;
    static constexpr int mostFiles = 4096;
    static FlushGroup sizedFor(qint64 unnamedAllowed)
    {
        FlushGroup group;
        group.files = int(std::clamp<qint64>(unnamedAllowed, leastFiles, mostFiles));
        return group;
    }
};

// The main window's options as they stand when a run starts, taken once so that the run reads no
// control. `showdetail` and the rest of the working state stay in MainState.
struct RunOptions
{
    TransferMode mode = TransferMode::Copy;
    // The file-name format of `list1`, the folder format of `Combocf` (none for entry 0,
    // "このフォルダ"), `Tno` and `Tnoz`, and the written form of `Cpmp` "PMPカット" and the case
    // options: the naming and the numbering of the run use exactly these.
    NamingControls naming;
    SortOrder order = SortOrder::Name; // `Ops1` to `Ops3`, for the list rebuilt after the run
    bool setTime = false;              // `ChTime` "ﾀｲﾑｽﾀﾝﾌﾟ変更"
    // Files of the selection whose names differ only in the extension are one shot, named by one
    // date and one number and transferred together with their sidecars; `--separate` numbers
    // each file alone.
    bool separate = false;
    // Whether the list is rebuilt from the disk after the run, for the window to show it. The
    // command line shows no list: reading the folder again (and with "Exif情報" order every
    // file) would be work for nothing.
    bool rebuildList = true;
    // A file whose very bytes are in its destination folder already, under any name, is left
    // where it is (a card imported again): "Skip(同一)", and it counts as done.
    bool skipIdentical = false;
    // Every file written (a copy, a cut, a move to another volume) is read back once flushed and
    // compared with its source before it gets its name and before a move's source goes.
    bool verify = false;
    // A copy run's files are copied ahead of their turn on the threads that read their dates,
    // where the file system and the run allow it; the names, lines and files are the same
    // either way.
    bool copyAhead = true;
    RunFeedback feedback;
    FlushGroup flushGroup;
    // Where the run records each file for an undo; none for a run that keeps no journal.
    RunJournal *journal = nullptr;
};

} // namespace pilo
