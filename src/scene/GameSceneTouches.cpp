// GameScene: the fingers. A touch down is offered to the level's gadgets in a fixed order, and the
// first that takes it owns it until it lifts; a finger that owns nothing swipes (the cutting is in
// GameSceneCutting.cpp). Also the operations touches start that other rules share: the angle
// helpers.
//
// Points come in scene points; the rules work on world points (the touch plus the camera's
// position, which never moves in a level, so the two coincide).
#include <cmath>
#include <optional>

#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "graphics/animation/Animation.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/particles/ParticlesSystem.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "game/Camera2D.h"
#include "game/GameObject.h"
#include "game/Mover.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Wumpet.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "progress/Achievement.h"
#include "platform/host/Trace.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/BubbleSystem.h"
#include "scene/ClockSystem.h"
#include "scene/FanSystem.h"
#include "scene/PumpSystem.h"
#include "scene/SnailSystem.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SwitchSystem.h"
#include "scene/WaterSystem.h"
#include "scene/rockets/RocketSystem.h"

using namespace sceneres;
using namespace scenekit;

namespace {

bool usableTouch(float x, float y, int touchIndex)
{
    constexpr int TOUCH_SLOTS = 5;
    return touchIndex >= 0 && touchIndex < TOUCH_SLOTS && std::isfinite(x) && std::isfinite(y);
}

// While a replay waits behind a firefly, the first finger answers it and nothing else acts: true
// when one waits. The lift that answers it gives the driven candies their wings back.
bool fireflyTakes(LevelCore& level, float x, float y, int touchIndex, bool up)
{
    FireflyTouchableHint* hint = level.fireflyHint;
    if (!hint || !level.replayWaiting)
        return false;
    if (touchIndex == 0 &&
        FireflyTouchableHint::isValidResult(up ? hint->handleTouchUp(x, y) : hint->handleTouchDown(x, y))) {
        platform::trace::line("hint target answered");
        releaseAndClear(level.fireflyHint);
        level.replayWaiting = false;
        if (up)
            forEach(level.candies, [](Candy* candy) {
                if (candy->isDriven) {
                    playSound(SET_SND_SYNCHRO_IDLE, -1);
                    setUpdating(candy->getChild(CANDY_CHILD_WINGS), true);
                }
            });
    }
    return true;
}

// What a finger's going down or lifting answers before the level sees it: false for a touch no
// slot can hold, true for one the firefly takes; none when the level takes it.
std::optional<bool> answeredFirst(LevelCore& level, float x, float y, int touchIndex, bool up)
{
    if (!usableTouch(x, y, touchIndex))
        return false;
    if (fireflyTakes(level, x, y, touchIndex, up))
        return true;
    return std::nullopt;
}

} // namespace

// ---- touch down

bool GameScene::processTouchDown(float x, float y, int touchIndex)
{
    ParticleRandom::Binding decorations(decorationRandom);
    if (const std::optional<bool> answer = answeredFirst(*this, x, y, touchIndex, false))
        return *answer;

    const Vector w = worldPoint(camera, x, y);
    touchPos[touchIndex] = w;
    touchDownPos[touchIndex] = w;
    if (!touchActive[touchIndex]) {
        touchActive[touchIndex] = true;
        prevTouchPos[touchIndex] = w;
    }
    SceneTouch t;
    t.w = w;
    t.x = x;
    t.y = y;
    t.index = touchIndex;
    touchSystems(TouchPlace::Any, t);
    if (sceneState != SceneState::Play || !mapLoaded)
        return true;

    if (!inputLocked && offerTouchToGadgets(t))
        return true;

    touchSystems(TouchPlace::DownLast, t);
    return BaseElement::processTouchDown(x, y, touchIndex);
}

bool GameScene::offerTouchToGadgets(SceneTouch t)
{
    // Sides of the squares around a grab that its wheel and its track answer in.
    constexpr float WHEEL_BOX = 180.0f;
    constexpr float TRACK_BOX = 120.0f;
    const Vector w = t.w;
    const int touchIndex = t.index;
    if (touchSystems(TouchPlace::First, t))
        return true;

    for (int i = 0; i < candies->count(); i++) {
        Candy* candy = candies->objectAtIndex(i);
        ConstraintedPoint* point = candy ? getCandyMatPoint(candy->candyIndex) : nullptr;
        if (!point)
            continue;
        // Not a take: the same tap may act on the candy's gadget too.
        throwLassoFrom(candy, w);
        t.candy = candy;
        t.point = point;
        if (touchSystems(TouchPlace::OnCandy, t))
            return true;
    }

    if (touchSystems(TouchPlace::Gadgets, t))
        return true;

    for (int i = 0; i < grabs->count(); i++) {
        Grab* grab = grabs->objectAtIndex(i);
        if (!grab)
            continue;
        const Vector g{grab->x, grab->y};
        // A wheel keeps the finger without taking it.
        if (grab->wheel && inBox(w, g, WHEEL_BOX)) {
            grab->handleWheelTouch(w);
            grab->wheelTouchIndex = touchIndex;
        }
        if (grab->moveLength > 0 && inBox(w, g, TRACK_BOX)) {
            grab->moveTouchIndex = touchIndex;
            return true;
        }
    }

    touchSystems(TouchPlace::DownNoted, t);
    return false;
}

void GameScene::throwLassoFrom(Candy* candy, Vector w)
{
    // The side of the square around a candy that a finger throws its lasso from, and how much
    // shorter the lasso's rope is than the gap it spans.
    constexpr float LASSO_BOX = 120.0f;
    constexpr float LASSO_SLACK = 60.0f;
    ConstraintedPoint* first = getCandyMatPoint(0);
    ConstraintedPoint* second = getCandyMatPoint(1);
    if (events.candyAloft(candy->candyIndex) || (candy->candyIndex != 0 && candy->candyIndex != 1) || !hasLasso || !first || !second)
        return;
    if (connectingRope && connectingRope->cut == -1)
        return;
    if (!inBox(w, getCandyMatPoint(candy->candyIndex)->pos, LASSO_BOX))
        return;
    for (int slot = 0; slot < 2; slot++) {
        Candy* c = candies->objectAtIndex(slot);
        if (c && events.candyAway(slot))
            return;
    }
    const float dx = second->pos.x - first->pos.x;
    const float dy = second->pos.y - first->pos.y;
    const float distance = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    releaseAndClear(connectingRope);
    connectingRope = Bungee::alloc();
    connectingRope->initWithHeadAtXYTailAtTXTYandLength(first, first->pos.x, first->pos.y, second, second->pos.x,
                                                        second->pos.y, distance - LASSO_SLACK);
    connectingRope->lineWidth = ROPE_WIDTH;
    connectingRopeBreakable = true;
    playSound(SET_SND_LASSO, 0);
    acLassoMaster->increment(1);
}

// ---- touch move

bool GameScene::processTouchMove(float x, float y, int touchIndex)
{
    ParticleRandom::Binding decorations(decorationRandom);
    if (!usableTouch(x, y, touchIndex))
        return false;
    if (fireflyHint && replayWaiting) {
        if (touchIndex == 0)
            fireflyHint->handleTouchMove(x, y);
        return true;
    }
    if (!touchActive[touchIndex])
        return false;
    if (sceneState != SceneState::Play || !mapLoaded)
        return true;
    SceneTouch t;
    t.w = worldPoint(camera, x, y);
    t.index = touchIndex;
    t.from = touchPos[touchIndex];
    const Vector w = t.w;

    if (touchSystems(TouchPlace::MoveFirst, t))
        return true;

    // A finger a gadget holds moves only its point.
    const bool held = touchSystems(TouchPlace::MoveHeld, t);

    if (!held && !inputLocked) {
        touchSystems(TouchPlace::MoveDrag, t);
        for (int i = 0; i < grabs->count(); i++) {
            Grab* grab = grabs->objectAtIndex(i);
            if (!grab)
                continue;
            if (grab->wheelTouchIndex == touchIndex) {
                grab->handleWheelTouch(w);
                return true;
            }
            if (grab->moveLength > 0 && grab->moveTouchIndex == touchIndex) {
                if (grab->moveVertical)
                    grab->y = std::fmin(std::fmax(w.y, grab->minPos), grab->maxPos);
                else
                    grab->x = std::fmin(std::fmax(w.x, grab->minPos), grab->maxPos);
                if (grab->rope && grab->rope->head) {
                    // The head goes with the grab, without a swing of its own.
                    ConstraintedPoint* head = grab->rope->head;
                    head->pos = Vector{grab->x, grab->y};
                    head->prevPos = head->pos;
                    if (head->isPinned())
                        head->pin = head->pos;
                }
                if (grab->radius != -1)
                    grab->reCalcCircle();
                return true;
            }
        }
    }

    if (!held)
        swipe(w, touchIndex);
    prevTouchPos[touchIndex] = touchPos[touchIndex];
    touchPos[touchIndex] = w;
    return BaseElement::processTouchMove(x, y, touchIndex);
}

// ---- touch up

bool GameScene::processTouchUp(float x, float y, int touchIndex)
{
    ParticleRandom::Binding decorations(decorationRandom);
    if (const std::optional<bool> answer = answeredFirst(*this, x, y, touchIndex, true))
        return *answer;

    SceneTouch t;
    t.w = worldPoint(camera, x, y);
    t.index = touchIndex;
    t.from = touchDownPos[touchIndex];
    touchActive[touchIndex] = false;
    const bool pressed = touchSystems(TouchPlace::UpTaken, t);
    bool last = true;
    for (bool down : touchActive)
        last = last && !down;

    touchSystems(TouchPlace::UpReleased, t);

    if (last && sceneState == SceneState::WaitingForTouchEnd) {
        sceneState = SceneState::Play;
        touchSystems(TouchPlace::Playing, t);
        return true;
    }
    if (sceneState != SceneState::Play || !mapLoaded)
        return true;

    if (touchSystems(TouchPlace::UpFirst, t))
        return true;

    forEach(grabs, [touchIndex](Grab* grab) {
        if (grab->wheelTouchIndex == touchIndex)
            grab->wheelTouchIndex = -1;
        if (grab->moveLength > 0 && grab->moveTouchIndex == touchIndex)
            grab->moveTouchIndex = -1;
    });

    if (!inputLocked && pressed)
        touchSystems(TouchPlace::UpPressed, t);

    touchSystems(TouchPlace::UpLast, t);
    return BaseElement::processTouchUp(x, y, touchIndex);
}

// ---- angles

void GameScene::recalcCandyRotateDelta(float* delta)
{
    if (!delta)
        return;
    // Whole turns off first, exactly: the loop below then runs at most once.
    float d = std::fmod(*delta, 360.0f);
    for (;;) {
        const float turn = d > 0 ? 360.0f : d < 0 ? -360.0f : 0.0f;
        if (!(std::fabs(d - turn) < std::fabs(d)))
            break;
        d -= turn;
    }
    *delta = d;
}

float GameScene::nearestAngleToFrom(float target, float angle)
{
    if (!std::isfinite(target) || !std::isfinite(angle))
        return angle;
    // Far below the target, climb by whole turns at once: the answer is the same.
    const double turns = (static_cast<double>(target) - angle) / 360.0;
    if (turns > 1000.0)
        angle += 360.0f * static_cast<float>(std::floor(turns) - 1.0);
    for (;;) {
        const float here = std::fabs(angle - target);
        const float below = std::fabs(angle - 360.0f - target);
        const float above = std::fabs(angle + 360.0f - target);
        if (here < below && here < above)
            return angle;
        if (below < above)
            return angle - 360.0f;
        const float next = angle + 360.0f;
        // So large that a turn no longer moves it.
        if (next == angle)
            return angle;
        angle = next;
    }
}

float GameScene::minAngleBetweenAandB(float a, float b)
{
    float d = std::fabs(a - b);
    if (d > 360.0f)
        d = std::fmod(d, 360.0f);
    if (d > 180.0f)
        d = std::fabs(d - 360.0f);
    return d;
}

// ---- the gadgets' touch rules at each place of a touch, in their order

bool GameScene::touchSystems(TouchPlace place, const SceneTouch& t)
{
    BubbleSystem& bubbles = system<BubbleSystem>();
    FanSystem& fans = system<FanSystem>();
    RocketSystem& rockets = system<RocketSystem>();
    SwitchSystem& switches = system<SwitchSystem>();
    ClockSystem& clocks = system<ClockSystem>();
    PumpSystem& pumps = system<PumpSystem>();
    SuperpowerSystem& superpowers = system<SuperpowerSystem>();
    switch (place) {
    case TouchPlace::Any:
        system<WaterSystem>().touch(t.w);
        return false;
    case TouchPlace::First:
        return bubbles.touchCandies(t.x, t.y) || fans.touchDown(t.w, t.index) || rockets.touchDown(t.w, t.index);
    case TouchPlace::OnCandy:
        return system<SnailSystem>().touchCandy(t.w, t.candy, t.point);
    case TouchPlace::Gadgets:
        return bubbles.touchWeights(t.w) || pumps.touchDown(t.w) || clocks.touchDown(t.w, t.index);
    case TouchPlace::DownNoted:
        // A switch acts when the finger lifts; it only remembers which finger went down on it.
        switches.touchDown(t.w, t.index);
        return false;
    case TouchPlace::DownLast:
        superpowers.touchDown(t.index);
        return false;
    case TouchPlace::MoveFirst:
        return rockets.touchMove(t.w, t.index) || fans.touchMove(t.w, t.index);
    case TouchPlace::MoveHeld:
        // A finger that holds a clock turns it wherever it goes, and neither swipes nor leaves a
        // trail: its point only follows it.
        return clocks.touchMove(t.w, t.index);
    case TouchPlace::MoveDrag:
        pumps.touchMove(t.from, t.w);
        return false;
    case TouchPlace::UpTaken:
        // A switch is pressed by the finger that went down on it and lifts on it, with no other
        // finger lifting in between.
        return switches.takeSwitchTouch() == t.index;
    case TouchPlace::UpReleased:
        clocks.touchUp(t.index);
        return false;
    case TouchPlace::Playing:
        // The last finger of the level's start lifted: the power button takes touches.
        if (BaseElement* button = powersButton())
            button->setTouchMode(YTOUCH_TOUCHABLE, true);
        return false;
    case TouchPlace::UpFirst:
        return rockets.touchUp(t.w, t.index) || fans.touchUp(t.w, t.index);
    case TouchPlace::UpPressed:
        switches.press(t.w, t.from);
        return false;
    case TouchPlace::UpLast:
        superpowers.touchUp(t.index);
        return false;
    }
    return false;
}
