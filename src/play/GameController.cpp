#include "play/GameController.h"

#include <cstdio>

#include "framework/AdSystem.h"
#include "framework/Preferences.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YSet.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "graphics/GLCanvas.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/View.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/ToggleButton.h"
#include "platform/host/Trace.h"
#include "play/AchievementNotification.h"
#include "play/HintsPopup.h"
#include "play/PlayHelpers.h"
#include "play/ResultScreen.h"
#include "progress/Achievement.h"
#include "progress/CloudAccessor.h"
#include "progress/EventLogger.h"
#include "progress/LeaderbordManager.h"
#include "progress/MainPreferences.h"
#include "progress/PeriodicalUpdateDispatcher.h"
#include "progress/Challenge.h"
#include "resources/Catalogue.h"
#include "resources/ElementScenes.h"
#include "resources/YMapLoader.h"
#include "scene/CheckedMap.h"
#include "framework/XMLNode.h"
#include "graphics/widgets/VRLPopup.h"
#include "scene/GameScene.h"
#include "scene/LevelHint.h"

namespace {

constexpr int RES_RESTART_FX = 79;
constexpr float FADE_SECONDS = 0.25f;

void put(YDictionary* d, const char* name, int value)
{
    d->setObjectforKey(YNumber::numberWithInt(value), ascii(name));
}

int lastLevelIndex(int pack)
{
    return pack == 11 ? 19 : 14;
}

} // namespace

GameController* GameController::initWithParentAndPack(ViewController* newParent, int pack)
{
    ViewController::initWithParent(newParent);
    HintsFile::loadHints(hints);
    View* view = View::alloc()->initFullscreen();
    addViewwithID(view, VIEW_GAME);
    view->release();

    gameScene = GameScene::alloc();
    gameScene->initWithPack(pack);
    gameScene->setGameController(this);
    gameScene->setName(ascii("gameScene"));
    view->addChild(gameScene);
    gameScene->release();

    labelPool = AnimationsPool::create();
    labelPool->setSize(view->getSize());
    view->addChild(labelPool);

    BaseElement* container = BaseElement::create();
    container->blendingMode = BLENDING_PREMULTIPLIED;
    container->setSize(view->getSize());
    hudId = view->addChild(container);
    createHud(container);

    resultScreen = ResultScreen::allocAndAutorelease();
    resultScreen->initWithButtonDelegate(this);
    resultScreen->solutionQuery = [this](int p, int l) { return hasRecordedSolution(p, l); };
    resultScreen->setName(ascii("resultScreen"));
    view->addChild(resultScreen);

    fadeRect = RectangleElement::create();
    ScreenSizeMgr::attach(fadeRect, ATTACH_LEFT | ATTACH_TOP | ATTACH_FULLSCREEN_WIDTH | ATTACH_FULLSCREEN_HEIGHT);
    fadeRect->color = RGBAColor{1, 1, 1, 0};
    Timeline* toWhite = Timeline::createWithMaxKeyFramesOnTrack(2);
    toWhite->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
    toWhite->addKeyFrame(makeColorKeyFrame(FADE_SECONDS, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
    toWhite->delegate = this;
    fadeRect->addTimelinewithID(toWhite, 0);
    Timeline* back = Timeline::createWithMaxKeyFramesOnTrack(2);
    back->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
    back->addKeyFrame(makeColorKeyFrame(FADE_SECONDS, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
    fadeRect->addTimelinewithID(back, 1);

    topPool = AnimationsPool::create();
    topPool->setSize(view->getSize());
    view->addChild(topPool);

    createPauseMenu();
    resetLevel();
    state = GAME_EXIT_PLAYING;
    view->addChild(fadeRect);
    return this;
}

void GameController::dealloc()
{
    // Whoever owns the map loaders may have released them already: a screen being torn down asks
    // them nothing.
    tearingDown = true;
    if (gameScene)
        resetLevel();
    releaseAndClear(pendingMap);
    hints.clear();
    if (gameScene && gameScene->getGameController() == this)
        gameScene->setGameController(nullptr);
    if (gameScene)
        gameScene->setMapLoader(nullptr);
    if (Rewards::sharedRewards()->delegate == this)
        Rewards::sharedRewards()->delegate = nullptr;
    ViewController::dealloc();
}

YMapLoader* GameController::loader()
{
    if (tearingDown)
        return nullptr;
    return mapLoader;
}

bool GameController::isManualMode()
{
    YMapLoader* l = loader();
    return l && l->isManualMode();
}

int GameController::getCurrentPack()
{
    YMapLoader* l = loader();
    return l ? l->getCurrentPack() : 0;
}

int GameController::getCurrentLevel()
{
    YMapLoader* l = loader();
    return l ? l->getCurrentLevel() : 0;
}

bool GameController::hasRecordedSolution(int pack, int level)
{
    const LevelHint* hint = getLevelHint(pack, level);
    return hint && !hint->touches.empty();
}

LevelHint* GameController::getLevelHint(int pack, int level)
{
    auto it = hints.find({static_cast<unsigned>(pack), static_cast<unsigned>(level)});
    return it == hints.end() ? nullptr : &it->second;
}

std::string GameController::levelNameFor(int pack, int level)
{
    // No padding to two places: in the display font a padding space reads as a gap, "1- 2".
    char text[32];
    std::snprintf(text, sizeof text, "%d-%d", pack + 1, level + 1);
    return text;
}

std::string GameController::getLevelName()
{
    if (isManualMode()) {
        YString* name = loader()->getCurrentFileName();
        return name ? name->asUtf8() : std::string();
    }
    return levelNameFor(getCurrentPack(), getCurrentLevel());
}

bool GameController::canSkipLevel()
{
    if (isManualMode())
        return false;
    const int pack = getCurrentPack();
    const int level = getCurrentLevel();
    MainPreferences* preferences = MainPreferences::shared();
    return preferences && level < lastLevelIndex(pack) && preferences->getLevelStatus(pack, level + 1) != LEVEL_LOCKED;
}

bool GameController::isGamePaused()
{
    return !gameScene->updateable;
}

void GameController::playMusic()
{
    if (soundMgr)
        soundMgr->play(84, 0, 1.0f);
}

void GameController::stopGameSounds()
{
    gameScene->stopGameSounds();
}

// --- the map ---

void GameController::mapFailedToLoad(const std::string& name, const std::string& why)
{
    std::fprintf(stderr, "game: the map %s %s; the level is not loaded\n", name.c_str(), why.c_str());
    // No route of the root loads a map again on this code: a failing map is never asked for in a loop.
    state = GAME_EXIT_PLAYING;
    mapFailed = true;
    releaseAndClear(pendingMap);
    deactivate(true);
}

void GameController::xmlLoaderFinished(XMLNode* map, YString* url, bool ok)
{
    if (!ok || !map) {
        mapFailedToLoad(url ? url->asUtf8() : std::string("(no name)"), "could not be read");
        return;
    }
    if (state == GAME_EXIT_LOST || state == GAME_EXIT_RESTART || state == GAME_EXIT_HINT) {
        retainInto(pendingMap, map);
        fadeRect->playTimeline(0);
        return;
    }
    loadMap(map);
}

void GameController::timelineFinished(Timeline* timeline)
{
    if (!fadeRect || timeline != fadeRect->getTimeline(0))
        return;
    XMLNode* map = pendingMap;
    pendingMap = nullptr;
    if (map) {
        loadMap(map);
        map->release();
    }
    fadeRect->playTimeline(1);
    if (!mapFailed && getCurrentLevel() != 0)
        addRestartFlashes();
}

void GameController::addRestartFlashes()
{
    AnimationsPool* pool = gameScene->animationsPool();
    if (!pool)
        return;
    const Vector screen = ScreenSizeMgr::SCREEN;
    const Vector offset = ScreenSizeMgr::SCREEN_OFFSET;
    const char* names[2] = {"faFlashRT", "faFlashBL"};
    for (int i = 0; i < 2; ++i) {
        FlashAnimation* flash = FlashAnimation::createWithRes(RES_RESTART_FX);
        if (!flash)
            return;
        flash->setName(ascii(names[i]));
        flash->setScale(Vector{1, 1});
        flash->anchor = RIGHT | TOP;
        flash->setTimelineLoopType(FX_RESTART_SCENE1, LOOP_NONE);
        flash->setDelegate(pool);
        if (i == 0) {
            flash->setPos(Vector{screen.x + offset.x, -offset.y});
        } else {
            flash->rotation = 180;
            flash->setPos(Vector{screen.x - offset.x, offset.y});
        }
        pool->addChild(flash);
        flash->playTimeline(FX_RESTART_SCENE1);
    }
}

void GameController::loadMap(XMLNode* map)
{
    skipNextUpdate = true;
    resetLevel();
    const int pack = getCurrentPack();
    const int level = getCurrentLevel();
    const bool sameLevel = lastOutcome != 0 && heldPack == pack && heldLevel == level && !isManualMode() == heldFromList;
    const bool checked = checkedMap && map && map == checkedMap->root();
    gameScene->setMapLoader(loader());
    // The load takes the level's first step, which a replay's first recorded touch may fall in:
    // the level is played from there, whatever ended the one before.
    state = GAME_EXIT_PLAYING;
    if (!(checked ? gameScene->loadMap(map, checkedMap->verdict()) : gameScene->loadMap(map))) {
        YString* name = loader() ? loader()->getCurrentFileName() : nullptr;
        mapFailedToLoad(name ? name->asUtf8() : std::string("(no name)"), "was refused");
        return;
    }
    mapFailed = false;
    winRecorded = false;
    // A new level starts undecided; a restart of the same level keeps its latest outcome.
    if (!sameLevel)
        lastOutcome = 0;
    heldPack = pack;
    heldLevel = level;
    heldFromList = !isManualMode();
    levelHeld = true;
    if (heldFromList)
        if (MainPreferences* preferences = MainPreferences::shared())
            preferences->setLastPlayedLevel(pack, level);
    gameScene->setFixedDelta(recordingHint || isHintReplay);
    updateSkipButton();
    if (Application::sharedCanvas() && Application::drawsFrames())
        gameScene->draw();
    // A hint offer shown while the map faded in keeps the level waiting behind it, until it closes.
    // One already closed has given the level back and only waits to leave the view: a slow frame
    // can end its hide just before the fade ends.
    if (View* view = activeView())
        if (BaseElement* offer = view->getChildWithName(ascii("hints_popup")); offer && !offer->removeOnNextUpdate) {
            gameScene->updateable = false;
            gameScene->setTouchMode(YTOUCH_TOUCHABLE, false);
        }
    onLevelRestarted();
    if (View* view = getView(VIEW_GAME))
        if (Text* name = dynamic_cast<Text*>(view->getChildWithName(ascii("levelName"))))
            name->setString(YString::createFromStdString(getLevelName()));
    checkForUpdate();
    traceHudPending = true;
    if (isHintReplay)
        platform::trace::line("hint replay");
}

void GameController::resetLevel()
{
    updateSpCounter(false);
    updateHintsCounter(false);
    if (BaseElement* shine = hud() ? hud()->getChildWithName(ascii("buttonIdleShine")) : nullptr)
        shine->visible = false;
    gameScene->clearReplayWait();
    if (isHintReplay)
        gameScene->showCurtains();
    else
        gameScene->hideCurtains(false);
    switchHintToggleOff();
    disableHintButton(false);
    // A replay takes no second press of its own button: a target may lie under it, and the finger
    // that answers it would start the replay over, again and again.
    if (isHintReplay && hintButton)
        hintButton->setTouchMode(YTOUCH_TOUCHABLE, false);
    if (loader() && hintButton) {
        // Only a level with something to replay offers its hint.
        if (recordingHint) {
            // Each attempt records afresh; positions are overwritten step by step.
            LevelHint& hint =
                hints[{static_cast<unsigned>(getCurrentPack()), static_cast<unsigned>(getCurrentLevel())}];
            hint.clearTouches();
            if (recordPositions)
                hint.hasCandyRecords = true;
            hintButton->visible = false;
        } else {
            hintButton->visible = hasRecordedSolution(getCurrentPack(), getCurrentLevel());
        }
    }
    if (topPool)
        topPool->removeAllChildren();
}

void GameController::onLevelRestarted()
{
    Text* label = Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, YString::createFromStdString(getLevelName()),
                                                          LEFT, -1);
    setElementPositionWithQuadOffset(label, (RES_ID_HUD << 16) | 9);
    label->anchor = LEFT | BOTTOM;
    ScreenSizeMgr::attach(label, ATTACH_LEFT | ATTACH_BOTTOM);
    label->anchor = LEFT | VCENTER;
    Text* caption = Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, play::tableString(5), LEFT, -1);
    caption->setRotationCenter(Vector{-0.5f * caption->width, 0.5f * caption->height});
    caption->anchor = LEFT | BOTTOM;
    caption->parentAnchor = LEFT | TOP;
    caption->y += 40;
    caption->setScale(Vector{0.8f, 0.8f});
    label->addChild(caption);
    Timeline* fade = Timeline::createWithMaxKeyFramesOnTrack(5);
    fade->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
    fade->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
    fade->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
    fade->addKeyFrame(makeColorKeyFrame(1.0f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
    fade->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
    fade->delegate = labelPool;
    label->color = RGBAColor{1, 1, 1, 0};
    label->addTimelinewithID(fade, 0);
    label->playTimeline(0);
    labelPool->addChild(label);
    if (activateSuperpowersOnRestart) {
        if (superpowersButton)
            superpowersButton->toggle();
        onButtonPressed(GAME_BUTTON_SUPERPOWERS);
        activateSuperpowersOnRestart = false;
    }
}

// --- the frame ---

void GameController::update(float dt)
{
    if (skipNextUpdate) {
        skipNextUpdate = false;
        return;
    }
    if (resultScreen->isEnabled()) {
        gameScene->fadeOutLaserMusic(dt);
    }
    ViewController::update(dt);
    if (state == GAME_EXIT_PLAYING)
        traceHud();
    if (interstitialPending) {
        interstitialPending = false;
        showInterstitial();
    }
    if (followHint)
        followHintTarget();
}

// --- touches ---

bool GameController::handleTouches(YSet<YUITouch>* touches, YUIEvent* event, int kind)
{
    const bool sceneTouchable = gameScene->getTouchModeValue(YTOUCH_TOUCHABLE);
    gameScene->setTouchMode(YTOUCH_TOUCHABLE, false);
    bool handled = false;
    switch (kind) {
    case 0:
        handled = ViewController::touchesBeganwithEvent(touches, event);
        break;
    case 1:
        handled = ViewController::touchesMovedwithEvent(touches, event);
        break;
    default:
        handled = ViewController::touchesEndedwithEvent(touches, event);
        break;
    }
    gameScene->setTouchMode(YTOUCH_TOUCHABLE, sceneTouchable);
    YArray<YUITouch>* list = touches ? touches->objects : nullptr;
    const int n = list ? list->count() : 0;

    if (!handled && recordingHint) {
        LevelHint& hint = hints[{static_cast<unsigned>(getCurrentPack()), static_cast<unsigned>(getCurrentLevel())}];
        for (int i = 0; i < n; ++i)
            if (YUITouch* t = list->objectAtIndex(i))
                hint.addTouch(gameScene->standing().levelTime, kind, t->x, t->y, t->index);
    }
    if (isHintReplay) {
        const bool marked = event && event->synthetic;
        if (!marked && !(kind != 3 && gameScene->standing().replayWaiting))
            return true;
    }
    // Not while the level fades, ends or has just been loaded.
    if (!gameScene->updateable || state != GAME_EXIT_PLAYING || skipNextUpdate)
        return handled;
    GLCanvas* canvas = Application::sharedCanvas();
    for (int i = 0; i < n; ++i) {
        YUITouch* t = list->objectAtIndex(i);
        if (!t || t->index < 0 || t->index > 4)
            continue;
        const Vector p = convertTouchForLandscape(canvas ? t->locationInView(canvas) : Vector{t->x, t->y});
        if (kind == 0)
            gameScene->processTouchDown(p.x, p.y, t->index);
        else if (kind == 1)
            gameScene->processTouchMove(p.x, p.y, t->index);
        else
            gameScene->processTouchUp(p.x, p.y, t->index);
    }
    return true;
}

bool GameController::touchesBeganwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    return handleTouches(touches, event, 0);
}

bool GameController::touchesMovedwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    return handleTouches(touches, event, 1);
}

bool GameController::touchesEndedwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    return handleTouches(touches, event, 2);
}

bool GameController::touchesCancelledwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    return handleTouches(touches, event, 3);
}

// --- the outcome ---

void GameController::logLevelEvent(const char* name, const char* field, const char* value, bool withResult)
{
    YDictionary* params = gameScene->getLevelEventParams();
    params->setObjectforKey(ascii(value), ascii(field));
    if (withResult) {
        put(params, "result", gameScene->starsCollected());
        const LevelStanding standing = gameScene->standing();
        put(params, "ropes_cut", standing.ropesCut + standing.chainsCut);
        put(params, "candies_eaten", standing.candiesEaten);
        put(params, "blue_star", gameScene->blueStarTaken() ? 1 : 0);
    }
    EventLogger::shared()->logEventWithParams(ascii(name), params, 2);
}

void GameController::onWinDecided(int stars)
{
    recordWin(stars);
}

void GameController::recordWin(int stars)
{
    // Once a level: at the decision, or with the panel when nothing told of the decision.
    if (winRecorded)
        return;
    winRecorded = true;
    GameScene* s = gameScene;
    const int pack = getCurrentPack();
    const int level = getCurrentLevel();
    winMayReport = true;
    resultScreen->resultImproved = false;
    resultScreen->packUnlocked = false;
    MainPreferences* preferences = MainPreferences::shared();
    if (isManualMode() || !preferences)
        return;
    const int oldScore = preferences->getLevelBestScores(pack, level);
    const int oldStars = preferences->getLevelBestStars(pack, level);
    const ScoreRecord answer =
        preferences->recordWonLevel(pack, level, stars, s->blueStarTaken(), s->standing().score, s->snowflakesCollected(),
                                    s->standing().superpowersUsed, isHintReplay);
    if (answer == ScoreRecord::Recorded && oldScore >= 1)
        resultScreen->resultImproved = true;
    if (oldStars >= 1 && s->starsCollected() > oldStars)
        resultScreen->resultImproved = true;
    winMayReport = answer != ScoreRecord::Refused;
    resultScreen->packUnlocked = ResultScreen::shouldShowUnlockedPack(loader());
    // A decided level reaches the disk at once, with the pack it opened: a quit or a crash
    // before the panel shows loses nothing.
    preferences->savePreferences();
}

void GameController::onComplete(int stars)
{
    GameScene* s = gameScene;
    const int pack = getCurrentPack();
    const int level = getCurrentLevel();
    s->cancelDelayedCalls();
    const LevelStanding standing = s->standing();
    resultScreen->setTimeBonusesScore(standing.levelTime, static_cast<int>(standing.timeBonus),
                                      static_cast<int>(standing.starBonus), standing.score);
    if (recordingHint)
        writeRecordedHints();
    clearRecording();
    recordWin(stars);
    const bool mayReport = winMayReport;

    state = GAME_EXIT_LEVEL_DONE;
    lastOutcome = 1;
    lastStars = s->starsCollected();
    lastScore = s->standing().score;
    lastTime = s->standing().decidedTime;
    resultScreen->show(s->standing().superpowersUsed, s->starsCollected(), s->blueStarTaken(),
                       s->snowflakesCollected() != 0, s, isHintReplay);
    resultShownSinceActivation = true;
    platform::trace::line("screen result");
    s->setEnabled(false);
    s->visible = true;
    setHudTouchable(false);
    // A valid map won without superpowers reports its score, then counts for a challenge.
    if (mayReport && !s->standing().superpowersUsed) {
        reportPackLeaderboard(pack, level, s->starsCollected());
        reportChallengeWin(pack, level, s->starsCollected());
    }
    logLevelEvent("GAME_LEVEL_COMPLETED", "reason",
                  isHintReplay ? "hint" : s->standing().superpowersUsed ? "sp" : "win", true);
    updateCloudProgress();
}

void GameController::onLost()
{
    gameScene->cancelDelayedCalls();
    state = GAME_EXIT_LOST;
    lastOutcome = 2;
    logLevelEvent("GAME_LEVEL_STARTED", "method", "restart", false);
    // A lost level is decided too: its try counter and events reach the disk now.
    if (!isManualMode())
        if (MainPreferences* preferences = MainPreferences::shared())
            preferences->savePreferences();
    adInterstitialEvent();
}

void GameController::onLostFxFinished()
{
    if (state == GAME_EXIT_RESTART)
        return;
    state = GAME_EXIT_LOST;
    deactivate(false);
}

void GameController::adInterstitialEvent()
{
    Rewards* rewards = Rewards::sharedRewards();
    if (rewards->canShowInterstitial() && rewards->showInterstitial()) {
        // The level ends when the rewards layer hides its interstitial.
        challengeInterstitialPending = true;
        return;
    }
    AdSystem::event(AD_SYSTEM_EVENT_BETWEEN_LEVELS);
    if (!rewards->isChallengeActive())
        rewards->event(ascii("challenge"), false);
    else
        rewards->checkChallenge();
    deactivate(false);
}

void GameController::onRestart()
{
    if (superpowersButton)
        superpowersButton->setTouchMode(YTOUCH_TOUCHABLE, !isHintReplay);
    // A level with nothing to replay is offered no hint, and its restarts are not counted.
    if ((state != GAME_EXIT_LOST && state != GAME_EXIT_RESTART) || !hasRecordedSolution(getCurrentPack(), getCurrentLevel()))
        return;
    const int type = hintOffers().levelRestarted(getCurrentPack(), getCurrentLevel());
    if (type < 1)
        return;
    HintsPopup::createWithType(type, this)->showPopupInView(activeView());
    gameScene->updateable = false;
    gameScene->setTouchMode(YTOUCH_TOUCHABLE, false);
    gameScene->stopGameSounds();
}

void GameController::onNewLevel()
{
    resultScreen->setEnabled(false);
    View* view = activeView();
    if (!(view && view->getChildWithName(ascii("promoView"))))
        gameScene->setEnabled(true);
}

void GameController::resumeGame()
{
    gameScene->updateable = true;
    gameScene->setTouchMode(YTOUCH_TOUCHABLE, true);
    gameScene->onResume();
}

void GameController::activate()
{
    ViewController::activate();
    showView(VIEW_GAME);
    setHudTouchable(true);
    setPauseEnabled(false);
    resultScreen->hide();
    gameScene->clearTouches();
    if (getCurrentPack() >= 1 && prefs)
        prefs->setBooleanForKey(true, ascii("PREFS_SHOULD_SCROLL_TO_SNOWFLAKE_AD"), false);
    if (!activatedBefore || resultShownSinceActivation)
        platform::trace::line("screen game");
    activatedBefore = true;
    resultShownSinceActivation = false;
    continueAchievementBanners();
    Rewards::sharedRewards()->delegate = this;
    updateChallengeButton();
    createVrl2Promo();
}

void GameController::deactivate(bool stopEffects)
{
    if (stopEffects && soundMgr)
        soundMgr->stopAllEffects();
    if (Rewards::sharedRewards()->delegate == this)
        Rewards::sharedRewards()->delegate = nullptr;
    platform::trace::line("game exit " + std::to_string(state));
    pauseAchievementBanners();
    ViewController::deactivate();
}

// Duties of the cloud and online-services screens, called where they belong once those come.
void GameController::reportPackLeaderboard(int pack, int level, int stars)
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences || isManualMode() || pack < 0 || pack >= MainPreferences::PACKS_COUNT)
        return;
    acBoxCompletedPerfect[pack]->absoluteValue(preferences->getTotalCollectedStarsInPack(pack, false));
    // A score won on a changed map, or scores edited behind the digest's back, never reach the
    // leaderboard: a win that recorded nothing did not look at the digest.
    int sum = 0;
    if (LeaderbordManager::sharedELM()->isMapValid(pack, level) && preferences->isScoresHashOK() &&
        preferences->packScoreSum(pack, sum))
        LeaderbordManager::sharedELM()->reportScoreForPack(sum, pack);
}
void GameController::updateCloudProgress()
{
    if (CloudAccessor* cloud = CloudAccessor::sharedInstance())
        cloud->updateProgress(false);
}
void GameController::pauseAchievementBanners()
{
    AchievementNotification::pauseQueue();
}
void GameController::continueAchievementBanners()
{
    AchievementNotification::continueQueue();
}
void GameController::checkForUpdate()
{
    // A loaded map is a moment to look for a pushed gift and the like, at most once a minute.
    PeriodicalUpdateDispatcher::sharedInstance()->checkForUpdate();
}
void GameController::reportChallengeWin(int pack, int level, int stars)
{
    Rewards* rewards = Rewards::sharedRewards();
    if (rewards->isChallengeActive())
        rewards->activeChallenge()->onChallengeAction(ChallengeAction{CHALLENGE_ACTION_LEVEL_WON, pack, level, stars});
}
