#include "folderlist.h"

#include <QDir>
#include <QFileInfo>

namespace pilo {

namespace {

constexpr int pathRole = Qt::UserRole;

} // namespace

FolderList::FolderList(QWidget *parent)
    : QListWidget(parent)
{
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { setPath(item->data(pathRole).toString()); });
}

bool FolderList::setPath(const QString &folder)
{
    const QFileInfo info(folder.isEmpty() ? QStringLiteral("/") : folder);
    if (!info.isDir())
        return false;
    const QString clean = QDir::cleanPath(info.absoluteFilePath());
    if (clean == m_path)
        return true;
    m_path = clean;
    fill();
    emit pathChanged(m_path);
    return true;
}

void FolderList::fill()
{
    clear();
    QStringList parts = m_path.split(u'/', Qt::SkipEmptyParts);
    QString sofar;
    auto add = [this](const QString &label, const QString &target, int depth) {
        auto *item = new QListWidgetItem(QString(depth * 2, u' ') + label, this);
        item->setData(pathRole, target);
        return item;
    };
    QListWidgetItem *current = add(QStringLiteral("/"), QStringLiteral("/"), 0);
    int depth = 1;
    for (const QString &part : parts) {
        sofar += u'/' + part;
        current = add(part, sofar, depth++);
    }
    const QDir dir(m_path);
    const QStringList subfolders
        = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    const QString base = m_path == u"/" ? QString() : m_path;
    for (const QString &name : subfolders)
        add(name, base + u'/' + name, depth);
    setCurrentItem(current);
}

} // namespace pilo
