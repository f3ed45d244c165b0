/*
 * Builds, starts and stops a set of pulsing frames kept under one named child of the owner. Each
 * frame carries two timelines: a looping pulse and a one-step starter that plays the pulse after a
 * delay. Playing the outline runs the starters, which set the pulses off in turn; stopping it
 * halts both and resets the look by hand. The child's name is the only link between the calls, so
 * no pointer is stored.
 */
#include "game/gadgets/BoundsOutline.h"

#include <algorithm>

#include "game/effects/BoundsAnimations.h"
#include "game/ResourceIds.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/BaseElement.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"

namespace {

YString* const BOUNDS_NAME = makePermanentString("bounds");

enum { PULSE_TIMELINE = 0, START_TIMELINE = 1 };

const RGBAColor CLEAR{1, 1, 1, 0};

// Fades in, fades out and swells, over and over.
Timeline* pulse()
{
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(3);
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, CLEAR));
    t->addKeyFrame(makeColorKeyFrame(0.25f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
    t->addKeyFrame(makeColorKeyFrame(0.75f, TRANSITION_LINEAR, CLEAR));
    // Scale keeps its own key frames beside the colour's, so the frame goes on growing while it
    // fades out.
    t->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_IMMEDIATE, Vector{1, 1}));
    t->addKeyFrame(makeScaleKeyFrame(1, TRANSITION_LINEAR, Vector{1.5f, 1.5f}));
    t->setTimelineLoopType(LOOP_REPLAY);
    return t;
}

// Starts the frame's pulse `delay` seconds after it is played. A timeline sends the actions of
// its first key frame as soon as it is played, whatever that key frame's time: an empty first key
// frame keeps the later frames from pulsing with the first one.
Timeline* startAfter(BaseElement* frame, float delay)
{
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
    t->addKeyFrame(blankKeyFrame(0, TRACK_ACTION, TRANSITION_LINEAR));
    t->addKeyFrame(makeSingleAction(frame, ACTION_PLAY_TIMELINE, 0, PULSE_TIMELINE, delay));
    return t;
}

} // namespace

BaseElement* createBoundsOutline(BaseElement* owner, int count, float grow)
{
    const int corner = (SET_IMG_SUPER_POWERS << 16) | 3;
    BaseElement* holder = BaseElement::create();
    holder->setName(BOUNDS_NAME);
    holder->setAnchors(CENTER);
    holder->width = owner->width;
    // For an owner 60 px tall and a corner 30 px high at offset 10, the holder is 2 * (30 + 10) =
    // 80 px tall.
    holder->height = std::max(owner->height, 2 * (getQuadSize(corner).y + getQuadOffset(corner).y));

    for (int i = 0; i < count; i++) {
        BoundsAnimations* frame = BoundsAnimations::allocAndAutorelease();
        frame->initWithWidthHeight(holder->width + grow, holder->height + grow);
        frame->setAnchors(CENTER);
        frame->blendingMode = BLENDING_ADDITIVE;
        frame->color = CLEAR;
        // The order of these two calls gives the timelines their indices, which must match
        // PULSE_TIMELINE and START_TIMELINE.
        frame->addTimeline(pulse());
        // With four frames the delays are 0, 0.25, 0.5 and 0.75 s. The casts matter: whole-number
        // division would make them all 0.
        frame->addTimeline(startAfter(frame, static_cast<float>(i) / static_cast<float>(count)));
        holder->addChild(frame);
    }

    holder->setEnabled(false);
    owner->addChild(holder);
    BaseElement* restore = BaseElement::create();
    restore->blendingMode = BLENDING_PREMULTIPLIED;
    owner->addChild(restore);
    return holder;
}

void playBoundsOutline(BaseElement* owner, int count, float grow)
{
    BaseElement* holder = owner->getChildWithName(BOUNDS_NAME);
    if (!holder)
        holder = createBoundsOutline(owner, count, grow);
    holder->setEnabled(true);
    const int n = holder->childrenCount();
    for (int i = 0; i < n; i++) {
        if (BaseElement* frame = holder->getChild(i))
            frame->playTimeline(START_TIMELINE);
    }
}

void stopBoundsOutline(BaseElement* owner)
{
    BaseElement* holder = owner->getChildWithName(BOUNDS_NAME);
    if (!holder)
        return;
    holder->setEnabled(false);
    const int n = holder->childrenCount();
    for (int i = 0; i < n; i++) {
        BaseElement* frame = holder->getChild(i);
        if (!frame)
            continue;
        // Stops a starter still waiting as well as a running pulse. A frame halted midway would
        // keep its swollen size and partial colour, hence the resets below.
        frame->stopAllTimelines();
        frame->scaleX = frame->scaleY = 1;
        frame->color = CLEAR;
    }
}
