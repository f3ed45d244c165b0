// Frame sequences of Animation: which quad shows after each frame, and the operations that edit
// a sequence after it was made.
#include <gtest/gtest.h>

#include <functional>

#include "framework/YString.h"
#include "graphics/animation/Animation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/ElementFixtures.h"
#include "graphics/timeline/TimelineFixtures.h"

using timelinetest::Trace;

namespace {

// An atlas of eight 10 × 10 quads.
Animation* eightQuadAnimation()
{
    std::vector<elementtest::QuadDef> quads;
    // Quad i starts at x = 10 × i, so the eight quads fill the 80 × 10 texture exactly.
    for (int i = 0; i < 8; i++)
        quads.push_back({Rectangle{float(i) * 10, 0, 10, 10}, Vector{0, 0}});
    return Animation::create(elementtest::makeTexture(80, 10, quads));
}

// Writes "finished N" when timeline N of the animation ends.
class EndDelegate : public TimelineDelegate {
public:
    explicit EndDelegate(Trace* t) : trace(t) {}
    void timelineFinished(Timeline* tl) override
    {
        // The index is looked up through the owning element, so the timeline must have been added
        // to one before it ends.
        trace->add("finished " + std::to_string(tl->element->getTimelineIndex(tl)));
    }
    // Borrowed; the trace has to outlive the delegate.
    Trace* trace;
};

struct SequenceCase {
    const char* name;
    std::function<Timeline*(Animation*)> build;
    // One entry per update. The quads list is one longer, because it starts with the picture shown
    // right after play.
    std::vector<float> dts;
    std::vector<int> quads; // after play, then after each update
    int finishedAt;         // 0: at play, i: after update i; -1: never
};

TEST(AnimationSequences, QuadsFrameByFrame)
{
    const SequenceCase cases[] = {
        {"3 to 5 once: each picture 0.1 s, the end at 0.3 s",
         [](Animation* a) { return a->addAnimationWithIDDelayLoopFirstLast(0, 0.1f, LOOP_NONE, 3, 5); },
         {0.1f, 0.1f, 0.1f}, {3, 4, 5, 5}, 3},
        {"ping-pong 3 to 5 shows 3 4 5 4 3, turning after 0.2 s",
         [](Animation* a) {
             // One loop is a full round trip: 0.2 s forward and 0.2 s back, so the end is reported
             // after the fourth update. The limit makes the sequence finite.
             Timeline* tl = a->addAnimationWithIDDelayLoopFirstLast(0, 0.1f, LOOP_PING_PONG, 3, 5);
             tl->loopsCount = 1;
             return tl;
         },
         {0.1f, 0.1f, 0.1f, 0.1f}, {3, 4, 5, 4, 3}, 4},
        {"first above last runs downwards",
         [](Animation* a) { return a->addAnimationWithIDDelayLoopFirstLast(0, 0.1f, LOOP_NONE, 5, 3); },
         {0.1f, 0.1f, 0.1f}, {5, 4, 3, 3}, 3},
        {"one picture is selected at play and the sequence ends there",
         [](Animation* a) { return a->addAnimationWithIDDelayLoopFirstLast(0, 0.1f, LOOP_NONE, 6, 6); },
         {0.1f}, {6, 6}, 0},
        {"replay starts over after the last picture's step",
         [](Animation* a) { return a->addAnimationWithIDDelayLoopFirstLast(0, 0.1f, LOOP_REPLAY, 1, 2); },
         {0.1f, 0.1f, 0.1f, 0.1f}, {1, 2, 1, 2, 1}, -1},
        {"pictures in any order",
         [](Animation* a) { return a->addAnimationWithIDDelayLoopCountSequence(0, 0.1f, LOOP_NONE, 4, 7, 2, 5, 1); },
         {0.1f, 0.1f, 0.1f, 0.1f}, {7, 2, 5, 1, 1}, 4},
        {"a list shorter than the count gives only the pictures it has",
         [](Animation* a) {
             // The count asks for 9 pictures, but 6 and the one list entry make only two, so the
             // end comes at 0.2 s.
             return a->addAnimationWithIDDelayLoopCountSequence(0, 0.1f, LOOP_NONE, 9, 6, std::vector<int>{3});
         },
         {0.1f, 0.1f}, {6, 3, 3}, 2},
        {"the frame list form ignores last",
         [](Animation* a) {
             // Two pictures are asked for: the first is 4 and the list supplies 7. The 0 passed as
             // last never shows.
             return a->addAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.1f, LOOP_NONE, 2, 4, 0,
                                                                            std::vector<int>{7});
         },
         {0.1f, 0.1f}, {4, 7, 7}, 2},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace;
        EndDelegate delegate(&trace);
        Animation* a = eightQuadAnimation();
        Timeline* tl = c.build(a);
        ASSERT_NE(nullptr, tl);
        EXPECT_EQ(tl, a->getTimeline(0));
        // Has to be set before playing: the one-picture sequence reports its end during
        // playTimeline, and a later assignment would miss it.
        tl->delegate = &delegate;
        a->playTimeline(0);
        // Guards the indexing below, since a row with lists of unequal length would read past the
        // end.
        ASSERT_EQ(c.dts.size() + 1, c.quads.size());
        // Step 0 looks at the state straight after play, with no time passed; step i follows the
        // i-th update.
        for (size_t i = 0; i <= c.dts.size(); i++) {
            if (i > 0)
                a->update(c.dts[i - 1]);
            EXPECT_EQ(c.quads[i], a->quadToDraw) << (i == 0 ? std::string("after play") : "after update " + std::to_string(i));
            // Taking the trace also empties it, so each step sees only its own report and a
            // repeated end would be noticed.
            const bool finished = !trace.take().empty();
            EXPECT_EQ(int(i) == c.finishedAt, finished) << "end reported at step " << i;
        }
    }
}

TEST(AnimationSequences, TimesAndLengths)
{
    // A plain sequence gets a closing key frame that holds its last picture for a full delay, so
    // three pictures last 0.3 s. Ping-pong has no such frame: its last picture is the turning
    // point, and the length is two steps, 0.2 s. One picture has nothing to wait for and lasts 0.
    Animation* a = eightQuadAnimation();
    Timeline* once = a->addAnimationWithIDDelayLoopFirstLast(0, 0.1f, LOOP_NONE, 3, 5);
    Timeline* pingPong = a->addAnimationWithIDDelayLoopFirstLast(1, 0.1f, LOOP_PING_PONG, 3, 5);
    Timeline* single = a->addAnimationWithIDDelayLoopFirstLast(2, 0.1f, LOOP_NONE, 3, 3);
    EXPECT_FLOAT_EQ(0.3f, once->getLength()) << "n pictures of delay each";
    EXPECT_FLOAT_EQ(0.2f, pingPong->getLength()) << "no hold frame";
    EXPECT_EQ(0.0f, single->getLength());
    // Three pictures and the closing hold frame.
    EXPECT_EQ(4, once->getTrack(TRACK_ACTION)->keyFramesCount);
    EXPECT_EQ(5, once->maxKeyFrames) << "count + 2";
    EXPECT_EQ(1, single->getTrack(TRACK_ACTION)->keyFramesCount);
    EXPECT_EQ(LOOP_PING_PONG, pingPong->timelineLoopType);
}

TEST(AnimationSequences, NextFreeIndicesAndRefusedSequences)
{
    Animation* a = eightQuadAnimation();
    EXPECT_EQ(0, a->addAnimationDelayLoopFirstLast(0.1f, LOOP_NONE, 0, 1));
    EXPECT_EQ(1, a->addAnimationWithDelayLoopedCountSequence(0.1f, true, 2, 5, 6));
    EXPECT_EQ(LOOP_REPLAY, a->getTimeline(1)->timelineLoopType);
    // Leaves indices 2 to 4 empty. The next automatic index is 6, so gaps are not filled.
    a->addAnimationWithIDDelayLoopFirstLast(5, 0.1f, LOOP_NONE, 0, 1);
    EXPECT_EQ(6, a->addAnimationDelayLoopFirstLast(0.1f, LOOP_NONE, 0, 1)) << "after the highest used index";

    // Compared again after the refusals, to show that a refused sequence leaves no empty slot
    // behind.
    const int before = a->getTimelinesCount();
    EXPECT_EQ(nullptr, a->addAnimationWithIDDelayLoopFirstLast(-1, 0.1f, LOOP_NONE, 0, 1)) << "negative id";
    // The distance between these two does not fit an int, so the refusal must not depend on a
    // plain subtraction.
    EXPECT_EQ(nullptr, a->addAnimationWithIDDelayLoopFirstLast(9, 0.1f, LOOP_NONE, INT_MIN, INT_MAX))
        << "more pictures than an atlas holds";
    EXPECT_EQ(nullptr, a->addAnimationWithIDDelayLoopCountFirstLastArgumentList(9, 0.1f, LOOP_NONE, INT_MAX, 0, 1));
    EXPECT_EQ(before, a->getTimelinesCount());
    // A count of zero or less still shows the first picture.
    Timeline* tl = a->addAnimationWithIDDelayLoopCountFirstLastArgumentList(9, 0.1f, LOOP_NONE, -3, 4, 0);
    ASSERT_NE(nullptr, tl);
    // The count of −3 is treated as one picture, and one picture needs no hold frame.
    EXPECT_EQ(1, tl->getTrack(TRACK_ACTION)->keyFramesCount);
}

// Logs the actions it is sent, as "NAME(subParam)".
class TracingAnimation : public Animation {
public:
    Y_OBJECT_ALLOC(TracingAnimation)
    bool handleAction(ActionData data) override
    {
        // Quad changes are logged by their param, which is the quad number; other actions are
        // logged by their subParam. The trace is used without a null check, so it must be set
        // before the first action arrives.
        if (data.actionName != ACTION_SET_DRAWQUAD)
            trace->add(data.actionName->asUtf8() + "(" + timelinetest::number(data.subParam) + ")");
        else
            trace->add("quad " + timelinetest::number(data.param));
        // Passing the action on keeps the real behaviour; the log only listens.
        return Animation::handleAction(data);
    }
    Trace* trace = nullptr;
};

TracingAnimation* tracingAnimation(Trace* trace)
{
    TracingAnimation* a = TracingAnimation::alloc();
    // Only the texture of the helper animation is used; its quads are what the sequences select.
    a->initWithTexture(eightQuadAnimation()->texture);
    a->autorelease();
    a->trace = trace;
    return a;
}

TEST(AnimationEditing, ExtraActionsFollowTheFramesQuad)
{
    Trace trace;
    TracingAnimation* a = tracingAnimation(&trace);
    timelinetest::TracingElement* other = timelinetest::TracingElement::make(&trace, "other");
    a->addAnimationWithIDDelayLoopFirstLast(0, 0.1f, LOOP_NONE, 0, 2);
    // Adds to frame 1 of timeline 0. The next two calls name frame 7 and timeline 4, which do not
    // exist, and must change nothing.
    a->setActionTargetParamSubParamAtIndexforAnimation(ACTION_SET_VISIBLE, other, 0, 1, 1, 0);
    a->setActionTargetParamSubParamAtIndexforAnimation(ACTION_SET_VISIBLE, other, 0, 1, 7, 0);
    a->setActionTargetParamSubParamAtIndexforAnimation(ACTION_SET_VISIBLE, other, 0, 1, 1, 4);
    a->playTimeline(0);
    // Throws away what frame 0 logged at play, so that the check sees frame 1 alone.
    trace.take();
    a->update(0.1f);
    // The quad is set first and the added action runs after it, once, despite the three calls.
    EXPECT_EQ("quad 1 other:AC_SV(1)", trace.take());
}

TEST(AnimationEditing, APauseFramePausesTimelineZero)
{
    Trace trace;
    TracingAnimation* a = tracingAnimation(&trace);
    a->addAnimationWithIDDelayLoopFirstLast(0, 0.1f, LOOP_REPLAY, 0, 7);
    a->addAnimationWithIDDelayLoopFirstLast(1, 0.1f, LOOP_NONE, 0, 3);
    // The frame belongs to timeline 1 and is reached at 0.2 s, yet the timeline it pauses is 0.
    // Timeline 1 itself runs on.
    a->setPauseAtIndexforAnimation(2, 1);
    a->playTimeline(0);
    a->playTimeline(1);
    a->update(0.1f);
    EXPECT_EQ(TIMELINE_PLAYING, a->getTimeline(0)->state);
    a->update(0.1f);
    EXPECT_EQ(TIMELINE_PAUSED, a->getTimeline(0)->state);
    EXPECT_EQ(TIMELINE_PLAYING, a->getTimeline(1)->state);
}

TEST(AnimationEditing, ChangedDelaysMoveTheFrame)
{
    Animation* a = eightQuadAnimation();
    a->addAnimationWithIDDelayLoopFirstLast(0, 0.1f, LOOP_NONE, 0, 2);
    // Frame 1 now comes 0.3 s after frame 0 instead of 0.1 s, and later frames shift along: 0,
    // 0.3, 0.4, with the hold ending at 0.5 s. The two calls below name a missing frame and a
    // missing timeline, and are ignored.
    a->setDelayatIndexforAnimation(0.3f, 1, 0);
    a->setDelayatIndexforAnimation(0.3f, 9, 0);
    a->setDelayatIndexforAnimation(0.3f, 1, 3);
    a->playTimeline(0);
    a->update(0.2f);
    EXPECT_EQ(0, a->quadToDraw);
    a->update(0.1f);
    EXPECT_EQ(1, a->quadToDraw);
    EXPECT_FLOAT_EQ(0.5f, a->getTimeline(0)->length);
}

TEST(AnimationEditing, SwitchingStartsTheNextSequenceBeforeTheFirstEnds)
{
    Trace trace;
    EndDelegate delegate(&trace);
    TracingAnimation* a = tracingAnimation(&trace);
    a->addAnimationWithIDDelayLoopFirstLast(0, 0.1f, LOOP_NONE, 0, 1);
    a->addAnimationWithIDDelayLoopFirstLast(1, 0.1f, LOOP_NONE, 5, 6);
    // Timeline 1 is to start when timeline 0 ends. The second call names timeline 12 as the one
    // that ends; there is none, so it has no effect.
    a->switchToAnimationatEndOfAnimationDelay(1, 0, 0);
    a->switchToAnimationatEndOfAnimationDelay(1, 12, 0);
    a->getTimeline(0)->delegate = &delegate;
    a->playTimeline(0);
    trace.take();
    a->update(0.1f);
    EXPECT_EQ("quad 1", trace.take());
    a->update(0.1f);
    // At 0.2 s the hold frame sends quad 1 again and then the play action, which starts sequence 1
    // inside the same update. The end of timeline 0 is reported last, so its delegate already
    // finds the next sequence's quad 5 on show.
    EXPECT_EQ("quad 1 AC_PLT(1) quad 5 quad 5 quad 5 finished 0", trace.take());
    // The new sequence counts from the switch, so one delay later it is at its second picture.
    a->update(0.1f);
    EXPECT_EQ("quad 6", trace.take());
}

TEST(AnimationEditing, JumpsMoveOnlyPlayingSequences)
{
    Animation* a = eightQuadAnimation();
    a->addAnimationWithIDDelayLoopFirstLast(0, 0.1f, LOOP_NONE, 0, 5);
    // The sequence has not been played yet, so the jump shows no picture and the quad stays 0.
    a->jumpTo(0, 3);
    EXPECT_EQ(TIMELINE_PAUSED, a->getTimeline(0)->state);
    EXPECT_EQ(0, a->quadToDraw);
    // Takes the timeline out of the paused state, so that the play below is a fresh start and not
    // a resume.
    a->getTimeline(0)->setStateToStopped();
    a->playTimeline(0);
    a->jumpTo(0, 3);
    EXPECT_EQ(3, a->quadToDraw);
    // Frame 40 lies past the end and timeline 7 does not exist; both jumps leave quad 3 on show.
    a->jumpTo(0, 40);
    a->jumpTo(7, 1);
    EXPECT_EQ(3, a->quadToDraw);
}

TEST(AnimationEditing, ClonesPlayTheirOwnSequences)
{
    Animation* a = eightQuadAnimation();
    a->addAnimationWithIDDelayLoopFirstLast(0, 0.1f, LOOP_NONE, 2, 4);
    // A quad outside the sequence 2 to 4, so any change to the original by the copy's timeline
    // would show.
    a->setDrawQuad(7);
    Animation* copy = dynamic_cast<Animation*>(a->clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(7, copy->quadToDraw);
    EXPECT_EQ(a->texture, copy->texture);
    // The cloned key frames must aim at the clone. If they still aimed at the original, its quad
    // would go from 7 to 3 and the copy would stay at 7.
    copy->playTimeline(0);
    copy->update(0.1f);
    EXPECT_EQ(3, copy->quadToDraw);
    EXPECT_EQ(7, a->quadToDraw) << "the original is untouched";
}

} // namespace
