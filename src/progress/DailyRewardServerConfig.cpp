#include "progress/DailyRewardServerConfig.h"

#include "framework/Preferences.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YString.h"
#include "progress/DailyReward.h"
#include "progress/UriEncoding.h"

namespace {

const char* const dailySpinTicket = "DAILY_SPIN_TICKET";

YString* S(const char* text)
{
    return YString::createWithAscii(text, -1);
}

YString* storedTicket()
{
    return prefs ? prefs->getStringForKey(S(dailySpinTicket)) : nullptr;
}

} // namespace

DailyRewardServerConfig* DailyRewardServerConfig::instance()
{
    static DailyRewardServerConfig config;
    return &config;
}

DailyRewardServerConfig::~DailyRewardServerConfig()
{
    releaseAndClear(timeTicket);
    releaseAndClear(reward);
}

YArray<YString>* DailyRewardServerConfig::getRequestParams()
{
    YArray<YString>* params = YArray<YString>::create();
    if (YString* ticket = storedTicket())
        params->addObject(YString::format("%1=%2", "gift_time_ticket", UriEncoding::encode(ticket)));
    return params;
}

void DailyRewardServerConfig::onXmlLoadedFromServer(XMLNode* root)
{
    XMLNode* giftNode = root ? root->findChildWithTagNameRecursively(S("vrl_wendrift_daily_gift"), true) : nullptr;
    if (!giftNode)
        return;
    XMLNode* period = root->findChildWithTagNameRecursively(S("gift_period"), false);
    bool due = false;
    if (period) {
        periodsPassed = period->hasAttr(S("periods_passed")) ? period->intAttr(S("periods_passed")) : 0;
        YString* stored = storedTicket();
        retainInto(timeTicket, period->stringAttr(S("time_ticket")));
        if (stored)
            due = timeTicket && periodsPassed >= 1 && !timeTicket->isEqualToString(stored);
        else if (timeTicket && prefs)
            prefs->setStringForKey(timeTicket, S(dailySpinTicket), false);
    }
    retainInto(reward, DailyReward::createWithXml(giftNode, due));
}

void DailyRewardServerConfig::updateTimeTicket()
{
    if (timeTicket && prefs)
        prefs->setStringForKey(timeTicket, S(dailySpinTicket), true);
}
