#pragma once

#include "system.h"

namespace pilo {
struct RunStop;
}

namespace pilo::cli {

// Catches SIGINT, SIGTERM and SIGHUP while it lives (Ctrl-C, a kill, a closed terminal), so that
// a run can end as a run ends: the file at work finished, the pending files put in place, the
// report written. The handler only notes the signal; a second one of the same kind is no longer
// caught and ends the program at once.
class StopSignals
{
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // The first signal that came, or 0.
    static int received();
    // The exit code for the signal that came: 128 and its number (130 for SIGINT).
    static int exitCode() { return 128 + received(); }
};

// The system of a run from the command line, `system` in all but this: at every yield a signal
// that came asks the run to stop after the file at work.
class StoppableSystem : public System
{
public:
    StoppableSystem(System &system, RunStop &stop)
        : m_system(system)
        , m_stop(stop)
    {}

    void yield() override;
    void repaint() override { m_system.repaint(); }
    QDateTime now() const override { return m_system.now(); }
    Result<void> startDetached(const QString &program, const QStringList &arguments) override
    {
        return m_system.startDetached(program, arguments);
    }
    QString programFolder() const override { return m_system.programFolder(); }
    QString homeFolder() const override { return m_system.homeFolder(); }
    QString picturesFolder() const override { return m_system.picturesFolder(); }
    QString currentFolder() const override { return m_system.currentFolder(); }
    QString configFolder() const override { return m_system.configFolder(); }
    QString dataFolder() const override { return m_system.dataFolder(); }
    Version version() const override { return m_system.version(); }
    QRect availableScreen() const override { return m_system.availableScreen(); }
    qreal logicalDpi() const override { return m_system.logicalDpi(); }

private:
    System &m_system;
    RunStop &m_stop;
};

} // namespace pilo::cli
