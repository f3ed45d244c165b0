#include "progress/EventLogger.h"

#include "progress/AnalyticsEvents.h"

namespace {

class DirectLogger : public EventLogger {
public:
    void logEventWithParams(YString* name, YDictionary* params, int mask) override
    {
        if (mask & 1)
            AnalyticsEvents::logEventWithParams(name, params, 1);
        if (mask & 2)
            AnalyticsEvents::logEventWithParams(name, params, 2);
    }
};

DirectLogger direct;
EventLogger* installed = nullptr;

} // namespace

EventLogger* EventLogger::shared()
{
    return installed ? installed : &direct;
}

void EventLogger::setShared(EventLogger* logger)
{
    installed = logger;
}
