/*
 * Steps a root controller through single frames on a headless canvas and checks what is drawn,
 * presented, updated and told to a delegate. The views write draws and touches to a shared log,
 * which frameLog() clears before it runs a frame and then returns as one string. Showing another
 * view on the active controller sets transitionTimeLeft to 0.3 s, and the following frames run
 * that clock down. Exactly 0 means no transition is running, while a negative value is possible
 * when there is no view to go to. A controller is activated before its first view is shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AppFixtures.h"
#include "graphics/element/RectangleElement.h"

namespace {

using apptest::Log;
using apptest::RecordingView;
using apptest::touch;
using apptest::touches;

// Counts the notices, so a test can tell a transition that ended once from one that never ended or
// was reported twice.
class CountingTransitionDelegate : public TransitionDelegate {
public:
    void transitionFinished() override { finished++; }
    int finished = 0;
};

class RootControllerTest : public apptest::Stage {
protected:
    // A current controller showing view "a" (id 0), with view "b" (id 1) ready.
    ViewController* showingA()
    {
        // Each call makes a new pair and points a and b at it, so a test that loops begins every
        // pass with views that no earlier transition has moved or faded.
        a = RecordingView::create(&log, "a");
        b = RecordingView::create(&log, "b");
        ViewController* c = controller({a, b});
        c->activate();
        c->showView(0);
        return c;
    }
    // The log of one frame, its entries joined by ", ".
    std::string frameLog(float dt = 1.0f / 60.0f)
    {
        // Drops entries left by touches or earlier frames, so the result belongs to this frame
        // alone. It is empty when no view was drawn.
        log.clear();
        frame(dt);
        std::string joined;
        for (const std::string& entry : log)
            joined += (joined.empty() ? "" : ", ") + entry;
        return joined;
    }

    // The views keep a pointer to this log, so it must stay in place for as long as they can be
    // drawn or touched.
    Log log;
    RecordingView* a = nullptr;
    RecordingView* b = nullptr;
};

// With no view before it there is nothing to leave, so the clock stays at 0 and the first frame
// already shows the view.
TEST_F(RootControllerTest, TheFirstViewShownIsDrawnAtOnce)
{
    showingA();
    EXPECT_EQ(0, root->transitionTimeLeft);
    EXPECT_EQ("a draw", frameLog());
    EXPECT_EQ(1, surface->presents);
}

// The request made by switching children is a flag on the root, carried out at the next tick. By
// then the second child is current, so it is the one taken down, and the first stays active
// although the switch was meant to end it.
TEST_F(RootControllerTest, ADeactivationRequestTakesDownWhicheverControllerIsCurrentAtTheNextTick)
{
    ViewController* first = controller({RecordingView::create(&log, "first")}, root);
    ViewController* second = controller({RecordingView::create(&log, "second")}, root);
    root->addChildwithID(first, 0);
    root->addChildwithID(second, 1);
    root->activate();
    root->activateChild(0);
    first->showView(0);
    EXPECT_EQ("first draw", frameLog());

    // Switching children asks the first to deactivate; the request names nobody.
    root->activateChild(1);
    second->showView(0);
    EXPECT_EQ(second, root->getCurrentController());
    // Taken after the switch and before the tick that carries out the request, so the comparison
    // below covers that single tick.
    const int presented = surface->presents;
    EXPECT_EQ("", frameLog());
    EXPECT_EQ(presented, surface->presents) << "the tick that takes a controller down presents nothing";
    EXPECT_EQ(ViewController::STATE_INACTIVE, second->state) << "the request acted on the controller current then";
    EXPECT_EQ(ViewController::STATE_ACTIVE, first->state);
    EXPECT_EQ(root, root->getCurrentController()) << "the root took control back";
    EXPECT_FALSE(root->pendingDeactivation);
}

// What one kind of transition draws, tick by tick. Slides and the crossfade draw both views from
// the first tick to the last, whereas the fades change from the old view to the new one partway.
struct TransitionCase {
    int kind;
    std::string before;  // what each tick draws until the new view takes over
    int firstNewTick;    // the first tick that draws the new view
    std::string after;   // what each tick draws from then on
};

// Where each transition puts the two views, and the fade's cover, at progress p on a 640×960 screen.
struct Placement {
    float fromX, fromY, toX, toY;
    float fromAlpha, toAlpha;
    float overlayAlpha;
};

// Computes the expected picture independently of the root. In a slide the two views stay exactly
// one screen apart: sliding right at p = 0.25 puts the old view at x = 160 and the new one at x =
// -480.
Placement placement(int kind, double p)
{
    const float W = 640, H = 960, q = static_cast<float>(p);
    // Both views at the origin, opaque and uncovered. Each case changes just what its transition
    // moves or fades, so a kind without a case keeps this.
    Placement at{0, 0, 0, 0, 1, 1, 0};
    switch (kind) {
    case VIEW_TRANSITION_SLIDE_RIGHT:
        at.fromX = q * W;
        at.toX = q * W - W;
        break;
    case VIEW_TRANSITION_SLIDE_LEFT:
        at.fromX = -q * W;
        at.toX = W - q * W;
        break;
    case VIEW_TRANSITION_SLIDE_UP:
        at.fromY = -q * H;
        at.toY = H - q * H;
        break;
    case VIEW_TRANSITION_SLIDE_DOWN:
        at.fromY = q * H;
        at.toY = q * H - H;
        break;
    // At p = 0.25 the cover has alpha 0.5, at p = 0.5 it has 1, and at p = 0.75 it is back to 0.5.
    case VIEW_TRANSITION_FADE_BLACK:
    case VIEW_TRANSITION_FADE_WHITE:
        // Fully covered halfway, clear at both ends.
        at.overlayAlpha = static_cast<float>(1 - std::fabs(1 - 2 * p));
        break;
    case VIEW_TRANSITION_CROSSFADE:
        at.fromAlpha = 1 - q;
        at.toAlpha = q;
        break;
    default:
        break;
    }
    return at;
}

// A duration of 0.3 s at a steady 60 Hz: the first tick of each phase advances the clock by
// 0.017 s, every other tick by dt; the transition ends on the 18th tick after the hide.
TEST_F(RootControllerTest, EachTransitionRunsFrameByFrameToTheNewView)
{
    // The fades change views on tick 9, the first past halfway: 0.017 + 8/60 is about 0.1503 s,
    // just over half of 0.3, while tick 8 reaches only about 0.1337 s.
    const std::vector<TransitionCase> cases = {
        {VIEW_TRANSITION_SLIDE_RIGHT, "a draw, b draw", 1, "a draw, b draw"},
        {VIEW_TRANSITION_SLIDE_LEFT, "a draw, b draw", 1, "a draw, b draw"},
        {VIEW_TRANSITION_SLIDE_UP, "a draw, b draw", 1, "a draw, b draw"},
        {VIEW_TRANSITION_SLIDE_DOWN, "a draw, b draw", 1, "a draw, b draw"},
        {VIEW_TRANSITION_FADE_BLACK, "a draw", 9, "b draw"},
        {VIEW_TRANSITION_FADE_WHITE, "a draw", 9, "b draw"},
        {VIEW_TRANSITION_CROSSFADE, "a draw, b draw", 1, "a draw, b draw"},
        {VIEW_TRANSITION_NONE, "b draw", 1, "b draw"},
    };
    // Divided as float and then widened, to equal the step that frameLog() passes. Dividing as
    // double would differ by more than EXPECT_DOUBLE_EQ allows.
    const double dt = 1.0f / 60.0f;
    for (const TransitionCase& k : cases) {
        SCOPED_TRACE("transition " + std::to_string(k.kind));
        ViewController* c = showingA();
        frameLog();
        CountingTransitionDelegate delegate;
        root->transitionDelegate = &delegate;
        root->setViewTransition(k.kind);
        c->showView(1);
        // The clock is set by showView itself, before any frame, and also for
        // VIEW_TRANSITION_NONE.
        ASSERT_EQ(0.3, root->transitionTimeLeft);

        const bool fade = k.kind == VIEW_TRANSITION_FADE_BLACK || k.kind == VIEW_TRANSITION_FADE_WHITE;
        double expectedLeft = 0.3;
        for (int tick = 1; tick <= 18; tick++) {
            const int presented = surface->presents;
            const std::string drawn = frameLog();
            // A fade has two phases, covering and clearing. The new view takes over on tick 9, so
            // the clearing phase has its first tick on 10.
            const bool phaseStart = tick == 1 || (fade && tick == 10);
            // After one tick 0.283 s is left, after two about 0.2663 s. On tick 18 a slide has
            // used 0.017 + 17/60, about 0.3003 s, and a fade 0.034 + 16/60, about 0.3007 s, so
            // both pass 0.3 on the same tick.
            expectedLeft -= phaseStart ? 0.017 : dt;
            EXPECT_EQ(tick < k.firstNewTick ? k.before : k.after, drawn) << "tick " << tick;
            EXPECT_EQ(presented + 1, surface->presents) << "tick " << tick;
            // What the drawing of this tick gave the views (the entered view is put back at the end).
            const double p = std::min(1.0, (0.3 - expectedLeft) / 0.3);
            const Placement want = placement(k.kind, p);
            const Placement got{a->x, a->y, b->x, b->y, a->color.a, b->color.a, root->overlay->color.a};
            EXPECT_NEAR(want.fromX, got.fromX, 1e-3) << "tick " << tick;
            EXPECT_NEAR(want.fromY, got.fromY, 1e-3) << "tick " << tick;
            EXPECT_NEAR(want.fromAlpha, got.fromAlpha, 1e-5) << "tick " << tick;
            if (fade) {
                EXPECT_NEAR(want.overlayAlpha, got.overlayAlpha, 1e-5) << "tick " << tick;
                EXPECT_EQ(k.kind == VIEW_TRANSITION_FADE_BLACK ? 0.0f : 1.0f, root->overlay->color.r) << "tick " << tick;
            }
            // On tick 18 the transition ends within the frame: the new view is put back in place,
            // the clock is set to exactly 0 and the delegate is told. The running values can
            // therefore be compared only up to tick 17.
            if (tick < 18) {
                EXPECT_NEAR(want.toX, got.toX, 1e-3) << "tick " << tick;
                EXPECT_NEAR(want.toY, got.toY, 1e-3) << "tick " << tick;
                EXPECT_NEAR(want.toAlpha, got.toAlpha, 1e-5) << "tick " << tick;
                EXPECT_DOUBLE_EQ(expectedLeft, root->transitionTimeLeft) << "tick " << tick;
                EXPECT_GT(root->transitionTimeLeft, 0) << "tick " << tick;
                EXPECT_EQ(0, delegate.finished) << "tick " << tick;
            }
        }
        EXPECT_LE(expectedLeft, 0) << "the 18th tick is the last";
        EXPECT_EQ(0, root->transitionTimeLeft) << "ended on the 18th tick";
        EXPECT_EQ(1, delegate.finished);
        EXPECT_EQ(nullptr, root->fromView);
        EXPECT_EQ(nullptr, root->toView);
        if (fade) {
            EXPECT_EQ(0.0f, root->overlay->color.a) << "the last frame is drawn with p = 1";
        }
        EXPECT_EQ("b draw", frameLog()) << "after the transition the new view is drawn alone";
        EXPECT_EQ(1, delegate.finished) << "the end is told once";

        // Whatever the transition did to the new view must be undone, or it would stay shifted or
        // see-through in later frames.
        EXPECT_EQ(0, b->x);
        EXPECT_EQ(0, b->y);
        EXPECT_EQ(1, b->color.a);
        // The view left is not put back. A slide leaves it one full screen away and the crossfade
        // leaves it at alpha 0.
        switch (k.kind) {
        case VIEW_TRANSITION_SLIDE_RIGHT:
            EXPECT_EQ(640, a->x) << "the view left keeps where the transition put it";
            break;
        case VIEW_TRANSITION_SLIDE_UP:
            EXPECT_EQ(-960, a->y);
            break;
        case VIEW_TRANSITION_CROSSFADE:
            EXPECT_EQ(0, a->color.a) << "the view left keeps the colour the transition gave it";
            break;
        default:
            break;
        }
        // The delegate lives on the stack of this loop pass, so the root must let go of it before
        // the pass ends.
        root->transitionDelegate = nullptr;
    }
}

// With one view as both source and target there is no change to hide, so the fade has only its
// clearing half. After the first tick p is about 0.057 and the cover's alpha about 0.943, where a
// fade between two views would have about 0.113.
TEST_F(RootControllerTest, TheSameViewHiddenAndShownAgainStartsCoveredAndClears)
{
    for (int kind : {VIEW_TRANSITION_FADE_BLACK, VIEW_TRANSITION_FADE_WHITE}) {
        ViewController* c = showingA();
        root->setViewTransition(kind);
        c->showView(0);
        ASSERT_EQ(a, root->fromView);
        ASSERT_EQ(a, root->toView);
        frame();
        const double p = 0.017 / 0.3;
        EXPECT_NEAR(1 - p, root->overlay->color.a, 1e-6) << "alpha 1 - p when both are the same view";
        // Red stands for the whole cover colour here: 0 for black and 1 for white.
        const float c0 = kind == VIEW_TRANSITION_FADE_BLACK ? 0.0f : 1.0f;
        EXPECT_EQ(c0, root->overlay->color.r);
        while (root->transitionTimeLeft != 0)
            frame();
        EXPECT_EQ(0.0f, root->overlay->color.a);
    }
}

// A frame that is not drawn must still move the transition on, end it and tell the delegate. The
// time left after each tick is recorded for both ways of running and compared.
TEST_F(RootControllerTest, UndrawnFramesRunATransitionToItsEndAsDrawnOnesDo)
{
    for (int kind : {VIEW_TRANSITION_FADE_WHITE, VIEW_TRANSITION_CROSSFADE}) {
        SCOPED_TRACE(kind);
        std::vector<double> drawn, undrawn;
        for (bool draw : {true, false}) {
            ViewController* c = showingA();
            frame();
            CountingTransitionDelegate delegate;
            root->transitionDelegate = &delegate;
            root->setViewTransition(kind);
            c->showView(1);
            std::vector<double>& left = draw ? drawn : undrawn;
            // The limit of 40 keeps the test from hanging if the clock never reaches 0. A 0.3 s
            // transition at this rate needs about 18 ticks.
            for (int i = 0; i < 40 && root->transitionTimeLeft != 0; ++i) {
                // performTick returns true when the frame is to be skipped. Otherwise exactly one
                // of the two calls below completes it.
                if (!root->performTick(1.0f / 60.0f)) {
                    if (draw)
                        root->performDraw();
                    else
                        root->performUndrawnFrame();
                }
                left.push_back(root->transitionTimeLeft);
            }
            EXPECT_EQ(0, root->transitionTimeLeft);
            EXPECT_EQ(1, delegate.finished);
            root->transitionDelegate = nullptr;
        }
        // Compared without a tolerance, so both ways must take the same number of ticks and the
        // same steps.
        EXPECT_EQ(drawn, undrawn);
    }
}

// While the flag is set, showing another view changes only the target of a running transition. It
// neither replaces the source nor restarts the clock.
TEST_F(RootControllerTest, WhileTheSourceIsHeldAViewHiddenStartsNoNewTransition)
{
    ViewController* c = showingA();
    RecordingView* third = RecordingView::create(&log, "c");
    c->addViewwithID(third, 2);
    root->setViewTransition(VIEW_TRANSITION_FADE_WHITE);
    c->showView(1);
    ASSERT_EQ(a, root->fromView);
    frame();
    // Read after one frame, so it is already below 0.3 and a restarted clock would be noticed.
    const double left = root->transitionTimeLeft;
    root->holdTransitionSource = true;
    c->showView(2);
    EXPECT_EQ(a, root->fromView) << "the running transition keeps its source";
    EXPECT_EQ(third, root->toView) << "and runs to the view shown last";
    EXPECT_EQ(left, root->transitionTimeLeft);
    while (root->transitionTimeLeft != 0)
        frame();
    // The flag is still set here, so hiding the third view starts no transition.
    c->showView(1);
    EXPECT_EQ(0, root->transitionTimeLeft) << "with none running, the next view shows at once";
    EXPECT_EQ("b draw", frameLog());
    root->holdTransitionSource = false;
}

// Hiding the view starts the clock with no target. The transition cannot end without one, so the
// clock runs below 0 and the delegate hears nothing until a view is shown.
TEST_F(RootControllerTest, AViewHiddenWithNothingShownLeavesNothingToDrawUntilOneIsShown)
{
    ViewController* c = showingA();
    frame();
    CountingTransitionDelegate delegate;
    root->transitionDelegate = &delegate;
    c->hideActiveView();
    const int presented = surface->presents;
    // Thirty frames are about 0.5 s, well beyond the 0.3 s of the transition.
    for (int i = 0; i < 30; i++)
        EXPECT_EQ("", frameLog());
    EXPECT_EQ(presented, surface->presents) << "no view, nothing presented";
    EXPECT_LT(root->transitionTimeLeft, 0) << "the clock kept running";
    EXPECT_EQ(0, delegate.finished);

    c->showView(1);
    EXPECT_EQ("b draw", frameLog()) << "drawn once through the transition with p = 1";
    EXPECT_EQ(0, root->transitionTimeLeft);
    EXPECT_EQ(1, delegate.finished);
    EXPECT_EQ(0.0f, root->overlay->color.a);
}

// Both views are updated while the transition runs. No frame comes before it, so the count for b
// starts at 0 and can be checked directly.
TEST_F(RootControllerTest, TheViewLeftKeepsAnimatingDuringTheTransition)
{
    ViewController* c = showingA();
    c->showView(1);
    const int before = a->updates;
    frame();
    frame();
    EXPECT_EQ(before + 2, a->updates);
    EXPECT_EQ(2, b->updates);
}

// The finger goes down on view a and lifts during the transition, where the touch is dropped. The
// later cancel still gets through and reaches b, the view now shown, as an "up".
TEST_F(RootControllerTest, TouchesDuringATransitionAreDropped)
{
    ViewController* c = showingA();
    frame();
    EXPECT_TRUE(root->touchesBeganwithEvent(touches({touch(5, 6, 0)}), nullptr));
    c->showView(1);
    // Removes the touch-down that a logged before the transition, so anything found below arrived
    // during it.
    log.clear();

    EXPECT_FALSE(root->touchesEndedwithEvent(touches({touch(5, 6, 0)}), nullptr));
    EXPECT_FALSE(root->touchesBeganwithEvent(touches({touch(7, 8, 1)}), nullptr));
    EXPECT_FALSE(root->touchesMovedwithEvent(touches({touch(7, 9, 1)}), nullptr));
    EXPECT_TRUE(log.empty()) << "a finger that lifts during the transition never reaches the end handler";
    EXPECT_TRUE(root->backButtonPressed()) << "the back key is swallowed during a transition";
    EXPECT_TRUE(root->menuButtonPressed());

    root->touchesCancelledwithEvent(touches({touch(0, 0, 0)}), nullptr);
    // The cancelled touch was at 0, 0, but the view gets -2147483648 for both coordinates, a place
    // off any screen. The index is passed on unchanged.
    EXPECT_EQ((Log{"b up -2147483648 -2147483648 0"}), log) << "cancels always reach the controller";
}

TEST_F(RootControllerTest, ASuspendedRootNeitherUpdatesNorDrawsNorTakesTouches)
{
    showingA();
    frame();
    root->suspend();
    const int presented = surface->presents;
    const int updates = a->updates;
    // False is also the answer that lets a frame be drawn, so the suspended root has to refuse
    // again in performDraw, which is called next for that reason.
    EXPECT_FALSE(root->performTick(1.0f / 60));
    root->performDraw();
    EXPECT_EQ(presented, surface->presents);
    EXPECT_EQ(updates, a->updates);
    log.clear();
    EXPECT_FALSE(root->touchesBeganwithEvent(touches({touch(1, 1, 0)}), nullptr));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(root->backButtonPressed());

    root->resume();
    EXPECT_EQ("a draw", frameLog());
    EXPECT_EQ(presented + 1, surface->presents);
}

// No controller is activated and no view shown, so the command depends on the root's ticks alone.
TEST_F(RootControllerTest, TheRootsOwnCommandsRunEveryTick)
{
    int runs = 0;
    root->addCommand(ScheduledCommand{true, 0, 0, [&runs] { runs++; }});
    frame();
    frame();
    EXPECT_EQ(2, runs);
}

} // namespace
