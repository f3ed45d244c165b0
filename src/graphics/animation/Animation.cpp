/*
 * Turns lists of atlas quads into timelines of action key frames that make the element switch its
 * own picture. The public add methods reduce their arguments to a vector of quad indices and end
 * in addSequence, which builds the timeline and registers it under an id. The methods that add
 * actions, change delays or jump then address a finished sequence by that id and a key frame
 * index, so they must come after the sequence was added; on an unknown id or index they do
 * nothing.
 */
#include "graphics/animation/Animation.h"

#include <cstdio>
#include <cstdlib>

#include "framework/ResourceLookup.h"
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/timeline/Action.h"

namespace {

// An atlas addresses at most this many quads; a longer sequence comes from a damaged file.
constexpr long long MAX_PICTURES = 0x10000;

YString* const SRC_ATTR = makePermanentString("src");
YString* const QUAD_TO_DRAW_ATTR = makePermanentString("quadToDraw");

// Takes a long long so that a count computed from two extreme ints can be tested before it is
// narrowed. Zero and negative counts pass; the list builders below then produce the single picture
// first.
bool pictureCountOk(long long count)
{
    if (count <= MAX_PICTURES)
        return true;
    std::fprintf(stderr, "Animation: a sequence of %lld pictures is refused\n", count);
    return false;
}

} // namespace

Animation* Animation::create(Texture2D* texture)
{
    Animation* a = alloc();
    a->initWithTexture(texture);
    a->autorelease();
    return a;
}

Animation* Animation::createWithResID(int resourceId)
{
    return create(textureForResource(resourceId));
}

Animation* Animation::createWithQuad(int quadId)
{
    // The id packs both parts: 0x00050003 is quad 3 of resource 5.
    Animation* a = create(textureForResource(quadId >> 16));
    a->setDrawQuad(quadId & 0xffff);
    return a;
}

Animation* Animation::createFromXML(XMLNode* node)
{
    Animation* a = createWithResID(node->intAttr(SRC_ATTR));
    if (node->hasAttr(QUAD_TO_DRAW_ATTR))
        a->setDrawQuad(node->intAttr(QUAD_TO_DRAW_ATTR));
    return a;
}

BaseElement* Animation::clone()
{
    // The copy shares the texture and is created as a plain Animation, so a derived class that
    // must keep its own type has to override clone.
    Animation* copy = create(texture);
    cloneIvarsFor(copy);
    return copy;
}

void Animation::cloneIvarsFor(Animation* target)
{
    Image::cloneIvarsFor(static_cast<Image*>(target));
}

Timeline* Animation::addSequence(int id, float delay, TimeLineLoopType loop, const std::vector<int>& quads)
{
    if (id < 0 || quads.empty())
        return nullptr;
    const int count = int(quads.size());
    // Room for the pictures, the repeated last one and one more frame, such as the one
    // switchToAnimationatEndOfAnimationDelay appends.
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(count + 2);
    // The first picture is set at time 0 and the later ones each come one delay after their
    // predecessor. Quads 4, 5, 6 with delay 0.1 and LOOP_NONE give steps 0, 0.1, 0.1 and a
    // repeated 0.1, so each picture shows for 0.1 and the whole lasts 0.3.
    tl->addKeyFrame(makeExtendedAction(this, ACTION_SET_DRAWQUAD, float(quads[0]), 0, 0, 0, 0));
    if (count >= 2) {
        KeyFrame kf = blankKeyFrame(0, TRACK_ACTION, TRANSITION_LINEAR);
        for (int i = 1; i < count; i++) {
            kf = makeExtendedAction(this, ACTION_SET_DRAWQUAD, float(quads[size_t(i)]), 0, 0, 0, delay);
            tl->addKeyFrame(kf);
        }
        // The last picture stays for a step before the end or the replay.
        if (loop == LOOP_NONE || loop == LOOP_REPLAY)
            tl->addKeyFrame(kf);
    }
    if (loop != LOOP_NONE)
        tl->setTimelineLoopType(loop);
    addTimelinewithID(tl, id);
    return tl;
}

Timeline* Animation::addAnimationWithIDDelayLoopCountFirstLastArgumentList(int id, float delay, TimeLineLoopType loop,
                                                                           int count, int first, int last)
{
    if (!pictureCountOk(count))
        return nullptr;
    // last gives only the direction, while count sets the length: first 7, last 5, count 3 yields
    // 7, 6, 5, but first 1, last 3, count 5 runs on to 5. Equal ends step downwards, which matters
    // only when count exceeds 1.
    const int step = first < last ? 1 : -1;
    std::vector<int> quads;
    quads.reserve(size_t(count > 1 ? count : 1));
    quads.push_back(first);
    for (int i = 1; i < count; i++)
        quads.push_back(int(static_cast<long long>(first) + static_cast<long long>(i) * step));
    return addSequence(id, delay, loop, quads);
}

Timeline* Animation::addAnimationWithIDDelayLoopCountFirstLastArgumentList(int id, float delay, TimeLineLoopType loop,
                                                                           int count, int first, int last,
                                                                           const std::vector<int>& rest)
{
    std::vector<int> quads{first};
    // The clamp to 1 keeps a negative count from turning into a huge size_t. Count 4 with two
    // entries in rest gives three pictures.
    for (size_t i = 0; i + 1 < size_t(count > 1 ? count : 1) && i < rest.size(); i++)
        quads.push_back(rest[i]);
    return addSequence(id, delay, loop, quads);
}

Timeline* Animation::addAnimationWithIDDelayLoopFirstLast(int id, float delay, TimeLineLoopType loop, int first,
                                                          int last)
{
    // Both ends are included, so 3 to 7 makes 5 pictures. Widening comes before the subtraction,
    // which could overflow an int.
    const long long count = std::llabs(static_cast<long long>(last) - first) + 1;
    if (!pictureCountOk(count))
        return nullptr;
    return addAnimationWithIDDelayLoopCountFirstLastArgumentList(id, delay, loop, int(count), first, last);
}

int Animation::addAnimationDelayLoopFirstLast(float delay, TimeLineLoopType loop, int first, int last)
{
    // Taken before the sequence is added. It is returned even when the sequence is refused and
    // nothing was added under it.
    const int id = getTimelinesCount();
    addAnimationWithIDDelayLoopFirstLast(id, delay, loop, first, last);
    return id;
}

Timeline* Animation::addAnimationWithIDDelayLoopCountSequence(int id, float delay, TimeLineLoopType loop, int count,
                                                              int first, const std::vector<int>& rest)
{
    // The -1 only fills the place of last, which the overload taking rest ignores.
    return addAnimationWithIDDelayLoopCountFirstLastArgumentList(id, delay, loop, count, first, -1, rest);
}

int Animation::addAnimationWithDelayLoopedCountSequence(float delay, bool looped, int count, int first,
                                                        const std::vector<int>& rest)
{
    const int id = getTimelinesCount();
    addAnimationWithIDDelayLoopCountSequence(id, delay, looped ? LOOP_REPLAY : LOOP_NONE, count, first, rest);
    return id;
}

// Frame indices count key frames, not quad numbers: index 0 is the first picture of the sequence
// whatever its quad.
YArray<Action>* Animation::actionsAt(int index, int anim)
{
    Timeline* tl = getTimeline(anim);
    Track* track = tl ? tl->getTrack(TRACK_ACTION) : nullptr;
    KeyFrame* kf = track ? track->getKeyFrame(index) : nullptr;
    return kf ? kf->value.actions : nullptr;
}

void Animation::setActionTargetParamSubParamAtIndexforAnimation(YString* name, BaseElement* target, int param,
                                                                int subParam, int index, int anim)
{
    if (YArray<Action>* actions = actionsAt(index, anim))
        actions->addObject(createAction(target, name, float(param), float(subParam), 0, 0));
}

void Animation::setPauseAtIndexforAnimation(int index, int anim)
{
    if (YArray<Action>* actions = actionsAt(index, anim))
        actions->addObject(createAction(this, ACTION_PAUSE_TIMELINE, 0, 0, 0, 0));
}

void Animation::setDelayatIndexforAnimation(float delay, int index, int anim)
{
    Timeline* tl = getTimeline(anim);
    Track* track = tl ? tl->getTrack(TRACK_ACTION) : nullptr;
    if (KeyFrame* kf = track ? track->getKeyFrame(index) : nullptr)
        kf->time = delay;
}

void Animation::switchToAnimationatEndOfAnimationDelay(int next, int current, float delay)
{
    // The target timeline travels in the second number of the action, whereas addSequence puts the
    // quad in the first. The frame is appended, so the delay runs from whatever frame is last at
    // the time of the call.
    if (Timeline* tl = getTimeline(current))
        tl->addKeyFrame(makeExtendedAction(this, ACTION_PLAY_TIMELINE, 0, float(next), 0, 0, delay));
}

void Animation::jumpTo(int anim, int frame)
{
    if (Timeline* tl = getTimeline(anim))
        tl->jumpToTrackKeyFrame(TRACK_ACTION, frame);
}
