#include "game/AdEvents.h"

namespace {

std::function<void(int)>& sink()
{
    static std::function<void(int)> current;
    return current;
}

} // namespace

void reportAdEvent(int event)
{
    if (sink())
        sink()(event);
}

void setAdEventSink(std::function<void(int)> newSink)
{
    sink() = std::move(newSink);
}
