/*
 * Offers the mounted volumes in a combo box and reports a change of choice. Picking an entry and
 * calling setDrive() both end in an index change, which the constructor's lambda turns into
 * driveChanged().
 */
#include "drivelist.h"

#include "filesystem.h"

namespace pilo {

DriveList::DriveList(FileSystem &fs, QWidget *parent)
    : QComboBox(parent)
    , m_fs(fs)
{
    refill();
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            emit driveChanged(itemText(index));
    });
}

void DriveList::refill()
{
    // Rebuilding the list passes through other indexes; blocked, they are not announced as drive
    // changes.
    const QSignalBlocker blocker(this);
    const QString current = currentText();
    clear();
    addItems(m_fs.mountedVolumes());
    setCurrentIndex(findText(current));
}

void DriveList::setDrive(const QString &path)
{
    const QString root = m_fs.volumeRoot(path);
    int index = findText(root);
    if (index < 0) {
        // The volume may have been mounted since the last fill.
        refill();
        index = findText(root);
    }
    if (index < 0) {
        const QSignalBlocker blocker(this);
        addItem(root);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

} // namespace pilo
