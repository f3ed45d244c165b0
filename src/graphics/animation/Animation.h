#pragma once
// Animation: an image that plays sequences of atlas quads. Each sequence is a timeline of the
// element whose action key frames send "AC_SDQ" to the element itself; every picture shows for
// the sequence's delay. Game elements derive from it.
#include <vector>

#include "graphics/element/Image.h"
#include "graphics/timeline/Timeline.h"

class Animation : public Image {
public:
    Y_OBJECT_ALLOC(Animation)

    // Each returns an initialised, autoreleased animation.
    static Animation* create(Texture2D* texture);
    static Animation* createWithResID(int resourceId);
    // (resource id << 16) | quad index.
    static Animation* createWithQuad(int quadId);
    // "src" is the resource id; "quadToDraw", when present, the quad.
    static Animation* createFromXML(XMLNode* node);

    BaseElement* clone() override;
    using Image::cloneIvarsFor;

    // Image's copy of the fields, children and timelines.
    virtual void cloneIvarsFor(Animation* target);
    // Quads first to last (downwards when first > last) under the next free timeline index, which
    // is returned.
    virtual int addAnimationDelayLoopFirstLast(float delay, TimeLineLoopType loop, int first, int last);
    virtual Timeline* addAnimationWithIDDelayLoopFirstLast(int id, float delay, TimeLineLoopType loop, int first,
                                                           int last);
    // Quads first, then rest (count pictures in all) under the next free index; looped replays.
    virtual int addAnimationWithDelayLoopedCountSequence(float delay, bool looped, int count, int first,
                                                         const std::vector<int>& rest);
    virtual Timeline* addAnimationWithIDDelayLoopCountSequence(int id, float delay, TimeLineLoopType loop, int count,
                                                               int first, const std::vector<int>& rest);
    // Appends an action to key frame `index` of sequence `anim`, sent after the frame's quad.
    virtual void setActionTargetParamSubParamAtIndexforAnimation(YString* name, BaseElement* target, int param,
                                                                 int subParam, int index, int anim);
    // Reaching key frame `index` of `anim` pauses timeline 0 of this element.
    virtual void setPauseAtIndexforAnimation(int index, int anim);
    // How long the step into key frame `index` of `anim` lasts.
    virtual void setDelayatIndexforAnimation(float delay, int index, int anim);
    // `delay` seconds after the last frame of `current`, timeline `next` is played.
    virtual void switchToAnimationatEndOfAnimationDelay(int next, int current, float delay);
    // Moves a playing sequence to one of its key frames.
    virtual void jumpTo(int anim, int frame);
    // Pictures first and the next count - 1 integers of rest (fewer when rest is shorter); last is
    // not used.
    virtual Timeline* addAnimationWithIDDelayLoopCountFirstLastArgumentList(int id, float delay, TimeLineLoopType loop,
                                                                            int count, int first, int last,
                                                                            const std::vector<int>& rest);
    // Pictures first, first ± 1, ... toward last, count in all.
    virtual Timeline* addAnimationWithIDDelayLoopCountFirstLastArgumentList(int id, float delay, TimeLineLoopType loop,
                                                                            int count, int first, int last);

    // The frame lists written out as arguments.
    template <class... Quads>
    int addAnimationWithDelayLoopedCountSequence(float delay, bool looped, int count, int first, Quads... rest)
    {
        return addAnimationWithDelayLoopedCountSequence(delay, looped, count, first, std::vector<int>{int(rest)...});
    }
    template <class... Quads>
    Timeline* addAnimationWithIDDelayLoopCountSequence(int id, float delay, TimeLineLoopType loop, int count, int first,
                                                       Quads... rest)
    {
        return addAnimationWithIDDelayLoopCountSequence(id, delay, loop, count, first, std::vector<int>{int(rest)...});
    }

protected:
    // The timeline of a list of pictures, added under id; null for a negative id or no pictures.
    Timeline* addSequence(int id, float delay, TimeLineLoopType loop, const std::vector<int>& quads);
    // The action list of key frame `index` of sequence `anim`, or null.
    YArray<Action>* actionsAt(int index, int anim);
};
