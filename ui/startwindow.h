#pragma once

#include "filepatternlist.h"
#include "mainstate.h"
#include "platform.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace pilo {

class DriveList;
class FolderList;

// The main window `start`. Its controls carry the names of the window layout (object names
// too, so tests find them); its handlers forward to the program's procedures.
class StartWindow : public QWidget
{
    Q_OBJECT

public:
    explicit StartWindow(Platform &platform, QWidget *parent = nullptr);

    // Event Load: places the window, sets the caption, fixes the program folder, takes over a
    // legacy settings file and decides whether this is a first start.
    void load();
    // Event Activate: resets the working state, applies the settings file to the controls and
    // the state, and moves the folder list to the registered initial folder.
    void activate();

    MainState &state() { return m_state; }
    ProgramState &program() { return m_program; }
    const FilePatternList &fileList() const { return m_file1; }

    // The controls, by their layout names.
    DriveList *Drive1 = nullptr;
    FolderList *Dir1 = nullptr;
    QLabel *FilePattern = nullptr;
    QLineEdit *Filepa = nullptr;
    QFrame *Picture1 = nullptr;
    QLabel *Label4 = nullptr;
    QRadioButton *Ops2 = nullptr;
    QRadioButton *Ops1 = nullptr;
    QRadioButton *Ops3 = nullptr;
    QPushButton *Czen = nullptr;
    QPushButton *Chan = nullptr;
    QPushButton *Ckai = nullptr;
    QListWidget *Lfile = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLabel *Label7 = nullptr;
    QRadioButton *Op1 = nullptr;
    QRadioButton *Op2 = nullptr;
    QLabel *Label8 = nullptr;
    QComboBox *Combocf = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *list1 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *Tno = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *Tnoz = nullptr;
    QFrame *P2 = nullptr;
    QLabel *Label11 = nullptr;
    QRadioButton *OpM1 = nullptr;
    QRadioButton *OpM2 = nullptr;
    QRadioButton *OpM3 = nullptr;
    QCheckBox *ChTime = nullptr;
    QCheckBox *Cpmp = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command1 = nullptr;
    QFrame *Line1 = nullptr;
    QFrame *Pic2 = nullptr;
    QListWidget *pic2List1 = nullptr;
    QLineEdit *pic2Text1 = nullptr;
    QPushButton *pic2Command4 = nullptr;
    QPushButton *pic2Command5 = nullptr;
    QFrame *Pftu = nullptr;
    QLabel *Label10 = nullptr;
    QLineEdit *Ttf = nullptr;
    QPushButton *Ctft1 = nullptr;
    QPushButton *Ctft2 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void connectHandlers();
    void place(QWidget *widget, int left, int top, int width, int height) const;
    void fitTexts();
    int px(int twips) const;

    // Handlers of the controls' events.
    void drive1Change(const QString &root);
    void dir1Change(const QString &path);
    void filepaChange(const QString &pattern);
    void opsClick();
    void list1Click(int index);
    void combocfClick(int index);
    void zensen();
    void chanClick();
    void ckaiClick();
    void endProgram();

    void applySettingsItems();

    Platform &m_platform;
    MainState m_state;
    ProgramState m_program;
    FilePatternList m_file1;
    qreal m_scale = 1.0;
    QString m_initialFolder;
    QString m_defaultFolderFormat;
    QButtonGroup *m_modeGroup = nullptr;
};

} // namespace pilo
