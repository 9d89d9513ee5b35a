#include "foldertree.h"

#include "mainstate.h"
#include "platformterms.h"

namespace pilo {

using namespace Qt::Literals::StringLiterals;

void FolderTree::readBelow(MainState &ms, FileSystem &fs, SortOrder order)
{
    const QString topFolder = top().file1().folder();
    m_unread.clear();
    m_lists.resize(1);
    // Depth first, each folder's own files before those of the folders below it. The lists do
    // not move while more are added behind them.
    const auto walk = [&](const auto &self, qsizetype at) -> void {
        const FolderFiles &files = m_lists[size_t(at)].file1();
        for (const QString &name : files.subfolders()) {
            const QString path = joinPath(files.folder(), name);
            if (!files.isExactName(name)) {
                // Its name as shown could reach another folder, or none: it is left alone.
                m_unread.append(
                    {path,
                     Failure{FailureKind::BadValue, path, {}, u"フォルダ名の文字を読めません"_s}});
                continue;
            }
            FileList list;
            list.onProgress(m_progress);
            list.setClockShift(top().clockShift());
            // The pattern first, so that the folder is read once.
            (void)list.filepaChange(ms, fs, top().file1().pattern(), path, order);
            if (Result<void> read = list.dir1Change(ms, fs, path, order); !read) {
                m_unread.append({path, read.failure()});
                continue;
            }
            m_lists.push_back(std::move(list));
            self(self, qsizetype(m_lists.size()) - 1);
        }
    };
    walk(walk, 0);
    ms.curdir = topFolder;
}

QString FolderTree::below(const FileList &list) const
{
    const QString topFolder = top().file1().folder();
    const QString folder = list.file1().folder();
    if (folder == topFolder)
        return {};
    return folder.mid(folderWithSeparator(topFolder).size()) + u'/';
}

void FolderTree::zensen()
{
    for (FileList &list : m_lists)
        list.zensen();
}

} // namespace pilo
