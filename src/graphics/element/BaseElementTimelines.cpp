// Every call BaseElement makes into Timeline: the element's timelines by index, the running
// list, the four recursive calls, the per-frame step and the copies made by clone.
#include "graphics/element/BaseElement.h"

#include <vector>

#include "graphics/timeline/Timeline.h"

void BaseElement::createTimelineLists()
{
    releaseTimelineLists();
    timelines = YArray<Timeline>::alloc()->initWithCapacityandOverReallocValue(10, 10);
    currentTimelines = YArray<Timeline>::alloc()->initWithCapacityandOverReallocValue(10, 10);
    timelinesMayRun_ = false;
}

void BaseElement::releaseTimelineLists()
{
    for (YArray<Timeline>* list : {timelines, currentTimelines}) {
        if (!list)
            continue;
        const int n = list->count();
        for (int i = 0; i < n; i++) {
            Timeline* tl = list->objectAtIndex(i);
            if (tl && tl->element == this)
                tl->element = nullptr;
        }
    }
    releaseAndClear(timelines);
    releaseAndClear(currentTimelines);
}

namespace {

bool isRunning(YArray<Timeline>* current, Timeline* tl)
{
    return current->getObjectIndex(tl) >= 0;
}

} // namespace

int BaseElement::addTimeline(Timeline* timeline)
{
    const int index = timelines->getFirstEmptyIndex();
    addTimelinewithID(timeline, index);
    return index;
}

int BaseElement::addAndPlayTimeline(Timeline* timeline)
{
    const int index = addTimeline(timeline);
    playTimeline(index);
    return index;
}

void BaseElement::addTimelinewithID(Timeline* timeline, int id)
{
    if (id < 0)
        return;
    if (timeline)
        timeline->element = this;
    timelines->setObjectAt(timeline, id);
}

void BaseElement::playTimeline(int index)
{
    if (index < 0 || index >= timelines->count())
        return;
    Timeline* tl = timelines->objectAtIndex(index);
    if (!tl)
        return;
    const bool running = isRunning(currentTimelines, tl);
    // Playing a running timeline restarts it; a paused one resumes.
    if (running && tl->state != TIMELINE_PAUSED)
        tl->stopTimeline();
    tl->playTimeline();
    if (!isRunning(currentTimelines, tl))
        currentTimelines->addObject(tl);
    timelinesMayRun_ = true;
}

void BaseElement::removeTimeline(int index)
{
    if (isTimelineAtIndexPlaying(index))
        stopTimeline(index);
    Timeline* tl = timelines->objectAtIndex(index);
    if (tl)
        timelines->unsetObjectAtIndex(index);
}

void BaseElement::removeTimeline(Timeline* timeline)
{
    if (!timeline)
        return;
    if (timeline->state == TIMELINE_PLAYING)
        timeline->stopTimeline();
    timelines->removeObject(timeline);
}

Timeline* BaseElement::getTimeline(int index)
{
    return timelines->objectAtIndex(index);
}

void BaseElement::pauseTimeline(int index)
{
    if (Timeline* tl = timelines->objectAtIndex(index))
        tl->pauseTimeline();
}

void BaseElement::stopTimeline(int index)
{
    Timeline* tl = timelines->objectAtIndex(index);
    if (tl && isRunning(currentTimelines, tl))
        tl->setStateToStopped();
}

void BaseElement::stopTimeline(Timeline* timeline)
{
    if (timeline)
        timeline->setStateToStopped();
}

void BaseElement::playAllTimelines()
{
    const int n = timelines->count();
    for (int i = 0; i < n; i++)
        playTimeline(i);
}

void BaseElement::pauseAllTimelines()
{
    const int n = currentTimelines->count();
    for (int i = 0; i < n; i++) {
        Timeline* tl = currentTimelines->objectAtIndex(i);
        if (tl && tl->state == TIMELINE_PLAYING)
            pauseTimeline(getTimelineIndex(tl));
    }
}

void BaseElement::stopAllTimelines()
{
    const int n = currentTimelines->count();
    for (int i = 0; i < n; i++) {
        if (Timeline* tl = currentTimelines->objectAtIndex(i))
            stopTimeline(getTimelineIndex(tl));
    }
}

bool BaseElement::isTimelineAtIndexPlaying(int index)
{
    Timeline* tl = timelines->objectAtIndex(index);
    // The state first: asked of many idle timelines each frame, and the list search is the dearer test.
    return tl && tl->state == TIMELINE_PLAYING && isRunning(currentTimelines, tl);
}

int BaseElement::getTimelineIndex(Timeline* timeline)
{
    return timelines->getObjectIndex(timeline);
}

int BaseElement::getTimelinesCount()
{
    return timelines->count();
}

YArray<Timeline>* BaseElement::getTimelines()
{
    return timelines;
}

int BaseElement::getCurrentTimelinesCount()
{
    return currentTimelines->count();
}

YArray<Timeline>* BaseElement::getCurrentTimelines()
{
    return currentTimelines;
}

namespace {

// Calls f on every non-empty child that takes part in the recursive timeline calls.
template <class F> void forRecursionChildren(YArray<BaseElement>* children, F f)
{
    const int n = children->count();
    for (int i = 0; i < n; i++) {
        BaseElement* child = children->objectAtIndex(i);
        if (child && !child->excludeFromRecursion)
            f(child);
    }
}

} // namespace

void BaseElement::playTimelineRecursively(int index)
{
    if (index >= 0 && index < timelines->count())
        BaseElement::playTimeline(index);
    forRecursionChildren(children, [index](BaseElement* c) { c->playTimelineRecursively(index); });
}

void BaseElement::pauseTimelineRecursively(int index)
{
    if (index >= 0 && index < timelines->count()) {
        if (Timeline* tl = timelines->objectAtIndex(index))
            tl->pauseTimeline();
    }
    forRecursionChildren(children, [index](BaseElement* c) { c->pauseTimelineRecursively(index); });
}

void BaseElement::stopTimelineRecursively(int index)
{
    if (index >= 0 && index < timelines->count())
        BaseElement::stopTimeline(index);
    forRecursionChildren(children, [index](BaseElement* c) { c->stopTimelineRecursively(index); });
}

void BaseElement::setTimelineLoopTypeRecursively(int index, TimeLineLoopType type)
{
    if (index >= 0 && index < timelines->count()) {
        if (Timeline* tl = getTimeline(index))
            tl->setTimelineLoopType(type);
    }
    forRecursionChildren(children, [index, type](BaseElement* c) { c->setTimelineLoopTypeRecursively(index, type); });
}

void BaseElement::updateTimelines(float dt)
{
    // Qualified reads, as in update(): no array overrides them.
    const int n = currentTimelines->YArray<Timeline>::count();
    if (n == 0) {
        timelinesMayRun_ = false;
        return;
    }
    // Timelines that stop during this step are dropped in the same update. They are held (a
    // delegate may let go of one) in a list kept on the stack for the usual few, so that a step
    // allocates nothing.
    constexpr int kOnStack = 16;
    Timeline* onStack[kOnStack];
    std::vector<Timeline*> onHeap;
    int stoppedCount = 0;
    for (int i = 0; i < n; i++) {
        Timeline* tl = currentTimelines->YArray<Timeline>::objectAtIndex(i);
        if (!tl)
            continue;
        tl->retainOwned();
        Timeline::updateTimeline(tl, dt);
        if (tl->state != TIMELINE_STOPPED) {
            tl->releaseOwned();
            continue;
        }
        // Still held: released once it has been dropped.
        if (stoppedCount < kOnStack)
            onStack[stoppedCount] = tl;
        else
            onHeap.push_back(tl);
        stoppedCount++;
    }
    // A timeline that a delegate played again later in this step stays: it runs from now on.
    for (int i = 0; i < stoppedCount; i++) {
        Timeline* tl = i < kOnStack ? onStack[i] : onHeap[size_t(i - kOnStack)];
        if (tl->state == TIMELINE_STOPPED)
            currentTimelines->removeObject(tl);
        tl->releaseOwned();
    }
}

void BaseElement::cloneTimelinesFor(BaseElement* target)
{
    // The count is read again after each step: a copy may add to this element's list.
    for (int i = 0; i < timelines->count(); i++) {
        Timeline* tl = timelines->objectAtIndex(i);
        if (!tl) {
            target->addTimelinewithID(nullptr, i);
            continue;
        }
        Timeline* copy = tl->clone(target);
        copy->delegate = tl->delegate;
        target->addTimelinewithID(copy, i);
    }
}

void BaseElement::jumpTimelineToKeyFrame(int index, int track, int frame)
{
    if (Timeline* tl = getTimeline(index))
        tl->jumpToTrackKeyFrame(static_cast<TrackType>(track), frame);
}

