/*
 * Instantiates prototype element trees by cloning and runs them scene by scene. The factories
 * fetch the prototype from the resource manager and copy all or part of it; playing, pausing,
 * stopping and looping are then passed down the whole tree under one timeline index. Changes
 * belong on a clone, because createWithResNoClone hands out the object later clones are made from.
 */
#include "graphics/animation/FlashAnimation.h"

#include "framework/ResourceLookup.h"
#include "graphics/Drawing.h"
#include "graphics/element/ClonedActionLinks.h"
#include "graphics/element/Image.h"

namespace {

// The prototype loaded under an element resource id; anything else loaded there is no prototype.
FlashAnimation* prototype(int resourceId)
{
    // The cast also turns a missing resource into null, so callers have one case to test.
    return resourceMgr ? dynamic_cast<FlashAnimation*>(resourceMgr->getResource(resourceId)) : nullptr;
}

bool hasTimelineAtAny(BaseElement* element, const std::vector<int>& scenes)
{
    for (int scene : scenes) {
        if (element->getTimeline(scene))
            return true;
    }
    return false;
}

} // namespace

FlashAnimation* FlashAnimation::create()
{
    FlashAnimation* fa = alloc();
    fa->init();
    fa->autorelease();
    return fa;
}

FlashAnimation* FlashAnimation::createWithRes(int resourceId)
{
    FlashAnimation* proto = prototype(resourceId);
    return proto ? static_cast<FlashAnimation*>(proto->clone()) : nullptr;
}

FlashAnimation* FlashAnimation::createWithResNoClone(int resourceId)
{
    return prototype(resourceId);
}

FlashAnimation* FlashAnimation::createWithScenes(int resourceId, const std::vector<int>& scenes)
{
    FlashAnimation* proto = prototype(resourceId);
    if (!proto)
        return nullptr;
    FlashAnimation* fa = create();
    // With false the children are left out, and the loop below adds the wanted ones. Only direct
    // children are tested: for scenes 1 and 2, a child with a timeline at 0 alone is dropped with
    // its whole subtree.
    proto->BaseElement::cloneIvarsFor(fa, false);
    const int n = proto->childrenCount();
    for (int i = 0; i < n; i++) {
        BaseElement* child = proto->getChild(i);
        if (child && hasTimelineAtAny(child, scenes))
            fa->addChild(child->clone());
    }
    return fa;
}

FlashAnimation* FlashAnimation::createFromXML(XMLNode*)
{
    return create();
}

void FlashAnimation::draw()
{
    if (batchDrawing) {
        startBatchSingleTextureDrawing();
        BaseElement::draw();
        finishBatchSingleTextureDrawing();
    } else {
        BaseElement::draw();
    }
}

void FlashAnimation::playTimeline(int index)
{
    // A negative scene names no slot: without the check every child with timelines would hide.
    if (index >= 0) {
        const int n = childrenCount();
        for (int i = 0; i < n; i++) {
            BaseElement* child = getChild(i);
            // For scene 2, a child with five slots and none filled at 2 is hidden, while a child
            // with two slots stays as it is.
            if (child && child->getTimelinesCount() > index && !child->getTimeline(index))
                child->visible = false;
        }
    }
    playTimelineRecursively(index);
}

void FlashAnimation::pauseTimeline(int index)
{
    pauseTimelineRecursively(index);
}

void FlashAnimation::stopTimeline(int index)
{
    stopTimelineRecursively(index);
}

void FlashAnimation::setTimelineLoopType(int index, TimeLineLoopType type)
{
    setTimelineLoopTypeRecursively(index, type);
}

void FlashAnimation::setDelegate(TimelineDelegate* d)
{
    const int n = getTimelinesCount();
    for (int i = 0; i < n; i++) {
        // Slots may be empty, and a timeline added after this call does not get the delegate.
        if (Timeline* tl = getTimeline(i))
            tl->delegate = d;
    }
}

BaseElement* FlashAnimation::clone()
{
    FlashAnimation* copy = create();
    cloneIvarsFor(copy);
    return copy;
}

void FlashAnimation::cloneIvarsFor(FlashAnimation* target)
{
    BaseElement::cloneIvarsFor(target, true);
}

void FlashAnimation::setToInitialStateOfTimeline(int index)
{
    // Stopping everything first keeps another scene from running on; playing then applies the
    // scene, including the hiding of children, before it is halted.
    stopAllTimelines();
    playTimeline(index);
    stopTimeline(index);
}

void FlashAnimation::setResourceForPartNamed(YString* partName, int resourceId, int quad)
{
    BaseElement* part = getChildWithName(partName);
    BaseElement* owner = part ? part->parent : nullptr;
    if (!owner)
        return;
    const int index = owner->getChildren()->getObjectIndex(part);
    if (index < 0)
        return;
    Image* image = Image::createWithQuad(resourceId | quad);
    part->cloneIvarsFor(image, true);
    // The image goes straight into the child array below, without addChild, so its parent is set
    // by hand. Reusing the part's index keeps its place among its siblings.
    image->parent = owner;
    // The part is freed below: nothing in the tree may go on aiming at it, and should it live on
    // elsewhere it must not point at this tree.
    relinkReplacedPart(this, part, image);
    if (part->parent == owner)
        part->parent = nullptr;
    // Releases the part.
    owner->getChildren()->setObjectAt(image, index);
}
