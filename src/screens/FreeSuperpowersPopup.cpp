/*
 * Lets the player claim a pending gift that is kept in the preferences. showPendingGift runs the
 * periodic update, checks the view, the amount and the digest, and then builds the popup from the
 * stored header and body. A press reads the amount and header from the preferences again, adds the
 * amount to the stock and resets the gift state last, so the gift itself lives in the preferences
 * and not in the popup.
 */
#include "screens/FreeSuperpowersPopup.h"

#include <random>

#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/View.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/VBox.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "progress/CloudAccessor.h"
#include "progress/EventLogger.h"
#include "progress/FreeSuperpowersChecker.h"
#include "progress/MainPreferences.h"
#include "progress/PeriodicalUpdateDispatcher.h"
#include "resources/Catalogue.h"

namespace {

constexpr int STRING_CLAIM = 39;
enum { SHOW_TIMELINE = 0 };

// Turns missing preferences or a missing value into an empty string, so callers can pass the
// result on without a null check.
YString* storedText(MainPreferences* preferences, const char* name)
{
    YString* s = preferences ? preferences->getStringForKey(ascii(name)) : nullptr;
    return s ? s : YString::createWithAscii("", 0);
}

// The seed is fixed and the generator lives as long as the process, so the click sounds follow the
// same sequence in each run.
std::minstd_rand& tapRandom()
{
    static std::minstd_rand generator(115);
    return generator;
}

} // namespace

FreeSuperpowersPopup* FreeSuperpowersPopup::create()
{
    FreeSuperpowersPopup* popup = alloc();
    popup->autorelease();
    return popup->init();
}

FreeSuperpowersPopup* FreeSuperpowersPopup::init()
{
    MainPreferences* preferences = MainPreferences::shared();
    VBox* box = VBox::alloc();
    box->initWithOffsetAlignWidth(0, HCENTER, 0.8f * ScreenSizeMgr::FULL_SCREEN.x);
    box->autorelease();
    box->anchor = CENTER;
    box->parentAnchor = CENTER;

    // Header and body get 0.8 of the box's width, itself 0.8 of the full screen's: 640 on a screen
    // 1000 wide.
    Text* header = Text::createWithFontStringAlignandWidth(
        RES_ID_BIG_FONT, storedText(preferences, "PREFS_FREE_SP_PENDING_HEADER"), HCENTER, 0.8f * box->width);
    box->addChild(header);
    Text* body = Text::createWithFontStringAlignandWidth(
        RES_ID_SMALL_FONT, storedText(preferences, "PREFS_FREE_SP_PENDING_BODY"), HCENTER, 0.8f * box->width);
    body->color = RGBAColor{0, 0, 0, 1};
    box->addChild(body);
    Button* claim = Factory::createIconAndTextButton(
        RES_ID_MENU_BUTTON_BIG, Factory::quad(RES_ID_MENU_BUTTON_BIG, 0), Factory::quad(RES_ID_MENU_BUTTON_BIG, 1), -1,
        play::tableString(STRING_CLAIM), RES_ID_BIG_FONT, BUTTON_CLAIM, this, false, 1, -1, -1);
    box->addChild(claim);

    // The height is read after the children are in the box, since they decide it; a box 200 high
    // gives a popup 270 high.
    initWithHeight(1.35f * box->height);
    anchor = CENTER;
    parentAnchor = CENTER;
    addChild(box);
    return this;
}

void FreeSuperpowersPopup::onButtonPressed(int id)
{
    MainPreferences* preferences = MainPreferences::shared();
    if (preferences) {
        const int amount = preferences->getIntForKey(ascii("PREFS_FREE_SP_PENDING_AMOUNT"));
        YDictionary* params = YDictionary::dictionary();
        params->setObjectforKey(YNumber::numberWithInt(amount), ascii("value_added"));
        params->setObjectforKey(storedText(preferences, "PREFS_FREE_SP_PENDING_HEADER"), ascii("reason"));
        EventLogger::shared()->logEventWithParams(ascii("PRESSCR_FREE_SP_ADDED"), params, 7);
        preferences->alterSPCount(amount);
        if (CloudAccessor* cloud = CloudAccessor::sharedInstance())
            cloud->updatePurchases();
        // The stamp is copied to the consumed key before resetGiftState, which clears the pending
        // gift.
        YString* stamp = preferences->getStringForKey(ascii("PREFS_FREE_SP_PENDING_TIME"));
        if (stamp)
            preferences->setStringForKey(stamp, ascii("PREFS_FREE_SP_LAST_CONSUMED_TIME"), false);
        preferences->resetGiftState();
        // Taken after the reset, so that the stored hash goes with the cleared state and not with
        // the gift just claimed.
        preferences->storeGiftHash(preferences->getGiftHash());
    }
    // The claim above has already been made here; the return leaves out only the click, the
    // delegate's call and the hiding.
    if (isTimelineAtIndexPlaying(SHOW_TIMELINE))
        return;
    // The remainder is 0 or 1, so this plays CLICK_SOUND_A or the id right after it: the two click
    // sounds must keep adjacent ids.
    if (soundMgr)
        soundMgr->play(CLICK_SOUND_A + static_cast<int>(tapRandom()() % 2), 0, 1.0f);
    if (delegate)
        delegate->popupClosePressed(this);
    hidePopup();
}

FreeSuperpowersPopup* showPendingGift(View* view, VRLPopupDelegate* delegate)
{
    // Runs before the preferences are looked at, so whatever it changes there counts in this same
    // call. It also runs when no popup can be shown.
    PeriodicalUpdateDispatcher::sharedInstance()->checkForUpdate();
    MainPreferences* preferences = MainPreferences::shared();
    // The popup shown below gets this same name, so a repeated activation does not stack a second
    // one on it.
    if (!view || !preferences || view->getChildWithName(ascii("popup")))
        return nullptr;
    if (preferences->getIntForKey(ascii("PREFS_FREE_SP_PENDING_AMOUNT")) < 1 ||
        !FreeSuperpowersChecker::isGiftHashValid())
        return nullptr;
    FreeSuperpowersPopup* popup = FreeSuperpowersPopup::create();
    popup->delegate = delegate;
    popup->setName(ascii("popup"));
    popup->showPopupInView(view);
    return popup;
}
