/*
 * Moves a target and its support by an eased copy of a candy point's displacement and picks the
 * engine loop from the resulting speed. The start positions are taken at init, the candy's at
 * attachCandyPoint; update then places both as base plus shift, so errors do not add up in their
 * positions. The cross-fades are timelines on this element, so they advance only while update is
 * called.
 */
#include "game/TargetMover.h"

#include <cmath>

#include "framework/media/SoundMgr.h"
#include "game/FanDriftable.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/SoundFader.h"
#include "graphics/element/Image.h"
#include "progress/Achievement.h"

namespace {

// The engine loops.
enum { SOUND_FLY = 329, SOUND_IDLE = 330 };

// The shift closes the gap to the candy's displacement with this time constant, in seconds.
constexpr float FOLLOW_TIME = 0.15f;
// Pixels per second between the idle and the flying loop.
constexpr float FLY_SPEED = 50.0f;
constexpr float FADE_TIME = 0.25f;
// The shortest time between two cross-fades.
constexpr float FADE_INTERVAL = 0.5f;

float length(Vector v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

TargetMover* TargetMover::initWithTargetSupportCandyNumber(FanDriftable* newTarget, Image* newSupport,
                                                           int newCandyNumber)
{
    BaseElement::init();
    target = newTarget;
    support = newSupport;
    candyNumber = newCandyNumber;
    targetBase = target ? target->getPos() : Vector{0, 0};
    supportBase = support ? support->getPos() : Vector{0, 0};
    timeSinceFade = 0;
    visible = false;
    // Below any real speed, so a first decision above 50 px/s counts as a crossing and starts the
    // flying loop, while a slow one leaves the idle loop alone.
    lastSpeed = -1;
    currentSound = SOUND_IDLE;
    return this;
}

void TargetMover::attachCandyPoint(ConstraintedPoint* point)
{
    candyPoint = point;
    if (!point)
        return;
    candyStart = point->pos;
    sync = true;
    // Both loops are stopped because an earlier attachment may have left either one playing.
    if (soundMgr) {
        soundMgr->stop(SOUND_IDLE, 1);
        soundMgr->stop(SOUND_FLY, 1);
        soundMgr->play(SOUND_IDLE, -1, 1.0f);
    }
    currentSound = SOUND_IDLE;
}

void TargetMover::setSync(bool on)
{
    sync = on;
    if (!on && soundMgr)
        soundMgr->stop(currentSound, 1);
}

void TargetMover::setPauseEnabled(bool paused)
{
    if (!soundMgr)
        return;
    soundMgr->stop(currentSound, 1);
    if (!paused)
        soundMgr->play(currentSound, -1, 1.0f);
}

void TargetMover::update(float delta)
{
    // Runs before the early return, so a fade goes on while nothing is followed.
    BaseElement::update(delta);
    timeSinceFade += delta;
    // Without time passing there is no speed to judge: moved / delta would be 0 / 0.
    if (!candyPoint || !sync || delta == 0)
        return;

    const Vector p = candyPoint->pos;
    // The share of the gap closed in this step: a delta of 0.03 gives 0.2, so a gap of 10 px
    // shrinks by 2.
    const float k = delta / FOLLOW_TIME;
    const Vector next{shift.x + ((p.x - candyStart.x) - shift.x) * k, shift.y + ((p.y - candyStart.y) - shift.y) * k};
    if (target)
        target->setPos(Vector{targetBase.x + next.x, targetBase.y + next.y});
    if (support)
        support->setPos(Vector{supportBase.x + next.x, supportBase.y + next.y});

    const Vector moved{next.x - shift.x, next.y - shift.y};
    updateSounds(Vector{moved.x / delta, moved.y / delta});

    // A tenth per pixel: at 0.95, a step of 2 px makes 1.15, which counts one and keeps 0.15 for
    // later.
    travelled += length(moved) * 0.1f;
    if (travelled > 1.0f) {
        acHoverboarder->increment(1);
        travelled -= 1.0f;
    }
    // Stored last, since the distance moved is measured against the old shift.
    shift = next;
}

void TargetMover::updateSounds(Vector velocity)
{
    // Returning here leaves lastSpeed as it was, so a crossing during the wait is still noticed
    // afterwards if the speed stays on the new side.
    if (timeSinceFade < FADE_INTERVAL)
        return;
    const float speed = length(velocity);
    if (speed > FLY_SPEED && lastSpeed <= FLY_SPEED)
        fadeBetweenSounds(SOUND_IDLE, SOUND_FLY, FADE_TIME);
    else if (speed < FLY_SPEED && lastSpeed >= FLY_SPEED)
        fadeBetweenSounds(SOUND_FLY, SOUND_IDLE, FADE_TIME);
    lastSpeed = speed;
}

void TargetMover::fadeBetweenSounds(int fadeOut, int fadeIn, float time)
{
    Timeline* out = SoundFader::fadeOutTimeline(fadeOut, time);
    Timeline* in = SoundFader::fadeInTimeline(fadeIn, time, -1);
    // The fades use the fixed ids 0 and 1, so the previous pair has to go before the new one takes
    // them.
    removeTimeline(0);
    removeTimeline(1);
    addTimelinewithID(out, 0);
    addTimelinewithID(in, 1);
    playTimeline(0);
    playTimeline(1);
    currentSound = fadeIn;
    timeSinceFade = 0;
}
