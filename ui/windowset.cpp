/*
 * Creates the two windows on demand and connects their signals, so neither window knows the other.
 * A null pointer means not loaded, and it decides between building a window and showing the
 * existing one again.
 */
#include "windowset.h"

#include "settingswindow.h"
#include "viewerwindow.h"

namespace pilo {

WindowSet::WindowSet(Platform &platform, ProgramState &program)
    : m_platform(platform)
    , m_program(program)
{}

WindowSet::~WindowSet() = default;

void WindowSet::showSettings()
{
    if (m_settings) {
        m_settings->show();
        m_settings->activateWindow();
        return;
    }
    // Connected before load(), so signals sent during loading are not lost.
    m_settings = std::make_unique<SettingsWindow>(m_platform, m_program);
    connect(m_settings.get(), &SettingsWindow::mainWindowWanted, this,
            &WindowSet::mainWindowWanted);
    connect(m_settings.get(), &SettingsWindow::viewerWindowWanted, this, &WindowSet::showViewer);
    connect(m_settings.get(), &SettingsWindow::unloaded, this, &WindowSet::unloadSettings);
    m_settings->load();
}

void WindowSet::showViewer()
{
    if (!m_viewer) {
        m_viewer = std::make_unique<ViewerWindow>(m_platform, m_program);
        connect(m_viewer.get(), &ViewerWindow::viewerChosen, this, [this](const QString &path) {
            if (m_settings)
                m_settings->setViewer(path);
        });
        connect(m_viewer.get(), &ViewerWindow::settingsWindowWanted, this,
                &WindowSet::showSettings);
        connect(m_viewer.get(), &ViewerWindow::unloaded, this, &WindowSet::unloadViewer);
        m_viewer->load();
    }
    // Runs on every showing, the first included, so the lists start at the program's folder each
    // time.
    m_viewer->activate();
}

void WindowSet::hideAll()
{
    if (m_settings)
        m_settings->hide();
    if (m_viewer)
        m_viewer->hide();
}

void WindowSet::unloadSettings()
{
    // The move leaves m_settings null, so the next showSettings() builds a new window. It also
    // deletes the window closed before this one.
    m_closedSettings = std::move(m_settings);
}

void WindowSet::unloadViewer()
{
    m_closedViewer = std::move(m_viewer);
}

} // namespace pilo
