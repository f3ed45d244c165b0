#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/YGLBatch.h"
#include "graphics/element/BaseElement.h"

namespace {

// A touchable element with its own zone, at (x, y) with the given size, laid out from the
// origin of the tree.
BaseElement* zone(float x, float y, float w, float h)
{
    BaseElement* e = BaseElement::create();
    e->x = x;
    e->y = y;
    e->width = w;
    e->height = h;
    e->touchMode = YTOUCH_TOUCHABLE | YTOUCH_SELF;
    return e;
}

// Draws the tree once so that YTOUCH_SELF elements capture their touch matrix.
void layOut(BaseElement* root)
{
    YGLBatch::setDefaultProjectionAndColor();
    root->draw();
}

// Registers handlers for all three events that log "<tag> <event>" and answer `takes`.
void logTouches(BaseElement* e, std::vector<std::string>* log, const std::string& tag, bool takes)
{
    const char* names[] = {"down", "up", "move"};
    for (int ev = 0; ev < 3; ev++) {
        std::string entry = tag + " " + names[ev];
        e->registerEvent(static_cast<Y_BASE_EVENT>(ev), [log, entry, takes](float, float, int) {
            log->push_back(entry);
            return takes;
        });
    }
}

using Log = std::vector<std::string>;

TEST(ElementTouch, TheTopChildIsAskedFirstAndEndsTheSearch)
{
    BaseElement* root = BaseElement::create();
    BaseElement* below = zone(0, 0, 100, 100);
    BaseElement* above = zone(50, 50, 100, 100);
    root->addChild(below);
    root->addChild(above);
    Log log;
    logTouches(below, &log, "below", true);
    logTouches(above, &log, "above", true);
    layOut(root);

    EXPECT_TRUE(root->processTouchDown(75, 75, 0));
    EXPECT_EQ((Log{"above down"}), log);

    log.clear();
    root->passTouchEventsToAllChildren = true;
    EXPECT_TRUE(root->processTouchDown(75, 75, 0));
    EXPECT_EQ((Log{"above down", "below down"}), log);

    // Outside the top child only the lower one hears the down touch.
    log.clear();
    root->passTouchEventsToAllChildren = false;
    EXPECT_TRUE(root->processTouchDown(25, 25, 0));
    EXPECT_EQ((Log{"below down"}), log);
}

TEST(ElementTouch, OwnHandlerWithPassToAllChildren)
{
    // Down: a touch taken only by the own handler does not count; up and move: it does.
    BaseElement* e = zone(0, 0, 100, 100);
    e->passTouchEventsToAllChildren = true;
    Log log;
    logTouches(e, &log, "self", true);
    BaseElement* child = zone(0, 0, 100, 100);
    logTouches(child, &log, "child", false);
    e->addChild(child);
    layOut(e);

    EXPECT_FALSE(e->processTouchDown(10, 10, 0));
    EXPECT_TRUE(e->processTouchUp(10, 10, 0));
    EXPECT_TRUE(e->processTouchMove(10, 10, 0));
    EXPECT_EQ((Log{"self down", "child down", "self up", "child up", "self move", "child move"}), log);

    // Without the flag the own handler ends the dispatch.
    log.clear();
    e->passTouchEventsToAllChildren = false;
    EXPECT_TRUE(e->processTouchDown(10, 10, 0));
    EXPECT_TRUE(e->processTouchUp(10, 10, 0));
    EXPECT_EQ((Log{"self down", "self up"}), log);
}

TEST(ElementTouch, WhoHearsWhichTouch)
{
    const struct {
        const char* what;
        uint32_t mode;
        int touchIndex;
        float x, y;
        Log expected;
    } cases[] = {
        {"down inside", YTOUCH_TOUCHABLE | YTOUCH_SELF, 0, 10, 10, {"self down", "child down"}},
        {"down outside", YTOUCH_TOUCHABLE | YTOUCH_SELF, 0, 500, 500, {"child down"}},
        {"down without self", YTOUCH_TOUCHABLE, 0, 10, 10, {"child down"}},
        {"second finger without multitouch", YTOUCH_TOUCHABLE | YTOUCH_SELF, 1, 10, 10, {"child down"}},
        {"second finger with multitouch", YTOUCH_TOUCHABLE | YTOUCH_SELF | YTOUCH_MULTITOUCH, 1, 10, 10,
         {"self down", "child down"}},
    };
    for (const auto& c : cases) {
        BaseElement* e = zone(0, 0, 100, 100);
        Log log;
        logTouches(e, &log, "self", false);
        BaseElement* child = zone(0, 0, 0, 0);
        child->touchMode |= YTOUCH_EVERYWHERE | YTOUCH_MULTITOUCH;
        logTouches(child, &log, "child", false);
        e->addChild(child);
        layOut(e);
        e->touchMode = c.mode;
        e->processTouchDown(c.x, c.y, c.touchIndex);
        EXPECT_EQ(c.expected, log) << c.what;
    }

    // Up reaches the own handler outside the zone and without YTOUCH_SELF; a second finger only
    // with multitouch.
    BaseElement* e = BaseElement::create();
    Log log;
    logTouches(e, &log, "self", true);
    EXPECT_TRUE(e->processTouchUp(900, 900, 0));
    EXPECT_FALSE(e->processTouchUp(900, 900, 2));
    e->touchMode |= YTOUCH_MULTITOUCH;
    EXPECT_TRUE(e->processTouchMove(900, 900, 2));
    EXPECT_EQ((Log{"self up", "self move"}), log);
}

TEST(ElementTouch, AnUntouchableChildShieldsItsSubtree)
{
    BaseElement* root = BaseElement::create();
    BaseElement* shield = zone(0, 0, 100, 100);
    BaseElement* inner = zone(0, 0, 100, 100);
    shield->touchMode &= ~YTOUCH_TOUCHABLE;
    shield->addChild(inner);
    root->addChild(shield);
    Log log;
    logTouches(shield, &log, "shield", true);
    logTouches(inner, &log, "inner", true);
    layOut(root);
    EXPECT_FALSE(root->processTouchDown(10, 10, 0));
    EXPECT_FALSE(root->processTouchUp(10, 10, 0));
    EXPECT_TRUE(log.empty());
}

TEST(ElementTouch, ZoneEdges)
{
    // Left and bottom edges are inside, right and top edges outside.
    BaseElement* e = zone(10, 20, 100, 50);
    layOut(e);
    const struct {
        float x, y;
        bool inside;
    } points[] = {
        {10, 40, true},   {109.9f, 40, true}, {110, 40, false}, {9.9f, 40, false},
        {50, 20, false},  {50, 20.1f, true},  {50, 70, true},   {50, 70.1f, false},
    };
    for (const auto& p : points)
        EXPECT_EQ(p.inside, e->isInTouchZone(Vector{p.x, p.y})) << "(" << p.x << ", " << p.y << ")";

    // The widening moves every edge outwards.
    e->touchIncreaseX = 5;
    e->touchIncreaseY = 5;
    EXPECT_TRUE(e->isInTouchZone(Vector{112, 17}));
    EXPECT_FALSE(e->isInTouchZone(Vector{116, 40}));
}

TEST(ElementTouch, RotatedZoneFollowsTheTouchMatrix)
{
    // 100 × 20 at the origin turned 90° about its centre (50, 10): it covers x 40..60, y −40..60.
    BaseElement* e = zone(0, 0, 100, 20);
    e->rotation = 90;
    layOut(e);
    EXPECT_TRUE(e->isInTouchZone(Vector{50, 50}));
    EXPECT_TRUE(e->isInTouchZone(Vector{45, -35}));
    EXPECT_FALSE(e->isInTouchZone(Vector{90, 10}));
    EXPECT_FALSE(e->isInTouchZone(Vector{5, 5}));

    // Scaled by 2 as well (drawn again): the long side now reaches y −90..110.
    e->scaleX = e->scaleY = 2;
    layOut(e);
    EXPECT_TRUE(e->isInTouchZone(Vector{50, 100}));
    EXPECT_FALSE(e->isInTouchZone(Vector{50, 115}));
}

TEST(ElementTouch, AnElementNeverDrawnWithSelfTouchTakesNoPoint)
{
    BaseElement* e = BaseElement::create();
    e->width = 100;
    e->height = 100;
    e->touchMode = YTOUCH_TOUCHABLE; // never captures a matrix
    layOut(e);
    EXPECT_FALSE(e->isInTouchZone(Vector{0, 0}));
    EXPECT_FALSE(e->isInTouchZone(Vector{50, 50}));

    e->touchMode |= YTOUCH_EVERYWHERE;
    EXPECT_TRUE(e->isInTouchZone(Vector{-1000, 5000}));

    // With YTOUCH_CHILDREN_ZONE a child's zone counts, the top child first.
    e->touchMode = YTOUCH_TOUCHABLE | YTOUCH_CHILDREN_ZONE;
    BaseElement* child = zone(200, 200, 10, 10);
    e->addChildwithID(child, 3);
    layOut(e);
    EXPECT_TRUE(e->isInTouchZone(Vector{205, 205}));
    EXPECT_FALSE(e->isInTouchZone(Vector{50, 50}));
}

TEST(ElementTouch, AChildThatRemovesItselfWhileHandlingATouch)
{
    // A popup that closes on its own up handler: it is freed only after its dispatch is over.
    BaseElement* root = BaseElement::create();
    BaseElement* popup = BaseElement::alloc();
    popup->init();
    popup->addChild(BaseElement::create());
    popup->registerEvent(Y_EVENT_TOUCH_UP, [root, popup](float, float, int) {
        root->removeChild(popup);
        return false;
    });
    root->addChild(popup);
    popup->release(); // the root holds the only reference
    EXPECT_FALSE(root->processTouchUp(1, 1, 0));
    EXPECT_EQ(nullptr, root->getChild(0));
}

} // namespace
