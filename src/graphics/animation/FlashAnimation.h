#pragma once
// FlashAnimation: an element tree built from an element resource file and held by the resource
// manager as a prototype; each use clones it. Timeline indices serve as scenes: playing scene i
// plays timeline i of every element of the tree.
#include <vector>

#include "graphics/element/BaseElement.h"
#include "graphics/timeline/Timeline.h"

class FlashAnimation : public BaseElement {
public:
    Y_OBJECT_ALLOC(FlashAnimation)

    // Allocated, initialised and autoreleased.
    static FlashAnimation* create();
    // A copy of the prototype of an element resource; null when none is loaded under the id.
    static FlashAnimation* createWithRes(int resourceId);
    // The prototype itself, shared.
    static FlashAnimation* createWithResNoClone(int resourceId);
    // The prototype's own fields and timelines, and copies of those children that have a timeline
    // at one of the scene indices.
    static FlashAnimation* createWithScenes(int resourceId, const std::vector<int>& scenes);
    static FlashAnimation* createWithScenes(int resourceId, int scene) { return createWithScenes(resourceId, std::vector<int>{scene}); }
    static FlashAnimation* createWithScenes(int resourceId, int scene1, int scene2)
    {
        return createWithScenes(resourceId, std::vector<int>{scene1, scene2});
    }
    // The node is not read.
    static FlashAnimation* createFromXML(XMLNode* node);

    // Inside one single-texture batch when batchDrawing is set.
    void draw() override;
    // Hides the children that have slots beyond the scene but none at it, then plays the scene in
    // the whole tree.
    void playTimeline(int index) override;
    void pauseTimeline(int index) override;
    void stopTimeline(int index) override;
    using BaseElement::stopTimeline;
    BaseElement* clone() override;
    using BaseElement::cloneIvarsFor;

    virtual void setTimelineLoopType(int index, TimeLineLoopType type);
    // The delegate of every timeline of this element (not of its descendants).
    virtual void setDelegate(TimelineDelegate* delegate);
    // The whole element: fields, children and timelines.
    virtual void cloneIvarsFor(FlashAnimation* target);
    // The tree shows the first key frames of the scene and stands still.
    virtual void setToInitialStateOfTimeline(int index);
    // Replaces the descendant of that name by an image of quad (resourceId already shifted into
    // the upper 16 bits | quad) with the part's fields, children and timelines. Actions of the
    // tree that aimed at the part or inside it aim at the image and its copies from then on.
    virtual void setResourceForPartNamed(YString* name, int resourceId, int quad);

    bool batchDrawing;
};
