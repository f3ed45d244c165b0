// Value tracks frame by frame: key-frame times as deltas, the curves inside a timeline, the frame
// step and the three loop types.
#include <gtest/gtest.h>

#include <cmath>

#include "TimelineFixtures.h"

using namespace timelinetest;

namespace {

// One timeline and the x it should give. dts and xAfter run in parallel: xAfter[i] is x after the
// update of dts[i] seconds.
struct ValueCase {
    const char* name;
    std::vector<KeyFrame> keyFrames;
    TimeLineLoopType loop;
    // Copied to loopsCount: the passes a looping timeline makes before it ends, with -1 for
    // endless.
    int loops;
    // Progress is held to whole multiples of this many seconds; 0 leaves it continuous.
    float frameStep;
    // The position right after playTimeline, before any time has passed.
    float xAtPlay;
    std::vector<float> dts;
    std::vector<float> xAfter;
    int finishedAfter; // the update that reports the end; -1: none
};

TEST(TimelineValues, PositionFrameByFrame)
{
    // Worked numbers: in the first case 0.5 s of delay pass at 10, then 0.25 s of the 1 s step
    // give 10 + 0.25 × 10 = 12.5. The second ease-in step starts from 10: 10 + 0.5² × 20 = 15.
    // With a frame step of 0.1, 0.25 s count as 0.2 and 0.35 s as 0.3, giving 2 and 3. A replay
    // that goes on shows the first key frame in the very update that reaches the end, hence 0 and
    // not 10; the last pass stays at 10. One ping-pong loop is there and back, so it ends at 0
    // after 2 s.
    const ValueCase cases[] = {
        {"the first time is a delay, the second a duration",
         {at(0.5f, 10), at(1.0f, 20)}, LOOP_NONE, -1, 0, 10,
         {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, {10, 10, 12.5f, 15, 17.5f, 20}, 5},
        {"delayed holds the start until the step ends",
         {at(0, 0), at(1, 10, TRANSITION_DELAYED)}, LOOP_NONE, -1, 0, 0,
         {0.5f, 0.49f, 0.01f}, {0, 0, 10}, 2},
        {"immediate jumps at once",
         {at(0, 0), at(1, 10, TRANSITION_IMMEDIATE)}, LOOP_NONE, -1, 0, 0,
         {0.25f, 0.75f}, {10, 10}, 1},
        {"ease in-out is half way at half time",
         {at(0, 0), at(2, 100, TRANSITION_EASE_IN_OUT)}, LOOP_NONE, -1, 0, 0,
         {0.5f, 0.5f, 1.0f}, {12.5f, 50, 100}, 2},
        {"ease in through two steps",
         {at(0, 0), at(1, 10, TRANSITION_EASE_IN), at(1, 30, TRANSITION_EASE_IN)}, LOOP_NONE, -1, 0, 0,
         {0.5f, 0.5f, 0.5f, 0.5f}, {2.5f, 10, 15, 30}, 3},
        {"the frame step holds progress between whole steps",
         {at(0, 0), at(1, 10)}, LOOP_NONE, -1, 0.1f, 0,
         {0.25f, 0.1f}, {2, 3}, -1},
        {"replay twice, then stop",
         {at(0, 0), at(1, 10)}, LOOP_REPLAY, 2, 0, 0,
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {5, 0, 5, 10, 10}, 3},
        {"endless replay starts over",
         {at(0, 0), at(1, 10)}, LOOP_REPLAY, -1, 0, 0,
         {0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, {2.5f, 5, 7.5f, 0, 2.5f}, -1},
        {"a replay count already used up plays on without resetting",
         {at(0, 0), at(1, 10)}, LOOP_REPLAY, 0, 0, 0,
         {0.5f, 0.5f, 0.5f}, {5, 10, 5}, -1},
        {"ping-pong once: forwards, backwards, then the end",
         {at(0, 0), at(1, 10)}, LOOP_PING_PONG, 1, 0, 0,
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {5, 10, 5, 0, 0}, 3},
        {"endless ping-pong keeps turning",
         {at(0, 0), at(1, 10)}, LOOP_PING_PONG, -1, 0, 0,
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {5, 10, 5, 0, 5, 10}, -1},
        {"ping-pong backwards through three key frames",
         {at(0, 0), at(1, 10), at(1, 30)}, LOOP_PING_PONG, 1, 0, 0,
         {1, 1, 0.5f, 0.5f, 0.5f, 0.5f}, {10, 30, 20, 10, 5, 0}, 5},
        {"one large step passes every key frame",
         {at(0, 0), at(0.1f, 1), at(0.1f, 2), at(0.1f, 3)}, LOOP_NONE, -1, 0, 0,
         {1.0f}, {3}, 0},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace;
        TracingDelegate delegate(&trace);
        TracingElement* e = TracingElement::make(&trace, "e");
        // No case expects -1, so the check after playing shows that playTimeline itself applied
        // the first key frame.
        e->x = -1;
        Timeline* tl = timelineOf(c.keyFrames);
        // Loop type, count, frame step and delegate are all in place before playing, because
        // playing already applies key frames and can report to the delegate.
        tl->setTimelineLoopType(c.loop);
        tl->loopsCount = c.loops;
        tl->frameStep = c.frameStep;
        tl->delegate = &delegate;
        e->playTimeline(e->addTimeline(tl));
        EXPECT_NEAR(c.xAtPlay, e->x, 1e-4) << "right after play";
        // Stops the test before the loop below could index past the end of xAfter.
        ASSERT_EQ(c.dts.size(), c.xAfter.size());
        for (size_t i = 0; i < c.dts.size(); i++) {
            // Throws away earlier events, including those from playing, so that events holds what
            // this one update reported.
            trace.take();
            e->update(c.dts[i]);
            const std::string events = trace.take();
            EXPECT_NEAR(c.xAfter[i], e->x, 1e-4) << "after update " << i;
            const bool finished = events.find("finished") != std::string::npos;
            // Compared after every update, so an end that comes early, late or twice fails as well
            // as a missing one. No index equals -1, so those cases must never finish.
            EXPECT_EQ(int(i) == c.finishedAfter, finished) << "update " << i << " reported: " << events;
        }
    }
}

TEST(TimelineValues, LengthIsTheEndOfTheLongestTrackAndResetsApplyFirstKeyFrames)
{
    BaseElement* e = BaseElement::create();
    // Start values that differ from the first key frames, so that a reset is visible.
    e->x = 99;
    e->scaleX = 7;
    Timeline* tl = timelineOf({at(0.5f, 10), at(1.0f, 20), makeScaleKeyFrame(0.25f, 0, Vector{2, 3}),
                               makeScaleKeyFrame(2.0f, 0, Vector{4, 4})});
    // Added but not played: the timeline needs its element for the reset to write to, and the
    // length must be available before playing.
    e->addTimeline(tl);
    // Position ends at 0.5 + 1.0 = 1.5 s, scale at 0.25 + 2.0 = 2.25 s; the longer one counts.
    EXPECT_FLOAT_EQ(2.25f, tl->getLength());
    EXPECT_EQ(10, e->x) << "getLength resets the tracks";
    EXPECT_EQ(2, e->scaleX);
    EXPECT_EQ(3, e->scaleY);
    EXPECT_EQ(0.0f, Timeline::createWithMaxKeyFramesOnTrack(2)->getLength()) << "no tracks";

    Track* track = tl->getTrack(TRACK_POSITION);
    ASSERT_NE(nullptr, track);
    // getFrameTime adds up the deltas up to and including the index: nothing for -1, 0.5 for 0,
    // 0.5 + 1.0 for 1.
    EXPECT_EQ(0.0f, track->getFrameTime(-1));
    EXPECT_EQ(0.5f, track->getFrameTime(0));
    EXPECT_EQ(1.5f, track->getFrameTime(1));
    EXPECT_EQ(1.5f, track->getFrameTime(40)) << "beyond the end counts the whole track";
}

TEST(TimelineValues, EveryPropertyTrackMovesHalfWayAtHalfTime)
{
    BaseElement* e = BaseElement::create();
    float a = -1;
    std::vector<float> values;
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(2);
    tl->addKeyFrame(makeScaleKeyFrame(0, 0, Vector{1, 2}));
    tl->addKeyFrame(makeScaleKeyFrame(1, 0, Vector{3, 6}));
    tl->addKeyFrame(makeRotationKeyFrame(0, 0, 0));
    tl->addKeyFrame(makeRotationKeyFrame(1, 0, 90));
    tl->addKeyFrame(makeColorKeyFrame(0, 0, RGBAColor{1, 1, 1, 1}));
    tl->addKeyFrame(makeColorKeyFrame(1, 0, RGBAColor{0, 0.5f, 1, 0}));
    tl->addKeyFrame(makeSkewKeyFrame(0, 0, Vector{0, 0}));
    tl->addKeyFrame(makeSkewKeyFrame(1, 0, Vector{10, -10}));
    tl->addKeyFrame(makeFloatValuesKeyFrame(0, 0, &a, 0, nullptr, 5));
    tl->addKeyFrame(makeFloatValuesKeyFrame(1, 0, &a, 100, nullptr, 7));
    // The start value 2 and the target 10 tell two rules apart: blending between them would give 6
    // at half time, while start plus progress × target gives 7.
    tl->addKeyFrame(makeCallbackKeyFrame(0, 0, 2, nullptr, nullptr));
    tl->addKeyFrame(makeCallbackKeyFrame(1, 0, 10, [&](float v) { values.push_back(v); }, nullptr));
    e->playTimeline(e->addTimeline(tl));
    EXPECT_TRUE(values.empty()) << "playing applies key frames without calling value callbacks";

    e->update(0.5f);
    EXPECT_FLOAT_EQ(2, e->scaleX);
    EXPECT_FLOAT_EQ(4, e->scaleY);
    EXPECT_FLOAT_EQ(45, e->rotation);
    EXPECT_FLOAT_EQ(0.5f, e->color.r);
    EXPECT_FLOAT_EQ(0.75f, e->color.g);
    EXPECT_FLOAT_EQ(1, e->color.b);
    EXPECT_FLOAT_EQ(0.5f, e->color.a);
    EXPECT_FLOAT_EQ(5, e->skewX);
    EXPECT_FLOAT_EQ(-5, e->skewY);
    EXPECT_FLOAT_EQ(50, a);
    // The value callback gets the start value plus progress × the target's own value.
    ASSERT_EQ(1u, values.size());
    EXPECT_FLOAT_EQ(2 + 0.5f * 10, values.back());

    // This update lands exactly on the end: the targets must be reached in full, the callback gets
    // 2 + 1 × 10 = 12, and the element drops the timeline in the same update.
    e->update(0.5f);
    EXPECT_FLOAT_EQ(3, e->scaleX);
    EXPECT_FLOAT_EQ(90, e->rotation);
    EXPECT_FLOAT_EQ(0, e->color.a);
    EXPECT_FLOAT_EQ(10, e->skewX);
    EXPECT_FLOAT_EQ(100, a);
    EXPECT_FLOAT_EQ(12, values.back());
    EXPECT_EQ(0, e->getCurrentTimelinesCount()) << "finished and dropped";
}

TEST(TimelineValues, ReachedCallbacksCountTheirArrivals)
{
    BaseElement* e = BaseElement::create();
    std::vector<float> arrivals;
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(2);
    tl->addKeyFrame(makeCallbackKeyFrame(0, 0, 0, nullptr, nullptr));
    tl->addKeyFrame(makeCallbackKeyFrame(1, 0, 1, nullptr, [&](float n) { arrivals.push_back(n); }));
    // loopsCount stays at its default of -1, so the track goes on arriving for as long as the test
    // updates it.
    tl->setTimelineLoopType(LOOP_REPLAY);
    e->playTimeline(e->addTimeline(tl));
    // 12 × 0.25 s are three passes of 1 s. The callback receives a running count of arrivals that
    // the replay does not set back, hence 1, 2, 3.
    for (int i = 0; i < 12; i++)
        e->update(0.25f);
    EXPECT_EQ((std::vector<float>{1, 2, 3}), arrivals);
}

TEST(TimelineValues, ARelativeTrackThatNeverRanOffsetsItsFirstKeyFrameFromZero)
{
    BaseElement* e = BaseElement::create();
    e->x = 100;
    Timeline* tl = timelineOf({at(0, 5), at(1, 15)});
    e->addTimeline(tl);
    // Set on the track before anything has run, so no starting position has been recorded for it
    // yet.
    tl->getTrack(TRACK_POSITION)->relative = true;
    // Called for its side effect: it resets the tracks, which applies the first key frame. An
    // offset from the element's own x would give 100 + 5 = 105.
    tl->getLength();
    EXPECT_EQ(5, e->x) << "offset from (0, 0), not from the element's place";
}

TEST(TimelineValues, RelativeSkewAndFloatKeyFramesChangeNothingWhenApplied)
{
    BaseElement* e = BaseElement::create();
    e->skewX = 3;
    float target = 4;
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(2);
    tl->addKeyFrame(makeSkewKeyFrame(0, 0, Vector{50, 50}));
    tl->addKeyFrame(makeFloatValuesKeyFrame(0, 0, &target, 60, nullptr, 0));
    e->addTimeline(tl);
    // Absolute tracks would set skewX to 50 and the float to 60 on the reset; relative ones leave
    // 3 and 4 alone.
    tl->getTrack(TRACK_SKEW)->relative = true;
    tl->getTrack(TRACK_FLOAT_VALUES)->relative = true;
    tl->getLength();
    EXPECT_EQ(3, e->skewX);
    EXPECT_EQ(4, target);
}

} // namespace
