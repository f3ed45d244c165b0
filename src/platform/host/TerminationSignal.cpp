#include "platform/host/TerminationSignal.h"

#include <csignal>

namespace platform {
namespace {

volatile std::sig_atomic_t g_requested = 0;

extern "C" void onTerminationSignal(int)
{
    g_requested = 1;
}

} // namespace

void installTerminationHandlers()
{
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls: a signal arriving in the middle of a file write must not fail it.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool terminationRequested()
{
    return g_requested != 0;
}

void setTerminationRequested(bool requested)
{
    g_requested = requested ? 1 : 0;
}

} // namespace platform
