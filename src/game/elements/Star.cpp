/*
 * Gives a star its looping bob and spin and, when it has a timeout, a countdown ring with the
 * timelines for its expiry. createAnimations reads the position and timeout once, so both must be
 * set before it is called. Afterwards updateTimers counts the remaining time, and update advances
 * animations and path separately, each under its own flag and time step. The ring's fade and the
 * star's shrinking are only prepared here; the caller plays them.
 */
#include "game/elements/Star.h"

#include <cmath>
#include <cstdio>

#include "graphics/element/QuadPlacement.h"
#include "graphics/timeline/Timeline.h"
#include "math/MoveVariable.h"
#include "game/LevelRandom.h"
#include "game/Mover.h"
#include "game/ResourceIds.h"

namespace {

constexpr float BOB = 3.0f;
constexpr float BOB_STEP = 0.5f;
constexpr float SPIN_FRAME_TIME = 0.05f;
constexpr float RING_FADE = 0.5f;
constexpr float EXPIRY = 0.25f;

int starQuad(int index)
{
    return (SET_IMG_STAR_IDLE << 16) | index;
}

// 0.0 to 2.0 s in steps of 0.1 s, so that stars neither bob nor spin in step.
float randomPhase(LevelRandom& random)
{
    return static_cast<float>(random.uniform(21)) / 10.0f;
}

} // namespace

Star* Star::createWithResID(int resId)
{
    Star* s = allocAndAutorelease();
    s->initWithTexture(textureForResource(resId));
    s->collected = false;
    return s;
}

void Star::createAnimations(LevelRandom& random)
{
    // An infinite timeout would pass the test below and give the ring endless frames.
    if (!std::isfinite(timeout)) {
        std::fprintf(stderr, "Star: timeout %g is refused; the star is not timed\n", timeout);
        timeout = 0;
    }
    if (timeout > 0) {
        countdown = Animation::createWithResID(SET_IMG_STAR_IDLE);
        countdown->setAnchors(CENTER);
        // The timeout is shared equally among 37 pictures, quads 19 to 55: 7.4 s shows each for
        // 0.2 s.
        countdown->addAnimationWithIDDelayLoopFirstLast(0, timeout / RING_FRAMES, LOOP_NONE, starQuad(19),
                                                        starQuad(19 + RING_FRAMES - 1));
        countdown->playTimeline(0);
        timeLeft = timeout;
        countdown->visible = false;
        addChild(countdown);

        Timeline* fade = Timeline::createWithMaxKeyFramesOnTrack(2);
        fade->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
        fade->addKeyFrame(makeColorKeyFrame(RING_FADE, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
        countdown->addTimelinewithID(fade, 1);

        Timeline* shrink = Timeline::createWithMaxKeyFramesOnTrack(2);
        shrink->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, Vector{1, 1}));
        shrink->addKeyFrame(makeScaleKeyFrame(EXPIRY, TRANSITION_LINEAR, Vector{0, 0}));
        shrink->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
        shrink->addKeyFrame(makeColorKeyFrame(EXPIRY, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
        // Index 1, because the bob takes index 0 whether or not the star is timed.
        addTimelinewithID(shrink, 1);
    } else {
        countdown = nullptr;
    }

    // Fixed for good: the bob's key frames hold absolute positions. From y = 100 it passes 97,
    // 100, 103 and 100, half a second apart, a cycle of 2 s.
    const Vector p{x, y};
    Timeline* bob = Timeline::createWithMaxKeyFramesOnTrack(5);
    bob->addKeyFrame(makePositionKeyFrame(0, TRANSITION_EASE_IN, p));
    bob->addKeyFrame(makePositionKeyFrame(BOB_STEP, TRANSITION_EASE_OUT, Vector{p.x, p.y - BOB}));
    bob->addKeyFrame(makePositionKeyFrame(BOB_STEP, TRANSITION_EASE_IN, p));
    bob->addKeyFrame(makePositionKeyFrame(BOB_STEP, TRANSITION_EASE_OUT, Vector{p.x, p.y + BOB}));
    bob->addKeyFrame(makePositionKeyFrame(BOB_STEP, TRANSITION_EASE_IN, p));
    bob->setTimelineLoopType(LOOP_REPLAY);
    addTimelinewithID(bob, 0);
    playTimeline(0);
    // Advances the timeline that has just started, so the star begins partway through its bob.
    // This draw comes before the spin's, and that order is part of how the level's stream is used
    // up.
    Timeline::updateTimeline(bob, randomPhase(random));

    Animation* spin = Animation::createWithResID(SET_IMG_STAR_IDLE);
    spin->doRestoreCutTransparency();
    // 18 pictures at 0.05 s make a turn of 0.9 s.
    const int id = spin->addAnimationDelayLoopFirstLast(SPIN_FRAME_TIME, LOOP_REPLAY, starQuad(1), starQuad(18));
    spin->playTimeline(id);
    spin->setAnchors(CENTER);
    addChild(spin);
    if (Timeline* turning = spin->getTimeline(id))
        Timeline::updateTimeline(turning, randomPhase(random));
}

void Star::updateTimers(float delta)
{
    // Falls by 1 per second and stops at 0. The timeout is tested first because timeLeft is set
    // only for timed stars.
    if (timeout > 0 && timeLeft > 0)
        moveVariableToTarget(&timeLeft, 0, 1, delta);
}

void Star::update(float delta, float animDelta, bool moveAlongPath, bool runTimelines)
{
    if (runTimelines)
        BaseElement::update(animDelta);
    placeTopLeftOnce();
    if (mover && moveAlongPath)
        followMover(delta);
}
