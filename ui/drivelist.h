#pragma once

#include <QComboBox>

namespace pilo {

// The drive list: the mounted, ready volumes by their root path.
class DriveList : public QComboBox
{
    Q_OBJECT

public:
    explicit DriveList(QWidget *parent = nullptr);

    // The root of the chosen volume.
    QString drive() const { return currentText(); }
    // Chooses the volume that holds `path`; emits driveChanged() when that is another volume.
    void setDrive(const QString &path);

signals:
    void driveChanged(const QString &root);

private:
    void refill();
};

} // namespace pilo
