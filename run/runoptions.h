#pragma once

#include <QString>

#include <functional>

namespace pilo {

// Copy (`Op1` "Copy") or rename/move (`Op2` "Rename/Move").
enum class TransferMode { Copy, RenameMove };

// The case options `OpM1` "無", `OpM2` "小", `OpM3` "大".
enum class NameCase { Unchanged, Lower, Upper };

// What the run tells the window (or the command line) while it goes. Either may be left empty.
struct RunFeedback
{
    // Puts a text into the file-name field `Text1`: the entry being worked on, or "start" while
    // a PMP file is cut.
    std::function<void(const QString &text)> showText1;
    // A time stamp that could not be rewritten: the file and the status text of filetimeset.
    // The window shows nothing for it; the command line warns.
    std::function<void(const QString &path, const QString &status)> timeStampFailed;
};

// The main window's options as they stand when a run starts, taken once so that the run reads no
// control. `showdetail` and the rest of the working state stay in MainState.
struct RunOptions
{
    TransferMode mode = TransferMode::Copy;
    NameCase nameCase = NameCase::Unchanged;
    int folderFormatIndex = 0; // selected entry of `Combocf`; 0 is "このフォルダ"
    QString folderFormat;      // the text of that entry
    bool pmpCut = false;       // `Cpmp` "PMPカット"
    bool setTime = false;      // `ChTime` "ﾀｲﾑｽﾀﾝﾌﾟ変更"
    RunFeedback feedback;
};

} // namespace pilo
