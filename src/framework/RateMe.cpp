/*
 * Decides when the rating prompt is due and records what the player answers, all through
 * preference keys that wait in the cache for a later save. initReviewRequest() should come first,
 * since it stores the interval that reviewRequestShouldShow() compares its count with;
 * doReviewRequest() then sets the keys that silence the prompt or restart the count.
 */
#include "framework/RateMe.h"

#include <string>

#include "framework/Preferences.h"
#include "framework/YBuildConfig.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "platform/system/Alerts.h"

YString* const KEY_DONT_ASK = YString::alloc()->initWithAscii("KEY_DONT_ASK", -1);
YString* const KEY_SHOW_COUNTUP = YString::alloc()->initWithAscii("KEY_SHOW_COUNTUP", -1);
// The stored text differs from the constant's name; changing it would lose touch with values
// already saved.
YString* const KEY_SHOW_EVERY = YString::alloc()->initWithAscii("KEY_REVIEW_COUNTUP", -1);
YString* const KEY_RATEME_VERSION = YString::alloc()->initWithAscii("KEY_RATEME_VERSION", -1);

bool inReview = false;

void initReviewRequest(int showEvery)
{
    if (!prefs)
        return;
    YString* version = YNative::ApplicationFunctionality::getVersion(false);
    YString* stored = prefs->getStringForKey(KEY_RATEME_VERSION);
    if (stored && stored->isEqualToString(version))
        return;
    prefs->setIntForKey(showEvery, KEY_SHOW_EVERY, false);
    prefs->setIntForKey(0, KEY_SHOW_COUNTUP, false);
    prefs->setBooleanForKey(false, KEY_DONT_ASK, false);
    prefs->setStringForKey(version, KEY_RATEME_VERSION, false);
}

bool reviewRequestShouldShow()
{
    if (inReview || !prefs || prefs->getBooleanForKey(KEY_DONT_ASK))
        return false;
    int every = prefs->getIntForKey(KEY_SHOW_EVERY);
    if (every == -1)
        return true;
    // With an interval of 3 the calls count 1, 2, 3 and the third is due; it stays due until a
    // "later" answer sets the count back to 0.
    prefs->incrementIntForKey(KEY_SHOW_COUNTUP);
    return prefs->getIntForKey(KEY_SHOW_COUNTUP) >= every;
}

YString* ReviewRequestDelegate::makeReviewUrlFromAppId(int appId)
{
    return YString::format(std::string(YBuildConfig::RATE_LINK), appId);
}

void doReviewRequest(YString* title, YString* message, YString* laterText, YString* rateText, YString* neverText,
                     std::function<void(int)> dismissHandler)
{
    inReview = true;
    platform::system::Alert alert;
    alert.title = title ? title->asUtf8() : std::string();
    alert.message = message ? message->asUtf8() : std::string();
    // The push order fixes the button numbers that the answer handler tests.
    for (YString* text : {laterText, rateText, neverText})
        alert.buttons.push_back(text ? text->asUtf8() : std::string());
    // The handler can run after this function has returned, so it copies dismissHandler and checks
    // `prefs` again. A button number outside 0 to 2 changes no key but still reaches the callback.
    alert.onAnswer = [dismissHandler](int button, const std::string&) {
        inReview = false;
        if (prefs) {
            if (button == 2) {
                prefs->setBooleanForKey(true, KEY_DONT_ASK, false);
            } else if (button == 1) {
                prefs->setBooleanForKey(true, KEY_DONT_ASK, false);
                YNative::ApplicationFunctionality::openURL(
                    ReviewRequestDelegate::makeReviewUrlFromAppId(YBuildConfig::SELF_APP));
            } else if (button == 0) {
                prefs->setIntForKey(0, KEY_SHOW_COUNTUP, false);
            }
        }
        if (dismissHandler)
            dismissHandler(button);
    };
    platform::system::Alerts::show(std::move(alert));
}
