/*
 * Turns the drag of a finger on a clock into motion along paths. A touch takes a free clock and
 * stores the finger's angle; stage then swings the hand toward that angle and passes the same
 * swing to the mover of each path rider. The swings also add up to a total that counts full turns
 * for the achievements. The held flag, the total and the sound flag are shared by all clocks of
 * the level. Touches never move the hand themselves, so nothing turns between two steps.
 */
#include "scene/ClockSystem.h"

#include <algorithm>
#include <cmath>

#include "framework/XMLNode.h"
#include "game/GameObject.h"
#include "game/Mover.h"
#include "game/gadgets/Clock.h"
#include "graphics/element/Image.h"
#include "math/Geometry.h"
#include "progress/Achievement.h"
#include "resources/ElementScenes.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr int SET_SND_CLOCK_ARROW = 158;

// The finger's direction from the element's position, radians.
float angleFrom(BaseElement* e, Vector w)
{
    const Vector c = e->getPos();
    // The result lies between -π and π and grows clockwise, since y grows downward: a finger
    // straight below gives π/2, one straight above -π/2.
    return static_cast<float>(std::atan2(static_cast<double>(w.y - c.y), static_cast<double>(w.x - c.x)));
}

} // namespace

ClockSystem::ClockSystem(GameScene& scene) : ElementListSystem(scene)
{
    core(scene).events.ridersDriven.offer<&ClockSystem::drivesMovers>(this);
}

// The total of the turn is left alone, because touchDown zeroes it before stage adds to it again.
void ClockSystem::reset()
{
    held_ = false;
    soundPlaying_ = false;
}

void ClockSystem::load(XMLNode* object)
{
    Clock* clock = Clock::createWithResIDQuad(SET_IMG_OBJ_CLOCK, QUAD(SET_IMG_OBJ_CLOCK, 0));
    const Vector at = floatPosition(object);
    placeAt(clock, at);
    clock->update(0, -1);
    clock->showBB = false;
    list_->addObject(clock);
    calculateTopLeft(clock);
}

bool ClockSystem::drivesMovers() const
{
    return list_ && list_->count() > 0;
}

// ---- the stage (9 to 23)

void ClockSystem::stage(float dt, float)
{
    constexpr float CLOCK_STEP_LIMIT = 160;
    constexpr float CLOCK_STILL = 0.0001f;
    each(list_, [&](Clock* clock) {
        clock->update(dt, -1);
        if (!held_) {
            if (soundPlaying_) {
                stopSound(SET_SND_CLOCK_ARROW);
                soundPlaying_ = false;
            }
            return;
        }
        Image* hand = clock->hand;
        if (!hand)
            return;
        // The added quarter turn makes straight up zero: a finger above gives -90 + 90 = 0, one to
        // the right 90, one to the left 270.
        const float target = angleTo0_360(static_cast<float>(clock->lastAngle * 180.0 / M_PI) + 90);
        hand->rotation = angleTo0_360(hand->rotation);
        // The shorter way, at most 160 degrees a step.
        float turn = target - hand->rotation;
        const float size = std::abs(turn);
        // From 350 to 10 the difference is -340, so the hand turns +20 instead. From 0 to 170 it
        // turns 160 now and the last 10 in the next step.
        if (size > CLOCK_STEP_LIMIT) {
            const float sign = turn > 0 ? 1.0f : -1.0f;
            if (size > 180)
                turn = -sign * std::min(360 - size, CLOCK_STEP_LIMIT);
            else
                turn = sign * CLOCK_STEP_LIMIT;
        }
        if (std::abs(turn) > CLOCK_STILL && !soundPlaying_) {
            playSound(SET_SND_CLOCK_ARROW, -1);
            soundPlaying_ = true;
        } else if (std::abs(turn) < CLOCK_STILL && soundPlaying_) {
            stopSound(SET_SND_CLOCK_ARROW);
            soundPlaying_ = false;
        }
        // Turning back takes away from the total. A step adds at most 160, so one subtraction is
        // enough: 350 + 160 = 510 counts one turn and leaves 150.
        turn_ += turn;
        if (turn_ >= 360) {
            acFullClockCW20->increment(1);
            turn_ -= 360;
        } else if (turn_ <= -360) {
            acFullClockCCW20->increment(1);
            turn_ += 360;
        }
        hand->rotation += turn;
        // Each rider moves on its own path alone, so the kinds' order does not matter.
        auto move = [&](GameObject* e) {
            if (e->mover)
                handleClockMover(e, turn);
        };
        core(scene_).events.pathRiders.each(move);
    });
}

// ---- touches

bool ClockSystem::touchDown(Vector w, int touchIndex)
{
    for (int i = 0; i < list_->count(); i++) {
        Clock* clock = list_->objectAtIndex(i);
        if (clock && clock->touchIndex == -1 && pointInObject(w, clock)) {
            held_ = true;
            clock->lastAngle = angleFrom(clock, w);
            // Full turns are counted from the moment the clock is taken.
            turn_ = 0;
            clock->touchIndex = touchIndex;
            return true;
        }
    }
    return false;
}

bool ClockSystem::touchMove(Vector w, int touchIndex)
{
    bool turns = false;
    if (held_) {
        each(list_, [&](Clock* clock) {
            if (clock->touchIndex == touchIndex) {
                clock->lastAngle = angleFrom(clock, w);
                turns = true;
            }
        });
    }
    return turns;
}

void ClockSystem::touchUp(int touchIndex)
{
    each(list_, [this, touchIndex](Clock* clock) {
        if (clock->touchIndex == touchIndex) {
            clock->touchIndex = -1;
            held_ = false;
        }
    });
}

void ClockSystem::handleClockMover(GameObject* object, float turn)
{
    Mover* m = object ? object->mover : nullptr;
    if (!m || !std::isfinite(turn))
        return;
    // A change of direction sends the mover back to the path point it came from. On a path of 4
    // points, target 3 becomes 0 when turning forward and target 0 becomes 3 when turning back.
    // The offset depends on the target, so it is computed afterwards. A turn of zero counts as
    // forward.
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
    // Time has no sign: 45 degrees either way are half a second.
    m->update(std::fabs(turn) / 90.0f);
    // The mover turned its angle forward; backwards it turns as far the other way.
    if (turn < 0)
        m->angle += static_cast<double>(2 * turn / 90 * m->rotateSpeed);
    object->x = m->pos.x;
    object->y = m->pos.y;
    // A rotated bounding box has to turn together with its element.
    if (object->rotatedBB)
        object->rotateWithBB(static_cast<float>(m->angle));
    else
        object->rotation = static_cast<float>(m->angle);
}

// ---- drawing, sounds, digest

void ClockSystem::stopSounds()
{
    if (soundPlaying_)
        stopSound(SET_SND_CLOCK_ARROW, 1);
}

void ClockSystem::digestState(StateWriter& w) const
{
    w.b(held_);
    w.f(turn_);
    w.b(soundPlaying_);
}

void ClockSystem::digest(StateWriter& w) const
{
    w.list("clocks", list_, [&w](Clock* c) {
        w.f(c->lastAngle);
        // A clock without a hand still writes a value, so each clock has two in the digest.
        w.f(c->hand ? c->hand->rotation : 0);
    });
}
