/*
 * Hands each event to the channels its mask names: a local record first, then the started client,
 * if there is one. Installing a client only stores a pointer; setup() pairs it with its configured
 * credential and makes it active. The state is shared by the whole file and not locked.
 */
#include "progress/AnalyticsEvents.h"

#include "framework/YBuildConfig.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "progress/AnalyticsRecorder.h"

namespace {

bool settedUp = false;
AnalyticsClient* installedFirst = nullptr;
AnalyticsClient* installedSecond = nullptr;
AnalyticsClient* activeFirst = nullptr;
AnalyticsClient* activeSecond = nullptr;

// A missing client and an empty credential both end as null, so logging needs a single test.
AnalyticsClient* started(AnalyticsClient* client, const char* credential)
{
    if (!client || !credential || !credential[0])
        return nullptr;
    client->start(credential);
    return client;
}

} // namespace

void AnalyticsEvents::setup()
{
    activeFirst = started(installedFirst, YBuildConfig::ANALYTICS_KEY);
    activeSecond = started(installedSecond, YBuildConfig::ANALYTICS_TOKEN);
    settedUp = true;
}

void AnalyticsEvents::logEventWithParams(YString* name, YDictionary* params, int mask)
{
    if (!settedUp)
        return;
    if (mask & 1) {
        AnalyticsRecorder::record(1, name, params);
        if (activeFirst)
            activeFirst->logEvent(name, params);
    }
    if (mask & 2) {
        // The second client's super-properties go with every event it tracks.
        YDictionary* tracked = withSuperProperties(params);
        AnalyticsRecorder::record(2, name, tracked);
        // Gets the plain params, unlike the record above: a client adds the super-properties
        // itself, as SendingClient does.
        if (activeSecond)
            activeSecond->logEvent(name, params);
    }
}

YDictionary* AnalyticsEvents::withSuperProperties(YDictionary* params)
{
    // A copy, so the caller's own dictionary stays without the added keys.
    YDictionary* tracked = YDictionary::dictionary();
    for (YDictionary::KeyValuePair* p = params ? params->firstPair() : nullptr; p; p = p->next)
        tracked->setObjectforKey(p->object, p->key);
    tracked->setObjectforKey(YString::createWithAscii(YBuildConfig::APP_NAME, -1), YString::createWithAscii("app", -1));
    tracked->setObjectforKey(YNative::ApplicationFunctionality::getVersion(false),
                             YString::createWithAscii("version", -1));
    return tracked;
}

bool AnalyticsEvents::isSetUp()
{
    return settedUp;
}

void AnalyticsEvents::setClients(AnalyticsClient* first, AnalyticsClient* second)
{
    installedFirst = first;
    installedSecond = second;
}

void AnalyticsEvents::reset()
{
    // The installed clients stay, so a later setup() starts them again.
    settedUp = false;
    activeFirst = nullptr;
    activeSecond = nullptr;
}
