#pragma once
// Where the game's own events go: the root controller adds the common properties and passes an
// event to the analytics layer once per channel of the mask (bit 0 the first client, bit 1 the
// second). Until the root controller installs itself, events go straight to AnalyticsEvents,
// without the common properties. Main thread only.
//
// Every event that passes through shared() is said once under `--trace`, as
// "event NAME key=value ..." (keys sorted), whatever its channels.
#include <string>

class YDictionary;
class YString;

class EventLogger {
public:
    virtual ~EventLogger() = default;
    virtual void logEventWithParams(YString* name, YDictionary* params, int mask) = 0;

    // The one every sender uses: it traces the event, then hands it to the installed logger, or
    // straight to AnalyticsEvents.
    static EventLogger* shared();
    // Not owned; null puts the direct one back. The installed logger must not call shared().
    static void setShared(EventLogger* logger);
    // The `--trace` line of an event: spaces, "%", "=" and control bytes percent-encoded.
    static std::string traceLine(YString* name, YDictionary* params);
};
