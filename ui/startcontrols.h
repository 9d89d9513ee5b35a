#pragma once

#include <QSize>

class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace pilo {

class FileSystem;

class DriveList;
class FolderList;

// The client area of the main window `start` in twips.
inline constexpr QSize startClientTwips{7680, 4845};

// The controls of the main window that its handlers work with, by their layout names. The
// whole layout, every control with its caption and place, is built from tables: one for the
// window and one for each of the panels `Pic2` and `Pftu`, so that a panel can grow into a
// widget of its own with its table.
struct StartControls
{
    // Builds every control of the main window's layout into `window`.
    StartControls(QWidget *window, FileSystem &fs);

    DriveList *Drive1 = nullptr;
    FolderList *Dir1 = nullptr;
    QLineEdit *Filepa = nullptr;
    QRadioButton *Ops2 = nullptr;
    QRadioButton *Ops1 = nullptr;
    QRadioButton *Ops3 = nullptr;
    QPushButton *Czen = nullptr;
    QPushButton *Chan = nullptr;
    QPushButton *Ckai = nullptr;
    QListWidget *Lfile = nullptr;
    QRadioButton *Op1 = nullptr;
    QRadioButton *Op2 = nullptr;
    QComboBox *Combocf = nullptr;
    QComboBox *list1 = nullptr;
    QRadioButton *OpM1 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command1 = nullptr;
    QFrame *Pic2 = nullptr;
    QLineEdit *pic2Text1 = nullptr;
    QPushButton *pic2Command5 = nullptr;
};

} // namespace pilo
