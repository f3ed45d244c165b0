#include "platform/host/Trace.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform {
namespace trace {
namespace {

std::atomic<bool> g_enabled{false};
std::mutex g_mutex;
std::function<void(const std::string&)> g_sink;

} // namespace

void setEnabled(bool enabled)
{
    g_enabled = enabled;
}

bool enabled()
{
    return g_enabled;
}

void line(const std::string& text)
{
    if (!g_enabled)
        return;
    std::lock_guard<std::mutex> hold(g_mutex);
    if (g_sink) {
        g_sink(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void setSink(std::function<void(const std::string&)> sink)
{
    std::lock_guard<std::mutex> hold(g_mutex);
    g_sink = std::move(sink);
}

} // namespace trace
} // namespace platform
