// Buttons driven by touch sequences. Elements are laid out by one draw on the CPU-side drawing
// state (no canvas needed: nothing here draws pixels), which also captures the touch matrices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixtures.h"
#include "framework/XMLNode.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/YGLBatch.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/AnimatedButton.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/TimedButton.h"
#include "graphics/widgets/ToggleButton.h"
#include "graphics/widgets/TouchElement.h"

namespace {

using widgettest::drawTree;
using widgettest::Log;
using widgettest::PressLog;
using widgettest::sizedElement;

// What a step does: a touch, or a frame of `dt` seconds.
enum Kind { DOWN, MOVE, UP, TICK };

// One entry of a touch script, built by the helpers below and played back by run().
struct TouchStep {
    Kind kind;
    float x, y;
    int index;
    bool expected; // the handler's answer; unused for TICK
    float dt;
};

// The index comes last so that it can default to 0, the first finger; tests name it only when a
// second finger matters.
TouchStep down(float x, float y, bool expected, int index = 0)
{
    return TouchStep{DOWN, x, y, index, expected, 0};
}
TouchStep move(float x, float y, bool expected, int index = 0)
{
    return TouchStep{MOVE, x, y, index, expected, 0};
}
TouchStep up(float x, float y, bool expected, int index = 0)
{
    return TouchStep{UP, x, y, index, expected, 0};
}
// Position, index and answer are fillers here, since run() reads only dt for a frame.
TouchStep tick(float dt)
{
    return TouchStep{TICK, 0, 0, 0, false, dt};
}

const char* kindName(Kind k)
{
    // Indexed by the enum value, so the names must stay in the order of Kind.
    static const char* names[] = {"down", "move", "up", "tick"};
    return names[k];
}

// Runs the steps on `e`, checking each touch's answer.
void run(BaseElement* e, const std::vector<TouchStep>& steps, const std::string& what)
{
    for (size_t i = 0; i < steps.size(); i++) {
        const TouchStep& s = steps[i];
        bool got = false;
        switch (s.kind) {
        case DOWN:
            got = e->processTouchDown(s.x, s.y, s.index);
            break;
        case MOVE:
            got = e->processTouchMove(s.x, s.y, s.index);
            break;
        case UP:
            got = e->processTouchUp(s.x, s.y, s.index);
            break;
        case TICK:
            e->update(s.dt);
            // Goes on with the next step of the loop: a frame has no answer to compare, so the
            // check after the switch is skipped.
            continue;
        }
        // A wrong answer does not stop the script; the later steps still run and the callers' own
        // checks still follow.
        EXPECT_EQ(s.expected, got) << what << ": step " << i << " (" << kindName(s.kind) << " at " << s.x << ", " << s.y
                                   << " index " << s.index << ")";
    }
}

// A 100 × 50 button at (100, 100): its drawn rectangle is x 100..200, y 100..150.
template <class B> B* makeButton(int id)
{
    // Works for button classes that have both allocAndAutorelease and this initializer, such as
    // Button and TimedButton. The button is autoreleased, so tests do not release it.
    B* b = B::allocAndAutorelease();
    b->initWithUpElementDownElementandID(sizedElement(100, 50), sizedElement(100, 50), id);
    b->x = 100;
    b->y = 100;
    return b;
}

// A touch script and how often the delegate should hear of a press by the end of it.
struct ButtonCase {
    const char* name;
    bool multitouch;
    float marginLeft;
    std::vector<TouchStep> steps;
    int reports;
};

TEST(Button, TouchSequences)
{
    // Two zones are at work. A touch-down must hit the rectangle itself, widened only by the
    // margins: x 95 misses 100..200 but hits 90..200 with a left margin of 10. A held press has an
    // allowance around it: 210 keeps it, 220 is too far. Once a move leaves the allowance the
    // press is gone, and coming back does not revive it.
    const std::vector<ButtonCase> cases = {
        {"press and release inside", false, 0, {down(150, 125, true), up(150, 125, true)}, 1},
        {"a touch-down 5 pixels left of the button does not press it",
         false,
         0,
         {down(95, 125, false), up(150, 125, false)},
         0},
        {"a margin widens the zone for the touch-down", false, 10, {down(95, 125, true), up(95, 125, true)}, 1},
        {"a release 10 pixels outside still reports", false, 0, {down(150, 125, true), up(210, 125, true)}, 1},
        {"a release 20 pixels outside does not", false, 0, {down(150, 125, true), up(220, 125, false)}, 0},
        {"moving within the allowance keeps the press",
         false,
         0,
         {down(150, 125, true), move(210, 160, true), up(150, 125, true)},
         1},
        {"dragging out and back in reports nothing",
         false,
         0,
         {down(150, 125, true), move(230, 125, false), move(150, 125, false), up(150, 125, false)},
         0},
        {"a second finger cannot press", false, 0, {down(150, 125, false, 1), up(150, 125, false, 1)}, 0},
        {"with multitouch a second finger can", true, 0, {down(150, 125, true, 1), up(150, 125, true, 1)}, 1},
        {"a second finger's release does not end the first finger's press",
         false,
         0,
         {down(150, 125, true), up(150, 125, false, 1), up(150, 125, true)},
         1},
        {"a second touch-down while pressed is not taken",
         false,
         0,
         {down(150, 125, true), down(150, 125, false), up(150, 125, true), up(150, 125, false)},
         1},
    };
    for (const ButtonCase& c : cases) {
        Log log;
        PressLog delegate(&log);
        Button* b = makeButton<Button>(7);
        b->delegate = &delegate;
        b->setTouchIncreaseLeftRightTopBottom(c.marginLeft, 0, 0, 0);
        b->setTouchMode(YTOUCH_MULTITOUCH, c.multitouch);
        // The touch zone comes from the matrices captured while drawing, so a button that was
        // never drawn cannot be hit properly. Draw after placing and before the first touch.
        drawTree(b);
        run(b, c.steps, c.name);
        // Builds the expected log as that many copies of the line, so 0 reports compares with an
        // empty log.
        EXPECT_EQ(Log(c.reports, "pressed 7"), log) << c.name;
        // State 0 is up. It must come back after a report, a refused release and a press lost by
        // dragging alike.
        EXPECT_EQ(0, b->state) << c.name << ": the button is up again at the end";
    }
}

TEST(Button, ShowsTheDownElementOnlyWhilePressed)
{
    Button* b = makeButton<Button>(1);
    drawTree(b);
    // The initializer adds the up element as child 0 and the down element as child 1; the other
    // button tests rely on this order too.
    BaseElement* upElement = b->getChild(0);
    BaseElement* downElement = b->getChild(1);
    EXPECT_TRUE(upElement->visible);
    EXPECT_FALSE(downElement->visible);
    // The button has no size of its own set here; it takes 100 × 50 from its elements.
    EXPECT_EQ(100, b->width);
    EXPECT_EQ(50, b->height);

    b->processTouchDown(150, 125, 0);
    EXPECT_FALSE(upElement->isEnabled());
    EXPECT_TRUE(downElement->isEnabled());
    // x 300 is 100 pixels past the right edge, far beyond the allowance of a held press, so the
    // move alone ends the press without a release.
    b->processTouchMove(300, 125, 0);
    EXPECT_TRUE(upElement->isEnabled()) << "a press lost by moving out shows the button up again";
    EXPECT_FALSE(downElement->isEnabled());
}

TEST(Button, TheZoneFollowsTheDrawnTransform)
{
    // Scaled by 2 about its centre (150, 125): the drawn rectangle is x 50..250, y 75..175.
    Button* b = makeButton<Button>(1);
    b->setScale(2.0f);
    drawTree(b);
    // (60, 170) lies outside the unscaled 100..200 by 100..150 and is hit only because the zone
    // uses the drawn matrix.
    EXPECT_TRUE(b->isInTouchZoneXYforTouchDown(60, 170, true));
    // The last argument chooses the zone: true is the exact one for a touch-down, false adds the
    // allowance of a held press. x 45 is 5 pixels left of the scaled edge at 50, so the answers
    // differ.
    EXPECT_FALSE(b->isInTouchZoneXYforTouchDown(45, 125, true));
    EXPECT_TRUE(b->isInTouchZoneXYforTouchDown(45, 125, false)) << "within the allowance of a held press";
}

TEST(Button, DelegateFirstThenEveryPressHandler)
{
    Log log;
    PressLog delegate(&log);
    Button* b = makeButton<Button>(3);
    b->delegate = &delegate;
    Button* seen = nullptr;
    // Captures locals by reference, which holds because the press happens before the test returns.
    // Handlers add up instead of replacing each other, and each receives the button that was
    // pressed.
    b->addPressHandler([&log, &seen](Button* pressed) {
        log.push_back("handler");
        seen = pressed;
    });
    b->addPressHandler([&log](Button*) { log.push_back("handler"); });
    drawTree(b);
    EXPECT_TRUE(b->processTouchDown(150, 125, 0));
    EXPECT_TRUE(b->processTouchUp(150, 125, 0));
    EXPECT_EQ((Log{"pressed 3", "handler", "handler"}), log);
    EXPECT_EQ(b, seen);
}

TEST(Button, AReleaseInsideIsTakenWithNobodyListening)
{
    // No delegate and no handlers are set, so the release has to get past a null delegate, and its
    // answer tells that the touch was used, not that somebody heard of it.
    Button* b = makeButton<Button>(3);
    drawTree(b);
    EXPECT_TRUE(b->processTouchDown(150, 125, 0));
    EXPECT_TRUE(b->processTouchUp(150, 125, 0));
}

TEST(Button, FromXMLTakesItsId)
{
    XMLNode* node = XMLNode::alloc()->init();
    node->setAttribute(YString::createWithAscii("buttonID", -1), YString::createWithAscii("42", -1));
    Button* b = Button::createFromXML(node);
    // The node was allocated here and is owned by the test. It is released before the checks, as
    // the button needs it only while being created.
    node->release();
    EXPECT_EQ(42, b->buttonID);
    // The node carries nothing but the id, so no up or down element is made.
    EXPECT_EQ(0, b->childrenCount());
    EXPECT_TRUE(b->getTouchModeValue(YTOUCH_SELF));
}

struct TimedCase {
    const char* name;
    std::vector<TouchStep> steps;
    int reports;
};

TEST(TimedButton, ReportsOnlyAfterTheHoldTime)
{
    // The hold time is 3 s. Two frames of 1.45 s make 2.9 s and are too short; 2.9 + 0.2 = 3.1 s
    // is enough. Holding long enough is not the whole condition: the release must also be in the
    // zone, and a move outside stops the countdown, so the 5 s that follow count for nothing.
    const std::vector<TimedCase> cases = {
        {"released after 2.9 s", {down(150, 125, true), tick(1.45f), tick(1.45f), up(150, 125, false)}, 0},
        {"held past 3 s", {down(150, 125, true), tick(2.9f), tick(0.2f), up(150, 125, true)}, 1},
        {"held past 3 s but released outside", {down(150, 125, true), tick(3.5f), up(300, 125, false)}, 0},
        {"a second finger may press it", {down(150, 125, true, 1), tick(3.5f), up(150, 125, true, 1)}, 1},
        {"moving out while holding stops the countdown",
         {down(150, 125, true), move(300, 125, false), tick(5), up(150, 125, false)},
         0},
        {"a touch-down outside does nothing", {down(95, 125, false), tick(5), up(150, 125, false)}, 0},
    };
    for (const TimedCase& c : cases) {
        Log log;
        PressLog delegate(&log);
        TimedButton* b = makeButton<TimedButton>(4);
        b->holdTime = 3;
        b->delegate = &delegate;
        int handlerCalls = 0;
        // Registered only to show that it stays silent: code listening to a timed button has to
        // use the delegate.
        b->addPressHandler([&handlerCalls](Button*) { handlerCalls++; });
        drawTree(b);
        run(b, c.steps, c.name);
        EXPECT_EQ(Log(c.reports, "pressed 4"), log) << c.name;
        EXPECT_EQ(0, handlerCalls) << c.name << ": a timed button calls no press handlers";
    }
}

TEST(TimedButton, BlinksFromTheFirstUpdateAfterTheTimeRunsOut)
{
    TimedButton* b = makeButton<TimedButton>(4);
    b->holdTime = 3;
    drawTree(b);
    BaseElement* upElement = b->getChild(0);
    BaseElement* downElement = b->getChild(1);
    ASSERT_TRUE(b->processTouchDown(150, 125, 0));
    // 2.9 s is just short of the 3 s hold time; the next 0.2 s bring the total to 3.1 s and cross
    // it.
    b->update(2.9f);
    EXPECT_FALSE(b->isTimelineAtIndexPlaying(0)) << "no blink before the time is up";
    b->update(0.2f);
    ASSERT_TRUE(b->isTimelineAtIndexPlaying(0)) << "the blink starts in the update that runs the time out";

    // Up, then down from 0.1 s, up from 0.3 s, down from 0.4 s on.
    struct Frame {
        float dt;
        bool upShown;
    };
    // The running times are 0.05, 0.15, 0.25, 0.35, 0.45 and 0.95 s, well between the switches at
    // 0.1, 0.3 and 0.4 s, so rounding cannot change a result. The 0.1 s by which the hold time was
    // overrun is not added to the blink: with it the first sample would be at 0.15 s and show the
    // down element.
    const Frame frames[] = {{0.05f, true}, {0.1f, false}, {0.1f, false}, {0.1f, true}, {0.1f, false}, {0.5f, false}};
    float at = 0;
    for (const Frame& f : frames) {
        b->update(f.dt);
        at += f.dt;
        EXPECT_EQ(f.upShown, upElement->visible) << "up element at " << at << " s of the blink";
        EXPECT_EQ(!f.upShown, downElement->visible) << "down element at " << at << " s of the blink";
    }

    EXPECT_TRUE(b->processTouchUp(150, 125, 0));
    // A frame of no time cannot move the blink on, so what is checked next comes from the release.
    b->update(0);
    EXPECT_FALSE(b->isTimelineAtIndexPlaying(0)) << "the release stops the blink";
    EXPECT_TRUE(upElement->visible);
    EXPECT_FALSE(downElement->visible);
}

TEST(ToggleButton, AlternatesAndReportsItsOwnId)
{
    Log log;
    PressLog delegate(&log);
    ToggleButton* t = ToggleButton::allocAndAutorelease();
    // A toggle holds two whole buttons, each with an up and a down element, and shows one of them
    // at a time: button1 while off, button2 while on.
    t->initWithUpElement1DownElement1UpElement2DownElement2andID(sizedElement(80, 40), sizedElement(80, 40),
                                                                 sizedElement(80, 40), sizedElement(80, 40), 9);
    t->delegate = &delegate;
    t->x = 100;
    t->y = 100;
    EXPECT_EQ(80, t->width);
    EXPECT_FALSE(t->on()) << "a new toggle is off";
    EXPECT_TRUE(t->button1->visible);
    EXPECT_FALSE(t->button2->visible);

    for (int press = 1; press <= 3; press++) {
        // Each press swaps which inner button is visible, so the tree is drawn again to lay out
        // the one that takes the next touch.
        drawTree(t);
        // (140, 120) is the centre of the 80 × 40 area at (100, 100).
        EXPECT_TRUE(t->processTouchDown(140, 120, 0)) << "press " << press;
        EXPECT_TRUE(t->processTouchUp(140, 120, 0)) << "press " << press;
        // Starting from off, odd presses switch on and even ones off: on, off, on.
        EXPECT_EQ(press % 2 == 1, t->on()) << "after press " << press;
        EXPECT_EQ(t->on(), t->button2->visible);
        EXPECT_EQ(!t->on(), t->button1->visible);
    }
    // The listener sees the toggle's id 9 whichever inner button took the touch, and hears once
    // per press.
    EXPECT_EQ((Log{"pressed 9", "pressed 9", "pressed 9"}), log);
}

TEST(ToggleButton, MarginsReachBothInnerButtons)
{
    ToggleButton* t = ToggleButton::allocAndAutorelease();
    t->initWithUpElement1DownElement1UpElement2DownElement2andID(sizedElement(80, 40), sizedElement(80, 40),
                                                                 sizedElement(80, 40), sizedElement(80, 40), 9);
    // Four different numbers, so a mix-up of two sides would show. Both inner buttons need the
    // margins, because either may be the one that is showing.
    t->setTouchIncreaseLeftRightTopBottom(1, 2, 3, 4);
    for (Button* b : {t->button1, t->button2}) {
        EXPECT_EQ(1, b->touchIncreaseLeft);
        EXPECT_EQ(2, b->touchIncreaseRight);
        EXPECT_EQ(3, b->touchIncreaseTop);
        EXPECT_EQ(4, b->touchIncreaseBottom);
    }
}

// An element with two timelines that scale it: 0 to 0.9 (press), 1 back to 1 (release).
BaseElement* animatedElement()
{
    BaseElement* e = sizedElement(100, 50);
    // The order fixes the indices: the timeline to 0.9 is added first and becomes 0, the one to
    // 1.0 becomes 1. Both start from scale 1.
    for (float target : {0.9f, 1.0f}) {
        Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
        t->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, Vector{1, 1}));
        t->addKeyFrame(makeScaleKeyFrame(0.2f, TRANSITION_LINEAR, Vector{target, target}));
        e->addTimeline(t);
    }
    return e;
}

TEST(AnimatedButton, PlaysThePressAndReleaseTimelines)
{
    struct Case {
        int press, release;
        bool pressPlayingAfterRelease, releasePlayingAfterRelease;
    };
    // An index of -1 stands for no timeline. Without a release timeline nothing takes over from
    // the press timeline, so that one is still playing after the release.
    const Case cases[] = {
        {0, 1, false, true}, {0, -1, true, false}, // no release timeline: releasing plays nothing
    };
    for (const Case& c : cases) {
        Log log;
        PressLog delegate(&log);
        BaseElement* e = animatedElement();
        AnimatedButton* b = AnimatedButton::createWithElementPressTimelineReleaseTimelineID(e, c.press, c.release, 5);
        b->delegate = &delegate;
        // The button is given its size by hand so that (150, 125) is the centre of its area.
        b->setSize(Vector{100, 50});
        b->x = 100;
        b->y = 100;
        drawTree(b);
        ASSERT_TRUE(b->processTouchDown(150, 125, 0));
        EXPECT_TRUE(e->isTimelineAtIndexPlaying(0)) << "release " << c.release << ": pressing plays the press timeline";
        // A plain button hides its up element while pressed; here that would hide the only element
        // there is.
        EXPECT_TRUE(e->visible) << "the one element shows both states";
        ASSERT_TRUE(b->processTouchUp(150, 125, 0));
        // No update runs between touch-down and release, so the press timeline cannot have
        // finished by itself: if it no longer plays, the release stopped it.
        EXPECT_EQ(c.pressPlayingAfterRelease, e->isTimelineAtIndexPlaying(0)) << "release " << c.release;
        EXPECT_EQ(c.releasePlayingAfterRelease, e->isTimelineAtIndexPlaying(1)) << "release " << c.release;
        EXPECT_EQ((Log{"pressed 5"}), log);
    }
}

TEST(AnimatedButton, HideRestsTheElementInThePressTimelinesFirstKeyFrame)
{
    BaseElement* e = animatedElement();
    AnimatedButton* b = AnimatedButton::createWithElementPressTimelineReleaseTimelineID(e, 0, 1, 5);
    // The pressed state is set directly instead of through a touch; hide() has to bring it back to
    // 0 without reporting a release.
    b->state = 1;
    e->scaleX = e->scaleY = 0.5f;
    // The release timeline is left running on purpose: hide() must stop it, or its next frames
    // would overwrite the resting scale.
    e->playTimeline(1);
    b->hide();
    EXPECT_EQ(0, b->state);
    EXPECT_FALSE(e->isTimelineAtIndexPlaying(0));
    EXPECT_FALSE(e->isTimelineAtIndexPlaying(1));
    EXPECT_EQ(1.0f, e->scaleX) << "the press timeline's first key frame is applied";
}

TEST(TouchElement, ReportsOnTouchDownWhenMostlyOnScreen)
{
    testsupport::GlobalServices services;
    services.keepScreen();
    // How much of the area is on screen is judged against this static size, so the test fixes it
    // before drawing.
    ScreenSizeMgr::SCREEN = Vector{640, 960};
    struct Case {
        float x;  // of a 100 × 100 area at y 100
        float tx; // the touch, at y 150
        int index;
        bool multitouch;
        bool taken;
    };
    // At x -60 the area covers -60..40, so only 40 of its 100 pixels are on screen and the touch
    // at 10 is refused although it is inside. At -40 it covers -40..60, 60 pixels are visible, and
    // the same touch counts. The x range is half-open: 100 is in, 200 is out.
    const Case cases[] = {
        {-60, 10, 0, false, false},                               // 60 % off the left edge
        {-40, 10, 0, false, true},                                // 40 % off
        {100, 150, 0, false, true},  {100, 200, 0, false, false}, // the right edge is outside
        {100, 100, 0, false, true},                               // the left edge is inside
        {100, 150, 1, false, false}, {100, 150, 1, true, true},
    };
    for (const Case& c : cases) {
        Log log;
        PressLog delegate(&log);
        TouchElement* t = TouchElement::createWithParams(Vector{100, 100}, 6, &delegate);
        t->x = c.x;
        t->y = 100;
        t->setTouchMode(YTOUCH_MULTITOUCH, c.multitouch);
        drawTree(t);
        // The report comes with the touch-down itself, so the log is checked before any release is
        // sent.
        EXPECT_EQ(c.taken, t->processTouchDown(c.tx, 150, c.index))
            << "area at x " << c.x << ", touch at x " << c.tx << " index " << c.index;
        EXPECT_EQ(c.taken ? Log{"pressed 6"} : Log{}, log) << "area at x " << c.x << ", touch at x " << c.tx;
        EXPECT_FALSE(t->processTouchUp(c.tx, 150, c.index)) << "no release handling of its own";
    }
}

TEST(TouchElement, TheTouchAreaWidensTheRectangle)
{
    testsupport::GlobalServices services;
    services.keepScreen();
    ScreenSizeMgr::SCREEN = Vector{640, 960};
    Log log;
    PressLog delegate(&log);
    TouchElement* t = TouchElement::createWithParams(Vector{100, 100}, 6, &delegate);
    t->x = 100;
    t->y = 100;
    // x and y shift the corner and width and height are added to the size: 100 - 20 = 80 and 100 +
    // 40 = 140 wide, so the zone is x 80..220. 85 and 215 are inside it, 225 is not.
    t->touchArea = Rectangle{-20, 0, 40, 0};
    drawTree(t);
    EXPECT_TRUE(t->processTouchDown(85, 150, 0));
    // A second touch-down without a release in between reports again, since the element keeps no
    // pressed state that would block it.
    EXPECT_TRUE(t->processTouchDown(215, 150, 0));
    EXPECT_FALSE(t->processTouchDown(225, 150, 0));
    EXPECT_EQ((Log{"pressed 6", "pressed 6"}), log);
}

} // namespace
