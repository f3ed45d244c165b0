// GameScene: the fingers. A touch down is offered to the level's gadgets in a fixed order, and the
// first that takes it owns it until it lifts; a finger that owns nothing swipes (the cutting is in
// GameSceneCutting.cpp). Also the operations touches start that other rules share: the magnet,
// the pause switch, movers stepped by a clock, and the angle helpers.
//
// Points come in scene points; the rules work on world points (the touch plus the camera's
// position, which never moves in a level, so the two coincide).
#include <cmath>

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
#include "game/effects/AntimagnetFlash.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/PauseSwitcherWaves.h"
#include "game/elements/Tutorials.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Clock.h"
#include "game/gadgets/Rocket.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "progress/Achievement.h"
#include "platform/host/Trace.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr int TOUCH_SLOTS = 5;
// Sides of the squares around a point that the rules hit-test.
constexpr float LASSO_BOX = 120.0f;
constexpr float WHEEL_BOX = 180.0f;
constexpr float TRACK_BOX = 120.0f;
// A rocket takes a finger closer than this.
constexpr float ROCKET_REACH = 80.0f;
// The lasso's rope is this much shorter than the gap it spans.
constexpr float LASSO_SLACK = 60.0f;
constexpr int LASSO_WIDTH = 4;
constexpr float ROCKET_TAP_TURN = 45.0f;
constexpr float ROCKET_TAP_TIME = 0.1f;
// The creature's feed box reaches this far above its box and this much taller.
constexpr float FEED_BOX_RISE = 52.0f;
constexpr float FEED_BOX_GROWTH = 32.0f;
// Superpower mode's bit for the antimagnet finger.
constexpr int SUPERPOWER_ANTIMAGNET = 4;
constexpr int CANDY_CHILD_WINGS = CANDY_CHILD_DRIVEN;
constexpr int BUBBLE_CHILD = 3; // a bomb's and an axe's bubble picture
// Broken wings' feathers fall at this gravity once a pause ends.
constexpr float WINGS_FEATHERS_GRAVITY = 75.0f;

// The square of side `size` around c, lower edges in, upper edges out.
bool inBox(Vector p, Vector c, float size)
{
    const float half = size / 2;
    return p.x >= c.x - half && p.x < c.x + half && p.y >= c.y - half && p.y < c.y + half;
}

bool usableTouch(float x, float y, int touchIndex)
{
    return touchIndex >= 0 && touchIndex < TOUCH_SLOTS && std::isfinite(x) && std::isfinite(y);
}

// The world point of a scene point.
Vector worldPoint(Camera2D* camera, float x, float y)
{
    return camera ? Vector{x + camera->pos.x, y + camera->pos.y} : Vector{x, y};
}

// The finger's direction from the element's position, radians.
float angleFrom(BaseElement* e, Vector w)
{
    const Vector c = e->getPos();
    return static_cast<float>(std::atan2(static_cast<double>(w.y - c.y), static_cast<double>(w.x - c.x)));
}

YString* named(const char* text)
{
    return YString::createWithAscii(text, -1);
}

void setUpdating(BaseElement* e, bool on)
{
    if (e)
        e->updateable = on;
}

template <class T, class F> void forEach(YArray<T>* list, F visit)
{
    for (int i = 0; list && i < list->count(); i++)
        if (T* e = list->objectAtIndex(i))
            visit(e);
}

// The point lies in the creature's feed box.
bool inFeedBox(Wumpet* creature, Vector p)
{
    if (!creature)
        return false;
    const float left = creature->drawX + creature->bb.x;
    const float top = creature->drawY + creature->bb.y - FEED_BOX_RISE;
    return p.x >= left && p.x < left + creature->bb.w && p.y >= top && p.y < top + creature->bb.h + FEED_BOX_GROWTH;
}

// A tap on a rocket: any turn still running ends where it was going, and a new turn of 45
// degrees from there starts.
void tapTurnRocket(Rocket* rocket)
{
    YArray<Timeline>* running = rocket->getCurrentTimelines();
    Timeline* first = running && running->count() > 0 ? running->objectAtIndex(0) : nullptr;
    if (first && first->state == TIMELINE_PLAYING) {
        first->jumpToTrackKeyFrame(TRACK_ROTATION, 1);
        if (first->state == TIMELINE_PLAYING)
            first->stopTimeline();
    }
    rocket->removeTimeline(ROCKET_TIMELINE_TAP_TURN);
    Timeline* turn = Timeline::createWithMaxKeyFramesOnTrack(2);
    turn->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, rocket->rotation));
    turn->addKeyFrame(makeRotationKeyFrame(ROCKET_TAP_TIME, TRANSITION_LINEAR, rocket->rotation + ROCKET_TAP_TURN));
    turn->delegate = static_cast<TimelineDelegate*>(rocket);
    rocket->addTimelinewithID(turn, ROCKET_TIMELINE_TAP_TURN);
    rocket->playTimeline(ROCKET_TIMELINE_TAP_TURN);
    rocket->startRotation += ROCKET_TAP_TURN;
}

} // namespace

// ---- touch down

bool GameScene::processTouchDown(float x, float y, int touchIndex)
{
    if (!usableTouch(x, y, touchIndex))
        return false;
    // While a replay waits behind a firefly, the first finger answers it and nothing else acts.
    if (fireflyHint && replayWaiting) {
        if (touchIndex == 0 && FireflyTouchableHint::isValidResult(fireflyHint->handleTouchDown(x, y))) {
            platform::trace::line("hint target answered");
            releaseAndClear(fireflyHint);
            replayWaiting = false;
        }
        return true;
    }

    const Vector w = worldPoint(camera, x, y);
    touchPos[touchIndex] = w;
    touchDownPos[touchIndex] = w;
    if (!touchActive[touchIndex]) {
        touchActive[touchIndex] = true;
        prevTouchPos[touchIndex] = w;
    }
    water.touch(w);
    if (sceneState != 0 || !mapLoaded)
        return true;

    if (!inputLocked && offerTouchToGadgets(w, x, y, touchIndex))
        return true;

    if (touchIndex == 0 && (superpowers & SUPERPOWER_ANTIMAGNET)) {
        superpowerDrag = true;
        superpowerTimer = 0;
        if (antimagnetFlash)
            antimagnetFlash->visible = true;
    }
    return BaseElement::processTouchDown(x, y, touchIndex);
}

bool GameScene::offerTouchToGadgets(Vector w, float x, float y, int touchIndex)
{
    if (bubbles.touchCandies(x, y))
        return true;

    if (fans.touchDown(w, touchIndex))
        return true;

    for (int i = 0; i < rockets->count(); i++) {
        Rocket* rocket = rockets->objectAtIndex(i);
        if (!rocket || rocket->state != ROCKET_IDLE || !rocket->isRotatable || rocket->touchIndex != -1)
            continue;
        const float dx = rocket->x - w.x;
        const float dy = rocket->y - w.y;
        if (dx * dx + dy * dy < ROCKET_REACH * ROCKET_REACH) {
            rocket->handleTouch(w);
            rocket->touchIndex = touchIndex;
            return true;
        }
    }

    for (int i = 0; i < candies->count(); i++) {
        Candy* candy = candies->objectAtIndex(i);
        ConstraintedPoint* point = candy ? getCandyMatPoint(candy->candyIndex) : nullptr;
        if (!point)
            continue;
        // Not a take: the same tap may free a snail too.
        throwLassoFrom(candy, w);
        if (snails.touchCandy(w, candy, point))
            return true;
    }

    if (bubbles.touchWeights(w))
        return true;

    if (pumps.touchDown(w))
        return true;

    for (int i = 0; i < clocks->count(); i++) {
        Clock* clock = clocks->objectAtIndex(i);
        if (clock && clock->touchIndex == -1 && pointInObject(w, clock)) {
            clockHeld = true;
            clock->lastAngle = angleFrom(clock, w);
            clockTurn = 0;
            clock->touchIndex = touchIndex;
            return true;
        }
    }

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

    // A switch acts when the finger lifts; it only remembers which finger went down on it.
    forEach(pauseSwitchers, [this, w, touchIndex](GameObject* s) {
        if (pointInObject(w, s))
            switchTouch = touchIndex;
    });
    for (int i = 0; i < magnetSwitchers->count(); i++) {
        GameObject* s = magnetSwitchers->objectAtIndex(i);
        if (s && pointInObject(w, s)) {
            switchTouch = touchIndex;
            break;
        }
    }
    return false;
}

void GameScene::throwLassoFrom(Candy* candy, Vector w)
{
    ConstraintedPoint* first = getCandyMatPoint(0);
    ConstraintedPoint* second = getCandyMatPoint(1);
    if (candy->bubble || (candy->candyIndex != 0 && candy->candyIndex != 1) || !hasLasso || !first || !second)
        return;
    if (connectingRope && connectingRope->cut == -1)
        return;
    if (!inBox(w, getCandyMatPoint(candy->candyIndex)->pos, LASSO_BOX))
        return;
    for (int slot = 0; slot < 2; slot++) {
        Candy* c = candies->objectAtIndex(slot);
        if (c && c->teleportSock)
            return;
    }
    const float dx = second->pos.x - first->pos.x;
    const float dy = second->pos.y - first->pos.y;
    const float distance = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    releaseAndClear(connectingRope);
    connectingRope = Bungee::alloc();
    connectingRope->initWithHeadAtXYTailAtTXTYandLength(first, first->pos.x, first->pos.y, second, second->pos.x,
                                                        second->pos.y, distance - LASSO_SLACK);
    connectingRope->lineWidth = LASSO_WIDTH;
    connectingRopeBreakable = true;
    playSound(SET_SND_LASSO, 0);
    acLassoMaster->increment(1);
}

// ---- touch move

bool GameScene::processTouchMove(float x, float y, int touchIndex)
{
    if (!usableTouch(x, y, touchIndex))
        return false;
    if (fireflyHint && replayWaiting) {
        if (touchIndex == 0)
            fireflyHint->handleTouchMove(x, y);
        return true;
    }
    if (!touchActive[touchIndex])
        return false;
    if (sceneState != 0 || !mapLoaded)
        return true;
    const Vector w = worldPoint(camera, x, y);

    for (int i = 0; i < rockets->count(); i++) {
        Rocket* rocket = rockets->objectAtIndex(i);
        if (rocket && rocket->touchIndex == touchIndex) {
            rocket->handleRotate(w);
            return true;
        }
    }
    if (fans.touchMove(w, touchIndex))
        return true;

    // A finger that holds a clock turns it wherever it goes, and neither swipes nor leaves a
    // trail: its point only follows it.
    bool turnsClock = false;
    if (clockHeld) {
        forEach(clocks, [&](Clock* clock) {
            if (clock->touchIndex == touchIndex) {
                clock->lastAngle = angleFrom(clock, w);
                turnsClock = true;
            }
        });
    }

    if (!turnsClock && !inputLocked) {
        pumps.touchMove(touchPos[touchIndex], w);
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

    if (!turnsClock)
        swipe(w, touchIndex);
    prevTouchPos[touchIndex] = touchPos[touchIndex];
    touchPos[touchIndex] = w;
    return BaseElement::processTouchMove(x, y, touchIndex);
}

// ---- touch up

bool GameScene::processTouchUp(float x, float y, int touchIndex)
{
    if (!usableTouch(x, y, touchIndex))
        return false;
    if (fireflyHint && replayWaiting) {
        if (touchIndex == 0 && FireflyTouchableHint::isValidResult(fireflyHint->handleTouchUp(x, y))) {
            platform::trace::line("hint target answered");
            releaseAndClear(fireflyHint);
            replayWaiting = false;
            forEach(candies, [](Candy* candy) {
                if (candy->isDriven) {
                    playSound(SET_SND_SYNCHRO_IDLE, -1);
                    setUpdating(candy->getChild(CANDY_CHILD_WINGS), true);
                }
            });
        }
        return true;
    }

    const Vector w = worldPoint(camera, x, y);
    touchActive[touchIndex] = false;
    const int pressed = switchTouch;
    switchTouch = -1;
    bool last = true;
    for (bool down : touchActive)
        last = last && !down;

    forEach(clocks, [this, touchIndex](Clock* clock) {
        if (clock->touchIndex == touchIndex) {
            clock->touchIndex = -1;
            clockHeld = false;
        }
    });

    if (last && sceneState == 2) {
        sceneState = 0;
        if (BaseElement* button = gameController ? gameController->getSuperpowerButton() : nullptr)
            button->setTouchMode(YTOUCH_TOUCHABLE, true);
        return true;
    }
    if (sceneState != 0 || !mapLoaded)
        return true;

    for (int i = 0; i < rockets->count(); i++) {
        Rocket* rocket = rockets->objectAtIndex(i);
        if (!rocket || rocket->touchIndex != touchIndex)
            continue;
        if (rocket->rotating)
            rocket->handleRotateFinal(w);
        else
            tapTurnRocket(rocket);
        rocket->rotating = false;
        rocket->touchIndex = -1;
        return true;
    }

    if (fans.touchUp(w, touchIndex))
        return true;

    forEach(grabs, [touchIndex](Grab* grab) {
        if (grab->wheelTouchIndex == touchIndex)
            grab->wheelTouchIndex = -1;
        if (grab->moveLength > 0 && grab->moveTouchIndex == touchIndex)
            grab->moveTouchIndex = -1;
    });

    // A switch is pressed by the finger that went down on it and lifts on it, with no other
    // finger lifting in between.
    if (!inputLocked && pressed == touchIndex) {
        const Vector down = touchDownPos[touchIndex];
        auto isPressed = [w, down](GameObject* s) { return pointInObject(w, s) && pointInObject(down, s); };
        if (!basicAte && !ancestorAte) {
            forEach(magnetSwitchers, [this, &isPressed](GameObject* s) {
                if (isPressed(s)) {
                    magnetLatched = false;
                    onMagnetActivated(!magnetActive);
                }
            });
        }
        forEach(pauseSwitchers, [this, &isPressed](GameObject* s) {
            if (isPressed(s))
                togglePause(s);
        });
    }

    if (touchIndex == 0 && (superpowers & SUPERPOWER_ANTIMAGNET)) {
        superpowerDrag = false;
        if (antimagnetFlash)
            antimagnetFlash->setIsActive(false);
    }
    return BaseElement::processTouchUp(x, y, touchIndex);
}

// ---- the pause switch and the magnet

void GameScene::togglePause(GameObject* switcher)
{
    const bool wasStopped = timeStopped;
    timeStopped = !wasStopped;
    lowerAnimations->updateable = wasStopped;
    BaseElement* press = switcher->getChild(0);

    if (!wasStopped) {
        if (designSpecial == 2) {
            forEach(tutorialTexts, [](TutorialText* t) {
                if (t->special == 2)
                    t->playTimeline(0);
            });
            forEach(backTutorialImages, [](TutorialImage* t) {
                if (t->special == 2)
                    t->playTimeline(0);
            });
            designSpecial = 0;
        }
        switcher->setDrawQuad(1);
        if (press) {
            press->visible = true;
            press->stopAllTimelines();
            press->playTimeline(FX_PAUSE_SWITCHER_ANI_SCENE1);
        }
        if (pauseSwitcherWaves) {
            pauseSwitcherWaves->visible = true;
            pauseSwitcherWaves->stopAllTimelines();
            pauseSwitcherWaves->playTimeline(0);
        }
        acPaused200->increment(1);
        playSound(SET_SND_PAUSE_DOWN, 0);
        checkFeedFreeze();
        if (wingsParticlesActive) {
            for (ParticlesSystem* feathers : wingsParticles)
                setUpdating(feathers, false);
        }
        if (FlashAnimation* look = basicWumpet ? basicWumpet->currentPack : nullptr)
            if (look->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW))
                stopSound(SET_SND_MONSTER_CHEWING, 1);
        if (FlashAnimation* look = ancestorWumpet ? ancestorWumpet->currentPack : nullptr)
            if (ancestorSounds[ANCESTOR_SOUND_CHEW] != -1 &&
                look->isTimelineAtIndexPlaying(ancestorAnims[ANCESTOR_ANIM_CHEW]))
                stopSound(ancestorSounds[ANCESTOR_SOUND_CHEW], 1);
        setPausedElementsRunning(false);
        socks.readyAll();
        return;
    }

    switcher->setDrawQuad(0);
    if (press) {
        press->stopAllTimelines();
        press->playTimeline(FX_PAUSE_SWITCHER_ANI_SCENE2);
    }
    if (pauseSwitcherWaves) {
        pauseSwitcherWaves->visible = true;
        pauseSwitcherWaves->stopAllTimelines();
        pauseSwitcherWaves->playTimeline(1);
    }
    playSound(SET_SND_PAUSE_UP, 0);
    // The feathers of broken wings fall on from where they hung, slowly.
    if (wingsParticlesActive) {
        for (ParticlesSystem* feathers : wingsParticles) {
            if (!feathers)
                continue;
            feathers->updateable = true;
            feathers->gravity = Vector{0, WINGS_FEATHERS_GRAVITY};
            for (int i = 0; i < feathers->particleCount; i++)
                feathers->particles[i].dir = Vector{0, 1};
        }
    }
    setPausedElementsRunning(true);
}

void GameScene::checkFeedFreeze()
{
    forEach(candies, [this](Candy* candy) {
        ConstraintedPoint* point = getCandyMatPoint(candy->candyIndex);
        if (!point)
            return;
        if (inFeedBox(basicWumpet, point->pos))
            acFeedFreeze->achieve();
        if (inFeedBox(ancestorWumpet, point->pos))
            acFeedFreeze->achieve();
    });
}

void GameScene::setPausedElementsRunning(bool running)
{
    forEach(candies, [running](Candy* candy) {
        if (candy->isDriven) {
            if (running)
                playSound(SET_SND_SYNCHRO_IDLE, -1);
            else
                stopSound(SET_SND_SYNCHRO_IDLE, 1);
            setUpdating(candy->getChild(CANDY_CHILD_WINGS), running);
        }
        if (candy->rocket) {
            if (running)
                playSound(SET_SND_ROCKET_FLY, -1);
            else
                stopSound(SET_SND_ROCKET_FLY, 1);
        }
    });
    auto engine = [running](Rocket* rocket) {
        if (!rocket)
            return;
        if (running)
            playSound(SET_SND_ROCKET_FLY, -1);
        else
            stopSound(SET_SND_ROCKET_FLY, 1);
    };
    forEach(bombs, [&engine](Bomb* bomb) { engine(bomb->rocket); });
    forEach(axes, [&engine](Axe* axe) { engine(axe->rocket); });

    forEach(candies, [this, running](Candy* candy) {
        if (candy->bubble)
            setUpdating(candy->bubbleAnimation, running);
        if (magnetActive)
            setUpdating(candy->magnetFx, running);
    });
    forEach(bombs, [running](Bomb* bomb) {
        if (!bomb->exploded)
            setUpdating(bomb->getChild(BUBBLE_CHILD), running);
    });
    forEach(axes, [running](Axe* axe) {
        if (axe->inBubble)
            setUpdating(axe->getChild(BUBBLE_CHILD), running);
    });
}

void GameScene::onMagnetActivated(bool on)
{
    if (magnetActive == on)
        return;
    magnetActive = on;
    if (on) {
        playSound(SET_SND_MAGNET_ACTIVATED, 0);
        playSound(SET_SND_MAGNET_IDLE, -1);
    } else {
        playSound(SET_SND_MAGNET_DEACTIVATED, 0);
        stopSound(SET_SND_MAGNET_IDLE, -1);
    }
    forEach(candies, [on](Candy* candy) {
        if ((candy->candyIndex == 0 || candy->candyIndex == 1) && candy->magnetFx)
            candy->magnetFx->visible = on;
    });
    forEach(magnetSwitchers, [on](GameObject* s) {
        BaseElement* effects = s->getChildWithName(named("magnetFx"));
        s->setDrawQuad(on ? 1 : 0);
        if (!effects)
            return;
        effects->visible = on;
        if (!on)
            return;
        BaseElement* shine = effects->getChildWithName(named("fxAnim1"));
        BaseElement* pressed = effects->getChildWithName(named("fxAnim2"));
        for (BaseElement* e : {shine, pressed})
            if (e)
                e->stopAllTimelines();
        if (shine)
            shine->playTimeline(FX_MAGNET_EFFECT_SHINE);
        if (pressed)
            pressed->playTimeline(FX_MAGNET_EFFECT_PRESSED);
    });
}

// ---- movers stepped by a clock

void GameScene::handleClockMover(GameObject* object, float turn)
{
    Mover* m = object ? object->mover : nullptr;
    if (!m || !std::isfinite(turn))
        return;
    if (turn >= 0 && m->reverse) {
        m->setMoveReverse(false);
        if (m->pathLen > 0)
            m->targetPoint = m->targetPoint >= m->pathLen - 1 ? 0 : m->targetPoint + 1;
        m->calculateOffset();
    } else if (turn < 0 && !m->reverse) {
        m->setMoveReverse(true);
        if (m->pathLen > 0)
            m->targetPoint = m->targetPoint <= 0 ? m->pathLen - 1 : m->targetPoint - 1;
        m->calculateOffset();
    }
    m->update(std::fabs(turn) / 90.0f);
    // The mover turned its angle forward; backwards it turns as far the other way.
    if (turn < 0)
        m->angle += static_cast<double>(2 * turn / 90 * m->rotateSpeed);
    object->x = m->pos.x;
    object->y = m->pos.y;
    if (object->rotatedBB)
        object->rotateWithBB(static_cast<float>(m->angle));
    else
        object->rotation = static_cast<float>(m->angle);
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
