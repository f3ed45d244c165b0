/*
 * Passes game events on to the analytics clients, writing a trace line first when tracing is on.
 * Senders get the one TracingLogger from shared(); it looks up the installed logger at each event
 * and falls back to DirectLogger, so a change through setShared() also reaches senders that kept
 * the pointer.
 */
#include "progress/EventLogger.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "framework/YValuable.h"
#include "platform/host/Trace.h"
#include "platform/net/PercentEncoding.h"
#include "progress/AnalyticsEvents.h"

namespace {

class DirectLogger : public EventLogger {
public:
    // One call per channel, each with a single bit: a mask of 3 or 7 gives two calls, 0 gives
    // none.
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

class TracingLogger : public EventLogger {
public:
    // An installed logger that sent its event through shared() would land here again and recurse
    // without end.
    void logEventWithParams(YString* name, YDictionary* params, int mask) override
    {
        if (platform::trace::enabled())
            platform::trace::line(traceLine(name, params));
        (installed ? installed : &direct)->logEventWithParams(name, params, mask);
    }
};

TracingLogger tracing;

// One word of a trace line: nothing in it can split the line or a pair.
bool plain(unsigned char c)
{
    // Bytes from 0x80 up pass, so UTF-8 text stays readable, while "a b" becomes "a%20b".
    return c > 0x20 && c != 0x7f && c != '%' && c != '=';
}

std::string word(const std::string& text)
{
    return platform::net::percentEncode(text, plain);
}

} // namespace

EventLogger* EventLogger::shared()
{
    return &tracing;
}

void EventLogger::setShared(EventLogger* logger)
{
    installed = logger;
}

std::string EventLogger::traceLine(YString* name, YDictionary* params)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (YDictionary::KeyValuePair* p = params ? params->firstPair() : nullptr; p; p = p->next) {
        YValuable* k = dynamic_cast<YValuable*>(p->key);
        YValuable* v = dynamic_cast<YValuable*>(p->object);
        // A null or a type without a text form gives an empty string, so the pair still shows, as
        // "key=".
        YString* keyText = k ? k->YStringValue() : nullptr;
        YString* valueText = v ? v->YStringValue() : nullptr;
        pairs.emplace_back(keyText ? keyText->asUtf8() : std::string(),
                           valueText ? valueText->asUtf8() : std::string());
    }
    // Makes the line independent of the order in which the sender filled the dictionary.
    std::sort(pairs.begin(), pairs.end());
    std::string line = "event " + word(name ? name->asUtf8() : std::string());
    for (const auto& pair : pairs)
        line += " " + word(pair.first) + "=" + word(pair.second);
    return line;
}
