#include "scene/FireflyTouchableHint.h"

#include <atomic>
#include <cmath>

#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/timeline/Track.h"
#include "resources/ElementScenes.h"
#include "scene/HintParticles.h"

namespace {

constexpr int GLOW_PARTICLES = 10;
constexpr int SET_IMG_FIREFLY = 62;
constexpr int TARGET_RING = 9;
constexpr float RING_PULSE = 0.5f;

std::atomic<bool> artShown{true};

void glow(BaseElement* art, YString* part)
{
    if (BaseElement* e = art ? art->getChildWithName(part) : nullptr)
        e->blendingMode = BLENDING_ADDITIVE_PREMULTIPLIED;
}

} // namespace

void FireflyTouchableHint::setArtShown(bool shown)
{
    artShown = shown;
}

bool FireflyTouchableHint::isArtShown()
{
    return artShown;
}

void FireflyTouchableHint::addFirefly()
{
    // Two clones of the art per target: the largest cost of a replay that nobody watches.
    FlashAnimation* art = artShown ? FlashAnimation::createWithRes(RES_FIREFLY) : nullptr;
    if (!art) {
        // No art in this bundle: a bare element still carries the flight and its trail.
        firefly = BaseElement::create();
    } else {
        glow(art, FL_FIREFLY_add_glow);
        glow(art, FL_FIREFLY_fx_spiral);
        art->setDelegate(this);
        if (BaseElement* container = art->getChildWithName(FL_FIREFLY_container))
            if (FlashAnimation* inner = FlashAnimation::createWithRes(RES_FIREFLY)) {
                glow(inner, FL_FIREFLY_add_glow);
                // Placed in its container: without a parent anchor it would stand at the screen's
                // corner, wherever the target is.
                inner->setAnchors(CENTER);
                inner->excludeFromRecursion = true;
                inner->setTimelineLoopType(FL_FIREFLY_FLY, LOOP_REPLAY);
                container->addChild(inner);
                inner->playTimeline(FL_FIREFLY_FLY);
            }
        firefly = art;
    }
    firefly->anchor = CENTER;
    firefly->parentAnchor = CENTER;
    addChild(firefly);
}

void FireflyTouchableHint::addMarker()
{
    // A ring that stays where the finger is awaited, under the firefly: between two flights the
    // firefly is gone for a second, and the player must still see where to go.
    if (!artShown)
        return;
    Image* ring = Image::createWithQuad((SET_IMG_FIREFLY << 16) | TARGET_RING);
    if (!ring)
        return;
    ring->setAnchors(CENTER);
    ring->parentAnchor = CENTER;
    Timeline* pulse = Timeline::createWithMaxKeyFramesOnTrack(2);
    pulse->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_EASE_IN_OUT, Vector{0.9f, 0.9f}));
    pulse->addKeyFrame(makeScaleKeyFrame(RING_PULSE, TRANSITION_EASE_IN_OUT, Vector{1.1f, 1.1f}));
    pulse->addKeyFrame(makeColorKeyFrame(0, TRANSITION_EASE_IN_OUT, RGBAColor{1, 1, 1, 0.8f}));
    pulse->addKeyFrame(makeColorKeyFrame(RING_PULSE, TRANSITION_EASE_IN_OUT, RGBAColor{1, 1, 1, 1}));
    pulse->setTimelineLoopType(LOOP_PING_PONG);
    ring->addAndPlayTimeline(pulse);
    addChild(ring);
}

void FireflyTouchableHint::playFlight()
{
    firefly->playTimeline(FLIGHT_TIMELINE);
    // The art's parts have no slot for the flight, so playing it hides them all: the flying
    // firefly is the one in the container, which must show.
    if (BaseElement* container = firefly->getChildWithName(FL_FIREFLY_container))
        container->visible = true;
}

void FireflyTouchableHint::addParticles()
{
    particles = HintParticles::alloc()->initWithPos(Vector{0, 0});
    addChild(particles);
    particles->release();
}

FireflyTouchableHint* FireflyTouchableHint::initWith(float newRadius, Vector position, float angle, int newAction)
{
    TouchableHint::initWith(newRadius, position, angle, newAction);
    addMarker();
    addFirefly();
    if (FlashAnimation* art = dynamic_cast<FlashAnimation*>(firefly)) {
        if (action == ACTION_SWIPE) {
            art->rotation = angle * 180 / static_cast<float>(M_PI) + 90;
            art->playTimeline(FL_FIREFLY_SLIDE);
        } else {
            art->playTimeline(FL_FIREFLY_TAP_INTRO);
        }
    }
    addParticles();
    return this;
}

FireflyTouchableHint* FireflyTouchableHint::initWith(const std::vector<LevelHint::EventPoint>& path, int newTouchIndex)
{
    TouchableHint::initWith(path, newTouchIndex);
    addMarker();
    addFirefly();
    const int n = static_cast<int>(path.size());
    if (n > 0) {
        Timeline* flight = Timeline::createWithMaxKeyFramesOnTrack(n + 3);
        flight->setTimelineLoopType(LOOP_NONE);
        flight->delegate = this;
        // Seen while it flies, then faded out for a second before the next flight.
        flight->addKeyFrame(makeColorKeyFrame(path.back().time - path.front().time, TRANSITION_IMMEDIATE,
                                              RGBAColor{1, 1, 1, 1}));
        flight->addKeyFrame(makeColorKeyFrame(0.1f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
        flight->addKeyFrame(makeColorKeyFrame(0.9f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
        // Relative to the target, which stands at the first point.
        for (int i = 0; i < n; ++i) {
            const float step = i == 0 ? 0 : path[i].time - path[i - 1].time;
            flight->addKeyFrame(makePositionKeyFrame(
                step, TRANSITION_LINEAR, Vector{path[i].x - path.front().x, path[i].y - path.front().y}));
        }
        firefly->addTimelinewithID(flight, FLIGHT_TIMELINE);
        playFlight();
    }
    addParticles();
    return this;
}

void FireflyTouchableHint::timelinereachedKeyFramewithIndex(Timeline* timeline, KeyFrame* keyFrame, int index)
{
    if (!delegate || index <= 0 || !keyFrame || keyFrame->trackType != TRACK_POSITION)
        return;
    Track* track = timeline->getTrack(TRACK_POSITION);
    KeyFrame* before = track ? track->getKeyFrame(index - 1) : nullptr;
    if (!before)
        return;
    const Vector at{x, y};
    delegate->onFlyTail(Vector{at.x + before->value.pos.x, at.y + before->value.pos.y},
                        Vector{at.x + keyFrame->value.pos.x, at.y + keyFrame->value.pos.y}, touchIndex);
}

void FireflyTouchableHint::timelineFinished(Timeline* timeline)
{
    if (!firefly)
        return;
    const int id = firefly->getTimelineIndex(timeline);
    if (id == FL_FIREFLY_TAP_INTRO && dynamic_cast<FlashAnimation*>(firefly)) {
        firefly->playTimeline(FL_FIREFLY_TAP);
        return;
    }
    if (id == FLIGHT_TIMELINE)
        playFlight();
    else if (id >= 0)
        firefly->playTimeline(id);
    if (particles)
        particles->startSystem(GLOW_PARTICLES);
}
