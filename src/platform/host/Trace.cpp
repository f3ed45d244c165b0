/*
 * Writes trace lines to stdout or to a sink, dropping a screen line that repeats the last one.
 * Both ways in test g_enabled before locking, so a run without tracing never waits. After that
 * g_mutex is held across the repeat check and the write, which keeps lines from several threads
 * whole and in order.
 */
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
std::string g_lastScreen; // guarded by g_mutex
unsigned long g_screens = 0;

// Runs with g_mutex held, so a sink must not call back into the functions here that lock it.
void say(const std::string& text)
{
    if (g_sink) {
        g_sink(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// With g_mutex held: false for a repeat of the last screen line.
bool noteScreen(const std::string& name)
{
    if (name == g_lastScreen)
        return false;
    g_lastScreen = name;
    ++g_screens;
    return true;
}

} // namespace

void setEnabled(bool enabled)
{
    g_enabled = enabled;
}

void startOver()
{
    std::lock_guard<std::mutex> hold(g_mutex);
    g_lastScreen.clear();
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
    static const std::string prefix = "screen ";
    // After "Map" was said, "screen Map" is dropped; text without the prefix skips noteScreen.
    if (text.compare(0, prefix.size(), prefix) == 0 && !noteScreen(text.substr(prefix.size())))
        return;
    say(text);
}

void screen(const std::string& name)
{
    if (!g_enabled || name.empty())
        return;
    std::lock_guard<std::mutex> hold(g_mutex);
    if (noteScreen(name))
        say("screen " + name);
}

unsigned long screenCount()
{
    std::lock_guard<std::mutex> hold(g_mutex);
    return g_screens;
}

void setSink(std::function<void(const std::string&)> sink)
{
    std::lock_guard<std::mutex> hold(g_mutex);
    g_sink = std::move(sink);
    g_lastScreen.clear();
}

} // namespace trace
} // namespace platform
