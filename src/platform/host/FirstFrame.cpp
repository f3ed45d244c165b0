#include "platform/host/FirstFrame.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<bool> g_held{false};
} // namespace

void holdDecodingUntilFirstFrame(bool hold)
{
    g_held.store(hold, std::memory_order_release);
}

bool decodingHeld()
{
    return g_held.load(std::memory_order_acquire);
}

} // namespace platform
