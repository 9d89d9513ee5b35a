#pragma once

#include <QSize>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace pilo {

class FileSystem;

class DriveList;
class FolderList;

// The client area of the settings window `FTOU` in twips.
inline constexpr QSize settingsClientTwips{9195, 5115};

// The controls of the settings window that its handlers work with, by their layout names. The
// layout is one table in reading order: the general settings on the left, the viewer along the
// top, the file-name formats in the middle, the folder formats on the right, the two main
// buttons at the bottom.
struct SettingsControls
{
    // Builds every control of the settings window's layout into `window`.
    SettingsControls(QWidget *window, FileSystem &fs);

    QLineEdit *Text1 = nullptr;
    DriveList *Drive1 = nullptr;
    FolderList *Dir1 = nullptr;
    QRadioButton *Op1 = nullptr;
    QRadioButton *Op2 = nullptr;
    QRadioButton *Ops1 = nullptr;
    QRadioButton *Ops2 = nullptr;
    QRadioButton *Ops3 = nullptr;
    QLineEdit *Filepa = nullptr;
    QCheckBox *Chzen = nullptr;
    QCheckBox *Chshyj = nullptr;
    QCheckBox *Chtime = nullptr;
    QLineEdit *Tviewexe = nullptr;

    QListWidget *List1 = nullptr;
    QPushButton *Clup = nullptr;
    QPushButton *Cldn = nullptr;
    QPushButton *Command4 = nullptr;
    QLineEdit *Text2 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command3 = nullptr;
    QLineEdit *Text9 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Text4 = nullptr;
    QLineEdit *Text5 = nullptr;
    QLineEdit *Text6 = nullptr;
    QLineEdit *Text7 = nullptr;
    QLineEdit *Text8 = nullptr;

    QListWidget *List2 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *Command8 = nullptr;
    QPushButton *Command9 = nullptr;
    QLineEdit *Text11 = nullptr;
    QPushButton *Command10 = nullptr;
    QPushButton *Command11 = nullptr;
    QPushButton *Command12 = nullptr;
    QLineEdit *Text12 = nullptr;
    QPushButton *Command13 = nullptr;
    QPushButton *Command14 = nullptr;
    QLineEdit *Textcd = nullptr;

    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
};

} // namespace pilo
