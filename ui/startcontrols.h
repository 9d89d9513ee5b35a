#pragma once

#include <QSize>

class QCheckBox;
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
class QuickAddPanelWidget;
class ResultPanelWidget;

// The client area of the main window `start` in twips.
// The column on the right, beyond the original layout, holds the clock shift and the check box
// that skips files whose bytes are in their destination folder already.
inline constexpr QSize startClientTwips{9360, 4845};

// The controls of the main window that its handlers work with, by their layout names. The
// whole layout, every control with its caption and place, is built from tables: one for the
// window, and one in each of the panels `Pic2` and `Pftu`, which are widgets of their own.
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
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Text2 = nullptr;
    QRadioButton *Op1 = nullptr;
    QRadioButton *Op2 = nullptr;
    QComboBox *Combocf = nullptr;
    QComboBox *list1 = nullptr;
    QLineEdit *Tno = nullptr;
    QLineEdit *Tnoz = nullptr;
    QFrame *P2 = nullptr;
    QRadioButton *OpM1 = nullptr;
    QRadioButton *OpM2 = nullptr;
    QRadioButton *OpM3 = nullptr;
    QCheckBox *ChTime = nullptr;
    QCheckBox *Cpmp = nullptr;
    QLineEdit *Tshift = nullptr;
    QCheckBox *Csub = nullptr;
    QCheckBox *Cskip = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command4 = nullptr; // "変換の確認": the dry run of the selected files
    ResultPanelWidget *Pic2 = nullptr;
    QuickAddPanelWidget *Pftu = nullptr;
};

} // namespace pilo
