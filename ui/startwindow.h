#pragma once

#include "filepatternlist.h"
#include "filesystem.h"
#include "mainstate.h"
#include "platform.h"
#include "startcontrols.h"
#include "twipslayout.h"
#include "windowset.h"

#include <QWidget>

namespace pilo {

struct MainWindowValues;

// The main window `start`: its handlers, in the order the window's events are wired, forward
// to the program's procedures. The controls are built from the window's layout table
// (startcontrols.h); tests find them by their layout names, which are their object names.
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
    // The settings and viewer registration windows.
    WindowSet &windows() { return m_windows; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void connectHandlers();
    // Activation step 6: the settings file's values onto the controls and the state.
    void applySettings(const MainWindowValues &values);

    // Handlers of the controls' events.
    void drive1Change(const QString &root);
    void dir1Change(const QString &path);
    void filepaChange(const QString &pattern);
    void opsClick();
    void zensen();
    void chanClick();
    void ckaiClick();
    void list1Click(int index);
    void combocfClick(int index);
    void command3Click();
    void endProgram();

    Platform &m_platform;
    TwipsLayout m_layout;
    StartControls m_c;
    MainState m_state;
    ProgramState m_program;
    FilePatternList m_file1;
    WindowSet m_windows;
};

} // namespace pilo
