// The element's side of timelines: slots by index, the running list, the recursive calls, the
// timeline commands of handleAction and the copies made by clone.
#include <gtest/gtest.h>

#include "framework/YString.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/BaseElement.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"

namespace {

// x goes from 0 to 100 over one second.
Timeline* slide()
{
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(2);
    tl->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, Vector{0, 0}));
    tl->addKeyFrame(makePositionKeyFrame(1, TRANSITION_LINEAR, Vector{100, 0}));
    return tl;
}

ActionData command(YString* name, float param, float subParam, float subParam2 = 0)
{
    return ActionData{name, param, subParam, subParam2, 0};
}

TEST(ElementTimelines, APlainChildRunsItsTimelinesThroughItsParent)
{
    // Plain leaves with nothing running are passed over by the parent's update: one whose
    // timeline starts later, or that gains a child, must be reached again.
    BaseElement* root = BaseElement::create();
    BaseElement* leaf = BaseElement::create();
    BaseElement* holder = BaseElement::create();
    root->addChild(leaf);
    root->addChild(holder);
    root->update(0.5f);
    EXPECT_FLOAT_EQ(0, leaf->x);

    leaf->addAndPlayTimeline(slide());
    root->update(0.5f);
    EXPECT_FLOAT_EQ(50, leaf->x);

    BaseElement* grandchild = BaseElement::create();
    holder->addChild(grandchild);
    grandchild->addAndPlayTimeline(slide());
    root->update(0.25f);
    EXPECT_FLOAT_EQ(75, leaf->x);
    EXPECT_FLOAT_EQ(25, grandchild->x);
}

TEST(ElementTimelines, PlayRestartsARunningTimelineAndResumesAPausedOne)
{
    BaseElement* e = BaseElement::create();
    const int i = e->addAndPlayTimeline(slide());
    EXPECT_EQ(0, i);
    EXPECT_EQ(e, e->getTimeline(0)->element);
    e->update(0.5f);
    EXPECT_FLOAT_EQ(50, e->x);

    e->playTimeline(0); // running: from the start again
    EXPECT_FLOAT_EQ(0, e->x);
    e->update(0.25f);
    EXPECT_FLOAT_EQ(25, e->x);

    e->pauseTimeline(0);
    e->update(0.5f);
    EXPECT_FLOAT_EQ(25, e->x) << "paused";
    e->playTimeline(0);
    e->update(0.25f);
    EXPECT_FLOAT_EQ(50, e->x) << "resumed where it was";
    EXPECT_EQ(1, e->getCurrentTimelinesCount());

    // Indices that name nothing are ignored.
    e->playTimeline(-1);
    e->playTimeline(7);
    e->pauseTimeline(7);
    e->stopTimeline(7);
    EXPECT_EQ(1, e->getCurrentTimelinesCount());
}

TEST(ElementTimelines, AStoppedTimelineLeavesTheRunningListAtTheNextUpdate)
{
    BaseElement* e = BaseElement::create();
    e->addAndPlayTimeline(slide());
    e->stopTimeline(0);
    EXPECT_EQ(1, e->getCurrentTimelinesCount()) << "kept until the next update";
    EXPECT_FALSE(e->isTimelineAtIndexPlaying(0));
    e->update(0.1f);
    EXPECT_EQ(0, e->getCurrentTimelinesCount());

    // A timeline that ends during an update is dropped in that same update.
    e->playTimeline(0);
    e->update(2);
    EXPECT_FLOAT_EQ(100, e->x);
    EXPECT_EQ(0, e->getCurrentTimelinesCount());
    EXPECT_EQ(1, e->getTimelinesCount());
}

// Plays timeline `next` of its element when the timeline it listens to ends.
class PlayOnEnd : public TimelineDelegate {
public:
    explicit PlayOnEnd(int next) : next_(next) {}
    void timelineFinished(Timeline* t) override { t->element->playTimeline(next_); }

private:
    int next_;
};

TEST(ElementTimelines, ATimelinePlayedAgainByADelegateInTheUpdateThatDropsItKeepsRunning)
{
    // Timeline 1 was stopped and timeline 0 started in the same frame; timeline 0 ends within
    // the next update and its delegate plays timeline 1 again.
    BaseElement* e = BaseElement::create();
    Timeline* shortOne = slide();
    PlayOnEnd again(1);
    shortOne->delegate = &again;
    e->addTimelinewithID(shortOne, 0);
    e->addTimelinewithID(slide(), 1);
    e->playTimeline(1);
    e->stopTimeline(1);
    e->playTimeline(0);
    e->update(1.5f);
    EXPECT_TRUE(e->isTimelineAtIndexPlaying(1));
    EXPECT_EQ(1, e->getCurrentTimelinesCount());
    e->update(0.5f);
    EXPECT_FLOAT_EQ(50, e->x) << "it advances";
}

TEST(ElementTimelines, RemovalByIndexLeavesAHoleRemovalByTimelineClosesIt)
{
    BaseElement* e = BaseElement::create();
    Timeline* t[3] = {slide(), slide(), slide()};
    for (Timeline* tl : t)
        e->addTimeline(tl);
    e->removeTimeline(t[1]);
    EXPECT_EQ(t[2], e->getTimeline(1));
    EXPECT_EQ(2, e->getTimelinesCount());

    e->addTimelinewithID(t[1], 2);
    e->playTimeline(1);
    e->removeTimeline(1);
    EXPECT_EQ(nullptr, e->getTimeline(1));
    EXPECT_EQ(t[1], e->getTimeline(2));
    EXPECT_EQ(TIMELINE_STOPPED, t[2]->state) << "a playing timeline is stopped when removed";
    EXPECT_EQ(-1, e->getTimelineIndex(t[2]));
    EXPECT_EQ(1, e->addTimeline(slide())) << "the hole is filled first";
}

TEST(ElementTimelines, AllAtOnce)
{
    BaseElement* e = BaseElement::create();
    e->addTimeline(slide());
    e->addTimelinewithID(slide(), 2);
    e->playAllTimelines();
    EXPECT_EQ(2, e->getCurrentTimelinesCount());
    EXPECT_TRUE(e->isTimelineAtIndexPlaying(2));
    e->pauseAllTimelines();
    EXPECT_EQ(TIMELINE_PAUSED, e->getTimeline(0)->state);
    EXPECT_EQ(TIMELINE_PAUSED, e->getTimeline(2)->state);
    e->stopAllTimelines();
    EXPECT_EQ(TIMELINE_STOPPED, e->getTimeline(2)->state);
    e->update(0);
    EXPECT_EQ(0, e->getCurrentTimelinesCount());
}

TEST(ElementTimelines, TimelineCommands)
{
    BaseElement* e = BaseElement::create();
    e->addTimelinewithID(slide(), 1);

    EXPECT_TRUE(e->handleAction(command(ACTION_PLAY_TIMELINE, 0, 1)));
    e->update(0.5f);
    // "Stop" pauses: the timeline stays in the running list and resumes at its time.
    EXPECT_TRUE(e->handleAction(command(ACTION_STOP_TIMELINE, 0, 1)));
    EXPECT_EQ(TIMELINE_PAUSED, e->getTimeline(1)->state);
    e->update(0.3f);
    EXPECT_EQ(1, e->getCurrentTimelinesCount());
    EXPECT_TRUE(e->handleAction(command(ACTION_PLAY_TIMELINE, 0, 1)));
    e->update(0.25f);
    EXPECT_FLOAT_EQ(75, e->x);

    EXPECT_TRUE(e->handleAction(command(ACTION_PAUSE_TIMELINE, 0, 1)));
    EXPECT_EQ(TIMELINE_PAUSED, e->getTimeline(1)->state);

    // Jump (timeline from param, track from subParam, key frame from subParam2): a paused
    // timeline does not move; a playing one moves by the time to that key frame.
    e->playTimeline(1);
    e->update(0);
    const float before = e->getTimeline(1)->time;
    EXPECT_TRUE(e->handleAction(command(ACTION_JUMP_TO_TIMELINE_FRAME, 1, TRACK_POSITION, 1)));
    EXPECT_FLOAT_EQ(1, e->getTimeline(1)->time) << "from " << before;
    EXPECT_TRUE(e->handleAction(command(ACTION_JUMP_TO_TIMELINE_FRAME, 1, 200, 1))) << "no such track";
    EXPECT_TRUE(e->handleAction(command(ACTION_JUMP_TO_TIMELINE_FRAME, 5, 0, 1))) << "no such timeline";
}

TEST(ElementTimelines, RecursiveCallsSkipExcludedSubtrees)
{
    BaseElement* root = BaseElement::create();
    BaseElement* child = BaseElement::create();
    BaseElement* excluded = BaseElement::create();
    BaseElement* underExcluded = BaseElement::create();
    excluded->excludeFromRecursion = true;
    excluded->addChild(underExcluded);
    root->addChild(child);
    root->addChildwithID(excluded, 3);
    for (BaseElement* e : {root, child, excluded, underExcluded})
        e->addTimeline(slide());

    root->setTimelineLoopTypeRecursively(0, LOOP_REPLAY);
    root->playTimelineRecursively(0);
    EXPECT_EQ(LOOP_REPLAY, child->getTimeline(0)->timelineLoopType);
    EXPECT_TRUE(root->isTimelineAtIndexPlaying(0));
    EXPECT_TRUE(child->isTimelineAtIndexPlaying(0));
    EXPECT_FALSE(excluded->isTimelineAtIndexPlaying(0));
    EXPECT_FALSE(underExcluded->isTimelineAtIndexPlaying(0));
    EXPECT_EQ(LOOP_NONE, underExcluded->getTimeline(0)->timelineLoopType);

    root->pauseTimelineRecursively(0);
    EXPECT_EQ(TIMELINE_PAUSED, child->getTimeline(0)->state);
    root->stopTimelineRecursively(0);
    EXPECT_EQ(TIMELINE_STOPPED, child->getTimeline(0)->state);
    root->playTimelineRecursively(9); // no such timeline anywhere
}

class FinishCounter : public TimelineDelegate {
public:
    void timelineFinished(Timeline*) override { finished++; }
    int finished = 0;
};

TEST(ElementTimelines, CloneKeepsTimelineIndicesAndAimsActionsAtTheCopy)
{
    FinishCounter delegate;
    BaseElement* e = BaseElement::create();
    Timeline* hide = Timeline::createWithMaxKeyFramesOnTrack(1);
    hide->addKeyFrame(makeSingleAction(e, ACTION_SET_VISIBLE, 0, 0, 0));
    hide->delegate = &delegate;
    e->addTimelinewithID(hide, 2);

    BaseElement* copy = e->clone();
    EXPECT_EQ(3, copy->getTimelinesCount());
    EXPECT_EQ(nullptr, copy->getTimeline(0));
    ASSERT_NE(nullptr, copy->getTimeline(2));
    EXPECT_NE(hide, copy->getTimeline(2));
    EXPECT_EQ(copy, copy->getTimeline(2)->element);
    EXPECT_EQ(&delegate, copy->getTimeline(2)->delegate);

    copy->playTimeline(2);
    copy->update(0.1f);
    EXPECT_FALSE(copy->visible);
    EXPECT_TRUE(e->visible) << "the original is not the copy's target";
    EXPECT_EQ(1, delegate.finished);
}

TEST(ElementTimelines, ATimelineOutlivingItsElementHasNoOwner)
{
    Timeline* kept = slide();
    kept->retain();
    BaseElement* e = BaseElement::alloc();
    e->init();
    e->addAndPlayTimeline(kept);
    e->release();
    EXPECT_EQ(nullptr, kept->element);
    kept->stopTimeline(); // asks the owner, which is gone: nothing happens
    kept->release();
}

} // namespace
