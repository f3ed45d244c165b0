/*
 * One process-wide slot holds the callback; both setters overwrite it, so the latest call wins,
 * and reportAdEvent forwards to it.
 */
#include "game/AdEvents.h"

namespace {

std::function<bool(int)>& sink()
{
    static std::function<bool(int)> current;
    return current;
}

} // namespace

bool reportAdEvent(int event)
{
    return sink() ? sink()(event) : false;
}

void setAdEventSink(std::function<void(int)> newSink)
{
    // Wrapped while empty, it would count as set and throw when called.
    if (!newSink) {
        sink() = nullptr;
        return;
    }
    sink() = [s = std::move(newSink)](int event) {
        s(event);
        return false;
    };
}

void setAdEventHandler(std::function<bool(int)> handler)
{
    sink() = std::move(handler);
}
