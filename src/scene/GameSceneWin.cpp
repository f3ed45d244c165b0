// GameScene: how a level ends. The win and the loss right away (gameWonIm, gameLoseIm, the score),
// the delayed calls that hand the result to the game screen, and the two timeline callbacks, which
// the creatures and the gadgets' effects answer. Random numbers come from the level's stream,
// which every load seeds.
#include <cmath>
#include <iterator>
#include <string>

#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/AdEvents.h"
#include "game/DelayedDispatcher.h"
#include "game/LevelRandom.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Wumpet.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/BlackoutElement.h"
#include "graphics/element/Image.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/timeline/Timeline.h"
#include "progress/Achievement.h"
#include "resources/ElementScenes.h"
#include "scene/Creatures.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/SceneArt.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;

// ---- the win and the loss

void GameScene::gameWonIm()
{
    constexpr int AD_EVENT_WON = 23;
    // A box's last level: the last box has twenty levels, the others fifteen.
    constexpr int LAST_PACK = 11;
    // In pack 11, level 14 takes the ordinary path and the farewell waits for level 19.
    constexpr int LAST_LEVEL = 14;
    constexpr int LAST_LEVEL_OF_LAST_PACK = 19;
    reportAdEvent(AD_EVENT_WON);
    sceneState = SceneState::Locked;
    // A missing grab list counts as empty. Grabs that slide forget the finger dragging them, so
    // that no drag is carried past the decision.
    for (int i = 0, n = grabs ? grabs->count() : 0; i < n; i++)
        if (Grab* g = grabs->objectAtIndex(i))
            if (g->moveLength > 0)
                g->moveTouchIndex = -1;
    levelWon = true;
    events.levelWon();
    events.levelOver();
    inputLocked = true;
    // Slots can be empty, because loading places candies by slot number; disco balls are left out.
    // The events know a candy by its slot k.
    for (int k = 0, n = candies ? candies->count() : 0; k < n; k++) {
        Candy* c = candies->objectAtIndex(k);
        if (!c || c->isDisco())
            continue;
        events.candyFreed(k);
        events.candyLeaves(k);
    }

    // The score, in single precision: dividing by 10 and multiplying again rounds nothing.
    const float timeLeft = 30 - levelTime;
    // A second under 30 is worth 100: a win at 12.5 s leaves 17.5 s and gives 1750, one at 30 s or
    // later gives 0.
    timeBonus = timeLeft >= 0 ? 100 * timeLeft : 0;
    timeBonus = timeBonus / 10 * 10;
    score = static_cast<int32_t>(std::ceil(timeBonus + events.wonBonus()));
    decidedStep = stepCount;
    decidedTime = levelTime;
    // Called in the deciding step itself, once the score and the decided step and time are stored.
    if (gameController)
        gameController->onWinDecided(events.collected());

    int pack = 0;
    int level = 0;
    currentPackAndLevel(pack, level);
    const bool lastLevel = level == (pack == LAST_PACK ? LAST_LEVEL_OF_LAST_PACK : LAST_LEVEL);
    if (lastLevel) {
        // The result waits for the creature's farewell, which waits for the chewing to end.
        system<Creatures>().setFarewellPending(true);
        if (pack >= 0 && pack < static_cast<int>(std::size(acBoxCompleted)))
            acBoxCompleted[pack]->achieve();
    } else {
        // The dispatcher hands gameController and this back to gameWon as its two arguments. On a
        // last level nothing is scheduled here: the pending farewell takes the place of this call.
        dispatcher->callObjectSelectorParamafterDelay(gameController, gameWon, this, scenekit::RESULT_DELAY_WON);
    }
}

// Runs later, from the dispatcher. The controller arrives as void*, so the cast back holds only if
// the pointer was scheduled as a GameScreenDelegate*. Analytics and sounds are dealt with before
// control passes to the screen.
void GameScene::gameWon(void* controller, YObject* scene)
{
    GameScene* s = static_cast<GameScene*>(scene);
    s->postLevelAnalytics();
    s->stopGameSounds();
    static_cast<GameScreenDelegate*>(controller)->onComplete(s->events.collected());
}

// Decides a loss much as gameWonIm decides a win, but with no score and no call to the screen in
// this step: gameLose brings the news later.
void GameScene::gameLoseIm()
{
    constexpr float RESULT_DELAY_LOST = 1.0f;
    sceneState = SceneState::Locked;
    for (int i = 0, n = grabs ? grabs->count() : 0; i < n; i++)
        if (Grab* g = grabs->objectAtIndex(i))
            if (g->moveLength > 0)
                g->moveTouchIndex = -1;
    events.levelOver();
    inputLocked = true;
    decidedStep = stepCount;
    decidedTime = levelTime;
    // For coveredCreature the basic creature is number 0 and the ancestor number 1; one that
    // sleeps or is covered does not play its fail animation.
    if (system<Creatures>().basicWumpet() && !system<Creatures>().basicPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SLEEP) &&
        events.coveredCreature() != 0) {
        system<Creatures>().playBasic(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_FAIL);
        scenekit::playIfSet(SET_SND_MONSTER_SAD);
    }
    if (system<Creatures>().ancestorWumpet() && !system<Creatures>().ancestorPlaying(ANCESTOR_ANIM_SLEEP) &&
        events.coveredCreature() != 1) {
        // The delay is in seconds: r = 0 gives 0.2 and r = 2000 gives 0.4. A number is drawn only
        // when the ancestor reacts.
        const float r = static_cast<float>(randomInt(2001));
        dispatcher->callObjectSelectorParamafterDelay(this, Creatures::playDelayedAnimation,
                                                      Creatures::DELAYED_ANIM_WUMPET_ANCESTOR_FAIL,
                                                      (2000 + r) / 1000 / 10);
    }
    dispatcher->callObjectSelectorParamafterDelay(gameController, gameLose, this, RESULT_DELAY_LOST);
}

// The scene is used again after onLost returns, for the log, so onLost must leave it alive.
void GameScene::gameLose(void* controller, YObject* scene)
{
    GameScene* s = static_cast<GameScene*>(scene);
    s->postLevelAnalytics();
    s->stopGameSounds();
    static_cast<GameScreenDelegate*>(controller)->onLost();
    s->logLevelLost();
}

// ---- the timeline callbacks

void GameScene::timelinereachedKeyFramewithIndex(Timeline* timeline, KeyFrame* keyFrame, int index)
{
    // The creatures are told of key frame 1 alone, and of none after a win.
    if (levelWon || index != 1 || !timeline || !timeline->element)
        return;
    BaseElement* owner = timeline->element;
    system<Creatures>().keyFrameReached(owner, owner->getTimelineIndex(timeline));
}

// Offers the finished timeline to one handler after another; the first that returns true ends the
// search, so the order decides who gets it. Unlike key frames, endings are still handled after a
// win.
void GameScene::timelineFinished(Timeline* timeline)
{
    BaseElement* owner = timeline ? timeline->element : nullptr;
    if (!owner)
        return;
    const int index = owner->getTimelineIndex(timeline);
    if (system<Creatures>().supportOrEffectFinished(owner, index))
        return;
    if (events.timelineEnded(owner, index))
        return;
    system<Creatures>().animationFinished(owner, index);
}

