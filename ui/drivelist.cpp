#include "drivelist.h"

#include "volumes.h"

namespace pilo {

DriveList::DriveList(QWidget *parent)
    : QComboBox(parent)
{
    refill();
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            emit driveChanged(itemText(index));
    });
}

void DriveList::refill()
{
    const QSignalBlocker blocker(this);
    const QString current = currentText();
    clear();
    addItems(mountedVolumes());
    setCurrentIndex(findText(current));
}

void DriveList::setDrive(const QString &path)
{
    const QString root = volumeRoot(path);
    int index = findText(root);
    if (index < 0) {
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
