// The level element base: its box tests, what it reads from a level-map node, its mover, the
// rotated corners of its box, and where the box tests see a moving element.
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <string>
#include <utility>

#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "game/GameObject.h"
#include "game/Mover.h"
#include "game/FanDriftable.h"
#include "graphics/element/ElementFixtures.h"
#include "graphics/texture/Texture2D.h"
#include "support/FixedStep.h"
#include "support/XmlNodes.h"

namespace {

using testsupport::xmlNode;

// The id the tests register their texture under. kRes + 1 stays unregistered, and one test uses it
// for a lookup that finds nothing.
constexpr int kRes = 7;

// A 20 × 10 element whose top-left is (drawX, drawY), box over the whole element unless given.
GameObject* boxAt(float x, float y, Rectangle bb = Rectangle{0, 0, 20, 10})
{
    // With no texture to give a size and no update to lay the element out, both are written by
    // hand. bb is relative to the top-left.
    GameObject* o = GameObject::create(nullptr);
    o->width = 20;
    o->height = 10;
    o->drawX = x;
    o->drawY = y;
    o->bb = bb;
    return o;
}

TEST(GameObjectBoxes, EdgesAndCornersFollowTheirComparisons)
{
    // The box of `a` covers x 100..120 and y 50..60.
    GameObject* a = boxAt(100, 50);
    struct Case {
        const char* name;
        float x, y, w, h; // the other box, in scene coordinates
        bool intersects;
    };
    // The comparison is closed on all sides: the right edge of `a` is 100 + 20 = 120, so a box
    // starting at 120 still meets it and one at 120.01 does not. A zero-size box behaves as a
    // point under the same rule.
    const Case cases[] = {
        {"overlapping", 110, 55, 20, 10, true},
        {"sharing the right edge", 120, 50, 20, 10, true},
        {"sharing the left edge", 80, 50, 20, 10, true},
        {"sharing the bottom edge", 100, 60, 20, 10, true},
        {"touching the bottom-right corner", 120, 60, 5, 5, true},
        {"touching the top-left corner", 95, 45, 5, 5, true},
        {"just right of it", 120.01f, 50, 20, 10, false},
        {"just below it", 100, 60.01f, 20, 10, false},
        {"zero-size on its corner", 120, 60, 0, 0, true},
        {"zero-size inside", 110, 55, 0, 0, true},
        {"zero-size beside it", 121, 55, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* b = boxAt(c.x, c.y, Rectangle{0, 0, c.w, c.h});
        EXPECT_EQ(c.intersects, objectsIntersect(a, b));
        EXPECT_EQ(c.intersects, objectsIntersect(b, a));
        // This one takes two corners, not a corner and a size, hence the sums. It is the same
        // rectangle as the box of `b`.
        EXPECT_EQ(c.intersects, rectInObject(c.x, c.y, c.x + c.w, c.y + c.h, a));
    }
}

TEST(GameObjectBoxes, PointsOnTheLeftAndTopEdgesAreInsideOnTheRightAndBottomOutside)
{
    // bb is offset inside the element: the box covers x 103..113 and y 54..58.
    GameObject* a = boxAt(100, 50, Rectangle{3, 4, 10, 4});
    struct Case {
        Vector p;
        bool inside;
    };
    // The test is half-open: 103 <= x < 113 and 54 <= y < 58. The element's own corner (100, 50)
    // is out because bb starts further in.
    const Case cases[] = {
        {{103, 54}, true},     {{108, 54}, true},     {{103, 56}, true},  {{112.99f, 57.99f}, true},
        {{113, 56}, false},    {{108, 58}, false},    {{113, 58}, false}, {{102.99f, 56}, false},
        {{108, 53.99f}, false}, {{100, 50}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, pointInObject(c.p, a)) << "(" << c.p.x << ", " << c.p.y << ")";

    // With zero width no x satisfies left <= x < right, so even the box's own corner is out,
    // although zero-size boxes can intersect others.
    GameObject* empty = boxAt(100, 50, Rectangle{0, 0, 0, 0});
    EXPECT_FALSE(pointInObject(Vector{100, 50}, empty)) << "a zero-size box holds no point";
}

TEST(GameObjectBoxes, ARotatedBoxIsTestedWithItsTurnedCorners)
{
    // 100 × 10, turned about its centre (50, 5): upright it spans x 45..55 and y -45..55.
    GameObject* bar = boxAt(0, 0, Rectangle{0, 0, 100, 10});
    // boxAt sets a width of 20, and the turn is about the image centre. Without this line the
    // pivot would be (10, 5).
    bar->width = 100;
    // This box covers x 48..52 and y -40..-36, which only the upright bar reaches. The next covers
    // x 80..84 and y 2..6, which only the level bar reaches.
    GameObject* above = boxAt(48, -40, Rectangle{0, 0, 4, 4});
    GameObject* aside = boxAt(80, 2, Rectangle{0, 0, 4, 4});

    // The rotated test reads bbCorners, which a write to bb does not refresh, so even a turn of 0
    // is needed first.
    bar->rotateWithBB(0);
    EXPECT_FALSE(objectsIntersectRotatedWithUnrotated(bar, above));
    EXPECT_TRUE(objectsIntersectRotatedWithUnrotated(bar, aside));
    bar->rotateWithBB(90);
    EXPECT_TRUE(objectsIntersectRotatedWithUnrotated(bar, above));
    EXPECT_FALSE(objectsIntersectRotatedWithUnrotated(bar, aside));
    EXPECT_FALSE(objectsIntersect(bar, above)) << "the plain test keeps the unrotated box";
}

TEST(GameObjectRotation, CornersTurnAboutTheImagePivot)
{
    GameObject* o = boxAt(0, 0);
    o->rotateWithBB(0);
    const Vector unrotated[4] = {{0, 0}, {20, 0}, {0, 10}, {20, 10}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(unrotated[i].x, o->bbCorners[i].x) << "corner " << i;
        EXPECT_EQ(unrotated[i].y, o->bbCorners[i].y) << "corner " << i;
    }

    o->rotateWithBB(90);
    EXPECT_TRUE(o->rotatedBB);
    EXPECT_EQ(90, o->rotation);
    // An offset (dx, dy) from the pivot (10, 5) becomes (-dy, dx). For the top-left, (-10, -5)
    // becomes (5, -10) and lands at (15, -5). As y points down, this is clockwise on screen.
    const Vector turned[4] = {{15, -5}, {15, 15}, {5, -5}, {5, 15}}; // TL, TR, BL, BR
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(turned[i].x, o->bbCorners[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(turned[i].y, o->bbCorners[i].y) << "corner " << i;
    }
    EXPECT_EQ(0, o->bb.x);
    EXPECT_EQ(20, o->bb.w) << "bb itself is not turned";

    // The pivot follows the rotation-centre offset: about (10 + 10, 5) the top-left lands at (25, -15).
    o->rotationCenterX = 10;
    // The corners are worked out afresh from bb. Starting from the already turned ones would add
    // up to 180 degrees.
    o->rotateWithBB(90);
    EXPECT_FLOAT_EQ(25, o->bbCorners[0].x);
    EXPECT_FLOAT_EQ(-15, o->bbCorners[0].y);
}

TEST(GameObjectRotation, AMoverTurnsTheCornersEveryStepAndBBWritesWaitForTheNextTurn)
{
    GameObject* o = GameObject::create(nullptr);
    o->width = 20;
    o->height = 10;
    o->bb = Rectangle{0, 0, 20, 10};
    o->parseMover(xmlNode({{"path", "0,0"}, {"rotateSpeed", "90"}}));
    ASSERT_NE(nullptr, o->mover);
    // Called once, before the loop: the updates then carry the corners along. 60 steps at 90
    // degrees a second end where a direct turn by 90 does.
    o->rotateWithBB(0);
    for (int i = 0; i < 60; i++)
        o->update(kStep, -1);
    EXPECT_NEAR(90, o->rotation, 1e-3);
    EXPECT_FLOAT_EQ(15, o->bbCorners[0].x) << "the corners followed the mover's angle";
    EXPECT_FLOAT_EQ(-5, o->bbCorners[0].y);

    o->bb = Rectangle{0, 0, 40, 40};
    EXPECT_FLOAT_EQ(15, o->bbCorners[0].x) << "writing bb leaves the corners";
    // The angle is absolute: 0 replaces the 90 reached by the mover, so the new box's bottom-right
    // corner is at its unturned place.
    o->rotateWithBB(0);
    EXPECT_EQ(40, o->bbCorners[3].x);
}

TEST(GameObjectMap, AngleAndSpeedsAsTheMapGivesThem)
{
    struct Case {
        const char* name;
        // The array behind each list lives as long as `cases`, because it is initialized in place
        // with braces. A Case copied elsewhere would still point at that array.
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        bool moves;
        float rotationAfterOneSecond;
        float moveSpeed;
        float rotateSpeed;
    };
    // 60 steps make one second, so a speed shows up whole: 30 + 45 = 75 degrees, or x = 200 + 59 =
    // 259. The 100 unit path is longer than the distances covered, so its end is not reached.
    const Case cases[] = {
        {"an angle without a path", {{"angle", "30"}}, false, 30, 0, 0},
        {"an angle with a path, no turning", {{"angle", "30"}, {"path", "100,0"}, {"moveSpeed", "60"}}, true, 30, 60, 0},
        {"turning at 45 degrees a second", {{"angle", "30"}, {"path", "100,0"}, {"rotateSpeed", "45"}}, true, 75, 0, 45},
        {"speeds truncated toward zero",
         {{"path", "100,0"}, {"moveSpeed", "59.9"}, {"rotateSpeed", "-10.5"}},
         true,
         -10,
         59,
         -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = GameObject::create(nullptr);
        o->x = 200;
        o->y = 300;
        o->parseMover(xmlNode(c.attributes));
        ASSERT_EQ(c.moves, o->mover != nullptr);
        for (int i = 0; i < 60; i++)
            o->update(kStep, -1);
        // Checked before the mover is looked at, since an angle without a path must still reach
        // the element.
        EXPECT_NEAR(c.rotationAfterOneSecond, o->rotation, 1e-3);
        if (!o->mover)
            continue;
        EXPECT_EQ(c.moveSpeed, o->mover->moveSpeeds[0]);
        EXPECT_EQ(c.rotateSpeed, o->mover->rotateSpeed);
        // Path points are offsets from the element, so 100,0 leads from 200 to 300. Read as a
        // scene position, it would pull x down toward 100.
        EXPECT_EQ(200, o->mover->path[0].x) << "the path starts where the element stands";
        EXPECT_NEAR(200 + c.moveSpeed, o->x, 1e-2) << "the element follows its mover";
    }
}

TEST(GameObjectMap, CirclePathsTakeHalfTheirRadiusInPoints)
{
    struct Case {
        const char* path;
        int capacity;
    };
    // For circles the capacity is the radius halved in whole numbers, plus 1: 5 gives 2 + 1 = 3.
    // The other two paths get 100, and an empty path still makes a mover, unlike a missing one.
    const Case cases[] = {{"RC50", 26}, {"RC5", 3}, {"RA50", 26}, {"RC4096", 2049}, {"10,0,5,5", 100}, {"", 100}};
    for (const Case& c : cases) {
        GameObject* o = GameObject::create(nullptr);
        o->parseMover(xmlNode({{"path", c.path}, {"moveSpeed", "10"}}));
        ASSERT_NE(nullptr, o->mover) << c.path;
        EXPECT_EQ(c.capacity, o->mover->pathCapacity) << c.path;
    }
}

TEST(GameObjectMap, AnElementBuiltFromANode)
{
    elementtest::ResourceScope scope;
    scope.resources->put(kRes, elementtest::makeTexture(16, 8, {{{0, 0, 16, 8}, {0, 0}}}));
    struct Case {
        const char* bb; // null: absent
        Rectangle expected;
    };
    // Without the attribute the box is the texture's 16 × 8. Otherwise fields are read by
    // position: a missing, empty or non-numeric one is 0 and keeps its place, so in "a,-2,,7,9"
    // the 7 lands in h and the 9 is ignored.
    const Case cases[] = {
        {nullptr, {0, 0, 16, 8}},
        {"1,2,3,4", {1, 2, 3, 4}},
        {"1,2", {1, 2, 0, 0}},
        {"a,-2,,7,9", {0, -2, 0, 7}},
        {"", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bb ? c.bb : "absent");
        XMLNode* n = c.bb ? xmlNode({{"x", "30"}, {"y", "-5"}, {"bb", c.bb}}) : xmlNode({{"x", "30"}, {"y", "-5"}});
        GameObject* o = GameObject::allocAndAutorelease();
        ASSERT_EQ(o, o->initWithTextureIDxOffyOffXML(kRes, 100, 200, n));
        EXPECT_EQ(130, o->x);
        EXPECT_EQ(195, o->y);
        EXPECT_EQ(kRes, o->resId);
        EXPECT_EQ(LEFT | TOP, o->anchor) << "built from a node, it keeps the default anchor";
        EXPECT_EQ(c.expected.x, o->bb.x);
        EXPECT_EQ(c.expected.y, o->bb.y);
        EXPECT_EQ(c.expected.w, o->bb.w);
        EXPECT_EQ(c.expected.h, o->bb.h);
        // Corners are relative to the element, so its position (130, 195) does not appear in them.
        // Index 3 is the bottom right.
        EXPECT_EQ(c.expected.x + c.expected.w, o->bbCorners[3].x);
        EXPECT_EQ(c.expected.y + c.expected.h, o->bbCorners[3].y);
        EXPECT_EQ(nullptr, o->mover);
    }
}

TEST(GameObjectMap, AQuadOfTheAtlasAndTheBoxOfTheFirst)
{
    elementtest::ResourceScope scope;
    scope.resources->put(kRes, elementtest::makeTexture(64, 64, {{{0, 0, 20, 10}, {2.5f, -3.5f}},
                                                                 {{20, 0, 30, 40}, {1, 1}}}));
    GameObject* o = GameObject::createWithResIDQuad(kRes, 1);
    EXPECT_EQ(CENTER, o->anchor);
    EXPECT_EQ(30, o->width);
    EXPECT_EQ(40, o->height);
    EXPECT_EQ(20, o->bb.w) << "bb keeps the size of quad 0";
    EXPECT_EQ(10, o->bb.h);

    // Unlike a plain write to bb, this refreshes the corners too: 3 + 20 = 23 and -4 + 10 = 6.
    o->setBBFromFirstQuad();
    EXPECT_EQ(3, o->bb.x) << "offsets rounded half away from zero";
    EXPECT_EQ(-4, o->bb.y);
    EXPECT_EQ(20, o->bb.w);
    EXPECT_EQ(10, o->bb.h);
    EXPECT_EQ(23, o->bbCorners[3].x);
    EXPECT_EQ(6, o->bbCorners[3].y);
}

TEST(GameObjectMap, WithoutAQuadTheBoxFromTheFirstQuadStaysAsItWas)
{
    elementtest::ResourceScope scope;
    scope.resources->put(kRes, elementtest::makeTexture(16, 8));
    GameObject* plain = GameObject::createWithResIDQuad(kRes, 0);
    // The lookup fails, yet an element comes back with an empty box, so the calls below can be
    // made on it.
    GameObject* missing = GameObject::createWithResIDQuad(kRes + 1, 0);
    EXPECT_EQ(16, plain->bb.w) << "without an atlas the box covers the whole picture";
    EXPECT_EQ(0, missing->bb.w);
    for (GameObject* o : {plain, missing}) {
        o->bb = Rectangle{1, 2, 3, 4};
        o->setBBFromFirstQuad();
        EXPECT_EQ(1, o->bb.x);
        EXPECT_EQ(4, o->bb.h);
    }
}

TEST(GameObjectBadInput, OutlandishPathsAndSpeedsStayBounded)
{
    GameObject* huge = GameObject::create(nullptr);
    huge->parseMover(xmlNode({{"path", "RC4097"}, {"angle", "15"}}));
    EXPECT_EQ(nullptr, huge->mover) << "a circle above 4096 px is refused, not allocated";
    EXPECT_EQ(15, huge->rotation);
    // A radius with too many digits for an int must be refused as well, not wrapped into one that
    // passes the limit.
    huge->parseMover(xmlNode({{"path", "RC99999999999999999999"}}));
    EXPECT_EQ(nullptr, huge->mover);

    struct Case {
        const char* speed;
        int expected;
    };
    // Speeds become whole numbers clamped to the int range: 3e9 is above 2147483647 and gives
    // INT_MAX. Text that is not a number gives 0.
    const Case cases[] = {{"1e50", INT_MAX}, {"-1e50", INT_MIN}, {"3e9", INT_MAX}, {"nan", 0}, {"junk", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        GameObject* o = GameObject::create(nullptr);
        o->parseMover(xmlNode({{"path", "100,0,0,100"}, {"moveSpeed", c.speed}, {"rotateSpeed", c.speed}}));
        ASSERT_NE(nullptr, o->mover);
        EXPECT_EQ(static_cast<float>(c.expected), o->mover->moveSpeeds[0]);
        EXPECT_EQ(static_cast<float>(c.expected), o->mover->rotateSpeed);
        // Nothing is asserted after these updates: they only have to come to an end with the
        // corners turning at such speeds.
        o->rotateWithBB(0);
        for (int i = 0; i < 10; i++)
            o->update(kStep, -1);
    }

    GameObject* negative = GameObject::create(nullptr);
    // A negative radius is below the upper limit and is not refused, but its circle gets no
    // points.
    negative->parseMover(xmlNode({{"path", "RC-100"}, {"rotateSpeed", "60"}}));
    ASSERT_NE(nullptr, negative->mover);
    negative->update(0.5f, -1);
    EXPECT_NEAR(30, negative->rotation, 1e-4) << "a mover without points still turns";
}

TEST(GameObjectUpdate, AnimDeltaRunsTheAnimationsOnTheirOwnClock)
{
    elementtest::ResourceScope scope;
    scope.resources->put(kRes, elementtest::makeTexture(32, 8, {{{0, 0, 16, 8}, {0, 0}}, {{16, 0, 16, 8}, {0, 0}}}));
    struct Case {
        float animDelta;
        int quadAfter;
    };
    // With -1 the animations share delta, and 0.15 passes the 0.1 delay, so quad 1 shows. With 0
    // they stand still, and 0.2 advances them by itself. The mover covers 60 × 0.15 = 9 in all
    // three cases.
    const Case cases[] = {{-1, 1}, {0, 0}, {0.2f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animDelta);
        GameObject* o = GameObject::createWithResIDQuad(kRes, 0);
        o->parseMover(xmlNode({{"path", "100,0"}, {"moveSpeed", "60"}}));
        o->playTimeline(o->addAnimationDelayLoopFirstLast(0.1f, LOOP_NONE, 0, 1));
        o->update(0.15f, c.animDelta);
        EXPECT_EQ(c.quadAfter, o->quadToDraw);
        EXPECT_FLOAT_EQ(9, o->x) << "the mover runs on delta whatever the animations do";
    }
}

TEST(GameObjectUpdate, AMovingElementIsBoxTestedWhereItWasLastDrawn)
{
    FanDriftable* o = FanDriftable::allocAndAutorelease();
    o->initWithTexture(nullptr);
    EXPECT_FALSE(o->inFanStream);
    o->width = o->bb.w = 20;
    o->height = o->bb.h = 10;
    o->x = 100;
    o->y = 100;
    o->parseMover(xmlNode({{"path", "100,0"}, {"moveSpeed", "60"}}));
    // The top-left is taken before the mover moves: 100 - 20 / 2 = 90. Taken after this step of 1
    // unit, it would be 91.
    o->update(kStep, -1);
    EXPECT_TRUE(o->topLeftReady);
    EXPECT_EQ(90, o->drawX) << "the first update lays the element out, centred on its position";
    EXPECT_EQ(95, o->drawY);

    for (int i = 0; i < 59; i++)
        o->update(kStep, -1);
    EXPECT_NEAR(160, o->x, 1e-3);
    EXPECT_EQ(90, o->drawX) << "later updates leave the top-left where it was";
    EXPECT_TRUE(pointInObject(Vector{95, 100}, o));
    EXPECT_FALSE(pointInObject(Vector{165, 100}, o));

    // Brings the top-left up to the position without painting: 160 - 10 = 150. The box then covers
    // x 150..170 and both answers swap.
    o->syncDrawState();
    EXPECT_NEAR(150, o->drawX, 1e-3);
    EXPECT_FALSE(pointInObject(Vector{95, 100}, o));
    EXPECT_TRUE(pointInObject(Vector{165, 100}, o));
}

} // namespace
