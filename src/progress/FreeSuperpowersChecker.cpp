/*
 * Moves a pushed gift from the native layer's list into the preferences, where it waits as pending
 * together with its hash. firePeriodicalUpdate() does the moving and is harmless to repeat, as it
 * empties the list; isGiftHashValid() passes on the preferences' check of that hash.
 */
#include "progress/FreeSuperpowersChecker.h"

#include <mutex>

#include "framework/YArray.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "progress/MainPreferences.h"

namespace {

bool hasText(YString* s)
{
    return s && s->length() > 0;
}

} // namespace

FreeSuperpowersChecker* FreeSuperpowersChecker::sharedInstance()
{
    static FreeSuperpowersChecker* checker = nullptr;
    static std::once_flag once;
    std::call_once(once, [] { checker = alloc()->init(); });
    return checker;
}

void FreeSuperpowersChecker::firePeriodicalUpdate()
{
    YArray<YString>* pushed = YNative::ApplicationFunctionality::getPushedMetadata();
    MainPreferences* preferences = MainPreferences::shared();
    if (!pushed || !preferences)
        return;
    // The entries go by position: time, amount, header, body. A shorter list leaves the rest null.
    const int count = pushed->count();
    YString* stamp = count > 0 ? pushed->objectAtIndex(0) : nullptr;
    YString* amount = count > 1 ? pushed->objectAtIndex(1) : nullptr;
    YString* header = count > 2 ? pushed->objectAtIndex(2) : nullptr;
    YString* body = count > 3 ? pushed->objectAtIndex(3) : nullptr;
    // Held past the emptying of the list below.
    for (YString* s : {stamp, amount, header, body})
        if (s) {
            s->retain();
            s->autorelease();
        }
    // Emptied before the amount is checked, so a push is handled once and one without an amount is
    // discarded.
    pushed->removeAllObjects();
    if (!hasText(amount))
        return;
    preferences->setIntForKey(amount->intValue(), ascii("PREFS_FREE_SP_PENDING_AMOUNT"), false);
    if (hasText(header))
        preferences->setStringForKey(header, ascii("PREFS_FREE_SP_PENDING_HEADER"), false);
    if (hasText(body))
        preferences->setStringForKey(body, ascii("PREFS_FREE_SP_PENDING_BODY"), false);
    if (hasText(stamp))
        preferences->setStringForKey(stamp, ascii("PREFS_FREE_SP_PENDING_TIME"), false);
    // Comes last, so that the hash is taken with the new fields already set.
    preferences->storeGiftHash(preferences->getGiftHash());
}

bool FreeSuperpowersChecker::isGiftHashValid()
{
    MainPreferences* preferences = MainPreferences::shared();
    return preferences && preferences->isGiftHashValid();
}
