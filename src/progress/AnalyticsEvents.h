#pragma once
// The layer between the game's analytics events and the two analytics clients: the first with
// sessions and events with parameters, the second with tracked events. A channel mask picks them:
// bit 0 the first, bit 1 the second. Events before setup() are dropped. Main thread only.
//
// On the desktop both clients are local recorders (AnalyticsRecorder): every event of a client is
// a line in the cache folder; the second client's lines carry the super-properties "app" and
// "version". Sending is for clients installed with setClients() before setup(), each only while
// its key or token is configured (an empty value switches it off).
#include <string>

class YDictionary;
class YString;

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    // The credential is a secret: clients must not print it.
    virtual void start(const std::string& credential) = 0;
    virtual void logEvent(YString* name, YDictionary* params) = 0;
};

class AnalyticsEvents {
public:
    // Starts the clients that have a credential and marks the layer ready.
    static void setup();
    static void logEventWithParams(YString* name, YDictionary* params, int mask);
    static bool isSetUp();
    // A new autoreleased dictionary: `params` (may be null) with the second client's
    // super-properties "app" and "version".
    static YDictionary* withSuperProperties(YDictionary* params);
    // Not owned; null for none. Takes effect at the next setup().
    static void setClients(AnalyticsClient* first, AnalyticsClient* second);
    // Back to the state before setup (tests).
    static void reset();
};
