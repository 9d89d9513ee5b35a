#pragma once

#include <QListWidget>

namespace pilo {

class FileSystem;

// The folder tree list: the current folder's ancestors from the root down, then its subfolders,
// indented by depth. A double click (or Enter) on an entry makes it the current folder.
class FolderList : public QListWidget
{
    Q_OBJECT

public:
    explicit FolderList(FileSystem &fs, QWidget *parent = nullptr);

    // The current folder: "/" for the root, else no trailing "/".
    QString path() const { return m_path; }
    // Makes `folder` current and emits pathChanged() when it differs from the current one.
    // A folder that does not exist is refused (false).
    bool setPath(const QString &folder);

signals:
    void pathChanged(const QString &path);

private:
    void fill();

    FileSystem &m_fs;
    QString m_path;
};

} // namespace pilo
