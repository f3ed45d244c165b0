#include "platform/host/TerminationSignal.h"

#include <atomic>
#include <csignal>

namespace platform {
namespace {

volatile std::sig_atomic_t g_requested = 0;
int g_exitStatus = 0; // main thread only
std::atomic<bool> g_runOver{false};

extern "C" void onTerminationSignal(int signal)
{
    if (g_requested) {
        // Asked twice: whatever holds the program up, the user wants it gone now. The signal is
        // blocked while this runs, so it lands, with its default action, when the handler returns.
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
        raise(signal);
        return;
    }
    g_requested = 1;
}

} // namespace

void installTerminationHandlers()
{
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Either signal holds the other off while the handler runs, so two at once still count as two.
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGINT);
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
    if (!requested)
        g_exitStatus = 0;
}

void requestExit(int status)
{
    g_exitStatus = status;
    g_requested = 1;
}

int requestedExitStatus()
{
    return g_exitStatus;
}

void setRunOver(bool over)
{
    g_runOver.store(over, std::memory_order_release);
}

bool loadingAbandoned()
{
    return terminationRequested() || g_runOver.load(std::memory_order_acquire);
}

} // namespace platform
