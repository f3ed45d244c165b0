/*
 * Sends the stored gift ticket along with configuration requests, works out from the answer
 * whether a gift is due, and puts a granted gift into the stock. An answer sets timeTicket and
 * replaces reward; updateTimeTicket() or grantGift() then stores that ticket, after which the same
 * ticket no longer makes a gift due.
 */
#include "progress/DailyRewardServerConfig.h"

#include "framework/Preferences.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YString.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "progress/DailyReward.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "progress/UriEncoding.h"

namespace {

const char* const dailySpinTicket = "DAILY_SPIN_TICKET";

YString* storedTicket()
{
    return prefs ? prefs->getStringForKey(ascii(dailySpinTicket)) : nullptr;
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
    XMLNode* giftNode = root ? root->findChildWithTagNameRecursively(ascii("vrl_wendrift_daily_gift"), true) : nullptr;
    // A document without the gift node changes nothing: ticket, period count and reward of an
    // earlier one stay.
    if (!giftNode)
        return;
    XMLNode* period = root->findChildWithTagNameRecursively(ascii("gift_period"), false);
    bool due = false;
    if (period) {
        periodsPassed = period->hasAttr(ascii("periods_passed")) ? period->intAttr(ascii("periods_passed")) : 0;
        YString* stored = storedTicket();
        retainInto(timeTicket, period->stringAttr(ascii("time_ticket")));
        // With "A" stored, an answer of "B" and 1 period passed is due; "A" again, or "B" with 0
        // passed, is not.
        if (stored)
            due = timeTicket && periodsPassed >= 1 && !timeTicket->isEqualToString(stored);
        else if (timeTicket && prefs)
            prefs->setStringForKey(timeTicket, ascii(dailySpinTicket), false);
    }
    // The new object is autoreleased, so the field takes its own reference. Without a gift_period
    // node it is made as not due.
    retainInto(reward, DailyReward::createWithXml(giftNode, due));
}

void DailyRewardServerConfig::updateTimeTicket()
{
    if (timeTicket && prefs)
        prefs->setStringForKey(timeTicket, ascii(dailySpinTicket), true);
}

bool DailyRewardServerConfig::grantGift(const gift& g)
{
    MainPreferences* preferences = MainPreferences::shared();
    // Checked before the ticket is stored, so a refused gift does not use up the period.
    if (!preferences || (g.first != GIFT_KIND_SUPERPOWER && g.first != GIFT_KIND_HINT) || g.second < 1)
        return false;
    // Into the cache only: the stock's own save below writes both.
    if (timeTicket)
        preferences->setStringForKey(timeTicket, ascii(dailySpinTicket), false);
    if (g.first == GIFT_KIND_SUPERPOWER)
        preferences->alterSPCount(g.second);
    else
        preferences->alterHintsCount(g.second);
    YDictionary* params = YDictionary::create();
    params->setObjectforKey(ascii(g.first == GIFT_KIND_SUPERPOWER ? "sp" : "hint"), ascii("what"));
    params->setObjectforKey(YNumber::numberWithInt(g.second), ascii("value"));
    // Logged last, when the gift is already in the stock, so the event cannot hold up the grant.
    if (EventLogger* logger = EventLogger::shared())
        logger->logEventWithParams(ascii("DAILYGIFT_GIFT_TAKEN"), params, 7);
    return true;
}
