// Swipes cutting ropes: which crossings cut and which a candy, a grab's zones or a rope's strength
// keep; what a cut counts, sounds and reports; trails, their life and their ribbon on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "framework/YString.h"
#include "game/physics/Constraint.h"
#include "graphics/YGLBatch.h"
#include "scene/FireflyTouchableHint.h"
#include "scene/SuperpowerSystem.h"
#include "scene/TouchFixture.h"
#include "support/HeadlessGL.h"
#include "scene/SceneAccess.h"
#include "scene/SuperpowerSystemTestAccess.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;
using scenetest::vMap;

// The tests swipe with fingers (down, move, up, or stroke for a whole swipe) or call
// cutWithLine1OrLine2Immediate directly, then read the ropes, the counters and the trails.
// Positions given to them are screen pixels, twice the map's units: a candy at map (160, 200)
// stands near (320, 400).
class SceneCutting : public scenetest::TouchTest {
protected:
    // Counts the sends the service got for one achievement, which differs from its steps: two cuts
    // in one call add two steps but one report. The name must be a known achievement, since the
    // result of the lookup is used unchecked.
    int reports(const char* name)
    {
        return static_cast<int>(achievements.service().sentFor(Achievement::find(name)->id()).size());
    }
};

TEST_F(SceneCutting, SwipesAcrossTheVFromOneFinger)
{
    struct Case {
        const char* what;
        std::vector<Vector> points;
        int cuts;
    };
    // On a straight left rope from (160, 200) to (320, 400), y 300 falls at x 240. A swipe that
    // stops at x 230 is therefore short of it, one that goes on to 300 crosses it, and the tap
    // sits right on it yet cuts nothing, because without a move there is no piece to cross the
    // rope.
    const Case cases[] = {
        {"one move across both ropes", {{40, 300}, {600, 300}}, 2},
        {"three moves in one frame across both ropes", {{40, 300}, {230, 300}, {420, 300}, {600, 300}}, 2},
        {"a swipe ending 10 px before the left rope", {{40, 300}, {230, 300}}, 0},
        {"a swipe across the left rope only", {{40, 300}, {300, 300}}, 1},
        {"a tap", {{240, 300}}, 0},
    };
    for (const Case& c : cases) {
        // Each case needs fresh ropes: one cut by the case before would not be cut again.
        level(vMap());
        stroke(c.points);
        EXPECT_EQ(c.cuts, levelCore(scene).ropesCut) << c.what;
        EXPECT_EQ(c.cuts, (isCut(rope(0)) ? 1 : 0) + (isCut(rope(1)) ? 1 : 0)) << c.what;
        EXPECT_EQ(c.cuts, testsupport::AchievementRecord::steps("acRopesCut500")) << c.what;
        // Four points make three moves and three pieces, even within one frame; the tap's single
        // point makes none.
        EXPECT_EQ(static_cast<int>(c.points.size()) - 1, trailLength(0)) << c.what << ": a piece a move";
        // The recorded steps pile up across levels, so without this the next case would also count
        // the cuts of this one.
        achievements.clear();
    }
}

TEST_F(SceneCutting, ACutIsMadeWhereTheSwipeCrossesWithTheRopesDelayAndSound)
{
    level(vMap());
    // Laying the rope's points out in a straight line makes the index of the cut segment
    // predictable.
    straight(rope(0));
    // The stretch level picks the sound as an offset from the first rope sound, so unequal levels
    // let the two ropes be told apart by what was played.
    rope(0)->stretchLevel = 2;
    rope(1)->stretchLevel = 0;
    stroke({{40, 310}, {600, 310}});
    // The left rope runs from (160, 200) down to (320, 400) through six points 40 px apart in y:
    // y 310 lies between its points 2 and 3.
    EXPECT_EQ(2, rope(0)->cut);
    EXPECT_FLOAT_EQ(Bungee::kCutLife, rope(0)->cutTime) << "the part fades and falls on the rope's time";
    EXPECT_TRUE(rope(0)->cutPending);
    EXPECT_EQ(1, plays(sceneres::SET_SND_ROPE_BLEAK1 + 2)) << "the stretched rope";
    EXPECT_EQ(1, plays(sceneres::SET_SND_ROPE_BLEAK1)) << "the slack one";
    // The steps are sent together once the call has dealt with every rope, not rope by rope.
    EXPECT_EQ(1, reports("acRopesCut500")) << "one report for the call's two cuts";
}

TEST_F(SceneCutting, AnImmediateCutDropsThePartAtOnce)
{
    level(vMap());
    Bungee* left = rope(0);
    // The segment in the middle of the rope: with six points, (6 - 1) / 2 = 2, the one from y 280
    // to y 320, which the line at y 300 crosses.
    const int i = (left->parts->count() - 1) / 2;
    ConstraintedPoint* p = left->parts->objectAtIndex(i);
    ConstraintedPoint* q = left->parts->objectAtIndex(i + 1);
    // The later point of a segment holds the constraint to the earlier one. Checking that it
    // exists first gives the check after the cut its meaning.
    ASSERT_TRUE(q->hasConstraintTo(p));
    // The last argument asks for the immediate cut: no fading time is left on the rope and the
    // constraint is gone when the call returns. The other direct calls in these tests pass false.
    EXPECT_EQ(1, scene->cutWithLine1OrLine2Immediate(Vector{40, 300}, Vector{300, 300}, true));
    EXPECT_EQ(i, left->cut);
    EXPECT_EQ(0.0f, left->cutTime);
    EXPECT_FALSE(q->hasConstraintTo(p));
    EXPECT_EQ(0, levelCore(scene).ropesCut) << "only swipes count";
}

TEST_F(SceneCutting, TheCandyKeepsTheSegmentsAtItsPointWhenTheSwipePassesRightByIt)
{
    // One rope straight down from (320, 100) to the candy near (320, 400), through six points
    // about 60 px apart; its last segment ends at the candy's point, whose box is 70 wide.
    const std::string map = mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"160\" y=\"200\"/>",
                                   "<grab x=\"160\" y=\"50\" radius=\"-1\" length=\"120\" candyNumber=\"first\"/>"});
    // A swipe from x 300 to 340, `above` px over the candy's point.
    struct Case {
        float above;
        bool cut;
        bool lastSegment;
    };
    // The box reaches 70 / 2 = 35 px above the candy's point, so 34 is kept and 36 cuts. At 55 the
    // swipe is still on the last segment, about 60 px long; at 90 it has passed on to the one
    // above, so just the cut itself is checked there.
    for (const Case& c : {Case{10, false, false}, Case{34, false, false}, Case{36, true, true},
                          Case{55, true, true}, Case{90, true, false}}) {
        level(map);
        Bungee* r = straight(rope(0));
        // Measured from where the rope's end is now and not from the map, because loading may
        // already have moved the candy a little.
        const float y = r->parts->objectAtIndex(r->parts->count() - 1)->pos.y - c.above;
        stroke({{300, y}, {340, y}});
        EXPECT_EQ(c.cut, isCut(r)) << "a swipe " << c.above << " px above the candy";
        if (c.lastSegment) {
            // A segment is named by its upper point: with six points the last one runs from point
            // 4 to point 5, so the cut is 6 - 2 = 4.
            EXPECT_EQ(r->parts->count() - 2, r->cut) << "the last segment, " << c.above << " px above the candy";
        }
    }
}

TEST_F(SceneCutting, AGrabsWheelGunAndKickZonesKeepItsRope)
{
    struct Case {
        const char* what;
        std::function<void(Grab*)> set;
        // How far the zone reaches from the grab along y, in pixels. The swipe is put one pixel
        // inside it: for the wheel at 200 + 60 - 1 = 259, for the others at 229.
        float half;
    };
    const Case cases[] = {
        {"wheel", [](Grab* g) { g->wheel = true; }, 60},
        {"gun", [](Grab* g) { g->gun = true; }, 30},
        {"kickable", [](Grab* g) { g->kickable = true; }, 30},
    };
    for (const Case& c : cases) {
        level(vMap());
        // The flag is set on the loaded grab, so the rope is the same in every case and the zone
        // alone makes the difference.
        c.set(grab(0));
        // The left grab is at (160, 200); a swipe through its zone and across its rope, from
        // outside the wheel's reach for fingers.
        const float inside = 200 + c.half - 1;
        down(40, inside);
        move(300, inside);
        EXPECT_FALSE(isCut(rope(0))) << c.what << ": a segment touching the zone";
        // The finger goes on, clear of the zone, across the rope lower down; the first piece
        // still touches the zone, the new one cuts.
        move(300, 340);
        // This piece runs along y 340 from x 300 back to 200 and meets the straight rope near x
        // 272, below the widest zone, which ends at y 260. The piece before it goes down at x 300,
        // to the right of the rope at those heights, and cuts nothing.
        move(200, 340);
        EXPECT_TRUE(isCut(rope(0))) << c.what << ": a later segment clear of it";
        EXPECT_FALSE(isCut(rope(1))) << c.what;
        // Lifts the finger so that the next case starts with a new touch and not with a move from
        // here.
        up(200, 340);
    }
}

TEST_F(SceneCutting, StrongRopesGiveWayOnlyToSuperpowersAndAThrownLassoAlways)
{
    const std::string unbreakable = mapOf(
        {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"160\" y=\"200\"/>",
         "<grab x=\"80\" y=\"100\" radius=\"-1\" length=\"120\" candyNumber=\"first\" breakable=\"false\"/>"});
    // The candies stand at (200, 400) and (440, 400), so a vertical swipe at x 320 crosses the
    // middle of the rope that joins them. The map says nothing of that rope being breakable, which
    // leaves it unbreakable.
    const std::string joined = mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"100\" y=\"200\"/>",
                                      "<candy candyNumber=\"second\" x=\"220\" y=\"200\"/>",
                                      "<gameDesign candiesConnected=\"true\" candiesConnectedLength=\"100\"/>"});
    for (int powers : {0, 5}) {
        level(unbreakable);
        ASSERT_TRUE(rope(0)->isUnBreakable());
        // Set after the load and again for the second map, because each call of level gives the
        // test a newly loaded scene.
        SuperpowerSystemTestAccess::setPowers(sceneSystem<SuperpowerSystem>(scene), powers);
        stroke({{40, 300}, {300, 300}});
        EXPECT_EQ(powers != 0, isCut(rope(0))) << "an unbreakable rope, superpowers " << powers;

        level(joined);
        ASSERT_FALSE(levelCore(scene).connectingRopeBreakable);
        SuperpowerSystemTestAccess::setPowers(sceneSystem<SuperpowerSystem>(scene), powers);
        stroke({{320, 300}, {320, 500}});
        EXPECT_EQ(powers != 0, isCut(levelCore(scene).connectingRope)) << "the map's joining rope, superpowers " << powers;
    }

    level(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"100\" y=\"200\" lasso=\"true\"/>",
                 "<candy candyNumber=\"second\" x=\"220\" y=\"200\"/>"}));
    // A tap on the first candy, at map (100, 200), throws its lasso; the rope it makes is kept in
    // the same field as a map's joining rope, so the same swipe can test it.
    down(200, 400);
    up(200, 400);
    ASSERT_NE(nullptr, levelCore(scene).connectingRope) << "the lasso thrown";
    stroke({{320, 300}, {320, 500}});
    EXPECT_TRUE(isCut(levelCore(scene).connectingRope)) << "a lasso's rope, without superpowers";
}

TEST_F(SceneCutting, CrossingTwoSegmentsCutsAGrabsRopeOnceAndTheJoiningRopeTwice)
{
    level(vMap());
    // Point 2 of the left rope pulled down 100 px: the rope makes a V that y 340 crosses twice.
    rope(0)->parts->objectAtIndex(2)->pos.y += 100;
    EXPECT_EQ(1, scene->cutWithLine1OrLine2Immediate(Vector{150, 340}, Vector{230, 340}, false));
    // Drops the step of the grab's rope, so that the count at the end belongs to the joining rope
    // alone.
    achievements.clear();

    // Candies at (200, 400) and (500, 400), joined by a rope of points 42.9 px apart.
    level(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"100\" y=\"200\"/>",
                 "<candy candyNumber=\"second\" x=\"250\" y=\"200\"/>",
                 "<gameDesign candiesConnected=\"true\" candiesConnectedLength=\"150\" "
                 "candiesConnectedBreakable=\"true\"/>"}));
    Bungee* joining = levelCore(scene).connectingRope;
    // Seven points make point 3 the middle one; with another count the pull below would not make
    // an even V.
    ASSERT_EQ(7, joining->parts->count());
    joining->parts->objectAtIndex(3)->pos.y += 120;
    // At that spacing points 2, 3 and 4 lie near x 286, 329 and 371. With point 3 pulled from y
    // 400 to 520, y 450 is met at 50 / 120 of each side, near x 304 and 354, both within the
    // swipe. Each crossing counts, unlike on a grab's rope.
    EXPECT_EQ(2, scene->cutWithLine1OrLine2Immediate(Vector{290, 450}, Vector{370, 450}, false));
    EXPECT_EQ(2, testsupport::AchievementRecord::steps("acRopesCut500"));
}

TEST_F(SceneCutting, ACutRopeIsLeftAloneAndACallWithoutCutsReportsNothing)
{
    level(vMap());
    EXPECT_EQ(1, scene->cutWithLine1OrLine2Immediate(Vector{40, 300}, Vector{300, 300}, false));
    const int segment = rope(0)->cut;
    // This line crosses the same rope higher up, but a rope that is already cut is passed over:
    // the recorded segment stays and there is no second sound.
    EXPECT_EQ(0, scene->cutWithLine1OrLine2Immediate(Vector{40, 260}, Vector{300, 260}, false));
    EXPECT_EQ(segment, rope(0)->cut);
    // Far from both ropes. Together with the call before it, this shows that a call returning 0
    // sends no report, so the single report is the first call's.
    EXPECT_EQ(0, scene->cutWithLine1OrLine2Immediate(Vector{0, 0}, Vector{10, 0}, false));
    EXPECT_EQ(1, reports("acRopesCut500"));
    EXPECT_EQ(1, plays(sceneres::SET_SND_ROPE_BLEAK1));
}

TEST_F(SceneCutting, AfterTheEndASwipeLeavesATrailButCutsNothingWhilePausedItCuts)
{
    level(vMap());
    // The lock stops the cutting but not the recording of the swipe, so the trail still gets its
    // piece.
    levelCore(scene).inputLocked = true;
    stroke({{40, 300}, {600, 300}});
    EXPECT_EQ(1, trailLength(0));
    EXPECT_FALSE(isCut(rope(0)));
    EXPECT_EQ(0, levelCore(scene).ropesCut);

    level(vMap());
    // Stopped time does not hold back a swipe: both ropes are cut and counted as usual.
    levelCore(scene).timeStopped = true;
    stroke({{40, 300}, {600, 300}});
    EXPECT_EQ(2, levelCore(scene).ropesCut);
}

TEST_F(SceneCutting, ARopeThatSwingsIntoALivePieceIsCutAtTheFingersNextMove)
{
    level(vMap());
    down(300, 100);
    move(340, 100); // clear of both ropes
    EXPECT_FALSE(isCut(rope(0)));
    // The left rope swings up through the piece.
    ConstraintedPoint* p = rope(0)->parts->objectAtIndex(1);
    // From here the rope runs down to point 2 near (224, 280) and crosses y 100 near x 310, inside
    // the old piece from 300 to 340. Moving a rope cuts nothing by itself: the live pieces are
    // tested when the finger moves.
    p->pos = Vector{320, 80};
    move(340, 60); // a new piece clear of everything: the old one cuts
    EXPECT_TRUE(isCut(rope(0)));
    EXPECT_EQ(1, levelCore(scene).ropesCut);
}

TEST_F(SceneCutting, AFingerAlongARopesLineButOffTheRopeCutsNothing)
{
    // Straight down from (320, 100) to the candy at (320, 400).
    level(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"160\" y=\"200\"/>",
                 "<grab x=\"160\" y=\"50\" radius=\"-1\" length=\"120\" candyNumber=\"first\"/>"}));
    straight(rope(0));
    // Parallel to the rope and on the same line, so a test of the two infinite lines alone could
    // not tell this from a hit. The rope ends at y 400 and the swipe starts at 600.
    stroke({{320, 600}, {320, 700}});
    EXPECT_FALSE(isCut(rope(0))) << "on the rope's line, below the candy";
    // Pieces of no length have no direction either, and must not be taken for lying on the rope.
    stroke({{320, 20}, {320, 20}, {320, 20}});
    EXPECT_FALSE(isCut(rope(0))) << "a finger that does not move, above the grab";
    EXPECT_EQ(0, testsupport::AchievementRecord::steps("acRopesCut500"));
    // Here the piece overlaps the rope lengthwise, and that does count as a crossing.
    stroke({{320, 250}, {320, 260}});
    EXPECT_TRUE(isCut(rope(0))) << "on the rope itself it does";
}

TEST_F(SceneCutting, AFlyingFireflysFlightIsATrailThatCutsNothing)
{
    level(vMap());
    FireflyTouchableHint* firefly =
        FireflyTouchableHint::alloc()->initWith(std::vector<LevelHint::EventPoint>{{0, 40, 300}, {0.1f, 600, 300}}, 0);
    firefly->setDelegate(scene);
    // One step covers the whole flight, from its point at time 0 to the one at 0.1 s, so the trail
    // gets a single piece straight across both ropes.
    firefly->update(0.1f);
    ASSERT_EQ(1, trailLength(0));
    const FingerCut* piece = levelCore(scene).fingerCuts[0]->objectAtIndex(0);
    EXPECT_EQ(40, piece->start.x);
    EXPECT_EQ(600, piece->end.x);
    EXPECT_EQ(1, piece->color.a);
    EXPECT_FALSE(isCut(rope(0)) || isCut(rope(1))) << "the flight shows a swipe, it makes none";

    // The last argument is the finger's index, 0 to 4. Both calls lie just outside that range and
    // must be dropped without touching any list, so the sum below stays at the firefly's one
    // piece.
    scene->onFlyTail(Vector{0, 0}, Vector{10, 10}, 5);
    scene->onFlyTail(Vector{0, 0}, Vector{10, 10}, -1);
    int pieces = 0;
    for (int f = 0; f < 5; f++)
        pieces += trailLength(f);
    EXPECT_EQ(1, pieces) << "no trail for a finger outside the five";
    scene->fadeCutTrails(0.1f);
    EXPECT_EQ(0, trailLength(0)) << "it fades like a finger's";
    // The test holds the reference that alloc gave it and has to let it go itself.
    firefly->release();
}

TEST_F(SceneCutting, TrailsLiveATenthOfASecondOfFrameTime)
{
    level(vMap());
    stroke({{40, 600}, {100, 600}});
    down(40, 700, 1);
    move(100, 700, 1);
    EXPECT_EQ(1, trailLength(0)) << "lifting does not clear the trail";
    scene->fadeCutTrails(0.05f);
    // Alpha falls evenly over the 0.1 s of a piece's life: after 0.05 s it is 1 - 0.05 / 0.1 =
    // 0.5.
    EXPECT_FLOAT_EQ(0.5f, levelCore(scene).fingerCuts[0]->objectAtIndex(0)->color.a);
    // Added when the finger's first piece is half-way through its life. The next fade removes that
    // first one and leaves this at a half, and the third fade removes it too, so pieces age one by
    // one and not by finger.
    move(160, 700, 1);
    scene->fadeCutTrails(0.05f);
    EXPECT_EQ(0, trailLength(0));
    EXPECT_EQ(1, trailLength(1)) << "the younger piece lives on";
    scene->fadeCutTrails(0.05f);
    EXPECT_EQ(0, trailLength(1));

    stroke({{40, 600}, {100, 600}});
    startFrame();
    scene->clearScene();
    EXPECT_EQ(1, trailLength(0)) << "clearing keeps the trails";
    ASSERT_TRUE(load(scene, vMap()));
    EXPECT_EQ(0, trailLength(0)) << "the next level starts without";
}

TEST_F(SceneCutting, TheRibbonSamplesTheTrailsCurveAndNeverDrawsNaN)
{
    std::vector<Vector> v;
    // Three pieces give six samples with two vertices each. The samples step by a sixth of the
    // curve, 300 / 6 = 50 px, and stop one step short of its end, so the last is at 350 and not at
    // 400.
    cutRibbon({{100, 600}, {200, 600}, {300, 600}, {400, 600}}, v);
    ASSERT_EQ(12u, v.size()) << "4n vertices";
    // Samples at x 100, 150, ... 350, half-widths 1, 2, 3, 4, 5 and 1 at the tip.
    const float widths[6] = {1, 2, 3, 4, 5, 1};
    for (int j = 0; j < 6; j++) {
        EXPECT_NEAR(100 + 50.0f * j, v[size_t(2 * j)].x, 1e-3) << j;
        // The pair's two vertices lie on either side of the curve; the absolute value leaves open
        // which comes first, and the next check holds them at equal distances.
        EXPECT_NEAR(widths[j], std::fabs(v[size_t(2 * j)].y - 600), 1e-4) << j;
        EXPECT_NEAR(v[size_t(2 * j)].y - 600, 600 - v[size_t(2 * j + 1)].y, 1e-4) << j;
    }

    // The vector still holds the last ribbon, so this also shows that the function empties it
    // before it gives up.
    cutRibbon({{100, 600}, {100, 600}, {100, 600}}, v);
    EXPECT_TRUE(v.empty()) << "points that coincide draw nothing";
    cutRibbon({{100, 600}}, v);
    EXPECT_TRUE(v.empty());

    // A finger that hardly moved: the first samples coincide, and their steps of no length take
    // the direction of the first step that has one.
    cutRibbon({{100, 600}, {100, 600}, {100, 600}, {100.00001f, 600}}, v);
    ASSERT_EQ(12u, v.size());
    for (const Vector& p : v)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // The first half-width is 1 and the one real step points right, which puts the first vertex at
    // 600 + 1.
    EXPECT_FLOAT_EQ(601, v[0].y) << "the leading zero step takes the first known normal";
}

TEST_F(SceneCutting, TheTrailOnAFullSizeScreen)
{
    level(vMap());
    // Three moves of 100 px in one frame along y 600 from x 100, away from the ropes.
    down(100, 600);
    for (float x : {200.0f, 300.0f, 400.0f})
        move(x, 600);
    levelCore(scene).fingerCuts[1]->addObject(FingerCut::create()); // a piece that is all zero: no direction

    testsupport::HeadlessCanvas screen640(640, 960);
    ASSERT_TRUE(screen640);
    screen640.clear(0, 0, 0, 1);
    YGLBatch::setDefaultProjectionAndColor();
    // drawCuts is called on its own here, so the test sets up the projection and the blending it
    // draws with.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Made after the setup, so that it counts the calls of drawCuts alone.
    testsupport::GLCallCounter calls;
    scene->drawCuts();
    EXPECT_EQ(1, calls.drawArrays()) << "one strip; the trail without direction draws nothing";
    EXPECT_EQ(12, calls.lastCount());

    // The white rows of a column of pixels around y 600.
    auto whiteRows = [&screen640](int x) {
        int rows = 0;
        for (int y = 590; y < 610; y++) {
            const testsupport::Pixel p = screen640.pixel(x, y);
            // A row counts when it is pure white, and any other must have no red at all, so a soft
            // edge or a see-through ribbon fails. The 20 rows looked at are twice the ribbon's
            // greatest width of 10.
            if (p.r == 255 && p.g == 255 && p.b == 255)
                rows++;
            else
                EXPECT_EQ(0, p.r) << "opaque white or nothing at " << x << ", " << y;
        }
        return rows;
    };
    EXPECT_EQ(0, whiteRows(99));
    const int twice[5] = {2, 4, 6, 8, 10};
    for (int k = 0; k < 5; k++)
        EXPECT_EQ(twice[k], whiteRows(100 + 50 * k)) << "half-width " << k + 1 << " at x " << 100 + 50 * k;
    // Between the samples at 300 and 350 the half-width closes from 5 to 1, so the last column of
    // the ribbon is 2 rows high.
    EXPECT_EQ(2, whiteRows(349)) << "closing to 1 at the tip";
    EXPECT_EQ(0, whiteRows(350)) << "nothing past the tip";
    EXPECT_EQ(0, whiteRows(399));

    scene->fadeCutTrails(0.1f);
    screen640.clear(0, 0, 0, 1);
    scene->drawCuts();
    EXPECT_EQ(0, whiteRows(200)) << "gone after 0.1 s";

    // One piece: half-width 1 over its first half.
    down(100, 800, 2);
    // One piece gives two samples, at the start and half-way, so the ribbon spans x 100 to 200
    // though the finger went on to 300.
    move(300, 800, 2);
    screen640.clear(0, 0, 0, 1);
    scene->drawCuts();
    int white = 0;
    for (int y = 795; y < 805; y++)
        white += screen640.pixel(150, y).r == 255 ? 1 : 0;
    EXPECT_EQ(2, white);
    EXPECT_EQ(255, screen640.pixel(199, 800).r);
    EXPECT_EQ(0, screen640.pixel(200, 800).r) << "the ribbon ends half-way";
    // GL state outlives this test, so blending is switched off again for whatever draws next.
    glDisable(GL_BLEND);
}

} // namespace
