#pragma once
// Where the game's own events go: the root controller adds the common properties and passes an
// event to the analytics layer once per channel of the mask (bit 0 the first client, bit 1 the
// second). Until the root controller installs itself, events go straight to AnalyticsEvents,
// without the common properties. Main thread only.
class YDictionary;
class YString;

class EventLogger {
public:
    virtual ~EventLogger() = default;
    virtual void logEventWithParams(YString* name, YDictionary* params, int mask) = 0;

    // The logger installed, or the one that goes straight to AnalyticsEvents.
    static EventLogger* shared();
    // Not owned; null puts the direct one back.
    static void setShared(EventLogger* logger);
};
