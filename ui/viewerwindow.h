#pragma once

#include "mainstate.h"
#include "platform.h"
#include "twipslayout.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace pilo {

class DriveList;
class FolderList;

// The client area of the viewer registration window `vetou` in twips.
inline constexpr QSize viewerClientTwips{4320, 3120};

// The viewer registration window `vetou`, "画像表示プログラム登録": the user picks the program
// file of an image viewer with the drive, folder and file lists, and "登　録" hands its full path
// to the settings window. Its buttons only hide it; its close box unloads it (unloaded()).
class ViewerWindow : public QWidget
{
    Q_OBJECT

public:
    ViewerWindow(Platform &platform, const ProgramState &program, QWidget *parent = nullptr);

    // Event Load: centres and shows the window.
    void load();
    // Event Activate: centres and shows the window again and moves the lists to the program's
    // folder.
    void activate();

signals:
    // "登　録": the path to put into the settings window's viewer box.
    void viewerChosen(const QString &path);
    // The window has been left: the settings window is to be shown.
    void settingsWindowWanted();
    // The close box was used: the window is to be unloaded.
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void centreAndShow();

    // Handlers of the controls' events.
    void drive1Change(const QString &root);
    void dir1Change(const QString &path);
    void file1Click();
    void command1Click();
    void command2Click();

    Platform &m_platform;
    const ProgramState &m_program;
    TwipsLayout m_layout;
    QLineEdit *m_Text1 = nullptr;
    DriveList *m_Drive1 = nullptr;
    FolderList *m_Dir1 = nullptr;
    QListWidget *m_File1 = nullptr;
    QPushButton *m_Command1 = nullptr;
    QPushButton *m_Command2 = nullptr;
};

} // namespace pilo
