#pragma once

#include <QListWidget>

namespace pilo {

// The folder tree list: the current folder's ancestors from the root down, then its subfolders,
// indented by depth. A double click (or Enter) on an entry makes it the current folder.
class FolderList : public QListWidget
{
    Q_OBJECT

public:
    explicit FolderList(QWidget *parent = nullptr);

    // The current folder as the platform gives it: "/" for the root, else no trailing "/".
    QString path() const { return m_path; }
    // Makes `folder` current and emits pathChanged() when it differs from the current one.
    // A folder that does not exist is refused (false).
    bool setPath(const QString &folder);

signals:
    void pathChanged(const QString &path);

private:
    void fill();

    QString m_path;
};

} // namespace pilo
