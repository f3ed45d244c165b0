/*
 * Keeps a rocket's position, heading and exhaust in step. An update runs the timelines, the mover
 * and the mass point, settles whether the element or the point holds the position, and then places
 * the flame's holder and the emitters; updateRotation has to follow it to refresh the body
 * segment. A drag goes through handleTouch, handleRotate and handleRotateFinal, which leaves the
 * last turn to a timeline. Burning out goes through stopAnimation and the shrink timeline, whose
 * end reaches the delegate by way of timelineFinished.
 */
#include "game/gadgets/Rocket.h"

#include <algorithm>
#include <cmath>

#include "framework/ValueHelpers.h"
#include "framework/media/SoundMgr.h"
#include "math/Geometry.h"
#include "game/Mover.h"
#include "game/gadgets/Fan.h"
#include "game/ResourceIds.h"
#include "game/gadgets/RocketElementDelegate.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/Animation.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/particles/ParticlesSystem.h"
#include "graphics/timeline/Timeline.h"

namespace {

constexpr float TURN_TIME = 0.1f;
constexpr float SHRINK_TIME = 0.2f;
constexpr float SNAP_STEP = 45.0f;
// The nozzle's distance from the position along the axis, px.
constexpr float NOZZLE_DISTANCE = 75.0f;
// The point's step length never counts below this for the exhaust's speed, px.
constexpr float MIN_STEP_LENGTH = 2.0f;
constexpr float SPARKS_SPEED_FACTOR = 50.0f;
constexpr float CLOUDS_SPEED_FACTOR = 40.0f;

// A turn by `degrees` from wherever the rocket stands when it starts.
Timeline* relativeTurn(float degrees, TimelineDelegate* delegate)
{
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
    t->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, 0));
    t->addKeyFrame(makeRotationKeyFrame(TURN_TIME, TRANSITION_LINEAR, degrees));
    // A relative track counts from the rotation at the start, so keys 0 and 45 take a rocket
    // standing at 90 to 135.
    t->getTrack(TRACK_ROTATION)->relative = true;
    t->delegate = delegate;
    return t;
}

void placeEmitter(ParticlesSystem* emitter, Vector nozzle, float degrees, float speed)
{
    // Null is normal here: update calls this for every unpaused step, also before setEmitters and
    // after stopAnimation.
    if (!emitter)
        return;
    emitter->x = nozzle.x;
    emitter->y = nozzle.y;
    emitter->angle = degrees;
    emitter->rotation = degrees; // the particles' start spin
    emitter->speed = speed;
}

} // namespace

Rocket* Rocket::createWithResIDQuad(int res, int quad)
{
    Rocket* r = alloc();
    r->initWithTexture(textureForResource(res));
    r->setDrawQuad(quad);
    r->touchIndex = -1;

    TimelineDelegate* self = r;
    // The order of adding gives the ROCKET_TIMELINE indices, so it must match that enum. The -45
    // turn holds the snap index only until the first handleRotateFinal replaces it.
    r->addTimeline(relativeTurn(SNAP_STEP, self));
    r->addTimeline(relativeTurn(-SNAP_STEP, self));
    Timeline* shrink = Timeline::createWithMaxKeyFramesOnTrack(2);
    shrink->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, Vector{0.7f, 0.7f}));
    shrink->addKeyFrame(makeScaleKeyFrame(SHRINK_TIME, TRANSITION_LINEAR, Vector{0, 0}));
    shrink->delegate = self;
    r->addTimeline(shrink);

    r->point = ConstraintedPoint::alloc()->init();
    r->point->disableGravity = true;
    r->point->setWeight(0.5f);

    r->flameContainer = BaseElement::alloc()->init();
    r->flameContainer->width = r->width;
    r->flameContainer->height = r->height;
    r->flameContainer->anchor = CENTER;
    Animation* flame = Animation::createWithResID(SET_IMG_OBJ_ROCKET);
    flame->setAnchors(CENTER);
    flame->setEnabled(false);
    flame->doRestoreCutTransparency();
    flame->addAnimationDelayLoopFirstLast(0.1f, LOOP_REPLAY, (SET_IMG_OBJ_ROCKET << 16) | 1,
                                          (SET_IMG_OBJ_ROCKET << 16) | 4);
    r->flameContainer->addChild(flame);
    flame->blendingMode = BLENDING_ADDITIVE;
    flame->scaleX = flame->scaleY = 0.7f;
    r->flame = flame;

    r->blendingMode = BLENDING_PREMULTIPLIED;
    r->autorelease();
    return r;
}

float Rocket::getRotateAngleForStartEndCenter(Vector start, Vector end, Vector center)
{
    return Fan::getRotateAngleForStartEndCenter(start, end, center);
}

void Rocket::dealloc()
{
    releaseAndClear(sparks);
    releaseAndClear(clouds);
    releaseAndClear(flameContainer);
    releaseAndClear(point);
    GameObject::dealloc();
}

void Rocket::draw()
{
    // The holder is not a child of the rocket, so it has to be drawn, updated, placed and released
    // by hand.
    if (flameContainer)
        flameContainer->draw();
    GameObject::draw();
}

// Each of the rocket's timelines names it as delegate, so turns end here too; comparing with the
// shrink timeline keeps them from reporting the rocket spent.
void Rocket::timelineFinished(Timeline* timeline)
{
    rotateWithBB(rotation);
    if (timeline == getTimeline(ROCKET_TIMELINE_SHRINK) && delegate)
        delegate->exhausted(this);
}

void Rocket::update(float delta, float animDelta, bool timePaused)
{
    // A spent rocket finishes shrinking, and reports, while time stands still.
    if (!timePaused || state == ROCKET_EXHAUSTED)
        BaseElement::update(animDelta);
    placeTopLeftOnce();
    // Clocks do not step rocket movers: a rocket's path runs whatever the pause switch says.
    if (mover)
        followMover(delta);
    if (!timePaused)
        point->update(delta);
    // With a running mover the element leads and the point is pinned to it; with none, or a paused
    // one, the point leads, so moving only x and y would be undone here.
    if (!mover || mover->paused) {
        x = point->pos.x;
        y = point->pos.y;
    } else {
        point->pos = Vector{x, y};
    }
    if (timePaused)
        return;

    flameContainer->update(animDelta);
    flameContainer->x = x;
    flameContainer->y = y;
    // This is the angle of the last updateRotation call, not necessarily the present rotation.
    flameContainer->rotation = static_cast<float>(angleRadians * 180.0 / M_PI);
    const float dx = point->pos.x - point->prevPos.x;
    const float dy = point->pos.y - point->prevPos.y;
    // The floor keeps the exhaust streaming from a resting rocket: a step of 0 counts as 2 and
    // gives sparks 100 and clouds 80, while a step of 6 gives 300 and 240.
    const float speed = std::max(std::sqrt(dx * dx + dy * dy), MIN_STEP_LENGTH);
    const Vector axis = vectForAngle(static_cast<float>(angleRadians));
    const Vector nozzle{x + NOZZLE_DISTANCE * axis.x, y + NOZZLE_DISTANCE * axis.y};
    placeEmitter(sparks, nozzle, rotation, speed * SPARKS_SPEED_FACTOR);
    placeEmitter(clouds, nozzle, rotation, speed * CLOUDS_SPEED_FACTOR);
}

void Rocket::updateRotation()
{
    // The ends are absolute positions, so they go stale when the rocket moves as well as when it
    // turns. With a box 40 wide at rotation 90 they are (x, y - 20) and (x, y + 20).
    angleRadians = static_cast<double>(rotation) * M_PI / 180.0;
    const float half = bb.w / 2;
    bodyStart = vectRotateAround(Vector{x - half, y}, angleRadians, x, y);
    bodyEnd = vectRotateAround(Vector{x + half, y}, angleRadians, x, y);
}

void Rocket::handleTouch(Vector p)
{
    touchStart = p;
}

void Rocket::handleRotate(Vector p)
{
    // A backward sweep of 10 degrees is added as 350: the same heading, but rotation can grow past
    // 360 until the release normalises it.
    rotation += angleTo0_360(getRotateAngleForStartEndCenter(touchStart, p, Vector{x, y}));
    touchStart = p;
    rotating = true;
    rotateWithBB(rotation);
}

void Rocket::handleRotateFinal(Vector)
{
    rotation = angleTo0_360(rotation);
    // From 350 the target is 360, not 0, so the linear turn covers 10 degrees forward instead of
    // 350 back. 22.5 goes up to 45.
    const float target = SNAP_STEP * std::round(rotation / SNAP_STEP); // halves away from zero
    removeTimeline(ROCKET_TIMELINE_SNAP_TURN);
    Timeline* turn = Timeline::createWithMaxKeyFramesOnTrack(2);
    turn->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, rotation));
    turn->addKeyFrame(makeRotationKeyFrame(TURN_TIME, TRANSITION_LINEAR, target));
    turn->delegate = static_cast<TimelineDelegate*>(this);
    addTimelinewithID(turn, ROCKET_TIMELINE_SNAP_TURN);
    playTimeline(ROCKET_TIMELINE_SNAP_TURN);
}

// Leaves state alone: the shrink goes on during a pause only if state is ROCKET_EXHAUSTED.
void Rocket::stopAnimation()
{
    playTimeline(ROCKET_TIMELINE_SHRINK);
    if (flame) {
        const int n = flame->getTimelinesCount();
        for (int i = 0; i < n; i++) {
            if (flame->isTimelineAtIndexPlaying(i))
                flame->stopTimeline(i);
        }
        flame->setEnabled(false);
    }
    // The effect layer holds the emitters too, so releasing them would not by itself stop them;
    // they are stopped while the pointers are still set.
    if (sparks)
        sparks->stopSystem();
    if (clouds)
        clouds->stopSystem();
    releaseAndClear(sparks);
    releaseAndClear(clouds);
    if (soundMgr) {
        soundMgr->stop(SET_SND_ROCKET_START, 1);
        soundMgr->stop(SET_SND_ROCKET_FLY, 1);
    }
}

void Rocket::setEmitters(ParticlesSystem* newSparks, ParticlesSystem* newClouds)
{
    retainInto(sparks, newSparks);
    retainInto(clouds, newClouds);
}
