#pragma once

#include "runoptions.h"

namespace pilo {

class FileList;
class FolderTree;
class ResultPanel;
struct MainState;

// The window's request, made while the run yields (its own close), to stop the run once the file
// being worked on is done.
struct RunStop
{
    bool requested = false;
};

// How a run ended and what became of the files selected when it began.
struct RunSummary
{
    enum class End {
        Refused,         // a run was going already; nothing happened
        NothingSelected, // only "ファイルが選択されていません"
        Cancelled,       // the confirmation of a move was refused; no file touched
        Completed,       // every selected entry was reached
        Stopped,         // a box answered Cancel, or a stop request, ended it early
    };

    End end = End::Completed;
    int selected = 0;
    int transferred = 0;
    int skipped = 0;   // a clash, an unreadable date or an empty name
    int failed = 0;    // an operation on the file or its folder failed
    int identical = 0; // left where it was: its bytes are in its destination folder already

    bool everyFileHandled() const
    {
        return end != End::Refused && transferred + identical == selected;
    }
};

// The conversion run `henjikou` over the selected entries of `Lfile` in `list`: names each file
// as the preview does, makes its destination folder with every missing level, switches PMP names
// and applies the case option, and transfers it (FCOPY or FCOPY2). Afterwards the list is rebuilt
// (when the options ask for it) and the result panel shown (`showdetail` -1), and
// "変換終了しました" ends every run over a selection. Refused while a run is going (`runphase` 2).
RunSummary henjikou(MainState &ms, FileList &list, ResultPanel &panel, const RunOptions &options,
                    RunPlatform platform, const RunStop &stop);
// The same run over the selected entries of every list of `tree`, one folder after the other, as
// one batch: the numbering goes on from folder to folder where their files go into one folder.
// Each file is read, named and checked in its own folder (`curdir` while it is worked on), which
// is its destination when no folder format is chosen; `curdir` is the top folder's afterwards,
// and the top folder's list is the one rebuilt.
RunSummary henjikou(MainState &ms, FolderTree &tree, ResultPanel &panel, const RunOptions &options,
                    RunPlatform platform, const RunStop &stop);

} // namespace pilo
