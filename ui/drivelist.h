#pragma once

#include <QComboBox>

namespace pilo {

class FileSystem;

// The drive list: the mounted, ready volumes by their root path.
class DriveList : public QComboBox
{
    Q_OBJECT

public:
    explicit DriveList(FileSystem &fs, QWidget *parent = nullptr);

    // The root of the chosen volume.
    QString drive() const { return currentText(); }
    // Chooses the volume that holds `path`; emits driveChanged() when that is another volume.
    void setDrive(const QString &path);

signals:
    void driveChanged(const QString &root);

private:
    void refill();

    FileSystem &m_fs;
};

} // namespace pilo
