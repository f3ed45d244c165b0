/*
 * Assembles the snail from a body picture and a separately held face, and carries it through its
 * states. Creation starts the breathing and lays out the eye parts; attachToPoint and detach then
 * swap those parts by name and start the matching animations. The ends of these animations come
 * back to timelineFinished, which completes the eye swap or marks the snail as gone. The face is
 * not a child of the body, so update, draw and dealloc each have to handle it explicitly.
 */
#include "game/elements/Snail.h"

#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/texture/Texture2D.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"
#include "game/LevelRandom.h"
#include "game/ResourceIds.h"
#include "game/physics/ConstraintedPoint.h"

#include <cmath>

namespace {

YString* const SLEEPY_EYES = makePermanentString("sleepy_eyes");
YString* const EYE1 = makePermanentString("eye1");
YString* const EYE2 = makePermanentString("eye2");
YString* const WAKE_UP = makePermanentString("wake_up");
YString* const SLEEP = makePermanentString("sleep");

constexpr int BODY_QUAD = 8;
constexpr float EYE_FRAME_TIME = 0.1f;
constexpr float JUMP = 100.0f;
constexpr float JUMP_TIME = 0.3f;
constexpr float FALL_TIME = 2.1f;
constexpr int MAX_TURN = 120;

int snailQuad(int index)
{
    // Packs the resource id into the high 16 bits and the quad index into the low ones.
    return (SET_IMG_OBJ_SNAIL << 16) | index;
}

// A face part laid on the face's top-left corner, at its place in the uncut picture.
template <class T> T* facePart(T* part, YString* name, bool enabled)
{
    part->setName(name);
    part->doRestoreCutTransparency();
    part->parentAnchor = LEFT | TOP;
    part->setEnabled(enabled);
    return part;
}

Animation* eyeAnimation(Snail* snail, YString* name, int first, int last)
{
    // Waking passes quads 3 to 5 and falling asleep 5 to 3, the same pictures in opposite order.
    // The snail becomes the delegate so that it learns when to swap in the resting eyes.
    Animation* a = facePart(Animation::createWithResID(SET_IMG_OBJ_SNAIL), name, false);
    const int id = a->addAnimationDelayLoopFirstLast(EYE_FRAME_TIME, LOOP_NONE, snailQuad(first), snailQuad(last));
    if (Timeline* t = a->getTimeline(id))
        t->delegate = snail;
    return a;
}

void playSound(int id)
{
    if (soundMgr)
        soundMgr->play(id, 0, 1.0f);
}

} // namespace

Snail* Snail::createWithResIDQuad(int resId, int quadId, LevelRandom& random)
{
    Snail* s = allocAndAutorelease();
    s->random = &random;
    s->initWithTexture(textureForResource(resId));
    s->setDrawQuad(quadId);
    s->candyIndex = -1;
    s->doRestoreCutTransparency();
    s->setBBFromQuad(BODY_QUAD);

    // Each snail breathes from its own depth and moment.
    const float depth = static_cast<float>(9 + random.uniform(2)) / 10.0f;
    // uniform(7) gives 0 to 6, and the uniform(2) above gives 0 or 1, so the depth is 0.9 or 1.0.
    // Both come from the level's shared stream: changing the number or order of draws changes what
    // later users of the stream get.
    const float wait = static_cast<float>(random.uniform(7)) / 10.0f;
    Timeline* settle = Timeline::createWithMaxKeyFramesOnTrack(3);
    settle->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_IMMEDIATE, Vector{depth, depth}));
    // From a depth of 0.9 the body grows to full size during the wait; from 1.0 it just rests.
    settle->addKeyFrame(makeScaleKeyFrame(wait, TRANSITION_EASE_OUT, Vector{1, 1}));
    // Playing a timeline sends its first action key frame at once, so a no-op leads and the
    // breath waits its turn. The timeline index goes in both parameters: element actions read it
    // from the second.
    settle->addKeyFrame(makeSingleAction(s, ACTION_DELAY, 0, 0, 0));
    settle->addKeyFrame(makeSingleAction(s, ACTION_PLAY_TIMELINE, 1, 1, wait));
    s->addTimelinewithID(settle, 0);

    Timeline* breath = Timeline::createWithMaxKeyFramesOnTrack(5);
    breath->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_IMMEDIATE, Vector{1, 1}));
    // Times count from the previous key frame: 1 s shrinking, 0.3 s held, 1 s growing, 0.3 s held,
    // a cycle of 2.6 s.
    breath->addKeyFrame(makeScaleKeyFrame(1.0f, TRANSITION_EASE_IN, Vector{0.9f, 0.9f}));
    breath->addKeyFrame(makeScaleKeyFrame(0.3f, TRANSITION_EASE_IN, Vector{0.9f, 0.9f}));
    breath->addKeyFrame(makeScaleKeyFrame(1.0f, TRANSITION_EASE_OUT, Vector{1, 1}));
    breath->addKeyFrame(makeScaleKeyFrame(0.3f, TRANSITION_EASE_OUT, Vector{1, 1}));
    breath->setTimelineLoopType(LOOP_REPLAY);
    s->addTimelinewithID(breath, 1);
    s->playTimeline(0);

    BaseElement* face = BaseElement::create();
    retainInto(s->face, face);
    face->anchor = CENTER;
    // With the body's size, parts laid from the face's top-left corner line up with the body's
    // picture.
    face->setSize(s->getSize());
    Image* sleepy = facePart(Image::createWithQuad(snailQuad(2)), SLEEPY_EYES, true);
    sleepy->setAnchors(LEFT | TOP);
    face->addChild(sleepy);
    face->addChild(facePart(Image::createWithQuad(snailQuad(6)), EYE1, false));
    face->addChild(facePart(Image::createWithQuad(snailQuad(7)), EYE2, false));
    face->addChild(eyeAnimation(s, WAKE_UP, 3, 5));
    Animation* sleep = eyeAnimation(s, SLEEP, 5, 3);
    // Already closed once: it rests on its first picture until the snail lets go.
    sleep->playTimeline(0);
    face->addChild(sleep);

    s->state = 0;
    return s;
}

void Snail::dealloc()
{
    // The child list does not hold the face, so the reference taken at creation is given back
    // here.
    releaseAndClear(face);
    FanDriftable::dealloc();
}

void Snail::setBBFromQuad(int quad)
{
    if (!texture || quad < 0 || quad >= texture->quadsCount || !texture->quadRects)
        return;
    const Vector offset = texture->quadOffsets ? texture->quadOffsets[quad] : Vector{0, 0};
    const Rectangle& r = texture->quadRects[quad];
    // Only the offset is rounded: an offset of (12.6, 7.2) with a size of 30.5 by 20 gives a box
    // at (13, 7), still 30.5 by 20. The corners follow from bb and are reset after it changes.
    bb = Rectangle{std::round(offset.x), std::round(offset.y), r.w, r.h};
    resetBBCorners();
}

BaseElement* Snail::facePartNamed(YString* name)
{
    return face ? face->getChildWithName(name) : nullptr;
}

// Swaps the closed eyes for the waking animation; the open eyes appear once that ends. The point
// must stay alive until detach, as update reads it at each step.
void Snail::attachToPoint(ConstraintedPoint* p)
{
    point = p;
    state = 1;
    if (BaseElement* e = facePartNamed(SLEEPY_EYES))
        e->setEnabled(false);
    if (BaseElement* e = facePartNamed(WAKE_UP)) {
        e->setEnabled(true);
        e->playTimeline(0);
    }
    // The breathing ends.
    stopAllTimelines();
    playSound(SET_SND_SNAIL_IN);
}

void Snail::detach()
{
    // Cleared before the fall starts, otherwise update would put the snail back on the point after
    // the timeline has moved it.
    point = nullptr;
    state = 2;
    for (YString* name : {EYE1, EYE2}) {
        if (BaseElement* e = facePartNamed(name))
            e->setEnabled(false);
    }
    if (BaseElement* e = facePartNamed(SLEEP)) {
        e->setEnabled(true);
        e->playTimeline(0);
    }
    // A snail let go early may still be showing its waking animation.
    if (BaseElement* e = facePartNamed(WAKE_UP))
        e->setEnabled(false);

    // A draw of 200 out of 0 to 240 turns it by 80 degrees. The cast to int comes before the
    // subtraction, since an unsigned draw below 120 would wrap around.
    const float turn = static_cast<float>(static_cast<int>(random->uniform(2 * MAX_TURN + 1)) - MAX_TURN);
    Timeline* fall = Timeline::createWithMaxKeyFramesOnTrack(3);
    fall->addKeyFrame(makePositionKeyFrame(0, TRANSITION_IMMEDIATE, Vector{x, y}));
    fall->addKeyFrame(makePositionKeyFrame(JUMP_TIME, TRANSITION_EASE_OUT, Vector{x, y - JUMP}));
    // Starting at y = 500, it rises to 400 and ends a full screen height below 500. The two moves
    // take 0.3 + 2.1 = 2.4 s, the length of the single rotation step.
    fall->addKeyFrame(makePositionKeyFrame(FALL_TIME, TRANSITION_EASE_IN, Vector{x, y + ScreenSizeMgr::FULL_SCREEN.y}));
    fall->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, rotation));
    fall->addKeyFrame(makeRotationKeyFrame(JUMP_TIME + FALL_TIME, TRANSITION_LINEAR, rotation + turn));
    // Its end tells the snail it is gone.
    fall->delegate = this;
    // timelineFinished recognises the fall by index 2.
    addTimelinewithID(fall, 2);
    playTimeline(2);
    playSound(SET_SND_SNAIL_OUT);
}

void Snail::update(float delta)
{
    // Timelines run first, then the held point overrides the position, and the face copies the
    // result last, so it does not trail the body by a step.
    GameObject::update(delta, -1.0f);
    if (point) {
        x = point->pos.x;
        y = point->pos.y;
    }
    if (!face)
        return;
    face->update(delta);
    face->x = x;
    face->y = y;
    face->color = color;
    face->scaleX = scaleX;
    face->scaleY = scaleY;
    face->rotation = rotation;
}

void Snail::draw()
{
    if (face)
        face->draw();
    GameObject::draw();
}

void Snail::timelineFinished(Timeline* t)
{
    BaseElement* owner = t->element;
    YString* name = owner ? owner->name : nullptr;
    if (name && name->isEqualToString(WAKE_UP)) {
        for (YString* eye : {EYE1, EYE2}) {
            if (BaseElement* e = facePartNamed(eye))
                e->setEnabled(true);
        }
        owner->setEnabled(false);
    } else if (name && name->isEqualToString(SLEEP)) {
        if (BaseElement* e = facePartNamed(SLEEPY_EYES))
            e->setEnabled(true);
        owner->setEnabled(false);
    }
    // The third timeline exists only after detach, so the count is checked before it is asked for.
    if (getTimelinesCount() >= 3 && t == getTimeline(2))
        state = 3;
}
