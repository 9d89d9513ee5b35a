#pragma once

#include "filelist.h"
#include "result.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>

namespace pilo {

class FileSystem;
struct MainState;

// The file lists of a folder and, for a run over a whole card (DCIM/100CANON, DCIM/101CANON,
// ...), of the folders below it: each folder listed as the file list lists it, with the top
// folder's pattern and order. The top folder's own files come first, then each folder below in
// name order, each followed by the folders below it. Folders that are symbolic links and hidden
// folders are never entered (FolderFiles::subfolders()).
class FolderTree
{
public:
    // A folder below the top that could not be read; its files are not listed, and the walk goes
    // on with the rest.
    struct Unread
    {
        QString folder;
        Failure failure;
    };

    FolderTree() { m_lists.emplace_back(); }

    // The top folder's list, read by the file list's own handlers.
    FileList &top() { return m_lists.front(); }
    const FileList &top() const { return m_lists.front(); }
    // Every list, the top folder's first; the lists stay where they are while the tree is read
    // further.
    const std::deque<FileList> &lists() const { return m_lists; }
    std::deque<FileList> &lists() { return m_lists; }

    // Lists every folder below the top folder (read before) with its pattern, in `order`, each
    // selected as `selectall` says. `curdir` is the top folder's again afterwards.
    void readBelow(MainState &ms, FileSystem &fs, SortOrder order);
    const QList<Unread> &unread() const { return m_unread; }
    // Called every few files while a folder below is read, as FileList::onProgress.
    void onProgress(std::function<void()> step) { m_progress = std::move(step); }

    // The path from the top folder to the folder of `list`, with a trailing "/"; "" for the top.
    QString below(const FileList &list) const;

    // "全選択" in every folder.
    void zensen();

private:
    void readFolder(MainState &ms, FileSystem &fs, const QString &folder, SortOrder order);

    std::deque<FileList> m_lists;
    QList<Unread> m_unread;
    std::function<void()> m_progress;
};

} // namespace pilo
