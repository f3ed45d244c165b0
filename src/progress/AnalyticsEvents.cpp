#include "progress/AnalyticsEvents.h"

#include "framework/YBuildConfig.h"

namespace {

bool settedUp = false;
AnalyticsClient* installedFirst = nullptr;
AnalyticsClient* installedSecond = nullptr;
AnalyticsClient* activeFirst = nullptr;
AnalyticsClient* activeSecond = nullptr;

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
    if ((mask & 1) && activeFirst)
        activeFirst->logEvent(name, params);
    if ((mask & 2) && activeSecond)
        activeSecond->logEvent(name, params);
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
    settedUp = false;
    activeFirst = nullptr;
    activeSecond = nullptr;
}
