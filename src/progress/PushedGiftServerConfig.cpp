/*
 * Takes a gift description out of the server's XML, writes it into the application's pushed
 * metadata and has the FreeSuperpowersChecker run on it at once. All checks come before the list
 * is touched, so a refused gift leaves it as it was.
 */
#include "progress/PushedGiftServerConfig.h"

#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "progress/FreeSuperpowersChecker.h"
#include "progress/MainPreferences.h"

namespace {

// A missing attribute becomes an empty string, which keeps the entries behind it in their places.
YString* orEmpty(YString* s)
{
    return s ? s : YString::createWithAscii("", 0);
}

} // namespace

PushedGiftServerConfig* PushedGiftServerConfig::instance()
{
    static PushedGiftServerConfig config;
    return &config;
}

void PushedGiftServerConfig::onXmlLoadedFromServer(XMLNode* root)
{
    MainPreferences* preferences = MainPreferences::shared();
    XMLNode* gift = root ? root->findChildWithTagNameRecursively(ascii("pushed_gift"), false) : nullptr;
    if (!gift || !preferences)
        return;
    YString* stamp = gift->stringAttr(ascii("stamp"));
    // Without a stamp a gift could not be told from the one already given.
    if (!stamp || stamp->length() == 0)
        return;
    // Just these two stamps are compared, so one older than both counts as a new gift.
    if (stamp->isEqualToString(preferences->getStringForKey(ascii("PREFS_FREE_SP_PENDING_TIME"))) ||
        stamp->isEqualToString(preferences->getStringForKey(ascii("PREFS_FREE_SP_LAST_CONSUMED_TIME"))))
        return;
    YArray<YString>* pushed = YNative::ApplicationFunctionality::getPushedMetadata();
    // Cleared first, because the values are told apart by position: stamp, amount, header, body.
    pushed->removeAllObjects();
    pushed->addObject(stamp);
    pushed->addObject(orEmpty(gift->stringAttr(ascii("amount"))));
    pushed->addObject(orEmpty(gift->stringAttr(ascii("header"))));
    pushed->addObject(orEmpty(gift->stringAttr(ascii("body"))));
    FreeSuperpowersChecker::sharedInstance()->firePeriodicalUpdate();
}
