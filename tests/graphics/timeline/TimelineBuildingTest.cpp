// Building timelines and what they do with odd input: empty timelines and one-key-frame tracks,
// refused indices and types, callbacks that outlive overwrites and copies, and timelines that
// lose their last owner while they run.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "TimelineFixtures.h"
#include "graphics/element/ActionNames.h"
#include "graphics/timeline/Action.h"

using namespace timelinetest;

namespace {

// A new timeline has to be playable as it is: with loopsCount at -1 a replay has no last pass, and
// tracks stay null until something is stored, so callers must check what getTrack gives them.
TEST(TimelineBuilding, AFreshTimelineIsStoppedAndEndless)
{
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(5);
    EXPECT_EQ(TIMELINE_STOPPED, tl->state);
    EXPECT_EQ(-1, tl->loopsCount);
    EXPECT_EQ(LOOP_NONE, tl->timelineLoopType);
    EXPECT_EQ(5, tl->maxKeyFrames);
    for (int type = 0; type < TRACKS_COUNT; type++)
        EXPECT_EQ(nullptr, tl->getTrack(TrackType(type))) << "tracks come with their first key frame";
    // A TrackType can be cast from a number that names no track; getTrack answers null for 8 and
    // 255 instead of indexing with them.
    EXPECT_EQ(nullptr, tl->getTrack(TrackType(8)));
    EXPECT_EQ(nullptr, tl->getTrack(TrackType(255)));
}

TEST(TimelineBuilding, AnEmptyTimelineFinishesAtOnce)
{
    Trace trace;
    TracingDelegate delegate(&trace);
    TracingElement* e = TracingElement::make(&trace, "e");
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(0);
    tl->delegate = &delegate;
    e->playTimeline(e->addTimeline(tl));
    // The trace is read before any update runs, so the end is reported from inside the play call.
    // A delegate must therefore be set before playing, as it is here.
    EXPECT_EQ("e finished", trace.take());
    EXPECT_EQ(0.0f, tl->length);
    // From here on nothing is compared: the calls only have to return. A jump finds no track to
    // move in, and both loop types have to turn round on a length of 0 without looping forever.
    tl->jumpToTrackKeyFrame(TRACK_POSITION, 0);
    tl->setTimelineLoopType(LOOP_PING_PONG);
    tl->playTimeline();
    for (int i = 0; i < 4; i++)
        Timeline::updateTimeline(tl, 0.1f);
    tl->setTimelineLoopType(LOOP_REPLAY);
    tl->playTimeline();
    Timeline::updateTimeline(tl, 0.1f);
}

TEST(TimelineBuilding, TracksWithOneKeyFrameApplyItWithoutDividingByZero)
{
    BaseElement* e = BaseElement::create();
    float target = 0;
    std::vector<float> values;
    int reached = 0;
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(1);
    tl->addKeyFrame(at(0, 7));
    tl->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_EASE_IN_OUT, Vector{2, 2}));
    tl->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_EASE_OUT_IN, 30));
    tl->addKeyFrame(makeColorKeyFrame(0, TRANSITION_DELAYED, RGBAColor{0.5f, 0.5f, 0.5f, 0.5f}));
    tl->addKeyFrame(makeSkewKeyFrame(0, 0, Vector{3, 4}));
    tl->addKeyFrame(makeFloatValuesKeyFrame(0, 0, &target, 9, nullptr, 0));
    tl->addKeyFrame(makeCallbackKeyFrame(0, 0, 1, [&](float v) { values.push_back(v); }, [&](float) { reached++; }));
    // Replaying makes the zero-length tracks come to their end again and again, so each of the
    // five updates below meets a step with no duration to divide by.
    tl->setTimelineLoopType(LOOP_REPLAY);
    e->playTimeline(e->addTimeline(tl));
    for (int i = 0; i < 5; i++)
        e->update(1.0f / 60);
    EXPECT_EQ(7, e->x);
    EXPECT_EQ(2, e->scaleX);
    EXPECT_EQ(30, e->rotation);
    EXPECT_EQ(0.5f, e->color.a);
    EXPECT_EQ(3, e->skewX);
    EXPECT_EQ(9, target);
    // This does not demand that the value callback was called; it only rules out NaN or infinity,
    // which a 0 / 0 progress would hand to it.
    for (float v : values)
        EXPECT_TRUE(std::isfinite(v)) << "value callback got " << v;
    EXPECT_EQ(0, reached) << "a lone key frame is applied, never reached";
}

TEST(TimelineBuilding, RefusedTypesAndIndicesLeaveTheTimelineAsItWas)
{
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(2);
    KeyFrame bad = at(1, 1);
    // The record is a valid position key frame except for its type, so a track made from it could
    // only come from trusting that type.
    bad.trackType = TrackType(200);
    tl->addKeyFrame(bad);
    tl->setKeyFrameAt(bad, 0);
    // Here the type is good and only the index is refused. The track is looked up or made before
    // the index is checked, which is why an empty position track exists afterwards.
    tl->setKeyFrameAt(at(1, 1), -1);
    // INT_MAX has no valid count after it: index + 1 would overflow, and filling the slots before
    // it would exhaust memory.
    tl->setKeyFrameAt(at(1, 1), INT_MAX);
    Track* track = tl->getTrack(TRACK_POSITION);
    ASSERT_NE(nullptr, track) << "a refused index still makes the track";
    EXPECT_EQ(0, track->keyFramesCount);
    EXPECT_EQ(nullptr, track->getKeyFrame(0));
    for (int type = 0; type < TRACKS_COUNT; type++) {
        if (type != TRACK_POSITION) {
            EXPECT_EQ(nullptr, tl->getTrack(TrackType(type)));
        }
    }
    // A track can exist with no key frames in it, so playing and updating have to cope with a
    // count of 0 as well as with a null track.
    BaseElement* e = BaseElement::create();
    e->playTimeline(e->addTimeline(tl));
    e->update(1);
}

TEST(TimelineBuilding, SlotsSkippedOverAreBlankKeyFramesOfTheTrack)
{
    BaseElement* e = BaseElement::create();
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(1);
    // Storing at index 3 of an empty track makes the count index + 1 = 4, although the timeline
    // was created for 1. Slots 0 to 2 come into being on the way.
    tl->setKeyFrameAt(makeScaleKeyFrame(1, 0, Vector{4, 4}), 3);
    tl->setKeyFrameAt(makeSingleAction(e, ACTION_SET_VISIBLE, 0, 0, 1), 2);
    Track* scale = tl->getTrack(TRACK_SCALE);
    ASSERT_NE(nullptr, scale);
    EXPECT_EQ(4, scale->keyFramesCount);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(TRACK_SCALE, scale->getKeyFrame(i)->trackType) << "slot " << i;
        EXPECT_EQ(0.0f, scale->getKeyFrame(i)->time) << "slot " << i;
    }
    // A blank action slot has a null action list, so whatever runs or copies the track must check
    // for it before walking the actions.
    EXPECT_EQ(nullptr, tl->getTrack(TRACK_ACTION)->getKeyFrame(0)->value.actions);

    // Both real key frames have a delta of 1 s, behind blank slots that add no time. One update of
    // 2 s passes them: the scale arrives at 4 and the action sets visible to 0.
    e->playTimeline(e->addTimeline(tl));
    e->update(2);
    EXPECT_EQ(4, e->scaleX);
    EXPECT_FALSE(e->visible);

    // The counts must survive cloning, blank slots included. A blank slot of the wrong type would
    // turn up on another track of the copy.
    Timeline* copy = tl->clone(e);
    EXPECT_EQ(4, copy->getTrack(TRACK_SCALE)->keyFramesCount);
    EXPECT_EQ(nullptr, copy->getTrack(TRACK_POSITION)) << "blank slots stay on their own track";
    EXPECT_EQ(3, copy->getTrack(TRACK_ACTION)->keyFramesCount);
}

TEST(TimelineBuilding, AnyFirstCapacityIsAccepted)
{
    // The first capacity is only a hint for storage: -5 and 0 must still grow to 30 key frames,
    // and INT_MAX must not be allocated up front. maxKeyFrames keeps the number as it was passed
    // in.
    for (int n : {-5, 0, 1, INT_MAX}) {
        Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(n);
        for (int i = 0; i < 30; i++)
            tl->addKeyFrame(at(0.1f, float(i)));
        EXPECT_EQ(30, tl->getTrack(TRACK_POSITION)->keyFramesCount) << "capacity " << n;
        EXPECT_EQ(n, tl->getTrack(TRACK_POSITION)->maxKeyFrames);
    }
}

TEST(TimelineBuilding, CallbacksLiveAsLongAsTheirTrack)
{
    int calls = 0;
    BaseElement* e = BaseElement::create();
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(3);
    // One record stored twice: the track owns its callbacks once.
    KeyFrame shared = makeCallbackKeyFrame(1, 0, 1, [&](float) { calls++; }, [&](float) { calls++; });
    tl->addKeyFrame(makeCallbackKeyFrame(0, 0, 0, nullptr, nullptr));
    tl->addKeyFrame(shared);
    tl->addKeyFrame(shared);
    e->playTimeline(e->addTimeline(tl));
    // Half way through the step from key frame 0 to key frame 1: one call of the shared value
    // callback. The next update makes the second, after slot 1 has been overwritten.
    e->update(0.5f);
    // Overwriting the step's target mid-step: the step keeps calling the callback it started with.
    tl->setKeyFrameAt(makeCallbackKeyFrame(1, 0, 1, nullptr, nullptr), 1);
    e->update(0.25f);
    EXPECT_EQ(2, calls);

    Timeline* copy = tl->clone(e);
    // The test holds its own reference while the original is removed, and gives it up once the
    // element has the copy.
    copy->retain();
    e->removeTimeline(0);
    e->update(0);
    // The original and its callbacks are gone; the copy has callbacks of its own.
    e->playTimeline(e->addTimeline(copy));
    copy->release();
    // Taken after playing starts, so only calls made by the update count. The copy lasts 0 + 1 + 1
    // = 2 s; its slot 1 has null callbacks, so the calls come from the shared record in slot 2.
    const int before = calls;
    e->update(3);
    EXPECT_GT(calls, before);
}

// Drops timeline 0 from both of its lists when told to; the timeline that sent the command is then
// held only by the step that is running it.
class SelfRemover : public BaseElement {
public:
    Y_OBJECT_ALLOC(SelfRemover)

    bool handleAction(ActionData data) override
    {
        if (data.actionName == ACTION_DELAY) {
            removeTimeline(0);
            getCurrentTimelines()->removeAllObjects();
            return true;
        }
        return BaseElement::handleAction(data);
    }
};

TEST(TimelineBuilding, ATimelineReleasedByItsOwnActionFinishesItsStep)
{
    SelfRemover* e = SelfRemover::alloc();
    e->init();
    e->autorelease();
    // Times are deltas within each track: shown at 0 s, removed at 0.25 s, hidden at 0.5 s. The
    // hiding action lies behind the removal, so it runs only if the step keeps the timeline alive
    // and goes on.
    Timeline* tl = timelineOf({makeSingleAction(e, ACTION_SET_VISIBLE, 0, 1, 0), makeSingleAction(e, ACTION_DELAY, 0, 0, 0.25f),
                               makeSingleAction(e, ACTION_SET_VISIBLE, 0, 0, 0.25f), at(0, 0), at(1, 10)});
    e->playTimeline(e->addTimeline(tl));
    // One update covers the whole second, so all three actions fall into the same step, including
    // the one that drops the timeline.
    Timeline::updateTimeline(tl, 1);
    EXPECT_EQ(nullptr, e->getTimeline(0));
    EXPECT_EQ(0, e->getCurrentTimelinesCount());
    EXPECT_FALSE(e->visible) << "the step ran to its end";
}

} // namespace
