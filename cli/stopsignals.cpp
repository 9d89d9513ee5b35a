#include "stopsignals.h"

#include "conversionrun.h"

#include <csignal>
#include <iterator>

namespace pilo::cli {

namespace {

constexpr int caught[] = {SIGINT, SIGTERM, SIGHUP};

// Written by the handler alone, read by the run at its yields.
volatile std::sig_atomic_t firstSignal = 0;

struct sigaction previous[std::size(caught)];

extern "C" void noteSignal(int signal)
{
    if (firstSignal == 0)
        firstSignal = signal;
}

} // namespace

StopSignals::StopSignals()
{
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // The calls under way go on (a copy's read or write, a flush), and the next signal of the
    // same kind takes its default action.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(caught); ++i)
        sigaction(caught[i], &action, &previous[i]);
}

StopSignals::~StopSignals()
{
    for (std::size_t i = 0; i < std::size(caught); ++i)
        sigaction(caught[i], &previous[i], nullptr);
}

int StopSignals::received()
{
    return firstSignal;
}

void StoppableSystem::yield()
{
    inner().yield();
    if (StopSignals::received() != 0)
        m_stop.requested = true;
}

} // namespace pilo::cli
