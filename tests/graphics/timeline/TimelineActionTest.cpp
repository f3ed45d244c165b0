// Action key frames as frame traces: which actions reach which element, when the delegate hears
// of an arrival and of the end, and how playing, pausing and jumping change that.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

#include "TimelineFixtures.h"
#include "graphics/element/ActionNames.h"
#include "graphics/timeline/Action.h"

using namespace timelinetest;

namespace {

// Element "a" is the root; "b" is its child. Updates go to the root, which updates b first.
struct Scene {
    // The delegate and both elements write to this one log through its address, so its order is
    // the order of events across all of them.
    Trace trace;
    TracingDelegate delegate{&trace};
    TracingElement* a;
    TracingElement* b;

    Scene()
    {
        a = TracingElement::make(&trace, "a");
        b = TracingElement::make(&trace, "b");
        a->addChild(b);
    }
    // Every tag other than "a" gives b.
    TracingElement* named(const std::string& tag) { return tag == "a" ? a : b; }
    void add(TracingElement* e, Timeline* tl)
    {
        // The delegate is what puts arrivals and ends in the trace; without it only the actions
        // would show. Timelines are numbered per element in the order they are added, from 0.
        tl->delegate = &delegate;
        e->addTimeline(tl);
    }
    // "play a 0", "pause a 0", "update 0.5", "jump a 0 6 2" (timeline, track, key frame).
    void run(const std::string& op)
    {
        std::istringstream in(op);
        std::string verb, tag;
        in >> verb;
        // Handled before the tag is read, because its argument is a time and not an element. The
        // update always starts at the root, so one step moves the timelines of both elements.
        if (verb == "update") {
            float dt = 0;
            in >> dt;
            a->update(dt);
            return;
        }
        int index = 0;
        in >> tag >> index;
        TracingElement* e = named(tag);
        if (verb == "play") {
            e->playTimeline(index);
        } else if (verb == "pause") {
            e->pauseTimeline(index);
        } else if (verb == "jump") {
            int track = 0, frame = 0;
            in >> track >> frame;
            // Track and frame go on unchecked, and the table relies on it: for threeActions,
            // frames 3 and -1 lie outside 0 to 2, and track 2 does not exist.
            e->getTimeline(index)->jumpToTrackKeyFrame(TrackType(track), frame);
        } else {
            // A misspelt verb fails the test instead of passing as a step that does nothing.
            ADD_FAILURE() << "unknown step " << op;
        }
    }
};

// The target receives the action, and it need not be the element that owns the timeline. subParam
// is the number the trace shows in brackets, and for AC_PLT and AC_STT it picks the timeline. The
// time counts from the previous key frame, not from the start.
KeyFrame act(BaseElement* target, YString* name, float subParam, float time)
{
    return makeSingleAction(target, name, 0, subParam, time);
}

// SV(1) at 0, SU(1) at 0.5, D at 1.0.
Timeline* threeActions(BaseElement* e)
{
    // The times are gaps: 0, then 0.5, then another 0.5, which puts the last key frame at 1.0 and
    // makes that the length.
    return timelineOf({act(e, ACTION_SET_VISIBLE, 1, 0), act(e, ACTION_SET_UPDATEABLE, 1, 0.5f),
                       act(e, ACTION_DELAY, 0, 0.5f)});
}

// One operation and the exact log text it must produce. "a@6#1" is the delegate hearing that a
// reached key frame 1 of track 6, the action track; "a:AC_SU(1)" is a receiving the action; "a
// finished" is the end. An arrival is logged before the actions of its key frame.
struct Step {
    const char* op;
    const char* expected;
};

// build fills a new scene, then the steps run in order on it, so each step depends on the time and
// state left by those before it.
struct TraceCase {
    const char* name;
    std::function<void(Scene&)> build;
    std::vector<Step> steps;
};

TEST(TimelineActions, FrameTraces)
{
    // What one play from the stopped state logs for a track of two or more key frames. No "a@6#0"
    // stands among them: the delegate is not told of key frame 0 at play.
    const char* const SV3 = "a:AC_SV(1) a:AC_SV(1) a:AC_SV(1)";
    const TraceCase cases[] = {
        {"actions go out as their key frames are reached; the first three times at play",
         [](Scene& s) { s.add(s.a, threeActions(s.a)); },
         {{"play a 0", SV3},
          {"update 0.25", ""},
          {"update 0.25", "a@6#1 a:AC_SU(1)"},
          {"update 0.5", "a@6#2 a:AC_D(0) a finished"}}},
        {"playing a stopped timeline sends its first key frame again",
         [](Scene& s) { s.add(s.a, threeActions(s.a)); },
         {{"play a 0", SV3},
          {"update 1", "a@6#1 a:AC_SU(1) a@6#2 a:AC_D(0) a finished"},
          {"play a 0", SV3}}},
        {"pausing and playing again resumes without the first key frame",
         [](Scene& s) { s.add(s.a, threeActions(s.a)); },
         {{"play a 0", SV3},
          {"update 0.25", ""},
          {"pause a 0", ""},
          {"update 1", ""},
          {"play a 0", ""},
          {"update 0.25", "a@6#1 a:AC_SU(1)"}}},
        {"AC_STT pauses: the timeline keeps its time and resumes where it was",
         [](Scene& s) {
             // b is updated before a, so in the first step b's timeline has already reached 0.5
             // when a's second key frame pauses it. The update of 1 then adds nothing, and the
             // last 0.5 brings it to 1.0, where AC_SU(0) is due.
             s.add(s.b, timelineOf({act(s.b, ACTION_SET_VISIBLE, 1, 0), act(s.b, ACTION_SET_UPDATEABLE, 0, 1)}));
             s.add(s.a, timelineOf({act(s.a, ACTION_DELAY, 0, 0), act(s.b, ACTION_STOP_TIMELINE, 0, 0.5f)}));
         },
         {{"play b 0", "b:AC_SV(1) b:AC_SV(1) b:AC_SV(1)"},
          {"play a 0", "a:AC_D(0) a:AC_D(0) a:AC_D(0)"},
          {"update 0.5", "a@6#1 b:AC_STT(0) a finished"},
          {"update 1", ""},
          {"play b 0", ""},
          {"update 0.5", "b@6#1 b:AC_SU(0) b finished"}}},
        {"one key frame: twice at play, once in the update that crosses it",
         [](Scene& s) { s.add(s.a, timelineOf({act(s.a, ACTION_SET_VISIBLE, 1, 0.3f)})); },
         {{"play a 0", "a:AC_SV(1) a:AC_SV(1)"},
          {"update 0.2", ""},
          {"update 0.2", "a:AC_SV(1) a finished"},
          {"update 0.2", ""}}},
        {"one large step reports every key frame, track by track, before the end",
         [](Scene& s) {
             // Two tracks in one timeline: positions at 0, 0.1 and 0.2, and actions at 0, 0.1, 0.2
             // and 0.3. The expected order is by track and not by time, so a@0#2 at 0.2 comes
             // before a@6#1 at 0.1.
             s.add(s.a, timelineOf({at(0, 0), at(0.1f, 1), at(0.1f, 2), act(s.a, ACTION_DELAY, 0, 0),
                                    act(s.a, ACTION_SET_VISIBLE, 1, 0.1f), act(s.a, ACTION_SET_UPDATEABLE, 1, 0.1f),
                                    act(s.a, ACTION_SET_TOUCHABLE, 1, 0.1f)}));
         },
         {{"play a 0", "a:AC_D(0) a:AC_D(0) a:AC_D(0)"},
          {"update 1", "a@0#1 a@0#2 a@6#1 a:AC_SV(1) a@6#2 a:AC_SU(1) a@6#3 a:AC_ST(1) a finished"}}},
        {"ping-pong sends the actions again on the way back",
         [](Scene& s) {
             // With loopsCount 1 the timeline ends after one way out and one way back, 2.0 in all,
             // so the end comes in the fourth half-second. At the turn AC_D goes out a second time
             // without a new arrival.
             Timeline* tl = threeActions(s.a);
             tl->setTimelineLoopType(LOOP_PING_PONG);
             tl->loopsCount = 1;
             s.add(s.a, tl);
         },
         {{"play a 0", SV3},
          {"update 0.5", "a@6#1 a:AC_SU(1)"},
          {"update 0.5", "a@6#2 a:AC_D(0)"},
          {"update 0.5", "a:AC_D(0) a@6#1 a:AC_SU(1)"},
          {"update 0.5", "a@6#0 a:AC_SV(1) a finished"},
          {"update 0.5", ""}}},
        {"jumping a playing timeline passes the key frames on the way",
         [](Scene& s) { s.add(s.a, threeActions(s.a)); },
         {{"play a 0", SV3}, {"jump a 0 6 2", "a@6#1 a:AC_SU(1) a@6#2 a:AC_D(0) a finished"}}},
        {"jumping a stopped timeline only marks it paused",
         [](Scene& s) { s.add(s.a, threeActions(s.a)); },
         {{"jump a 0 6 2", ""},
          {"update 1", ""},
          // Resumed, not restarted: no reset, so the first key frame goes out once, and the length
          // was never measured, so it ends there.
          {"play a 0", "a:AC_SV(1) a finished"}}},
        {"a jump to a key frame the track does not have moves nothing",
         [](Scene& s) { s.add(s.a, threeActions(s.a)); },
         {{"play a 0", SV3}, {"jump a 0 6 3", ""}, {"jump a 0 6 -1", ""}, {"jump a 0 2 0", ""}, {"update 0.5", "a@6#1 a:AC_SU(1)"}}},
        {"a first key frame that plays its own timeline does not recurse",
         [](Scene& s) { s.add(s.a, timelineOf({act(s.a, ACTION_PLAY_TIMELINE, 0, 0), act(s.a, ACTION_DELAY, 0, 0.5f)})); },
         {{"play a 0", "a:AC_PLT(0) a:AC_PLT(0) a:AC_PLT(0)"}}},
        {"an AC_PLT key frame starts another timeline",
         [](Scene& s) {
             // This is timeline 0, and AC_PLT(1) names the one added next. That one is started in
             // the middle of an update and gets no time from it: its key frame at 0.5 is reached
             // only in the following step.
             s.add(s.a, timelineOf({act(s.a, ACTION_DELAY, 0, 0), act(s.a, ACTION_PLAY_TIMELINE, 1, 0.5f)}));
             s.add(s.a, timelineOf({act(s.a, ACTION_SET_VISIBLE, 0, 0), act(s.a, ACTION_SET_VISIBLE, 1, 0.5f)}));
         },
         {{"play a 0", "a:AC_D(0) a:AC_D(0) a:AC_D(0)"},
          {"update 0.5", "a@6#1 a:AC_PLT(1) a:AC_SV(0) a:AC_SV(0) a:AC_SV(0) a finished"},
          {"update 0.5", "a@6#1 a:AC_SV(1) a finished"}}},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so no log text or playing timeline carries over.
        Scene scene;
        c.build(scene);
        for (const Step& step : c.steps) {
            scene.run(step.op);
            // take() also empties the log, so a step is compared only with its own entries. A
            // mismatch does not stop the run, and later steps are still checked.
            EXPECT_EQ(step.expected, scene.trace.take()) << "step \"" << step.op << "\"";
        }
    }
}

TEST(TimelineActions, StopPausesTheTimelineInsteadOfStoppingIt)
{
    BaseElement* e = BaseElement::create();
    // x goes from 0 to 20 in 2 seconds, 10 per second. The first 0.5 gives 5, the paused second
    // leaves it there, and another 0.5 after resuming gives 10; a restart would give 5 again.
    Timeline* tl = timelineOf({at(0, 0), at(2, 20)});
    e->playTimeline(e->addTimeline(tl));
    e->update(0.5f);
    e->handleAction(ActionData{ACTION_STOP_TIMELINE, 0, 0, 0, 0});
    EXPECT_EQ(TIMELINE_PAUSED, tl->state);
    EXPECT_EQ(1, e->getCurrentTimelinesCount()) << "still in the current list";
    e->update(1);
    EXPECT_FLOAT_EQ(5, e->x);
    e->handleAction(ActionData{ACTION_PLAY_TIMELINE, 0, 0, 0, 0});
    e->update(0.5f);
    EXPECT_FLOAT_EQ(10, e->x) << "resumed at its time";
}

TEST(TimelineActions, ClonesAimTheirActionsAtTheNewElement)
{
    Trace trace;
    TracingElement* original = TracingElement::make(&trace, "a");
    TracingElement* other = TracingElement::make(&trace, "other");
    // One action aims at the owner and one at another element, to show that the clone redirects
    // both and not just those aimed at its old owner.
    Timeline* tl = timelineOf({act(original, ACTION_DELAY, 0, 0), act(other, ACTION_SET_VISIBLE, 1, 0.5f)});
    // Values set on purpose, so that the checks below can tell what the clone takes over from what
    // it resets.
    tl->frameStep = 0.25f;
    tl->setTimelineLoopType(LOOP_REPLAY);
    tl->loopsCount = 3;
    original->addTimeline(tl);

    TracingElement* copyOwner = TracingElement::make(&trace, "copy");
    Timeline* copy = tl->clone(copyOwner);
    EXPECT_EQ(0.25f, copy->frameStep);
    EXPECT_EQ(LOOP_REPLAY, copy->timelineLoopType);
    EXPECT_EQ(-1, copy->loopsCount) << "the loop count is not copied";
    EXPECT_EQ(nullptr, copy->delegate);
    ASSERT_NE(nullptr, copy->getTrack(TRACK_ACTION));
    EXPECT_EQ(2, copy->getTrack(TRACK_ACTION)->keyFramesCount);

    copyOwner->playTimeline(copyOwner->addTimeline(copy));
    copyOwner->update(0.5f);
    // Three AC_D come from play and AC_SV from the key frame at 0.5. That is also the full length,
    // so the copied replay mode starts over and sends AC_D twice more. With no delegate there are
    // no arrivals or end in the log.
    EXPECT_EQ("copy:AC_D(0) copy:AC_D(0) copy:AC_D(0) copy:AC_SV(1) copy:AC_D(0) copy:AC_D(0)", trace.take());

    // act() sets param to 0, so a 9 read through the copy would mean that both timelines share one
    // action object.
    tl->getTrack(TRACK_ACTION)->getKeyFrame(1)->value.actions->firstObject()->data.param = 9;
    EXPECT_EQ(0, copy->getTrack(TRACK_ACTION)->getKeyFrame(1)->value.actions->firstObject()->data.param)
        << "the copy has actions of its own";
}

} // namespace
