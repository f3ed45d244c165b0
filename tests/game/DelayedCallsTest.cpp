// Delayed calls counted down by their owner's clock, re-entrant callbacks, and the camera.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "framework/YAutoReleasePool.h"
#include "game/Camera2D.h"
#include "game/DelayedDispatcher.h"
#include "graphics/YGLBatch.h"

namespace {

// A target that writes its name into a shared log when called, then runs an optional action.
struct Target {
    std::string name;
    // One log for all targets of a test, owned by the fixture, so it gives the order of calls
    // across targets.
    std::vector<std::string>* log;
    // May be empty; then the call is only logged.
    std::function<void()> action;
};

// The name goes into the log before the action runs, so the log keeps the order of the calls even
// if the action schedules, cancels or releases. The param is not looked at; it matters only for
// matching a cancellation.
void call(void* target, YObject*)
{
    Target* t = static_cast<Target*>(target);
    t->log->push_back(t->name);
    if (t->action)
        t->action();
}

// Behaves like call() but has another address, which lets a test schedule the same target and
// param under a different function.
void other(void* target, YObject* param)
{
    call(target, param);
}

// Empties the log as well, so each expectation sees only what fired since the one before.
std::string joined(std::vector<std::string>& log)
{
    std::string s;
    for (const std::string& e : log)
        s += (s.empty() ? "" : " ") + e;
    log.clear();
    return s;
}

class DelayedCalls : public ::testing::Test {
protected:
    void SetUp() override { d = DelayedDispatcher::create(); }
    Target* target(const char* name)
    {
        // The list keeps plain pointers to these targets. A deque leaves them valid when more are
        // added at the end, where a vector could move its elements.
        targets.push_back(Target{name, &log, nullptr});
        return &targets.back();
    }
    void schedule(Target* t, float delay, YObject* param = nullptr)
    {
        d->callObjectSelectorParamafterDelay(t, call, param, delay);
    }
    // The time left, not the delay asked for. Entries stand in the order they were scheduled.
    float delayOf(int index) { return d->dispatches->objectAtIndex(index)->delay; }

    DelayedDispatcher* d = nullptr;
    std::vector<std::string> log;
    std::deque<Target> targets;
};

// An update takes its time off every entry and fires those that reach 0 or less: 0.5 - 0.2 leaves
// 0.3 for the first, while the two at 0.1 are due together and keep their order.
TEST_F(DelayedCalls, DueCallsFireInTheOrderTheyWereScheduled)
{
    schedule(target("first"), 0.5f);
    schedule(target("second"), 0.1f);
    schedule(target("third"), 0.1f);
    d->update(0.2f);
    EXPECT_EQ("second third", joined(log));
    ASSERT_EQ(1, d->dispatches->count());
    EXPECT_FLOAT_EQ(0.3f, delayOf(0));
    d->update(0.3f);
    EXPECT_EQ("first", joined(log));
    EXPECT_EQ(0, d->dispatches->count());
}

// The new call has no delay left, yet an update of a whole second passes it by; the next one fires
// it even with no time elapsed.
TEST_F(DelayedCalls, ACallScheduledByACallbackWaitsForTheNextUpdate)
{
    Target* later = target("later");
    Target* first = target("first");
    first->action = [this, later] { schedule(later, 0); };
    schedule(first, 0);
    d->update(1);
    EXPECT_EQ("first", joined(log));
    d->update(0);
    EXPECT_EQ("later", joined(log));
}

// The cancellation takes effect at the next update and not at once, so a call scheduled between
// the two is lost as well, although it is due within the 2 seconds.
TEST_F(DelayedCalls, CancellingAllDropsEverythingPendingAtTheNextUpdate)
{
    schedule(target("before"), 0.1f);
    d->cancelAllDispatches();
    schedule(target("after"), 1.0f);
    d->update(2);
    EXPECT_EQ("", joined(log));
    EXPECT_EQ(0, d->dispatches->count());

    // From a callback: the calls due in this update still fire.
    Target* canceller = target("canceller");
    canceller->action = [this] { d->cancelAllDispatches(); };
    schedule(canceller, 0);
    schedule(target("due too"), 0);
    schedule(target("not due"), 5);
    d->update(0.1f);
    EXPECT_EQ("canceller due too", joined(log));
    // Ten seconds are more than the 5 that the last call asked for, so silence here means it was
    // dropped and not merely late.
    d->update(10);
    EXPECT_EQ("", joined(log));
}

// A match needs target, function and param to be equal. Of the four entries, one differs in
// function and one in param, and both must survive; of the two equal ones, the first in the list
// goes.
TEST_F(DelayedCalls, CancellingOneRemovesTheEarliestMatch)
{
    Target* t = target("t");
    YObject* param = YObject::allocAndAutorelease();
    schedule(t, 0.1f, param);
    schedule(t, 0.2f, param);
    d->callObjectSelectorParamafterDelay(t, other, param, 0.05f);
    schedule(t, 0.05f, nullptr);
    d->cancelDispatchWithObjectSelectorParam(t, call, param);
    ASSERT_EQ(3, d->dispatches->count());
    EXPECT_FLOAT_EQ(0.2f, delayOf(0)) << "the later match stays";
    d->cancelDispatchWithObjectSelectorParam(t, call, YObject::allocAndAutorelease());
    EXPECT_EQ(3, d->dispatches->count()) << "another param matches nothing";
}

// Removing an entry in the middle of an update shifts those behind it. With A gone, C must still
// be counted down once, to 0.3: 0.5 would mean it was skipped, 0.1 that it was visited twice. E
// joins during the update and is not counted down, so it keeps its -0.1.
TEST_F(DelayedCalls, ACallbackCancellingAnEntryLeavesEveryOtherCallVisitedOnce)
{
    // A (not due), B (due, cancels X), C (not due), D (due), E (scheduled by B, due).
    struct Case {
        const char* cancelled;
        const char* fired;
        std::vector<float> left; // delays of the calls left, in order
    };
    const Case cases[] = {
        {"A", "B D", {0.3f, -0.1f}},
        {"B", "B D", {0.3f, 0.3f, 0.3f, -0.1f}},
        {"C", "B D", {0.3f, -0.1f}},
        {"D", "B", {0.3f, 0.3f, -0.1f}},
        {"E", "B D", {0.3f, 0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("B cancels ") + c.cancelled);
        d = DelayedDispatcher::create();
        targets.clear();
        Target* a = target("A");
        Target* b = target("B");
        Target* cc = target("C");
        Target* dd = target("D");
        Target* e = target("E");
        Target* victim = nullptr;
        for (Target* t : {a, b, cc, dd, e}) {
            if (t->name == c.cancelled)
                victim = t;
        }
        // E is scheduled before the cancellation, so that it is already in the list when it is the
        // one to be cancelled.
        b->action = [this, e, victim] {
            schedule(e, -0.1f);
            d->cancelDispatchWithObjectSelectorParam(victim, call, nullptr);
        };
        schedule(a, 0.5f);
        schedule(b, 0.1f);
        schedule(cc, 0.5f);
        schedule(dd, 0.1f);
        if (victim == b) {
            // B cancels its own entry, held only by the list: it must outlive its callback.
            schedule(target("B2"), 0.5f);
        }
        d->update(0.2f);
        EXPECT_EQ(c.fired, joined(log));
        std::vector<float> left;
        for (int i = 0; i < d->dispatches->count(); i++)
            left.push_back(delayOf(i));
        ASSERT_EQ(c.left.size(), left.size());
        for (size_t i = 0; i < left.size(); i++)
            EXPECT_FLOAT_EQ(c.left[i], left[i]) << "call " << i;
    }
}

// The retain and the emptied pool leave one reference, which the first callback gives up. The
// dispatcher has to stay alive until its own update ends, as the second call still fires.
// Afterwards d no longer points to an object and is not used.
TEST_F(DelayedCalls, ACallbackMayReleaseTheDispatcher)
{
    d->retain();
    Target* last = target("releases");
    last->action = [this] { d->release(); };
    schedule(last, 0);
    schedule(target("after it"), 0);
    YAutoReleasePool::instance()->performAutorelease();
    ASSERT_EQ(1u, d->getRetainCount());
    d->update(1);
    EXPECT_EQ("releases after it", joined(log));
}

// Entries without a target or a function are removed when due like the others, and do not keep the
// valid one behind them from firing.
TEST_F(DelayedCalls, CallsWithoutTargetOrFunctionAreConsumedSilently)
{
    d->callObjectSelectorParamafterDelay(nullptr, call, nullptr, 0);
    d->callObjectSelectorParamafterDelay(target("t"), nullptr, nullptr, 0);
    schedule(target("late"), -3);
    d->update(0);
    EXPECT_EQ("late", joined(log)) << "a negative delay fires at the next update";
    EXPECT_EQ(0, d->dispatches->count());
}

// A delay camera sets its velocity from the distance when asked: 70 × 7 = 490 a second, or 7 per
// update of 1/70. Were it worked out anew from the distance left, the steps would shrink.
TEST(Camera, MovesAtAVelocityFixedWhenAsked)
{
    Camera2D* delay = Camera2D::allocAndAutorelease()->initWithSpeedandType(7, CAMERA_SPEED_DELAY);
    delay->moveToXYImmediate(70, 0, false);
    for (int i = 1; i <= 10; i++) {
        delay->update(1.0f / 70);
        EXPECT_EQ(7.0f * i, delay->pos.x) << "update " << i;
        EXPECT_EQ(0, delay->pos.y);
    }
    delay->update(1.0f / 70);
    EXPECT_EQ(70, delay->pos.x);

    // 10 pixels a second is a sixth of a pixel per update. The position is rounded each time, so
    // nothing adds up, even over ten seconds.
    Camera2D* slow = Camera2D::allocAndAutorelease()->initWithSpeedandType(10, CAMERA_SPEED_PIXELS);
    slow->moveToXYImmediate(100, 50, false);
    for (int i = 0; i < 600; i++)
        slow->update(1.0f / 60);
    EXPECT_EQ(0, slow->pos.x) << "a step under half a pixel rounds back";
    EXPECT_EQ(0, slow->pos.y);

    Camera2D* fast = Camera2D::allocAndAutorelease()->initWithSpeedandType(600, CAMERA_SPEED_PIXELS);
    fast->moveToXYImmediate(-25, 0, false);
    // 600 pixels a second make steps of 10; the third would reach -30 and is held at -25.
    const float expected[] = {-10, -20, -25, -25};
    for (float x : expected) {
        fast->update(1.0f / 60);
        EXPECT_EQ(x, fast->pos.x) << "passing the target stops on it";
    }

    fast->moveToXYImmediate(300, -40, true);
    EXPECT_EQ(300, fast->pos.x);
    EXPECT_EQ(-40, fast->pos.y);
}

TEST(Camera, AppliesOneTranslationAndTakesItBack)
{
    YGLBatch::clearStack();
    // This base matrix doubles and then adds 5, so a point at (10, 20) maps to (25, 45). With the
    // camera at that point it becomes the origin first and lands on (5, 5).
    YGLBatch::applyAndPushMatrix(Matrix3x3{{2, 0, 0, 0, 2, 0, 5, 5, 1}});
    Camera2D* camera = Camera2D::allocAndAutorelease()->initWithSpeedandType(7, CAMERA_SPEED_DELAY);
    camera->moveToXYImmediate(10, 20, true);

    camera->applyCameraTransformation();
    const Vector p = matrixTransformPoint(YGLBatch::getMatrix(), Vector{10, 20});
    EXPECT_EQ(5, p.x) << "the camera's position lands where the origin was";
    EXPECT_EQ(5, p.y);
    camera->cancelCameraTransformation();
    const Vector q = matrixTransformPoint(YGLBatch::getMatrix(), Vector{10, 20});
    EXPECT_EQ(25, q.x);
    EXPECT_EQ(45, q.y);
    // Takes back the test's own push. Had the camera left a matrix on the stack, the point would
    // not come out unchanged.
    YGLBatch::popMatrix();
    const Vector r = matrixTransformPoint(YGLBatch::getMatrix(), Vector{10, 20});
    EXPECT_EQ(10, r.x) << "one push, one pop";
    YGLBatch::clearStack();
}

} // namespace
