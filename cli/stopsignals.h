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
class StoppableSystem : public ForwardingSystem
{
public:
    StoppableSystem(System &system, RunStop &stop)
        : ForwardingSystem(system)
        , m_stop(stop)
    {}

    void yield() override;

private:
    RunStop &m_stop;
};

} // namespace pilo::cli
