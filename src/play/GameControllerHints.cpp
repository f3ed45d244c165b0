// GameController: the aids the player spends stock on and the recorded solutions. The superpower
// toggle (9), the record toggles (10, 11) that make solutions, the hint buttons of the head-up
// display (12) and the result panel (13) that restart the level as a replay, the write of the
// solutions after a recorded win, and --follow-hint's stand-in player.
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YSet.h"
#include "framework/YString.h"
#include "framework/Touch.h"
#include "game/AdEvents.h"
#include "graphics/widgets/ToggleButton.h"
#include "platform/host/Trace.h"
#include "play/GameController.h"
#include "play/PlayHelpers.h"
#include "play/ResultScreen.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "resources/YMapLoader.h"
#include "scene/FireflyTouchableHint.h"
#include "scene/GameScene.h"

namespace {

// The hint button's only timeline: its shake when there is no hint to spend.
constexpr int HINT_REFUSED_TIMELINE = 0;

void logWithParams(const char* name, YDictionary* params)
{
    if (EventLogger* logger = EventLogger::shared())
        logger->logEventWithParams(ascii(name), params, 7);
}

// toggle() flips whatever state the button is in, so it is called only when the button is on.
// Calling this twice is harmless, and a button that was never made is passed over.
void switchOff(ToggleButton* toggle)
{
    if (toggle && toggle->on())
        toggle->toggle();
}

void switchOn(ToggleButton* toggle)
{
    if (toggle && !toggle->on())
        toggle->toggle();
}

} // namespace

// Sets the flags directly instead of going through recordPressed or hintPressed, since no map is
// loaded yet: nothing is restarted, no stock is checked and no exit code is set.
void GameController::startRun(bool record, bool positions, bool hint, bool follow, const std::string& hintsFile)
{
    // The table is emptied first so that solutions already loaded for other levels don't mix with
    // those of the named file. An empty name keeps the table as it is.
    if (!hintsFile.empty()) {
        hints.clear();
        HintsFile::loadFile(hintsFile, hints);
    }
    recordingHint = record;
    recordPositions = positions;
    if (record)
        switchOn(recordTouchesButton);
    // As after the result panel's hint: the map loads at once, and nothing is spent.
    isHintReplay = hint;
    followHint = follow;
}

// Swaps the toggle for the shine on the head-up display. Each element is looked up by name and may
// be absent, in which case the rest still changes.
void GameController::activateSuperpowers()
{
    if (BaseElement* shine = hud() ? hud()->getChildWithName(ascii("buttonShine")) : nullptr)
        shine->visible = true;
    if (BaseElement* shine = hud() ? hud()->getChildWithName(ascii("buttonIdleShine")) : nullptr)
        shine->visible = false;
    if (superpowersButton)
        superpowersButton->visible = false;
}

void GameController::deactivateSuperpowers()
{
    if (superpowersButton)
        superpowersButton->visible = true;
    if (BaseElement* shine = hud() ? hud()->getChildWithName(ascii("buttonShine")) : nullptr)
        shine->visible = false;
    // The toggle comes back switched off, because superpowersPressed starts the powers only from a
    // press that leaves it on.
    switchOff(superpowersButton);
}

// Spends one superpower from the stock and starts it in the scene. A press while the scene's
// superpower state is not 0 returns at once, so a running power can't be charged twice.
void GameController::superpowersPressed()
{
    GameScene* s = gameScene;
    if (s->getSuperpowerState() != 0)
        return;
    MainPreferences* preferences = MainPreferences::shared();
    const int count = preferences ? preferences->getSPCount() : 0;
    const bool unlimited = preferences && preferences->isSPUnlim();
    if (count < 1 && !unlimited) {
        play::playClick();
        switchOff(superpowersButton);
        return;
    }
    // The order matters: toggleSuperpowers comes last because it acts on the scene, so it runs
    // only when the toggle is on, input is unlocked and the level is being played. Stock is taken
    // only after it succeeds.
    if (superpowersButton && superpowersButton->on() && !s->standing().inputLocked && state == GAME_EXIT_PLAYING &&
        s->toggleSuperpowers()) {
        logWithParams("LEVSCR_SUPERON_PRESSED", s->getLevelEventParams());
        superpowersButton->setTouchMode(YTOUCH_TOUCHABLE, false);
        // preferences can't be null here: without it count is 0 and unlimited is false, and the
        // check above has already returned.
        if (!unlimited)
            preferences->alterSPCount(-1);
        preferences->incrementSPUsedCount();
        updateSpCounter(true);
        play::playClick();
        if (!preferences->getBooleanForKey(ascii("PREFS_SUPERPOWERS_TUTORIAL_SHOWN")))
            preferences->setBooleanForKey(true, ascii("PREFS_SUPERPOWERS_TUTORIAL_SHOWN"), false);
        if (superPowersActivateHandler)
            superPowersActivateHandler();
    }
    // The power did not start, for example because input was locked, so the toggle must not stay
    // lit.
    if (s->getSuperpowerState() == 0)
        switchOff(superpowersButton);
    disableHintButton(true);
}

// Restarts the level as a recording. Replay mode is dropped first, since the two modes exclude
// each other here, and the level's old touches are cleared so that the new run doesn't append to
// them.
void GameController::recordPressed(bool positions)
{
    isHintReplay = false;
    gameScene->hideCurtains(false);
    switchOff(hintButton);
    if (hintButton)
        hintButton->visible = false;
    // Indexing adds an entry when the level has none yet, so a level can be recorded for the first
    // time.
    LevelHint& hint = hints[{static_cast<unsigned>(getCurrentPack()), static_cast<unsigned>(getCurrentLevel())}];
    hint.clearTouches();
    recordPositions = positions;
    if (positions)
        hint.hasCandyRecords = true;
    recordingHint = true;
    if (YMapLoader* maps = loader())
        maps->reloadMap();
    onRestart();
    // The touches toggle lights for both kinds of recording, with or without positions.
    switchOn(recordTouchesButton);
}

// Restarts the level as a replay, from either hint button. The checks run before the charge: first
// that a solution exists, then that the player may use it. Only then are the flag, the stock and
// the exit code changed.
void GameController::hintPressed(int id)
{
    GameScene* s = gameScene;
    const int pack = getCurrentPack();
    const int level = getCurrentLevel();
    // Nothing to replay, nothing charged: the press only clicks.
    if (!hasRecordedSolution(pack, level)) {
        play::playClick();
        switchOff(hintButton);
        return;
    }
    clearRecording();
    MainPreferences* preferences = MainPreferences::shared();
    if (id == GAME_BUTTON_HINT) {
        logWithParams("LEVSCR_HINTBT_PRESSED", s->getLevelEventParams());
    } else {
        YDictionary* params = YDictionary::create();
        if (preferences) {
            if (YString* name = preferences->getLastPlayedLevelString())
                params->setObjectforKey(name, ascii("level"));
            params->setObjectforKey(YNumber::numberWithInt(preferences->getHintPanelShowedCount()), ascii("times"));
        }
        params->setObjectforKey(YNumber::numberWithInt(ResultScreen::getPromoResultPanelShowCount()),
                                ascii("times_session"));
        logWithParams("CUSTOM_HINTPROMORESULT_PRESSED", params);
    }
    const int count = preferences ? preferences->getHintsCount() : 0;
    const bool unlimited = preferences && preferences->isHintsUnlim();
    const bool bought = preferences && preferences->isLevelHintBought(pack, level);
    // Any one of the three grants is enough. With a count of 0 on a bought level the press goes
    // through, and the charge below is skipped. Without preferences all three fail, so the code
    // after this can rely on them.
    if (count <= 0 && !unlimited && !bought) {
        play::playClick();
        switchOff(hintButton);
        // No hint to spend: the button shakes its head, so the press is not lost on the player.
        if (hintButton) {
            // The shake is built on the first refusal and played again from the same slot on later
            // ones.
            if (!hintButton->getTimeline(HINT_REFUSED_TIMELINE))
                hintButton->addTimelinewithID(play::makeShake(hintButton), HINT_REFUSED_TIMELINE);
            hintButton->playTimeline(HINT_REFUSED_TIMELINE);
        }
        platform::trace::line("hint refused");
        return;
    }
    isHintReplay = true;
    // Blocks a second press, which would spend another hint before the level restarts.
    if (hintButton)
        hintButton->setTouchMode(YTOUCH_TOUCHABLE, false);
    if (!unlimited && !bought) {
        preferences->alterHintsCount(-1);
        preferences->incrementHintsUsedCount();
    }
    if (preferences) {
        preferences->setLevelHint(pack, level, true);
        preferences->savePreferences();
    }
    updateHintsCounter(true);
    play::playClick();
    if (id == GAME_BUTTON_RESULT_HINT) {
        resultScreen->setEnabled(false);
        resumeGame();
    }
    // The code must be set before deactivate, because the root reads it to choose what follows.
    state = id == GAME_BUTTON_HINT ? GAME_EXIT_HINT : GAME_EXIT_RESULT_HINT;
    stopGameSounds();
    deactivate(false);
    if (superpowersButton)
        superpowersButton->setTouchMode(YTOUCH_TOUCHABLE, false);
    // The result panel's button doesn't flip this toggle itself, so it is lit here for both ways
    // in.
    switchOn(hintButton);
    logWithParams("LEVSCR_HINT_USED", s->getLevelEventParams());
    reportAdEvent(3);
}

void GameController::writeRecordedHints()
{
    // A level without an entry skips the processing, but the whole table is still saved.
    LevelHint* hint = getLevelHint(getCurrentPack(), getCurrentLevel());
    if (hint)
        hint->process();
    // A failed write is said by the writer; the win is recorded all the same.
    if (HintsFile::save(hints, HintsFile::getHintsStorageDir()))
        platform::trace::line("hints written " + std::to_string(hints.size()) + " levels");
}

// Meant to be called once a frame, as the wait is counted in calls. Outside a replay in play, or
// with no target waiting, the remembered target is dropped and the count starts afresh.
void GameController::followHintTarget()
{
    GameScene* s = gameScene;
    const FireflyTouchableHint* firefly = s->waitingHint();
    BaseElement* target = s->waitingHint();
    if (!target || !isHintReplay || state != GAME_EXIT_PLAYING) {
        followedTarget = nullptr;
        return;
    }
    if (target != followedTarget) {
        followedTarget = target;
        followFrames = 1;
        return;
    }
    // The first call sees the target and sets the count to 1, the second takes it to 0 and waits,
    // and the third answers.
    if (followFrames-- > 0)
        return;
    // Answered as a player's finger 0 would, through the same handlers.
    const bool swipe = firefly->action == TouchableHint::ACTION_SWIPE;
    // Copied now, since the handlers called below may change or remove the target between touches.
    const float tx = firefly->x;
    const float ty = firefly->y;
    // Forgotten before the answer, so a target still waiting afterwards counts as new and is
    // answered again after the same wait.
    followedTarget = nullptr;
    auto send = [this](int kind, float x, float y) {
        YUITouch* touch = YUITouch::createWithXY(x, y);
        touch->index = 0;
        YSet<YUITouch>* set = YSet<YUITouch>::alloc()->init();
        set->objects->addObject(touch);
        YUIEvent* event = YUIEvent::create();
        if (kind == 0)
            touchesBeganwithEvent(set, event);
        else if (kind == 1)
            touchesMovedwithEvent(set, event);
        else
            touchesEndedwithEvent(set, event);
        // The set was made with alloc, so this function owns it and must let it go once the
        // handler returns.
        set->release();
    };
    // A swipe at x 100 is sent as down at 100, move to 101 and up at 101. Any other action is down
    // and up at 100.
    send(0, tx, ty);
    if (swipe)
        send(1, tx + 1, ty);
    send(2, swipe ? tx + 1 : tx, ty);
}
