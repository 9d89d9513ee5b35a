/*
 * Shows one folder with its ancestors and subfolders as an indented list and lets the user walk
 * the tree. Activating an entry and calling setPath() from outside take the same way: check the
 * folder, rebuild the list with fill(), then emit pathChanged().
 */
#include "folderlist.h"

#include "filesystem.h"
#include "platformterms.h"

#include <algorithm>

namespace pilo {

namespace {

constexpr int pathRole = Qt::UserRole;

} // namespace

FolderList::FolderList(FileSystem &fs, QWidget *parent)
    : QListWidget(parent)
    , m_fs(fs)
{
    // toString() yields a string of its own, which matters because setPath() rebuilds the list and
    // so deletes the item.
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { setPath(item->data(pathRole).toString()); });
}

bool FolderList::setPath(const QString &folder)
{
    const QString clean = cleanPath(folder);
    const auto info = m_fs.entryInfo(clean);
    if (!info || info->type != EntryInfo::Type::Folder)
        return false;
    // Setting the current folder again neither rebuilds the list nor emits a signal.
    if (clean == m_path)
        return true;
    m_path = clean;
    fill();
    emit pathChanged(m_path);
    return true;
}

// For "/a/b" with a subfolder "c" the rows are "/", "a", "b" and "c" at depths 0 to 3, indented by
// 0, 2, 4 and 6 spaces. The full path goes under pathRole, since the label alone does not identify
// the folder.
void FolderList::fill()
{
    clear();
    const QStringList parts = m_path.split(pathSeparator, Qt::SkipEmptyParts);
    QString sofar;
    auto add = [this](const QString &label, const QString &target, int depth) {
        auto *item = new QListWidgetItem(QString(depth * 2, u' ') + label, this);
        item->setData(pathRole, target);
        return item;
    };
    QListWidgetItem *current = add(QString(pathSeparator), QString(pathSeparator), 0);
    int depth = 1;
    for (const QString &part : parts) {
        sofar += pathSeparator + part;
        current = add(part, sofar, depth++);
    }
    // A folder that cannot be read shows no subfolders; its ancestors stay reachable.
    QStringList subfolders;
    if (const auto entries = m_fs.listFolder(m_path)) {
        for (const EntryInfo &entry : *entries) {
            if (entry.type == EntryInfo::Type::Folder && !entry.hidden)
                subfolders.append(entry.name);
        }
    }
    // Names that differ only in case are ordered by exact comparison, so "ABC" comes before "abc"
    // whatever order the file system gave.
    std::sort(subfolders.begin(), subfolders.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    for (const QString &name : subfolders)
        add(name, joinPath(m_path, name), depth);
    setCurrentItem(current);
}

} // namespace pilo
