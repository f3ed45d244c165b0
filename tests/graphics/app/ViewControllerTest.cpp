/*
 * Drives view controllers without a visible screen and checks what their state fields, their views
 * and their touch records look like after each call. Views built by the fixture write each touch
 * they hear into a Log, which the tests compare with literal lines such as "a down 10 20 0": view
 * name, kind, position and finger index. Most tests call a controller directly; the activation
 * test also needs frame(), because a deactivation takes effect on a tick of the root. Several
 * tests write public fields by hand to reach a state that the ordinary calls would refuse or take
 * longer to produce.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AppFixtures.h"
#include "graphics/app/ViewController.h"

namespace {

using apptest::Log;
using apptest::RecordingView;
using apptest::touch;
using apptest::touches;

// Logs the ids its children report when they deactivate, then takes control back.
class ParentController : public ViewController {
public:
    Y_OBJECT_ALLOC(ParentController)
    void onChildDeactivated(int id) override
    {
        reported.push_back(id);
        // The base handler does the resuming. Without this call the id would still be recorded,
        // but the menu would stay paused with child 2 as its active child.
        ViewController::onChildDeactivated(id);
    }
    std::vector<int> reported;
};

// Turns every touch position into its half, as a landscape screen might.
class HalvingController : public ViewController {
public:
    Y_OBJECT_ALLOC(HalvingController)
    Vector convertTouchForLandscape(Vector p) override { return Vector{p.x * 0.5f, p.y * 0.5f}; }
};

class ViewControllerTest : public apptest::Stage {
protected:
    // Views keep a pointer to this log. GoogleTest builds a new fixture for each test, so it
    // starts out empty every time.
    Log log;
};

TEST_F(ViewControllerTest, ActivatingAChildPausesTheParentUntilTheChildDeactivates)
{
    ParentController* menu = ParentController::alloc();
    menu->initWithParent(nullptr);
    menu->autorelease();
    menu->addViewwithID(RecordingView::create(&log, "menu"), 0);
    // The link runs both ways: the menu is passed in as the child's parent, and addChildwithID
    // files the child under 2, the id that comes back in activeChildID and in reported.
    ViewController* child = controller({RecordingView::create(&log, "child")}, menu);
    menu->addChildwithID(child, 2);

    menu->activate();
    menu->showView(0);
    EXPECT_EQ(menu, root->getCurrentController());

    menu->activateChild(2);
    EXPECT_EQ(ViewController::STATE_PAUSED, menu->state);
    EXPECT_EQ(-1, menu->activeViewID) << "a paused controller hides its view";
    EXPECT_EQ(0, menu->pausedViewID);
    EXPECT_EQ(2, menu->activeChildID);
    EXPECT_EQ(ViewController::STATE_ACTIVE, child->state);
    EXPECT_EQ(child, root->getCurrentController());

    child->showView(0);
    child->deactivate();
    EXPECT_EQ(ViewController::STATE_ACTIVE, child->state) << "deactivate() only asks the root";
    EXPECT_EQ(child, root->getCurrentController());

    // One tick carries the whole hand-over: the child goes inactive and drops its view, the menu
    // hears id 2, becomes active again and shows view 0 from pausedViewID.
    EXPECT_FALSE(frame()) << "the tick that takes a controller down is not drawn";
    EXPECT_EQ(ViewController::STATE_INACTIVE, child->state);
    EXPECT_EQ(-1, child->activeViewID);
    EXPECT_EQ(std::vector<int>{2}, menu->reported);
    EXPECT_EQ(ViewController::STATE_ACTIVE, menu->state);
    EXPECT_EQ(-1, menu->activeChildID);
    EXPECT_EQ(0, menu->activeViewID) << "the remembered view is shown again";
    EXPECT_EQ(menu, root->getCurrentController());
}

TEST_F(ViewControllerTest, PauseWithoutAViewKeepsTheViewOfAnEarlierPause)
{
    // Two views are needed so that the remembered id is 1, which cannot be confused with a plain
    // 0.
    ViewController* c = controller({RecordingView::create(&log, "a"), RecordingView::create(&log, "b")});
    c->activate();
    c->showView(1);
    c->pause();
    c->unpause();
    EXPECT_EQ(1, c->activeViewID);

    c->hideActiveView();
    // No child 5 was added. The id is planted so that its reset to -1 by unpause() can be seen.
    c->activeChildID = 5;
    // activeViewID is -1 at this point, so a pause that copied it unconditionally would overwrite
    // the remembered 1 and unpause() would have nothing to show.
    c->pause();
    EXPECT_EQ(1, c->pausedViewID) << "a pause with no view shown remembers nothing new";
    c->unpause();
    EXPECT_EQ(1, c->activeViewID);
    EXPECT_EQ(1, c->pausedViewID) << "the remembered view stays remembered";
    EXPECT_EQ(-1, c->activeChildID) << "unpause forgets the active child even when none was active";
}

TEST_F(ViewControllerTest, ChildrenAreActiveUntilEachHasDeactivated)
{
    ViewController* parent = controller({});
    ViewController* first = controller({}, parent);
    ViewController* second = controller({}, parent);
    parent->addChildwithID(first, 0);
    parent->addChildwithID(second, 3);
    EXPECT_TRUE(parent->checkNoChildrenActive());
    // A paused child still counts as active. Writing the field directly avoids going through the
    // root.
    second->state = ViewController::STATE_PAUSED;
    EXPECT_FALSE(parent->checkNoChildrenActive());
    // Ids may have gaps, and deleting one child leaves the ids of the others as they were.
    parent->deleteChild(3);
    EXPECT_TRUE(parent->checkNoChildrenActive());
    EXPECT_EQ(nullptr, parent->getChild(3));
    EXPECT_EQ(first, parent->getChild(0));
}

TEST_F(ViewControllerTest, CurrentViewLooksIntoChildrenOnlyWhileOneIsActive)
{
    RecordingView* own = RecordingView::create(&log, "own");
    RecordingView* childView = RecordingView::create(&log, "child");
    ViewController* parent = controller({own});
    ViewController* idle = controller({}, parent);
    ViewController* showing = controller({childView}, parent);
    parent->addChildwithID(idle, 0);
    parent->addChildwithID(showing, 1);
    // The child shows its view although the parent never activated it, so the next check proves
    // that the parent's activeChildID decides whether children are asked at all.
    showing->showView(0);

    EXPECT_EQ(nullptr, parent->currentView()) << "no view and no active child";
    // Child 0 has no view to offer, so the search has to go on to child 1. Once the parent shows a
    // view of its own, that one wins over both.
    parent->activeChildID = 0;
    EXPECT_EQ(childView, parent->currentView()) << "every child is asked in id order, not only the active one";
    parent->showView(0);
    EXPECT_EQ(own, parent->currentView());
}

TEST_F(ViewControllerTest, ScheduledCommandsRunWhenTheirTimeHasRunDown)
{
    ViewController* c = controller({});
    int once = 0, repeated = 0, added = 0;
    // The values are the repeat flag, the interval between repeats, the time left before the first
    // run and the callback.
    c->addCommand(ScheduledCommand{false, 0, 0.05f, [&once] { once++; }});
    c->addCommand(ScheduledCommand{true, 1.0f, 0.05f, [&] {
                                       repeated++;
                                       // Adds on the first run alone, so the later command counts
                                       // stay predictable. The call changes the command list while
                                       // update() is walking it, which update() has to tolerate.
                                       if (repeated == 1)
                                           c->addCommand(ScheduledCommand{false, 0, 0, [&added] { added++; }});
                                   }});

    // Two steps make 0.04 s, short of 0.05 s; the third makes 0.06 s and both commands run.
    c->update(0.02f);
    c->update(0.02f);
    EXPECT_EQ(0, once);
    c->update(0.02f);
    EXPECT_EQ(1, once) << "runs on the update whose accumulated dt reaches 0.05 s";
    EXPECT_EQ(1, repeated);
    EXPECT_EQ(0, added) << "a command added while the list runs waits for the next update";
    EXPECT_EQ(2u, c->commandCount()) << "the one-shot command is gone, the added one is waiting";

    c->update(0.5f);
    EXPECT_EQ(1, added);
    EXPECT_EQ(1u, c->commandCount());
    c->update(0.49f);
    // 0.99 s of the 1 s interval have passed. Had the 0.01 s overshoot of the first run been
    // carried over, the command would be due about now; the next 0.02 s takes it to 1.01 s.
    EXPECT_EQ(1, repeated);
    c->update(0.02f);
    EXPECT_EQ(2, repeated) << "the repeating command starts over from its interval, overshoot dropped";
    EXPECT_EQ(1, once);
}

TEST_F(ViewControllerTest, TouchesReachTheActiveViewAndAreTrackedByFinger)
{
    RecordingView* view = RecordingView::create(&log, "a");
    ViewController* c = controller({view});
    c->showView(0);

    YUITouch* first = touch(10, 20, 0);
    // Same finger index as the touch before it but a different object, so the test can tell which
    // of the two is on record.
    YUITouch* again = touch(11, 21, 0);
    YUITouch* other = touch(30, 40, 1);
    YSet<YUITouch>* down = touches({first, other});
    // Read after the set is built, so that any reference the set takes is already in the baseline
    // and the difference is the controller's own.
    const uint32_t before = first->getRetainCount();
    EXPECT_TRUE(c->touchesBeganwithEvent(down, nullptr));
    EXPECT_EQ(before + 1, first->getRetainCount()) << "a finger that went down is kept";
    EXPECT_TRUE(c->touchesBeganwithEvent(touches({again}), nullptr));
    EXPECT_EQ(before, first->getRetainCount()) << "a second down of the same finger replaces the first record";
    EXPECT_EQ(again, c->touches[0]);
    const uint32_t tracked = again->getRetainCount();

    EXPECT_TRUE(c->touchesMovedwithEvent(touches({touch(12, 22, 0)}), nullptr));
    EXPECT_EQ(again, c->touches[0]) << "moves leave the tracked records alone";
    // The return value is the view's answer, but the record is dropped even when the view
    // declines. Finger 1 is still down and remains.
    view->answer = false;
    EXPECT_FALSE(c->touchesEndedwithEvent(touches({touch(13, 23, 0)}), nullptr));
    EXPECT_EQ(1u, c->touches.size());
    EXPECT_EQ(tracked - 1, again->getRetainCount()) << "a finger that lifted is let go";

    EXPECT_EQ((Log{"a down 10 20 0", "a down 30 40 1", "a down 11 21 0", "a move 12 22 0", "a up 13 23 0"}), log);
}

TEST_F(ViewControllerTest, TouchesAreIgnoredWithoutAViewOrWhileDisabled)
{
    RecordingView* view = RecordingView::create(&log, "a");
    ViewController* hidden = controller({view});
    // Both controllers hold the same view, so a touch leaking through either one would show up in
    // the log.
    ViewController* disabled = controller({view});
    disabled->showView(0);
    disabled->touchesEnabled = false;

    for (ViewController* c : {hidden, disabled}) {
        EXPECT_FALSE(c->touchesBeganwithEvent(touches({touch(1, 2, 0)}), nullptr));
        EXPECT_FALSE(c->touchesMovedwithEvent(touches({touch(1, 2, 0)}), nullptr));
        EXPECT_FALSE(c->touchesEndedwithEvent(touches({touch(1, 2, 0)}), nullptr));
        EXPECT_TRUE(c->touches.empty());
    }
    EXPECT_TRUE(log.empty());

    // Cancelling still forgets what was tracked, without a view or with touches disabled.
    for (ViewController* c : {hidden, disabled}) {
        YUITouch* held = touch(5, 5, 2);
        // The map owns a reference to each record, which is given up when the finger is forgotten.
        // A touch planted by hand needs the same retain.
        held->retain();
        c->touches[2] = held;
        // The cancelling touch is another object at another position; records are matched by
        // finger index.
        c->touchesCancelledwithEvent(touches({touch(0, 0, 2)}), nullptr);
        EXPECT_TRUE(c->touches.empty());
    }
}

// One cancel scenario: the state before, the set passed in, and the expected touch ups and
// leftover records.
struct CancelCase {
    const char* name;
    std::vector<int> tracked;   // indices down before the cancel
    std::vector<int> cancelled; // indices of the cancelled set
    bool viewShown;
    Log ups;
    std::vector<int> left; // indices still tracked after
};

// Each cancelled finger is forgotten, but at most one touch up is sent. Indices 0 and -1 produce
// one whether tracked or not, while index 1 is dropped silently, and nothing is sent without a
// shown view.
TEST_F(ViewControllerTest, CancellingLiftsOnlyTheFirstFingerFarAway)
{
    // The smallest 32-bit integer on both axes, as the log prints it.
    const std::string far = "-2147483648 -2147483648";
    const std::vector<CancelCase> cases = {
        {"first and second finger", {0, 1}, {0, 1}, true, {"a up " + far + " 0"}, {}},
        {"second finger only", {0, 1}, {1}, true, {}, {0}},
        {"a finger never tracked", {}, {0}, true, {"a up " + far + " 0"}, {}},
        {"a negative index", {}, {-1}, true, {"a up " + far + " -1"}, {}},
        {"no view shown", {0, 3}, {0, 3}, false, {}, {}},
        {"an empty set", {2}, {}, true, {}, {2}},
    };
    for (const CancelCase& k : cases) {
        // A log per case keeps the lines of one scenario out of the next.
        Log heard;
        ViewController* c = controller({RecordingView::create(&heard, "a")});
        if (k.viewShown)
            c->showView(0);
        for (int index : k.tracked) {
            YUITouch* t = touch(0, 0, index);
            t->retain();
            c->touches[index] = t;
        }
        std::vector<YUITouch*> set;
        // The position (7, 7) must not turn up in the log, since the far position replaces it.
        for (int index : k.cancelled)
            set.push_back(touch(7, 7, index));
        c->touchesCancelledwithEvent(touches(set), nullptr);

        EXPECT_EQ(k.ups, heard) << k.name;
        std::vector<int> left;
        for (const auto& entry : c->touches)
            left.push_back(entry.first);
        EXPECT_EQ(k.left, left) << k.name;
    }
}

TEST_F(ViewControllerTest, FarAwayTouchUpsGoThroughTheLandscapeConversion)
{
    HalvingController* c = HalvingController::alloc();
    c->initWithParent(nullptr);
    c->autorelease();
    c->addViewwithID(RecordingView::create(&log, "a"), 0);
    c->showView(0);
    // Halving -2147483648 gives -1073741824, which a float holds exactly, so the text comparison
    // is reliable.
    c->touchesCancelledwithEvent(touches({touch(0, 0, 0)}), nullptr);
    EXPECT_EQ((Log{"a up -1073741824 -1073741824 0"}), log);
}

TEST_F(ViewControllerTest, CancelAllTouchesLiftsEveryFingerInIndexOrderAndFreesTheCanvasSlots)
{
    RecordingView* view = RecordingView::create(&log, "a");
    ViewController* c = controller({view});
    c->showView(0);
    // The fingers go down in the order 3, 0, 1 so that the sorted order of the touch ups below is
    // not just the order of arrival.
    c->touchesBeganwithEvent(touches({touch(1, 1, 3), touch(2, 2, 0), touch(3, 3, 1)}), nullptr);
    GLCanvas* canvas = Application::sharedCanvas();
    // Slot 4 has no matching finger in the controller, so clearing it cannot depend on the tracked
    // records.
    canvas->slotTaken[0] = canvas->slotTaken[4] = true;
    // Drops the three downs, leaving the touch ups alone to compare.
    log.clear();

    c->cancelAllTouches();
    const std::string far = "-2147483648 -2147483648";
    EXPECT_EQ((Log{"a up " + far + " 0", "a up " + far + " 1", "a up " + far + " 3"}), log);
    EXPECT_TRUE(c->touches.empty());
    EXPECT_FALSE(canvas->slotTaken[0] || canvas->slotTaken[4]) << "the canvas forgets the fingers too";
}

TEST_F(ViewControllerTest, UpdateMovesTheShownViewAndCountsFramesPerSecond)
{
    RecordingView* view = RecordingView::create(&log, "a");
    ViewController* c = controller({view});
    c->update(0.03f);
    EXPECT_EQ(0, view->updates) << "no view shown, nothing updated";
    c->showView(0);
    // Three counted frames make 0.09 s, not yet enough; the fourth makes 0.12 s, so fps becomes 4
    // / 0.12, about 33.3, and the frame counter restarts. The earlier update had no calculateFPS()
    // after it and does not enter the sum.
    for (int i = 0; i < 4; i++) {
        c->update(0.03f);
        c->calculateFPS();
    }
    EXPECT_EQ(4, view->updates);
    EXPECT_NEAR(4 / 0.12f, c->fps, 1e-3) << "refreshed once more than 0.1 s has been counted";
    EXPECT_EQ(0, c->fpsFrames);
}

} // namespace
