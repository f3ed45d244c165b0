// The scroll view driven by synthetic touches at a fixed frame step of 1/60 s: touch hand-over to
// the content, dragging, fling, bounce and snapping to scroll points; clipping and culling read
// back from a headless canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "WidgetFixtures.h"
#include "graphics/YGLBatch.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "graphics/widgets/TapTrace.h"
#include "support/FixedStep.h"
#include "support/HeadlessGL.h"

namespace {

using widgettest::drawTree;
using widgettest::Log;


// Builds the number part of the log strings, which the tests compare whole, so the format must
// stay fixed: 100 gives "100", -1 gives "-1", 12.5 gives "12.5".
std::string num(float v)
{
    // Whole numbers print without decimals; others with one.
    char text[32];
    if (v == std::floor(v))
        snprintf(text, sizeof text, "%.0f", v);
    else
        snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// Writes the scroll view's notifications as text into the same log the touch probes use, so one
// comparison checks both which events came and in what order. The log is borrowed and must outlive
// this object.
class ScrollLog : public ScrollableContainerProtocol {
public:
    explicit ScrollLog(Log* log) : log_(log) {}
    void scrollableContainerreachedScrollPoint(ScrollableContainer*, int index) override
    {
        log_->push_back("reached " + std::to_string(index));
    }
    void scrollableContainerchangedTargetScrollPoint(ScrollableContainer*, int index) override
    {
        log_->push_back("changed " + std::to_string(index));
    }

private:
    Log* log_;
};

// A content child that logs the touches it gets as "down x y", "move x y", "up x y" and answers
// `takes`; its zone is the whole plane.
BaseElement* probe(Log* log, bool takes)
{
    BaseElement* e = BaseElement::create();
    e->setSize(Vector{50, 50});
    // Multitouch, so that the cancelling touch-up (index -1) reaches the handlers too.
    e->touchMode = YTOUCH_TOUCHABLE | YTOUCH_SELF | YTOUCH_EVERYWHERE | YTOUCH_MULTITOUCH;
    // The order must match the event numbers 0, 1 and 2, because the loop casts its index straight
    // to Y_BASE_EVENT.
    const char* names[] = {"down", "up", "move"};
    for (int ev = 0; ev < 3; ev++) {
        const std::string name = names[ev];
        // The name is captured by value since the string dies with each pass of the loop. The log
        // is captured as a pointer and must outlive the element.
        e->registerEvent(static_cast<Y_BASE_EVENT>(ev), [log, name, takes](float x, float y, int) {
            log->push_back(name + " " + num(x) + " " + num(y));
            return takes;
        });
    }
    return e;
}

// Each test gets a fresh log and delegate. Tests that loop over several views share that one log,
// so they clear it at the start of each pass if they compare it.
class Scroll : public ::testing::Test {
protected:
    Log log;
    ScrollLog delegate{&log};

    // A view of w × h at (0, 0) over content of cw × ch.
    ScrollableContainer* make(float w, float h, float cw, float ch)
    {
        ScrollableContainer* s = ScrollableContainer::allocAndAutorelease();
        s->initWithWidthHeightContainerWidthHeight(w, h, cw, ch);
        s->delegate = &delegate;
        // No tree is drawn in this fixture, so the view's position is worked out here by hand.
        calculateTopLeft(s);
        return s;
    }
    void frames(ScrollableContainer* s, int n)
    {
        for (int i = 0; i < n; i++)
            s->update(kStep);
    }
    // A finger from (x, y) moved by (dx, dy) in `steps` equal moves, one frame apart, not lifted.
    void drag(ScrollableContainer* s, float x, float y, float dx, float dy, int steps)
    {
        // Leaves the finger down so that the caller decides when to lift it. Each position is
        // computed from the start point, not from the previous one, so rounding does not add up
        // and the last move lands on x + dx, y + dy.
        s->processTouchDown(x, y, 0);
        for (int i = 1; i <= steps; i++) {
            // The frame comes before the move, so no time has passed since the last move when this
            // returns. The release speed tests count their frames from that moment.
            s->update(kStep);
            s->processTouchMove(x + dx * i / steps, y + dy * i / steps, 0);
        }
    }
    // Frames until the content rests (no inertia, no travel) or `limit` frames have passed.
    int settle(ScrollableContainer* s, int limit = 1200)
    {
        int n = 0;
        Vector before;
        // At least one frame runs before anything is checked. Comparing the offset before and
        // after the frame also covers motion that shows in neither inertia nor
        // movingToScrollPoint, such as springing back from an edge. A result equal to the limit
        // can mean that the content was still moving.
        do {
            before = s->getScroll();
            s->update(kStep);
            n++;
        } while (n < limit && (s->movingToScrollPoint || s->inertia.x != 0 || s->inertia.y != 0 ||
                               before.x != s->getScroll().x || before.y != s->getScroll().y));
        return n;
    }
};

TEST_F(Scroll, AQuickTapReachesTheContentAsDownThenUp)
{
    ScrollableContainer* s = make(320, 320, 640, 320);
    s->addChild(probe(&log, true));
    EXPECT_TRUE(s->processTouchDown(100, 120, 0));
    // Three frames are 0.05 s, too short for the view to pass the touch-down on by itself.
    frames(s, 3);
    EXPECT_TRUE(log.empty()) << "the touch-down is held back";
    EXPECT_FALSE(s->processTouchUp(100, 120, 0)) << "taken by the content, but not reported without priority";
    EXPECT_EQ((Log{"down 100 120"}), log) << "handed over at once when the finger lifts";
    // Eleven frames are 0.183 s, just short of the 0.2 s delay; the two frames further down bring
    // it to 0.217 s.
    frames(s, 11);
    EXPECT_EQ((Log{"down 100 120"}), log) << "the touch-up follows 0.2 s later";
    frames(s, 2);
    EXPECT_EQ((Log{"down 100 120", "up 100 120"}), log);
    EXPECT_EQ(0, s->getScroll().x);

    // The log still holds the first tap, so this second half checks just the return value of the
    // touch-up.
    s->childrenPriorityOnDown = true;
    s->processTouchDown(100, 120, 0);
    EXPECT_TRUE(s->processTouchUp(100, 120, 0)) << "with priority on down, a tap the content took is taken";
}

TEST_F(Scroll, AFingerHeldStillHandsTheTouchToTheContent)
{
    for (bool takes : {true, false}) {
        log.clear();
        ScrollableContainer* s = make(320, 320, 640, 320);
        s->addChild(probe(&log, takes));
        s->processTouchDown(200, 100, 0);
        // Seven frames are about 0.117 s, long enough for the held touch-down to go to the content
        // without the finger moving or lifting.
        frames(s, 7);
        EXPECT_EQ((Log{"down 200 100"}), log);
        // If the content takes the touch, the view goes back to idle and gives up scrolling with
        // this finger. If not, it stays pressed and later moves scroll it.
        EXPECT_EQ(takes ? ScrollableContainer::TOUCH_IDLE : ScrollableContainer::TOUCH_PRESSED, s->touchState);
        // The finger goes 30 to the left, which gives an offset of 30 when the view still owns the
        // touch.
        s->processTouchMove(170, 100, 0);
        EXPECT_EQ(takes ? 0 : 30, s->getScroll().x)
            << (takes ? "the content took the touch: moves do not scroll" : "the content left it: moves scroll");
        s->processTouchUp(170, 100, 0);
        // The log is the same in both cases: content that declined the touch-down still gets the
        // move and the touch-up.
        EXPECT_EQ((Log{"down 200 100", "move 170 100", "up 170 100"}), log);
    }
}

TEST_F(Scroll, ADragBeyondTheThresholdDropsTheHeldTouchDown)
{
    ScrollableContainer* s = make(320, 320, 640, 320);
    s->addChild(probe(&log, true));
    s->cancelThreshold = Vector{5, 5};
    s->processTouchDown(200, 100, 0);
    // From 200 to 196 is 4, below the threshold of 5; the next move makes it 10 in all, which is
    // beyond it.
    s->processTouchMove(196, 100, 0);
    EXPECT_TRUE(log.empty()) << "within the threshold";
    s->processTouchMove(190, 100, 0);
    EXPECT_EQ((Log{"up -1 -1"}), log) << "the content's touch is cancelled";
    // Twenty frames are 0.33 s, well past the time at which a resting finger would have handed its
    // touch over. The second wait, after the lift, likewise outlasts the 0.2 s touch-up delay.
    frames(s, 20);
    s->processTouchUp(190, 100, 0);
    frames(s, 20);
    EXPECT_EQ((Log{"up -1 -1"}), log) << "the held touch-down is never handed over";
    // The full way from 200 to 190 counts, including the first 4 that lay within the threshold.
    EXPECT_EQ(10, s->getScroll().x);
}

TEST_F(Scroll, DraggingTable)
{
    struct Case {
        const char* name;
        float contentW;
        bool bounce;
        // Largest distance one finger move may scroll. The moves of 20 and 40 stay below 44.8, so
        // the limit shows in the last row alone: 128 * 0.7 = 89.6 out of 200.
        float maxStep;
        float dx;     // one finger move
        int moves;    // how many
        // The offset is the content's position with the sign turned, so it is negative when the
        // content is pulled past its near edge.
        float offset; // scroll offset after the drag
    };
    // With bounce, the first move of 20 starts at the edge and counts in full; the next two start
    // past it and count 10 each, giving -40. Without bounce, ten moves of 40 would make 400 but
    // end at 640 - 320 = 320.
    const std::vector<Case> cases = {
        {"to the left scrolls the content", 640, false, 44.8f, -20, 3, 60},
        {"to the right at offset 0 does not move it", 640, false, 44.8f, 20, 3, 0},
        {"to the right with bounce follows, at half pace past the edge", 640, true, 44.8f, 20, 3, -40},
        {"past the far end stops there", 640, false, 44.8f, -40, 10, 320},
        {"content narrower than the view never moves", 200, true, 44.8f, -20, 3, 0},
        {"one move of 200 is cut to the largest step", 640, false, 128 * 0.7f, -200, 1, 89.6f},
    };
    for (const Case& c : cases) {
        ScrollableContainer* s = make(320, 320, c.contentW, 320);
        s->bounceX = c.bounce;
        s->maxStep = c.maxStep;
        // No frames run between the touch-down and the moves, so the held touch is not handed over
        // in between and no inertia or spring-back mixes into the offset.
        s->processTouchDown(300, 100, 0);
        float x = 300;
        for (int i = 0; i < c.moves; i++) {
            x += c.dx;
            s->processTouchMove(x, 100, 0);
        }
        EXPECT_FLOAT_EQ(c.offset, s->getScroll().x) << c.name;
        EXPECT_EQ(0, s->getScroll().y) << c.name;
    }
}

TEST_F(Scroll, ReleasedPastTheEdgeItSpringsBack)
{
    ScrollableContainer* s = make(320, 320, 640, 320);
    s->bounceX = true;
    drag(s, 100, 100, 40, 0, 2); // 20, then 10 more at half pace
    // A positive position means the content's left side has been pulled into the view, 30 past the
    // edge.
    ASSERT_EQ(30, s->container->x);
    s->processTouchUp(140, 100, 0);
    s->update(kStep);
    // The first frame moves it (150 + 50) / 60 = 3.33, from 30 to about 26.67. The constant 50
    // matters close to the edge, where a speed made of the overshoot alone would shrink towards
    // zero without arriving.
    EXPECT_NEAR(30 - (5 * 30 + 50) * kStep, s->container->x, 1e-4) << "5 × overshoot + 50 per second";
    EXPECT_EQ(0, s->inertia.x) << "springing back takes the fling away";
    settle(s);
    // The last step has to be cut short to land here: at an overshoot of 0.5 a full frame would
    // move 52.5 / 60 = 0.875.
    EXPECT_EQ(0, s->container->x) << "back exactly at the edge";

    // The far edge likewise.
    drag(s, 300, 100, -400, 0, 10);
    // The far edge is at view width less content width, 320 - 640 = -320, so anything smaller is
    // overshoot.
    EXPECT_LT(s->container->x, -320);
    s->processTouchUp(-100, 100, 0);
    settle(s);
    EXPECT_EQ(-320, s->container->x);
}

TEST_F(Scroll, ReleaseSpeedFallsOverTheInertiaWindow)
{
    struct Case {
        // The speed fades in a straight line over 0.1 s: 500 right after the step, 250 after 3
        // frames and 0 after 6. A finger that rests before lifting therefore gives no fling.
        int framesBeforeRelease;
        float speed;
    };
    // The last step moved the content 10 to the left.
    const Case cases[] = {{0, -500}, {3, -250}, {6, 0}};
    for (const Case& c : cases) {
        // A width of 2000 leaves 1680 to scroll, so no edge comes near the content in this test.
        ScrollableContainer* s = make(320, 320, 2000, 320);
        drag(s, 300, 100, -20, 0, 2);
        frames(s, c.framesBeforeRelease);
        s->processTouchUp(280, 100, 0);
        EXPECT_NEAR(c.speed, s->inertia.x, 0.05) << "released " << c.framesBeforeRelease << " frames after the step";
        EXPECT_EQ(0, s->inertia.y);
    }
}

TEST_F(Scroll, AFlingCoastsToAStop)
{
    ScrollableContainer* s = make(320, 320, 2000, 320);
    drag(s, 300, 100, -20, 0, 2);
    s->processTouchUp(280, 100, 0);
    const float released = s->getScroll().x;
    const int n = settle(s);
    // Staying below 600 also shows that settle ended because the content stopped and not because
    // its limit of 1200 frames ran out.
    EXPECT_LT(n, 600) << "the inertia dies out";
    EXPECT_GT(s->getScroll().x, released + 100) << "a speed of 500 carries the content on";
    const float stopped = s->getScroll().x;
    // Half a second more must not shift the content, or it would still be creeping.
    frames(s, 30);
    EXPECT_EQ(stopped, s->getScroll().x);

    // A touch-down does not stop coasting; the first move does.
    drag(s, 300, 100, -20, 0, 2);
    s->processTouchUp(280, 100, 0);
    s->processTouchDown(200, 100, 0);
    frames(s, 1);
    EXPECT_NE(0, s->inertia.x) << "still coasting under a resting finger";
    // The move goes to the same place as the touch-down, so it is the move event itself and not
    // any distance covered that ends the coasting.
    s->processTouchMove(200, 100, 0);
    EXPECT_EQ(0, s->inertia.x) << "the first move stops it";
}

struct SnapCase {
    const char* name;
    std::vector<float> points; // scroll offsets
    // Release speed needed for the direction to choose the point; below it the nearest point wins.
    // The rows with NAN rest for 10 frames first, so their release speed is already 0.
    Vector flingThreshold;
    float dragTo;   // scroll offset the finger drags the content to
    // Ten frames outlast the 6-frame inertia window and make a slow release. Zero frames with a
    // last step of -10 make a fast one, at a speed of 500.
    int restFrames; // frames the finger rests before lifting
    float lastStep; // a final finger move just before lifting (0: none)
    Log events;
    // Where the content must rest in the end: on the chosen point, or where the finger left it if
    // no point qualifies.
    float endOffset;
};

TEST_F(Scroll, SnappingTable)
{
    // Content of 960 in a view of 320 can scroll from 0 to 640. At 500 the point at 640 is 140
    // away and the one at 320 is 180 away, so 640 wins. The fast rows lift at 110, where 0 is
    // nearer than 320: a speed of 500 beats the threshold of 100 and goes on to 320, but falls
    // short of 600 and returns to 0.
    const std::vector<SnapCase> cases = {
        {"a slow release at 500 travels to the point at 640",
         {0, 320, 640},
         {NAN, NAN},
         500,
         10,
         0,
         {"changed 2", "reached 2"},
         640},
        {"a slow release at 100 goes back to 0", {0, 320}, {100, 100}, 100, 10, 0, {"changed 0", "reached 0"}, 0},
        {"a fast release towards larger offsets passes the nearer point",
         {0, 320},
         {100, 100},
         100,
         0,
         -10,
         {"changed 1", "reached 1"},
         320},
        {"a fast release below the threshold takes the nearest",
         {0, 320},
         {600, 600},
         100,
         0,
         -10,
         {"changed 0", "reached 0"},
         0},
        {"no point within the content's range: it stays", {-100, 1000}, {NAN, NAN}, 200, 10, 0, {}, 200},
        {"scroll points on but none added", {}, {NAN, NAN}, 200, 10, 0, {}, 200},
    };
    for (const SnapCase& c : cases) {
        log.clear();
        ScrollableContainer* s = make(320, 320, 960, 320);
        s->flingThreshold = c.flingThreshold;
        // The capacity must cover the longest list in the table, since points beyond it are
        // refused.
        s->turnScrollPointsOnWithCapacity(4);
        for (float p : c.points)
            s->addScrollPointAtXY(p, 0);
        // Twenty moves keep each one at 25 or less; the check that follows makes sure no step was
        // cut and the release starts from the intended offset.
        drag(s, 300, 100, -c.dragTo, 0, 20);
        ASSERT_FLOAT_EQ(c.dragTo, s->getScroll().x) << c.name;
        frames(s, c.restFrames);
        float fingerX = 300 - c.dragTo;
        if (c.lastStep != 0) {
            fingerX += c.lastStep;
            s->processTouchMove(fingerX, 100, 0);
        }
        s->processTouchUp(fingerX, 100, 0);
        // Copied before settling, because the "reached" entry is added to the log while the
        // content travels.
        const Log atRelease = log;
        settle(s);
        EXPECT_EQ(c.events, log) << c.name;
        // Rows without a usable point expect no events, and reading the first element of an empty
        // list is undefined.
        if (!c.events.empty()) {
            EXPECT_EQ(Log{c.events[0]}, atRelease) << c.name << ": the target is announced at the release";
        }
        EXPECT_FLOAT_EQ(c.endOffset, s->getScroll().x) << c.name;
        EXPECT_FALSE(s->movingToScrollPoint) << c.name;
    }
}

TEST_F(Scroll, TheDirectionConeWrapsAroundZeroDegrees)
{
    // Content at (-300, -300) in a large plane. Point 0 lies 10° below the x axis as seen from
    // the content, point 1 is nearer but straight to the left; the direction is 10° above the
    // axis (350°). 350° and 10° are 20° apart, so point 0 is the one in the cone.
    ScrollableContainer* s = make(100, 100, 1000, 1000);
    // An offset of 300 puts the content at -300. Points are added as offsets too, but the
    // direction below is that of the content's own movement, so a positive x leads to smaller
    // offsets.
    s->setScroll(Vector{300, 300});
    s->turnScrollPointsOnWithCapacity(2);
    s->addScrollPointAtXY(200, 282.4f); // content position (-200, -282.4): 10° from the content
    s->addScrollPointAtXY(350, 300);    // content position (-350, -300): 180°
    // Subtracting the angles directly gives 350 - 10 = 340°, which would put point 0 outside the
    // cone and let the nearer point 1 win. Point 1 is 50 away, point 0 about 101.
    s->startMovingToSpointInDirection(Vector{10, -1.763f});
    EXPECT_EQ(0, s->targetScrollPoint);
    EXPECT_EQ((Log{"changed 0"}), log);

    // 275° is more than 90° from both: the nearest point, whatever its direction.
    log.clear();
    // From 275° it is 95° to point 1 at 180° and, across zero, 95° to point 0 at 10°. With the
    // cone empty, distance decides. No frame has run, so the content still stands at (-300, -300).
    s->startMovingToSpointInDirection(Vector{0.0872f, -0.9962f});
    EXPECT_EQ(1, s->targetScrollPoint);
    EXPECT_EQ((Log{"changed 1"}), log);
}

TEST_F(Scroll, JumpsAndIndicesThatNameNoPoint)
{
    ScrollableContainer* s = make(320, 320, 960, 320);
    // -1 means that scroll points are off; once they are on, an empty list counts 0, as the end of
    // this test shows.
    EXPECT_EQ(-1, s->getTotalScrollPoints());
    EXPECT_EQ(-1, s->addScrollPointAtXY(10, 0)) << "refused while scroll points are off";
    s->moveToScrollPointmoveMultiplier(0, 1);
    EXPECT_FALSE(s->movingToScrollPoint);

    s->turnScrollPointsOnWithCapacity(2);
    EXPECT_EQ(0, s->addScrollPointAtXY(0, 0));
    EXPECT_EQ(1, s->addScrollPointAtXY(320, 0));
    EXPECT_EQ(-1, s->addScrollPointAtXY(640, 0)) << "no room left";
    // An id must lie within the capacity: 7 and -1 both fall outside 0 to 1 and are ignored, so
    // the count stays at 2.
    s->addScrollPointAtXYwithID(640, 0, 7);
    s->addScrollPointAtXYwithID(640, 0, -1);
    EXPECT_EQ(2, s->getTotalScrollPoints());
    // Points are given as offsets but read back as content positions, hence the changed sign.
    EXPECT_EQ(-320, s->getScrollPoint(1).x);

    s->setScroll(Vector{100, 0});
    EXPECT_TRUE(log.empty()) << "setScroll jumps without notification";
    EXPECT_EQ(-100, s->getScrollPoint(5).x) << "an unknown point reads as where the content is";
    // Placing ignores an index that names no point, whereas moving, further down, clamps it to the
    // first or last one.
    s->placeToScrollPoint(5);
    s->placeToScrollPoint(-1);
    EXPECT_EQ(100, s->getScroll().x);
    EXPECT_TRUE(log.empty());

    // A jump to a point reports "reached" without "changed", yet it does make the point the
    // current target, which the next move relies on.
    s->placeToScrollPoint(1);
    EXPECT_EQ(320, s->getScroll().x);
    EXPECT_EQ((Log{"reached 1"}), log);

    log.clear();
    s->moveToScrollPointmoveMultiplier(9, 1); // clamped to the last point, which is already the last target
    EXPECT_TRUE(log.empty());
    s->moveToScrollPointmoveMultiplier(-3, 1);
    EXPECT_EQ((Log{"changed 0"}), log);
    settle(s);
    EXPECT_EQ((Log{"changed 0", "reached 0"}), log);
    EXPECT_EQ(0, s->getScroll().x);

    s->turnScrollPointsOnWithCapacity(1); // again: the earlier block goes
    // A negative capacity leaves scroll points on with room for none.
    s->turnScrollPointsOnWithCapacity(-4);
    EXPECT_EQ(0, s->getTotalScrollPoints());
    // A release with scroll points on but an empty list must get through the search for a target;
    // the test just has to run to its end here.
    s->processTouchDown(100, 100, 0);
    s->processTouchUp(100, 100, 0);
    settle(s);
}

TEST_F(Scroll, ShowPutsTheOffsetBack)
{
    ScrollableContainer* s = make(320, 320, 960, 320);
    s->setScroll(Vector{200, 0});
    s->resetScrollOnShow = false;
    s->show();
    EXPECT_EQ(200, s->getScroll().x);
    s->resetScrollOnShow = true;
    s->show();
    EXPECT_EQ(0, s->getScroll().x);
}

TEST_F(Scroll, ChildrenGoIntoTheContent)
{
    ScrollableContainer* s = make(320, 320, 960, 320);
    BaseElement* child = BaseElement::create();
    EXPECT_EQ(0, s->addChild(child));
    EXPECT_EQ(s->container, child->parent);
    EXPECT_EQ(LEFT | TOP, child->parentAnchor);
    EXPECT_EQ(1, s->childrenCount());
    EXPECT_EQ(child, s->getChild(0));
    // Adding, counting, fetching and removing children act on the content, but getChildren returns
    // the view's own list. Code that walks the tree through it meets the content first.
    EXPECT_EQ(s->container, s->getChildren()->objectAtIndex(0)) << "the view's own list holds the content";
    s->removeChild(child);
    EXPECT_EQ(nullptr, s->getChild(0));

    Vector pos, max, coeff;
    s->setScroll(Vector{100, 0});
    // The largest offset is 960 - 320 = 640, and the coefficient is content size over view size:
    // 960 / 320 = 3 across and 320 / 320 = 1 down.
    s->provideScrollPosMaxScrollPosScrollCoeff(&pos, &max, &coeff);
    EXPECT_EQ(100, pos.x);
    EXPECT_EQ(640, max.x);
    EXPECT_EQ(3, coeff.x);
    EXPECT_EQ(1, coeff.y);

    // Passing no content makes the view create its own, so the update below has something to work
    // on.
    ScrollableContainer* bare =
        ScrollableContainer::allocAndAutorelease()->initWithWidthHeightContainer(10, 10, nullptr);
    ASSERT_NE(nullptr, bare->container) << "a scroll view always has content";
    bare->update(kStep);
}

// The trace lists only the buttons the view would hand a tap to: one scrolled below or above the
// view lies under whatever frames it and takes no touch there.
TEST_F(Scroll, TheTraceListsOnlyTheButtonsInsideTheView)
{
    ScrollableContainer* s = make(100, 100, 100, 300);
    // Buttons are 50 high and placed by their top, so the centre is at y + 25.
    auto button = [&](int id, float y) {
        Button* b = Button::allocAndAutorelease();
        b->initWithUpElementDownElementandID(widgettest::sizedElement(100, 50), widgettest::sizedElement(100, 50), id);
        b->y = y;
        s->addChild(b);
    };
    button(1, 20);  // centre 45: in view
    button(2, 200); // centre 225: below the view
    auto listed = [&] {
        std::string out;
        std::istringstream words(taptrace::tappableButtons(s));
        // Each word of the trace starts with the button's id followed by '@'; the rest is dropped
        // so that the test does not depend on it.
        for (std::string w; words >> w;)
            out += w.substr(0, w.find('@')) + " ";
        return out;
    };
    EXPECT_EQ("1 ", listed());
    // Scrolling by 150 moves the centres from 45 to -105 and from 225 to 75, which swaps the
    // button inside the 100-high view.
    s->setScroll(Vector{0, 150});
    EXPECT_EQ("2 ", listed()) << "scrolled in, the lower button; scrolled out, the upper one";
}

// --- on a canvas ---

class ScrollPixels : public widgettest::WidgetCanvas {
protected:
    // A 200 × 200 view at (100, 100) over 400 × 400 of red.
    ScrollableContainer* redView()
    {
        ScrollableContainer* s = ScrollableContainer::allocAndAutorelease();
        s->initWithWidthHeightContainerWidthHeight(200, 200, 400, 400);
        s->parentAnchor = LEFT | TOP;
        s->setPos(Vector{100, 100});
        RectangleElement* fill = RectangleElement::create();
        // The fill is twice the view's size in both directions, so without clipping it would reach
        // 500 and show up in the pixels tested as dark.
        fill->setSize(Vector{400, 400});
        fill->color = RGBAColor{1, 0, 0, 1};
        s->addChild(fill);
        return s;
    }
    BaseElement* screen()
    {
        BaseElement* root = BaseElement::create();
        root->setSize(Vector{640, 960});
        return root;
    }
};

TEST_F(ScrollPixels, TheContentIsClippedToTheView)
{
    BaseElement* root = screen();
    root->addChild(redView());
    drawTree(root);
    // One step in lit is ten screen units: the view from 100 to 300 covers 10 to 29, and 35 is a
    // place the content reaches but the view does not.
    EXPECT_TRUE(lit(10, 10));
    EXPECT_TRUE(lit(29, 29));
    EXPECT_FALSE(lit(9, 15)) << "left of the view";
    EXPECT_FALSE(lit(35, 15)) << "content right of the view is cut off";
    EXPECT_FALSE(lit(15, 35)) << "content below the view is cut off";
    // The scissor test is global GL state; left on, it would cut whatever is drawn after the view.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(ScrollPixels, TheClipFollowsTheAncestorsScale)
{
    // Scaled by 0.5 about the screen's centre: the view lands on x 210..310, y 290..390.
    BaseElement* root = screen();
    // Scaling about (320, 480) takes x = 100 to 320 - 110 = 210 and y = 100 to 480 - 190 = 290. A
    // clip box that ignored the scale would stay at 100 to 300 and fail the checks below.
    root->setScale(0.5f);
    root->addChild(redView());
    drawTree(root);
    EXPECT_TRUE(lit(25, 33));
    EXPECT_FALSE(lit(33, 33)) << "the content beyond the scaled view";
    EXPECT_FALSE(lit(25, 40));
    EXPECT_FALSE(lit(19, 33));
}

TEST_F(ScrollPixels, OnlyChildrenOverlappingTheViewAreDrawn)
{
    BaseElement* root = screen();
    ScrollableContainer* s = redView();
    root->addChild(s);
    elementtest::RecordingElement* far = elementtest::RecordingElement::create();
    // At 300 inside the content it starts 100 beyond the 200-wide view, so it must be skipped
    // while the offset is 0.
    far->setPos(Vector{300, 300});
    far->setSize(Vector{50, 50});
    s->addChild(far);
    drawTree(root);
    // The second pass repeats the test with the positions the first one has already set.
    drawTree(root);
    EXPECT_EQ(0, far->drawCount) << "outside the view";
    // The position is 100 for the view plus 300 within the content, updated although the element
    // itself is not drawn.
    EXPECT_EQ(400, far->drawX) << "its place is kept current";

    // The offset moves the child to 300 - 150.4 = 149.6 within the view, inside 0 to 200. The
    // fraction is there to tell rounding for drawing from rounding of the stored position.
    s->setScroll(Vector{150.4f, 150.4f});
    drawTree(root);
    drawTree(root);
    EXPECT_GE(far->drawCount, 1) << "drawn once it overlaps the view";
    // Were the rounded value kept, slow movement would lose its fraction on every drawn frame.
    EXPECT_EQ(-150.4f, s->container->x) << "the exact position is kept after drawing at whole pixels";
    // The content is drawn at -150 instead of -150.4, so the child lands on 100 + 300 - 150 = 250.
    EXPECT_EQ(250, far->drawX) << "drawn at a whole-pixel position";
}

} // namespace
