// GameScene: the frame. One fixed step of the level's rules a frame, whatever the frame's length,
// with the hint replay's bookkeeping around it: the recorded touches of the step's window go to
// the game screen before the next step, the candies' positions are recorded or forced after each
// step, and a replay event stops the replay behind a firefly until the player answers. The frame
// ends with what a draw would set.
#include <cstdio>
#include <string>

#include "framework/Touch.h"
#include "framework/YSet.h"
#include "framework/media/SoundMgr.h"
#include "game/Weight.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/FlashAnimation.h"
#include "platform/host/Trace.h"
#include "scene/Creatures.h"
#include "scene/Curtains.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/LevelHint.h"
#include "scene/SceneIds.h"

using namespace sceneres;

namespace {

constexpr float FIXED_STEP = 1.0f / 60;
constexpr float FIREFLY_SIZE = 70;
constexpr int FIRST_WEIGHT_SLOT = 7;
constexpr int LAST_WEIGHT_SLOT = 16; // five of each of the two kinds

std::string traceNumber(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

void addOnce(YSet<YUITouch>* set, YUITouch* touch)
{
    if (set && !set->containsObject(touch))
        set->objects->addObject(touch);
}

} // namespace

void GameScene::update(float dt)
{
    ParticleRandom::Binding decorations(decorationRandom);
    if (fixedDelta)
        dt = FIXED_STEP;
    if (curtains)
        curtains->update(FIXED_STEP);

    if (replayWaiting) {
        replaySimulationStep(dt);
    } else {
        LevelHint* hint = levelHint();
        const bool replaying = gameController && !gameController->isRecording() && gameController->isReplaying();
        if (replaying)
            handOverReplayTouches();
        // The replay's windows of time tile the level without a gap or an overlap: each starts
        // where the step before ended.
        const float before = levelTime;
        simulationStep(dt, FIXED_STEP, true);
        if (hint && hint->hasCandyRecords && gameController)
            recordOrForceCandies(hint);
        if (replaying && gameController->getState() == GameScreenDelegate::STATE_PLAYING && hint &&
            !hint->touches.empty() && !replayWaiting)
            collectReplayTouches(hint, before, levelTime);
    }

    system<Creatures>().releaseFinishedScriptedAnimations();
    syncDrawState();
}

void GameScene::replaySimulationStep(float dt)
{
    fadeCutTrails(dt);
    if (fireflyHint)
        fireflyHint->update(dt);
}

LevelHint* GameScene::levelHint()
{
    if (!gameController)
        return nullptr;
    int pack = 0;
    int level = 0;
    currentPackAndLevel(pack, level);
    return gameController->getLevelHint(pack, level);
}

void GameScene::handOverReplayTouches()
{
    // Made at the first touch: most replayed steps hand over none.
    YUIEvent* event = nullptr;
    using Handler = bool (GameScreenDelegate::*)(YSet<YUITouch>*, YUIEvent*);
    const std::pair<YSet<YUITouch>*, Handler> phases[] = {
        {replayTouchesBegan, &GameScreenDelegate::touchesBeganwithEvent},
        {replayTouchesMoved, &GameScreenDelegate::touchesMovedwithEvent},
        {replayTouchesEnded, &GameScreenDelegate::touchesEndedwithEvent},
        {replayTouchesCancelled, &GameScreenDelegate::touchesCancelledwithEvent},
    };
    for (const auto& phase : phases) {
        if (!phase.first || phase.first->count() == 0)
            continue;
        if (!event) {
            event = YUIEvent::create();
            event->synthetic = true;
        }
        // The screen may load a level from its handler: the set is emptied first.
        YSet<YUITouch>* touches = YSet<YUITouch>::alloc()->initWithSet(phase.first);
        phase.first->removeAllObjects();
        (gameController->*phase.second)(touches, event);
        touches->release();
        if (!gameController)
            return;
    }
}

void GameScene::recordOrForceCandies(LevelHint* hint)
{
    if (gameController->isRecording()) {
        LevelHint::CandyRecord record;
        for (int i = 0; candyPoints && i < candyPoints->count() && i <= 6; i++)
            if (ConstraintedPoint* p = candyPoints->objectAtIndex(i))
                record[i] = p->pos;
        events.weights.each([&record](Weight* w) {
            if (w->point)
                record[w->pointIndex] = w->point->pos;
        });
        events.recordPoints(record);
        hint->addCandyRecord(record, stepCount);
        return;
    }
    if (!gameController->isReplaying())
        return;

    // The first step after a load starts the forced positions at rest.
    const bool atRest = stepCount == 1;
    auto force = [atRest](ConstraintedPoint* p, Vector at) {
        if (!p)
            return;
        p->pos = at;
        if (atRest)
            p->prevPos = at;
    };
    for (const auto& entry : hint->candyRecord(stepCount)) {
        const int slot = entry.first;
        if (slot >= 0 && slot < FIRST_WEIGHT_SLOT) {
            force(getCandyMatPoint(slot), entry.second);
        } else if (slot >= FIRST_WEIGHT_SLOT && slot <= LAST_WEIGHT_SLOT) {
            // Each kind numbers its weights in slots of its own.
            events.weights.each([&](Weight* w) {
                if (w->pointIndex == slot)
                    force(w->point, entry.second);
            });
        } else {
            events.forcePoint(slot, entry.second);
        }
        // Any other slot names nothing.
    }
}

void GameScene::collectReplayTouches(LevelHint* hint, float from, float to)
{
    hint->process();
    std::vector<const LevelHint::ReplayEvent*> noted;
    for (auto it = hint->touches.upper_bound(from); it != hint->touches.end() && it->first <= to; ++it) {
        for (const LevelHint::RecordTouch& recorded : it->second) {
            // A touch of no finger the screen knows is dropped.
            if (recorded.touchIndex < 0 || recorded.touchIndex > LevelHint::MAX_TOUCH_INDEX)
                continue;
            YUITouch* touch = YUITouch::createWithXY(recorded.x, recorded.y);
            touch->index = recorded.touchIndex;
            switch (recorded.kind) {
            case LevelHint::BEGAN: {
                auto event = hint->replayEvents.find(it->first);
                if (event != hint->replayEvents.end())
                    noted.push_back(&event->second);
                addOnce(replayTouchesBegan, touch);
                break;
            }
            case 1:
                addOnce(replayTouchesMoved, touch);
                break;
            case 2:
                addOnce(replayTouchesEnded, touch);
                break;
            case 3:
                addOnce(replayTouchesCancelled, touch);
                break;
            default:
                break;
            }
        }
    }

    for (const LevelHint::ReplayEvent* event : noted) {
        // An event without points has nowhere to put its firefly.
        if (event->path.empty())
            continue;
        replayWaiting = true;
        if (fireflyHint) {
            fireflyHint->autorelease();
            fireflyHint = nullptr;
        }
        FireflyTouchableHint* firefly = FireflyTouchableHint::alloc();
        const LevelHint::EventPoint& first = event->path.front();
        if (event->type == LevelHint::EVENT_SWIPE) {
            firefly->initWith(event->path, event->touchIndex);
            firefly->setDelegate(this);
        } else {
            firefly->initWith(FIREFLY_SIZE, Vector{first.x, first.y}, 0, TouchableHint::ACTION_TAP);
        }
        // Formatted only when someone reads it: a replay passes here at every recorded touch.
        if (platform::trace::enabled())
            platform::trace::line(std::string(event->type == LevelHint::EVENT_SWIPE ? "hint target swipe " : "hint target tap ") +
                                  traceNumber(first.x) + " " + traceNumber(first.y));
        fireflyHint = firefly;
        stopCandySounds();
        if (soundMgr)
            soundMgr->play(SET_SND_SUPERPOWERS_HINT, 0, 1.0f);
    }
}
