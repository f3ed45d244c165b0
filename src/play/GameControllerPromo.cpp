// GameController: the challenge button, and the links, interstitials and cross-promotion that
// appear over a level. Each
// pauses or resumes the scene and, where it leaves the level, sets the exit code. What there is
// to show comes from the GamePromotion seam; links go through the application's opener, which
// takes only web addresses and numeric store ids.
#include <string>

#include "framework/Preferences.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "framework/native/ApplicationFunctionality.h"
#include "game/elements/Wumpet.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/View.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/ToggleButton.h"
#include "play/Factory.h"
#include "play/GameController.h"
#include "play/GamePromotion.h"
#include "play/ChallengeStatusPopup.h"
#include "play/PlayHelpers.h"
#include "progress/Challenge.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "scene/GameScene.h"

namespace {

// rfind with start position 0 can match only at the very beginning, which makes it a prefix test
// that does not search the rest of the text. Null counts as no match.
bool startsWith(YString* text, const char* prefix)
{
    return text && text->asUtf8().rfind(prefix, 0) == 0;
}

// Only prepares the root's next transition, so callers use it before deactivate. Without a root
// nothing happens.
void fadeToWhite()
{
    if (RootController* root = Application::sharedRootController()) {
        root->setViewTransitionDelay(0.3f);
        root->setViewTransition(VIEW_TRANSITION_FADE_WHITE);
    }
}

} // namespace

// activeChallenge is read only when the rewards report an active one; otherwise the pointer is
// null and the button is disabled.
void GameController::updateChallengeButton()
{
    if (!challengeButton)
        return;
    Rewards* rewards = Rewards::sharedRewards();
    Challenge* challenge = rewards->isChallengeActive() ? rewards->activeChallenge() : nullptr;
    // An expired challenge waits for its report; its button is gone meanwhile.
    challengeButton->setEnabled(challenge && !challenge->isExpired());
}

void GameController::onChallengeUpdated()
{
    updateChallengeButton();
}

void GameController::onHideChallengeInterstitial()
{
    // The flag chooses between two ways on: leave the level that has ended, or let the paused one
    // continue. It is cleared before deactivate, so a later call cannot leave a second time.
    if (challengeInterstitialPending) {
        // The level ended behind the interstitial: the root goes on now.
        challengeInterstitialPending = false;
        deactivate(true);
    } else {
        resumeGame();
    }
    updateChallengeButton();
}

// The challenge is checked first, since the choice below rests on its state. An interstitial that
// is due goes before the status popup.
void GameController::challengePressed()
{
    Rewards* rewards = Rewards::sharedRewards();
    rewards->checkChallenge();
    if (rewards->canShowInterstitial()) {
        rewards->showInterstitial();
    } else if (rewards->isChallengeActive()) {
        ChallengeStatusPopup* popup = ChallengeStatusPopup::createWithDefaultHeight();
        View* view = activeView();
        if (!popup || !view)
            return;
        // popupClosed gives the scene back.
        popup->delegate = this;
        popup->showPopupInView(view);
    } else {
        return;
    }
    // Reached only when something is really shown. The early returns above leave the scene
    // running, because no close callback would come to resume it.
    pauseScene();
    stopGameSounds();
}

// Stops the scene without opening the pause menu. With updateable false, onButtonPressed ignores a
// pause request until the scene is resumed.
void GameController::pauseScene()
{
    gameScene->updateable = false;
    gameScene->setTouchMode(YTOUCH_TOUCHABLE, false);
}

void GameController::logAdEvent(const char* name, int bannerId)
{
    // The last played level is packed into one integer, with the level in the low 8 bits and the
    // pack above them. A stored 773 is 3 * 256 + 5, so it is sent as level 7 and pack 5. Without
    // preferences the value is 0 and both are sent as 2.
    const int lp = prefs ? prefs->getIntForKey(ascii("PREFS_LAST_PLAYED_LEVEL")) : 0;
    YDictionary* params = YDictionary::create();
    params->setObjectforKey(YNumber::numberWithInt(bannerId), ascii("banner_id"));
    params->setObjectforKey(ascii("interstitial"), ascii("ad_type"));
    params->setObjectforKey(YNumber::numberWithBool(true), ascii("forced"));
    params->setObjectforKey(ascii("levwonscr"), ascii("location"));
    // One more than the 1-based numbers of the other events, as every sender of these does.
    params->setObjectforKey(YNumber::numberWithInt((lp & 0xFF) + 2), ascii("level"));
    params->setObjectforKey(YNumber::numberWithInt((lp >> 8) + 2), ascii("pack"));
    if (EventLogger* logger = EventLogger::shared())
        logger->logEventWithParams(ascii(name), params, 7);
}

// Handles the links that begin with "lk:". A null link becomes empty text and matches no branch,
// but it still reaches the pause at the end, as do unknown links. "lk:app:" has 7 characters, so
// "lk:app:123" passes "123" to the store opener.
void GameController::openInternalLink(YString* link)
{
    const std::string text = link ? link->asUtf8() : std::string();
    if (startsWith(link, "lk:app:")) {
        // The opener takes only digits for a store id.
        YNative::ApplicationFunctionality::openStore(YString::createFromStdString(text.substr(7)));
    } else if (text == "lk:sp20") {
        MainPreferences* preferences = MainPreferences::shared();
        const bool stock = preferences && (preferences->getSPCount() >= 1 || preferences->isSPUnlim());
        // Restarts only if there is stock to use and the powers are not on yet. The flag is set
        // before the restart is requested, so that it is in place when the level begins again.
        if (stock && superpowersButton && !superpowersButton->on()) {
            activateSuperpowersOnRestart = true;
            onButtonPressed(GAME_BUTTON_RESTART);
        }
    } else if (text == "lk:cartoons") {
        fadeToWhite();
        state = GAME_EXIT_CARTOONS;
        stopGameSounds();
        // Powers still on are switched off through the scene before the controller is deactivated.
        if (superpowersButton && superpowersButton->on())
            gameScene->toggleSuperpowers();
        deactivate(true);
    }
    // The links come over a paused game: it stays paused.
    pauseScene();
    stopGameSounds();
}

// Slides the menu's buttons down to make room for the banner, using timeline 0 from
// createPauseMenu. promoBannerClose plays its counterpart, timeline 1. Without a pause menu both
// do nothing.
void GameController::promoBannerOpen()
{
    if (BaseElement* main = pauseBackground() ? pauseBackground()->getChildWithName(ascii("mainContainer")) : nullptr)
        main->playTimeline(0);
}

void GameController::promoBannerClose()
{
    if (BaseElement* main = pauseBackground() ? pauseBackground()->getChildWithName(ascii("mainContainer")) : nullptr)
        main->playTimeline(1);
}

void GameController::interstitialOpened(BaseBanner* banner)
{
    pauseScene();
    stopGameSounds();
    logAdEvent("ADS_AD_SHOWN", GamePromotion::shared()->bannerId(banner));
}

void GameController::interstitialClosed(BaseBanner* banner)
{
    resumeGame();
}

// Links with the "lk:" prefix stay inside the game and others go to the platform. A banner without
// a link opens nothing, but its press is logged all the same.
void GameController::interstitialActionPressed(BaseBanner* banner)
{
    play::playClick();
    YString* link = GamePromotion::shared()->bannerLink(banner);
    if (startsWith(link, "lk:"))
        openInternalLink(link);
    else if (link)
        YNative::ApplicationFunctionality::openURL(link); // web addresses only; others are refused
    logAdEvent("ADS_AD_PRESSED", GamePromotion::shared()->bannerId(banner));
}

// Takes back by hand what showInterstitial did: updates, touch, the stars layer and the scene's
// pause. It calls setPauseEnabled on the scene and not on this controller, so the pause menu's
// timelines do not play.
void GameController::interstitialCancelPressed(BaseBanner* banner)
{
    play::playClick();
    gameScene->updateable = true;
    gameScene->setTouchMode(YTOUCH_TOUCHABLE, true);
    if (gameScene->hudStarsLayer())
        gameScene->hudStarsLayer()->setEnabled(true);
    gameScene->setPauseEnabled(false);
    playMusic();
}

// The button has no delegate and its id is -1, so a press on it does not come to onButtonPressed.
// The close button is made the same way.
BaseElement* GameController::provideActionButton(BaseBanner* banner)
{
    return Factory::createIconAndTextButton(339, Factory::quad(339, 0), Factory::quad(339, 1), -1,
                                            GamePromotion::shared()->bannerText(banner), 353, -1, nullptr, false, 1.0f,
                                            -1, -1);
}

BaseElement* GameController::provideCloseButton(BaseBanner* banner)
{
    // One quad serves both states, so the button looks the same while pressed.
    return Factory::createButton(343, Factory::quad(343, 10), Factory::quad(343, 10), -1, nullptr, false, 1.0f);
}

// Counts only when the game view holds the scene; interstitials elsewhere are neither logged nor
// counted here. The id -1 is sent because no banner is passed in.
void GameController::interstitialShown()
{
    View* view = getView(VIEW_GAME);
    if (!view || !view->getChildWithName(ascii("gameScene")))
        return;
    logAdEvent("ADS_AD_SHOWN", -1);
    if (MainPreferences* preferences = MainPreferences::shared())
        preferences->incrementInterstitialsSeenCount();
}

// The scene is stopped only once there is an interstitial and a container to hold it; otherwise
// the level would stand still with nothing to close.
void GameController::showInterstitial()
{
    BaseElement* interstitial = GamePromotion::shared()->createInterstitial(this);
    BaseElement* container = hud();
    if (!interstitial || !container)
        return;
    container->addChild(interstitial);
    pauseScene();
    if (gameScene->hudStarsLayer())
        gameScene->hudStarsLayer()->setEnabled(false);
    gameScene->setPauseEnabled(true);
    if (soundMgr)
        soundMgr->stopAllSounds();
}

// Passes the creature's position to the promo, or (0, 0) when there is none. False tells the
// caller that nothing was shown.
bool GameController::createVrl2Promo()
{
    const Wumpet* basic = gameScene->basicWumpet();
    const Vector creature = basic ? Vector{basic->x, basic->y} : Vector{0, 0};
    BaseElement* promo = GamePromotion::shared()->createCrossPromoView(this, creature);
    View* view = getView(VIEW_GAME);
    if (!promo || !view)
        return false;
    // Both key handlers look for this name to close the promo.
    promo->setName(ascii("promoView"));
    view->addChild(promo);
    return true;
}

void GameController::promoOpened(PromoView* view)
{
    pauseScene();
    stopGameSounds();
    // The casts give the braced list a single element type. Entries that are null, such as a
    // creature this level lacks, are skipped.
    for (BaseElement* e : {static_cast<BaseElement*>(gameScene->basicWumpet()),
                           static_cast<BaseElement*>(gameScene->ancestorWumpet()), hud()})
        if (e)
            e->setEnabled(false);
}

// Enables the same three elements that promoOpened disabled, so the two lists have to stay alike.
void GameController::promoClosed(PromoView* view)
{
    resumeGame();
    for (BaseElement* e : {static_cast<BaseElement*>(gameScene->basicWumpet()),
                           static_cast<BaseElement*>(gameScene->ancestorWumpet()), hud()})
        if (e)
            e->setEnabled(true);
}

// Follows the order of the other exits: transition and exit code first, then sounds and
// superpowers off, and deactivate last, once all of it is settled.
void GameController::showBoxSelect()
{
    fadeToWhite();
    state = GAME_EXIT_BOX_SELECT;
    stopGameSounds();
    if (superpowersButton && superpowersButton->on())
        gameScene->toggleSuperpowers();
    deactivate(true);
}
