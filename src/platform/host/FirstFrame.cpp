/*
 * Two atomic flags and a locked queue decide whether work runs now or later. afterFirstFrame
 * queues a job while decoding is held and not awaited, and otherwise runs it on the calling
 * thread. Lowering the hold does not empty the queue; that takes runWorkAfterFirstFrame or
 * dropWorkAfterFirstFrame.
 */
#include "platform/host/FirstFrame.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {
namespace {
std::atomic<bool> g_held{false};
std::atomic<bool> g_awaited{false};
std::mutex g_workLock;
std::vector<std::function<void()>> g_work; // under g_workLock
} // namespace

void holdDecodingUntilFirstFrame(bool hold)
{
    g_awaited.store(false, std::memory_order_release);
    g_held.store(hold, std::memory_order_release);
}

bool decodingHeld()
{
    return g_held.load(std::memory_order_acquire);
}

void decodingAwaited()
{
    g_awaited.store(true, std::memory_order_release);
    // That frame comes only once the batch is whole: what was held for it goes on beside the wait.
    if (decodingHeld())
        runWorkAfterFirstFrame();
}

bool decodingDeferred()
{
    return decodingHeld() && !g_awaited.load(std::memory_order_acquire);
}

void afterFirstFrame(std::function<void()> work)
{
    if (!work)
        return;
    {
        // Checking under the queue's lock means a job queued just before decodingAwaited empties
        // the queue is still picked up there.
        std::lock_guard<std::mutex> hold(g_workLock);
        if (decodingDeferred()) {
            g_work.push_back(std::move(work));
            return;
        }
    }
    work();
}

void runWorkAfterFirstFrame()
{
    std::vector<std::function<void()>> work;
    {
        // Jobs run outside the lock, so one may call afterFirstFrame itself without deadlock.
        std::lock_guard<std::mutex> hold(g_workLock);
        work.swap(g_work);
    }
    for (std::function<void()>& w : work)
        w();
}

void dropWorkAfterFirstFrame()
{
    std::lock_guard<std::mutex> hold(g_workLock);
    g_work.clear();
}

} // namespace platform
