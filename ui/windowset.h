#pragma once

#include "mainstate.h"
#include "platform.h"

#include <QObject>

#include <memory>

namespace pilo {

class SettingsWindow;
class ViewerWindow;

// The settings window and the viewer registration window of the program, each loaded when it
// is first shown and unloaded by its close box; a window that is only hidden stays loaded with
// what the user left in it. They hand over to one another and, at the end, to the main window.
class WindowSet : public QObject
{
    Q_OBJECT

public:
    WindowSet(Platform &platform, ProgramState &program);
    ~WindowSet() override;

    // Shows the settings window; when it is not loaded, it is loaded and its load sequence runs.
    void showSettings();
    // Hides every window of the set, loaded or not, as the end of the program does.
    void hideAll();

    // The loaded windows; null when not loaded.
    SettingsWindow *settingsWindow() const { return m_settings.get(); }
    ViewerWindow *viewerWindow() const { return m_viewer.get(); }

signals:
    // The settings window has handed over: the main window is to be shown and activated.
    void mainWindowWanted();

private:
    void showViewer();
    void unloadSettings();
    void unloadViewer();

    Platform &m_platform;
    ProgramState &m_program;
    std::unique_ptr<SettingsWindow> m_settings;
    std::unique_ptr<ViewerWindow> m_viewer;
    // An unloaded window is deleted once its close event is over: at the next unload or with
    // the set.
    std::unique_ptr<SettingsWindow> m_closedSettings;
    std::unique_ptr<ViewerWindow> m_closedViewer;
};

} // namespace pilo
