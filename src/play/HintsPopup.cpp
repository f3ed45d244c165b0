/*
 * Decides when a restarted level earns an offer of hints, and shows that offer. HintOffers counts
 * restarts per level and answers levelRestarted with a popup type; HintsPopup builds the box for a
 * type, either a gift that adds two hints or a reminder of those in stock. A press resumes the
 * game and hides the popup, and the use button also passes a press on to the controller. A null
 * controller or null preferences only skips the steps that need them.
 */
#include "play/HintsPopup.h"

#include <cstdlib>

#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/VBox.h"
#include "platform/host/Trace.h"
#include "play/Factory.h"
#include "play/GameController.h"
#include "play/PlayHelpers.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "resources/Catalogue.h"
#include "resources/YMapLoader.h"

namespace {

constexpr int SET_IMG_HINT_POPUP = 350;
constexpr RGBAColor DARK_TEXT_COLOR{29 / 255.0f, 29 / 255.0f, 29 / 255.0f, 1};
// Set when the gift's turn has come, so that it comes once; forgetGift clears it.
const char* const GIFT_KEY = "PREFS_FREE_HINTS_GIFT";
// The second offer of a run waits for a level restarted this often.
constexpr int FIRST_OFFER_RESTARTS = 3;
constexpr int SECOND_OFFER_RESTARTS = 9;

void logEvent(const char* name, YDictionary* params)
{
    if (EventLogger* logger = EventLogger::shared())
        logger->logEventWithParams(ascii(name), params, 7);
}

// "times" is the count kept in the preferences, "times_session" the caller's own. The level is
// left out when no last played one is known.
YDictionary* stockParams(int timesThisRun)
{
    YDictionary* params = YDictionary::create();
    if (MainPreferences* preferences = MainPreferences::shared()) {
        if (YString* level = preferences->getLastPlayedLevelString())
            params->setObjectforKey(level, ascii("level"));
        params->setObjectforKey(YNumber::numberWithInt(preferences->getHintPopupShowedCount()), ascii("times"));
    }
    params->setObjectforKey(YNumber::numberWithInt(timesThisRun), ascii("times_session"));
    return params;
}

} // namespace

// Lets through one offer while showCounter is 0 and one more while it is 1. The second needs a
// level whose entry.first is still 0, so the level that got the first offer does not get both.
int HintOffers::levelRestarted(int pack, int level)
{
    std::pair<int, int>& entry = levelsHintsShowData[{pack, level}];
    // The value before this restart is tested: a limit of 3 is met at a level's fourth restart and
    // 9 at its tenth.
    const int restarts = entry.second++;
    if (restarts >= FIRST_OFFER_RESTARTS && showCounter == 0) {
        entry.first++;
    } else if (showCounter == 1 && restarts >= SECOND_OFFER_RESTARTS && entry.first == 0) {
        entry.first = 1;
    } else {
        return HintsPopup::TYPE_NONE;
    }
    // Counted before the checks below, so an offer that ends as TYPE_NONE, for instance with no
    // hints in stock, still uses up its turn.
    showCounter++;
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences)
        return HintsPopup::TYPE_NONE;
    // The flag is set before unlimited hints are looked at, so a player who has them uses up the
    // gift without seeing a popup.
    if (!preferences->getBooleanForKey(ascii(GIFT_KEY))) {
        preferences->setBooleanForKey(true, ascii(GIFT_KEY), false);
        return preferences->isHintsUnlim() ? HintsPopup::TYPE_NONE : HintsPopup::TYPE_GIFT;
    }
    return preferences->getHintsCount() >= 1 ? HintsPopup::TYPE_FROM_STOCK : HintsPopup::TYPE_NONE;
}

void HintOffers::forgetGift()
{
    if (MainPreferences* preferences = MainPreferences::shared())
        preferences->setBooleanForKey(false, ascii(GIFT_KEY), false);
}

// Restart counts begin again and the gift can come again, but showCounter stays as it is.
void HintOffers::progressReset()
{
    forgetGift();
    levelsHintsShowData.clear();
}

// The controller counts from 0 and the event from 1: pack 0, level 4 is logged as "1_5". Without a
// controller it is "1_1".
YDictionary* HintsPopup::getLevelEventParams()
{
    const int pack = controller ? controller->getCurrentPack() : 0;
    const int level = controller ? controller->getCurrentLevel() : 0;
    YDictionary* params = YDictionary::create();
    params->setObjectforKey(YString::format("%1_%2", pack + 1, level + 1), ascii("level"));
    return params;
}

// The popup comes back autoreleased, so a caller that keeps it has to retain it.
HintsPopup* HintsPopup::createWithType(int newType, GameController* newController)
{
    HintsPopup* popup = HintsPopup::alloc()->initWithType(newType, newController);
    popup->autorelease();
    return popup;
}

HintsPopup* HintsPopup::initWithType(int newType, GameController* newController)
{
    type = newType;
    controller = newController;
    const float screenWidth = ScreenSizeMgr::SCREEN.x;
    VBox* box = VBox::alloc();
    box->initWithOffsetAlignWidth(-15, HCENTER, screenWidth);
    box->autorelease();
    box->anchor = CENTER;
    box->parentAnchor = CENTER;
    box->addChild(Image::createWithQuad(Factory::quad(SET_IMG_HINT_POPUP, 0)));
    // The hints are added while the popup is built, not when its button is pressed: closing it
    // keeps them, and building a second gift popup would add two more. The counter is updated
    // after the stock has changed.
    if (type == TYPE_GIFT) {
        if (MainPreferences* preferences = MainPreferences::shared())
            preferences->alterHintsCount(2);
        if (controller)
            controller->updateHintsCounter(false);
    }
    Text* text = Text::createWithFontStringAlignandWidth(
        RES_ID_SMALL_FONT, play::tableString(type == TYPE_GIFT ? 193 : 188), HCENTER, 0.7f * screenWidth);
    text->color = DARK_TEXT_COLOR;
    box->addChild(text);
    Button* use = Factory::createIconAndTextButton(
        RES_ID_MENU_BUTTON_BIG, Factory::quad(RES_ID_MENU_BUTTON_BIG, 0), Factory::quad(RES_ID_MENU_BUTTON_BIG, 1), -1,
        play::tableString(type == TYPE_GIFT ? 194 : 192), RES_ID_BIG_FONT, BUTTON_USE, this, false, 1, -1, -1);
    box->addChild(use);
    // Has to wait until the box holds its picture, text and button, as the popup's height is taken
    // from it.
    VRLPopup::initWithHeight(box->height + 50);
    delegate = controller;
    anchor = CENTER;
    parentAnchor = CENTER;
    addChild(box);
    setName(ascii("hints_popup"));

    Button* close = Factory::createButton(RES_ID_MENU_POPUP, Factory::quad(RES_ID_MENU_POPUP, 10),
                                          Factory::quad(RES_ID_MENU_POPUP, 10), BUTTON_CLOSE, this, false, 1.2f);
    close->anchor = LEFT | TOP;
    close->parentAnchor = LEFT | TOP;
    const Vector at = getRelativeQuadOffset(Factory::quad(RES_ID_MENU_POPUP, 2), Factory::quad(RES_ID_MENU_POPUP, 10));
    close->x = at.x;
    close->y = at.y;
    addChild(close);
    return this;
}

void HintsPopup::showPopupInView(View* view)
{
    VRLPopup::showPopupInView(view);
    platform::trace::line("popup hints_popup");
    if (type == TYPE_FROM_STOCK) {
        // Both counts go up before the event is logged, so the numbers sent include this showing.
        if (controller)
            controller->hintOffers().popup34ShowCount++;
        if (MainPreferences* preferences = MainPreferences::shared())
            preferences->incrementHintPopupShowedCount();
        logEvent("CUSTOM_HINTPROMOLEVSCR_SHOWN", stockParams(controller ? controller->hintOffers().popup34ShowCount : 0));
    } else if (type == TYPE_GIFT) {
        logEvent("CUSTOM_HINTPRESENT_SHOWN", getLevelEventParams());
    }
}

void HintsPopup::onButtonPressed(int id)
{
    // The controller may drop this popup from its view: it stays alive until the press is done.
    retain();
    // The game resumes and the popup hides before the press is handed on, so the controller does
    // not handle it with the game still paused by this popup.
    if (controller)
        controller->resumeGame();
    hidePopup();
    if (id == BUTTON_USE) {
        if (controller)
            controller->onButtonPressed(12);
        if (type == TYPE_FROM_STOCK)
            logEvent("CUSTOM_HINTPROMOLEVSCR_PRESSED", stockParams(controller ? controller->hintOffers().popup34ShowCount : 0));
        else
            logEvent("CUSTOM_HINTPRESENT_USED", getLevelEventParams());
    } else if (id == BUTTON_CLOSE && soundMgr) {
        // Picks one of two neighbouring sounds, as the remainder adds 0 or 1.
        soundMgr->play(VRLPopup::CLICK_SOUND_A + std::rand() % 2, 0, 1.0f);
    }
    if (controller) {
        // Done last, so that the counters show what is left after the controller has dealt with
        // the press.
        controller->updateHintsCounter(false);
        controller->updateSpCounter(false);
    }
    // Pairs with the retain above and may destroy the popup, so no member may be used after it.
    release();
}
