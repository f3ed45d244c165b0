/*
 * Checks the rope's physics by building small ropes, acting on them and comparing points, weights
 * and rest lengths with worked numbers. Where no closed result exists, two identical ropes or
 * scenes are built, one stepped through Bungee::update and the other by hand, point by point and
 * pass by pass, and their positions must come out equal. In a rope's parts the head comes first
 * and the tail last, and each point between is linked to the one before it. A rope's update
 * integrates only the inner points, so a test that wants a moving tail has to update it itself,
 * after the ropes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "framework/YAutoReleasePool.h"
#include "game/physics/Bungee.h"
#include "graphics/element/Image.h"
#include "support/FixedStep.h"

namespace {

Bungee* makeRope(ConstraintedPoint* head, float x, float y, ConstraintedPoint* tail, float tx, float ty,
                 float length)
{
    // The autorelease pool owns the rope, so callers drop the pointer without a release. The test
    // that watches a rope being freed calls alloc instead, because it must choose the moment.
    Bungee* rope = Bungee::allocAndAutorelease();
    return rope->initWithHeadAtXYTailAtTXTYandLength(head, x, y, tail, tx, ty, length);
}

ConstraintedPoint* at(Bungee* rope, int i)
{
    return rope->parts->objectAtIndex(i);
}

// Rest length of each segment from the head: point i's constraint to point i - 1.
std::vector<float> segments(Bungee* rope)
{
    std::vector<float> out;
    // Starts at 1 because the head has no predecessor; a rope of n points gives n - 1 lengths.
    for (int i = 1; i < rope->parts->count(); ++i)
        out.push_back(at(rope, i)->restLengthFor(at(rope, i - 1)));
    return out;
}

std::vector<Vector> positions(Bungee* rope)
{
    std::vector<Vector> out;
    for (int i = 0; i < rope->parts->count(); ++i)
        out.push_back(at(rope, i)->pos);
    return out;
}

TEST(Bungee, CreationMakesSixtyPixelSegmentsAndTheRemainder)
{
    struct Case {
        float length;
        std::vector<float> segments;
    };
    // The requested length comes on top of a first link of 60. So 200 makes 260, laid out as four
    // segments of 60 and 20 on the tail. Fractions of the last segment are cut: 59.5 makes 119.5,
    // which becomes 60 and 59. A negative length leaves just the first link.
    const Case cases[] = {
        {200, {60, 60, 60, 60, 20}},
        {0, {60}},
        {0.5f, {60}},       // below one pixel: dropped
        {0.99f, {60}},      // 60.99 is cut to 60, not split
        {1, {60, 1}},       // 61 or more splits into 60 and the rest
        {59.5f, {60, 59}},
        {120, {60, 60, 60}},
        {-30, {60}},
    };
    for (const Case& c : cases) {
        Bungee* rope = makeRope(nullptr, 100, 100, nullptr, 100, 300, c.length);
        ASSERT_NE(nullptr, rope);
        // Comparing whole vectors checks the number of segments as well as each length.
        EXPECT_EQ(c.segments, segments(rope)) << "length " << c.length;
        EXPECT_EQ(rope->head, at(rope, 0));
        EXPECT_EQ(rope->tail, at(rope, rope->parts->count() - 1));
        EXPECT_EQ(-1, rope->cut);
        EXPECT_EQ(30, rope->relaxationTimes);
        EXPECT_EQ(3, rope->lineWidth);
    }
}

TEST(Bungee, A200PixelRopeSpreadsItsPointsEvenly)
{
    Bungee* rope = makeRope(nullptr, 100, 100, nullptr, 100, 300, 200);
    ASSERT_EQ(6, rope->parts->count());
    // Six points share the 200 pixels between head and tail, so they stand 200 / 5 = 40 apart,
    // whatever their rest lengths are.
    const float ys[] = {100, 140, 180, 220, 260, 300};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(100.0f, at(rope, i)->pos.x) << "point " << i;
        EXPECT_EQ(ys[i], at(rope, i)->pos.y) << "point " << i;
        // A tail made by the rope weighs 1, while the head and inner points it makes weigh 0.02.
        EXPECT_EQ(i == 5 ? 1.0f : 0.02f, at(rope, i)->weight) << "point " << i;
    }
    // The length is measured between the points as they stand, 5 * 40 = 200; the rest lengths add
    // up to 260.
    EXPECT_EQ(200, rope->getLength());
}

TEST(Bungee, PointsPassedInKeepTheirWeightAndArePlaced)
{
    ConstraintedPoint* head = ConstraintedPoint::create();
    ConstraintedPoint* tail = ConstraintedPoint::create();
    tail->setWeight(3.0f);
    Bungee* rope = makeRope(head, 10, 20, tail, 10, 80, 0);
    // A head made by the rope would weigh 0.02, so 1 shows that a head passed in is left as it
    // was.
    EXPECT_EQ(1.0f, head->weight);
    EXPECT_EQ(3.0f, tail->weight);
    EXPECT_EQ(20.0f, head->pos.y);
    EXPECT_EQ(80.0f, tail->pos.y);
    EXPECT_EQ(60.0f, tail->restLengthFor(head));
    EXPECT_EQ(2, rope->parts->count());
}

TEST(Bungee, LengthRoundsEachSegmentDownWithinTheSum)
{
    // Length 60 gives two segments and so three points, which are then moved by hand; no step runs
    // in between that could shift them.
    Bungee* rope = makeRope(nullptr, 0, 0, nullptr, 0, 0, 60);
    at(rope, 1)->pos = Vector{10.7f, 0};
    at(rope, 2)->pos = Vector{21.4f, 0};
    EXPECT_EQ(20, rope->getLength()) << "10 + 10, not the 21 of the summed lengths";
}

TEST(Bungee, AFarFlungRopeHasTheLargestLengthAndIsNotNearIt)
{
    const float nan = std::nanf("");
    // Each case defeats a plain conversion to int in its own way: 2e9 + 2e9 is above 2147483647,
    // 3e38 squared overflows a float to infinity, and NaN has no integer value. Converting such
    // floats to int is undefined in C++, so the length has to settle on INT_MAX.
    const struct Case {
        const char* name;
        Vector middle;
        Vector tail;
    } cases[] = {
        {"a sum past the largest int", {0, 2e9f}, {0, 4e9f}},
        {"a segment whose square is infinite", {-3e38f, 0}, {3e38f, 0}},
        {"a point that is not a number", {nan, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bungee* rope = makeRope(nullptr, 0, 0, nullptr, 0, 0, 60);
        ASSERT_EQ(3, rope->parts->count());
        at(rope, 1)->pos = c.middle;
        at(rope, 2)->pos = c.tail;
        EXPECT_EQ(INT_MAX, rope->getLength());
        EXPECT_FALSE(rope->liesNearItsLength());
    }
}

TEST(Bungee, ARopeLiesNearItsLengthWithinAQuarterOfIt)
{
    // Two segments of exactly 60 each, folded so that the head-to-tail span shrinks.
    const struct Case {
        Vector middle;
        Vector tail;
        bool near;
    } cases[] = {
        {{0, 60}, {0, 120}, true},   // straight: span 120
        {{36, 48}, {0, 96}, true},   // span 96, 24 short of the length
        {{36, 48}, {72, 0}, false},  // span 72, 48 short
    };
    for (const Case& c : cases) {
        // Length 60 gives the two segments of 60 that the cases fold. The offsets 36 and 48 form a
        // right triangle with 60, so each segment still measures exactly 60.
        Bungee* rope = makeRope(nullptr, 0, 0, nullptr, 0, 120, 60);
        at(rope, 1)->pos = c.middle;
        at(rope, 2)->pos = c.tail;
        // The folding leaves the length at 120, so only the span decides the result. A quarter of
        // 120 is 30: being 24 short passes, being 48 short does not.
        EXPECT_EQ(120, rope->getLength());
        EXPECT_EQ(c.near, rope->liesNearItsLength()) << c.tail.x << "," << c.tail.y;
    }
}

TEST(Bungee, StepIntegratesNeitherHeadNorTail)
{
    // A level rope puts all points at the same height, so a change in y comes from gravity alone.
    Bungee* rope = makeRope(nullptr, 100, 100, nullptr, 300, 100, 200);
    std::vector<Vector> before = positions(rope);
    // With false as the second argument the step leaves the inner points where integration alone
    // puts them; the tests that compare relaxation passes use true.
    rope->update(kStep, false);
    std::vector<Vector> after = positions(rope);
    EXPECT_EQ(before.front().y, after.front().y);
    EXPECT_EQ(before.back().y, after.back().y);
    for (size_t i = 1; i + 1 < after.size(); ++i)
        EXPECT_NEAR(before[i].y + 1568.0 / 3600.0, after[i].y, 1e-4) << "inner point " << i;
    // Integrating a point would record its previous position, so the unset value proves that the
    // tail was skipped and did not merely end where it began.
    EXPECT_EQ(ConstraintedPoint::kUnset, rope->tail->prevPos.x);
}

TEST(Bungee, StepRelaxesThirtyPassesHeadFirst)
{
    // Two equal ropes: one stepped by the rope, one by hand in the documented order.
    Bungee* rope = makeRope(nullptr, 100, 100, nullptr, 260, 180, 150);
    Bungee* byHand = makeRope(nullptr, 100, 100, nullptr, 260, 180, 150);
    // Both ropes need the same pin, since a held head and a free one relax to different places.
    rope->head->pin = rope->head->pos;
    byHand->head->pin = byHand->head->pos;
    int n = rope->parts->count();
    for (int step = 0; step < 5; ++step) {
        rope->update(kStep, true);
        // All inner points are integrated before the first pass; mixing the two phases would relax
        // some points against neighbours that have not moved yet.
        for (int i = 1; i + 1 < n; ++i)
            at(byHand, i)->update(kStep);
        // Passes are the outer loop: each point relaxes against a predecessor that has already
        // moved in this pass. Swapping the loops would change the results.
        for (int pass = 0; pass < 30; ++pass)
            for (int i = 0; i < n; ++i)
                at(byHand, i)->satisfyConstraints();
    }
    for (int i = 0; i < n; ++i) {
        // The comparison is exact, without tolerance, so a reordering of the float arithmetic that
        // changes the rounding fails here.
        EXPECT_EQ(at(byHand, i)->pos.x, at(rope, i)->pos.x) << "point " << i;
        EXPECT_EQ(at(byHand, i)->pos.y, at(rope, i)->pos.y) << "point " << i;
    }
}

// A point that relaxes in its own way: the rope must not assume what it touches.
class NudgingPoint : public ConstraintedPoint {
public:
    Y_OBJECT_ALLOC(NudgingPoint)
    void satisfyConstraints() override
    {
        ConstraintedPoint::satisfyConstraints();
        // A solver that did the link arithmetic itself, without calling this override, would lose
        // the shift and differ from the passes made by hand.
        pos.x += 0.001f;
    }
};

// Selects what buildScene does to the basic scene of one rope with a pinned head and the candy as
// its tail. FreeHead omits the pin, while Strengthened and EndsLinkedOutside set it first and
// clear it again.
enum class Shape {
    Plain,
    FreeHead,
    Cut,
    Strengthened,
    SharedTail,
    EndsLinkedOutside,
    OwnRelaxation,
    MixedLinks,
};

// Only the first count entries of ropes are set; the others stay null. The candy is the tail of
// each rope in the scene, and no rope integrates it, so the caller updates it once per step, after
// the ropes.
struct RopeScene {
    ConstraintedPoint* candy;
    ConstraintedPoint* outside;
    Bungee* ropes[2];
    int count;
};

// Uses no random or shared state, so two calls with the same shape give separate scenes that start
// out equal. The comparison of stepped and hand-made passes depends on this.
RopeScene buildScene(Shape shape)
{
    RopeScene scene{};
    scene.candy = ConstraintedPoint::create();
    scene.outside = ConstraintedPoint::create();
    scene.outside->pos = Vector{40, 90};
    ConstraintedPoint* head = nullptr;
    if (shape == Shape::OwnRelaxation) {
        // The create function used for the other points gives a plain ConstraintedPoint, so the
        // subclass is allocated and initialised in two calls.
        head = NudgingPoint::allocAndAutorelease();
        head->init();
    }
    // 330 on top of the first 60 makes 390: six segments of 60 and one of 30, so eight points.
    // Head and tail stand 340 apart, which leaves the rope some slack.
    scene.ropes[0] = makeRope(head, 100, 100, scene.candy, 260, 400, 330);
    scene.count = 1;
    if (shape == Shape::SharedTail) {
        // The second rope ends in the same candy, so relaxing one rope moves the point the other
        // one hangs on; the ropes have to be stepped in the same order in both scenes.
        scene.ropes[1] = makeRope(nullptr, 420, 120, scene.candy, 260, 400, 250);
        scene.ropes[1]->head->pin = scene.ropes[1]->head->pos;
        scene.count = 2;
    }
    Bungee* rope = scene.ropes[0];
    if (shape != Shape::FreeHead)
        rope->head->pin = rope->head->pos;
    if (shape == Shape::Cut)
        rope->removePart(3);
    if (shape == Shape::Strengthened) {
        // Strengthening does nothing while the head is free, so it must come after the pin is set
        // and before it is cleared.
        rope->strengthen();
        rope->head->pin = Vector{-1, -1}; // every second point now pulls the head
        scene.candy->pos = Vector{260, 700}; // yanked past the limits, so that they pull at once
    }
    if (shape == Shape::MixedLinks) {
        // Still a chain, but with every kind of link between neighbours: a limit that pulls, a
        // pinned inner point, a limit that pushes from a point standing still on it, a second link
        // to the same predecessor and a type the game does not make (relaxed as a distance).
        at(rope, 1)->constraints->objectAtIndex(0)->type = Constraint::NOT_MORE_THAN;
        // The points start 340 / 7, about 48.6 apart, so a limit of 30 is already exceeded and
        // pulls from the start.
        at(rope, 1)->constraints->objectAtIndex(0)->restLength = 30;
        at(rope, 2)->pin = at(rope, 2)->pos;
        at(rope, 3)->pos = at(rope, 2)->pos;
        // Without gravity, integration does not carry the point off the pinned one, so the first
        // pass meets two points at distance zero, where the direction to push in is undefined.
        at(rope, 3)->disableGravity = true;
        at(rope, 3)->constraints->objectAtIndex(0)->type = Constraint::NOT_LESS_THAN;
        at(rope, 3)->constraints->objectAtIndex(0)->restLength = 90;
        at(rope, 4)->addConstraintwithRestLengthofType(at(rope, 3), 40, Constraint::DISTANCE);
        at(rope, 5)->constraints->objectAtIndex(0)->type = 257;
    }
    if (shape == Shape::EndsLinkedOutside) {
        rope->head->pin = Vector{-1, -1};
        // The outside point belongs to no rope and is reached from both ends, so the order in
        // which head and tail relax within overlapping passes shows in its position.
        rope->head->addConstraintwithRestLengthofType(scene.outside, 30, Constraint::DISTANCE);
        rope->tail->addConstraintwithRestLengthofType(scene.outside, 300, Constraint::DISTANCE);
    }
    return scene;
}

// Whether a point stands farther from another than a NOT_MORE_THAN constraint allows.
bool aLimitIsExceeded(Bungee* rope)
{
    for (int i = 0; i < rope->parts->count(); ++i) {
        ConstraintedPoint* p = at(rope, i);
        for (int k = 0; k < p->constraints->count(); ++k) {
            Constraint* c = p->constraints->objectAtIndex(k);
            if (c->type != Constraint::NOT_MORE_THAN)
                continue;
            float dx = p->pos.x - c->cp->pos.x;
            float dy = p->pos.y - c->cp->pos.y;
            if (std::sqrt(dx * dx + dy * dy) > c->restLength)
                return true;
        }
    }
    return false;
}

TEST(Bungee, RelaxationMatchesPlainPassesInEveryShape)
{
    const struct {
        const char* what;
        Shape shape;
        bool limited; // a NOT_MORE_THAN limit must have something to pull back
    } cases[] = {
        {"plain", Shape::Plain, false},
        {"free head", Shape::FreeHead, false},
        {"cut", Shape::Cut, false},
        {"strengthened, then the head freed", Shape::Strengthened, true},
        {"two ropes sharing the tail", Shape::SharedTail, false},
        {"head and tail linked to one point outside", Shape::EndsLinkedOutside, false},
        {"a point relaxing in its own way", Shape::OwnRelaxation, false},
        {"every kind of link between neighbours", Shape::MixedLinks, true},
    };
    for (const auto& c : cases) {
        RopeScene stepped = buildScene(c.shape);
        RopeScene byHand = buildScene(c.shape);
        bool limitsPulled = false;
        for (int step = 0; step < 20; ++step) {
            // Each rope integrates and relaxes completely before the next one starts, and the
            // candy moves last. The scene stepped by hand follows the same order.
            for (int r = 0; r < stepped.count; ++r)
                stepped.ropes[r]->update(kStep, true);
            stepped.candy->update(kStep);
            for (int r = 0; r < byHand.count; ++r) {
                Bungee* rope = byHand.ropes[r];
                int n = rope->parts->count();
                for (int i = 0; i < n; ++i) {
                    // The ends are told apart by pointer, not by index, matching the rope, which
                    // leaves its head and tail to others.
                    if (at(rope, i) != rope->head && at(rope, i) != rope->tail)
                        at(rope, i)->update(kStep);
                }
                // Looked at after integration and before the passes, which is the state a limit
                // would act on; after the passes it may already be satisfied.
                limitsPulled = limitsPulled || aLimitIsExceeded(rope);
                for (int pass = 0; pass < 30; ++pass)
                    for (int i = 0; i < n; ++i)
                        at(rope, i)->satisfyConstraints();
            }
            byHand.candy->update(kStep);
        }
        for (int r = 0; r < stepped.count; ++r) {
            for (int i = 0; i < stepped.ropes[r]->parts->count(); ++i) {
                EXPECT_EQ(at(byHand.ropes[r], i)->pos.x, at(stepped.ropes[r], i)->pos.x)
                    << c.what << ", rope " << r << ", point " << i;
                EXPECT_EQ(at(byHand.ropes[r], i)->pos.y, at(stepped.ropes[r], i)->pos.y)
                    << c.what << ", rope " << r << ", point " << i;
            }
        }
        EXPECT_EQ(byHand.outside->pos.x, stepped.outside->pos.x) << c.what;
        // Keeps the comparison from passing emptily: in the limited shapes some limit must really
        // have been exceeded, and in the others none may be.
        EXPECT_EQ(c.limited, limitsPulled) << c.what;
    }
}

TEST(Bungee, CutTakesEffectInTheFourthStep)
{
    // Index 0 cuts right behind the head, where no loose end is made; index 2 cuts between inner
    // points, where one is.
    const int cuts[] = {0, 2};
    for (int index : cuts) {
        Bungee* rope = makeRope(nullptr, 100, 100, nullptr, 100, 300, 200);
        // Both points are kept by pointer because the loose end inserted by the cut shifts the
        // indices behind it.
        ConstraintedPoint* p1 = at(rope, index);
        ConstraintedPoint* p2 = at(rope, index + 1);
        rope->setCut(index);
        EXPECT_EQ(index, rope->cut);
        for (int step = 1; step <= 3; ++step) {
            rope->update(kStep, true);
            EXPECT_TRUE(rope->cutPending) << "cut " << index << ", step " << step;
            EXPECT_TRUE(p2->hasConstraintTo(p1)) << "cut " << index << ", step " << step;
        }
        // The timer already runs while the cut is pending: 2 seconds less three steps of 1/60
        // leave 1.95.
        EXPECT_EQ(1.95f, rope->cutTime);
        // Position and previous position are saved before the fourth step, because that step also
        // integrates p2 and overwrites both.
        Vector p2Before = p2->pos;
        Vector p2PrevBefore = p2->prevPos;
        rope->update(kStep, true);
        EXPECT_FALSE(rope->cutPending) << "cut " << index;
        EXPECT_FALSE(p2->hasConstraintTo(p1)) << "cut " << index;
        if (index == 0) {
            EXPECT_EQ(6, rope->parts->count()) << "no loose end when cutting at the head";
        } else {
            ASSERT_EQ(7, rope->parts->count());
            ConstraintedPoint* end = at(rope, index + 1);
            EXPECT_EQ(p2, at(rope, index + 2));
            // The loose end takes over the link that p2 had to p1, with the same rest length, so
            // the upper part of the rope keeps its full length.
            EXPECT_EQ(60.0f, end->restLengthFor(p1));
            EXPECT_EQ(Constraint::DISTANCE, end->constraints->objectAtIndex(0)->type);
            EXPECT_EQ(1, end->constraints->count());
            // It started on p2 with p2's velocity, then this step integrated it.
            EXPECT_EQ(p2Before.x, end->prevPos.x);
            EXPECT_EQ(p2Before.y, end->prevPos.y);
            EXPECT_EQ((p2Before.y - p2PrevBefore.y) + end->aStep.y, end->posDelta.y);
        }
        // The cut takes the inner points, the loose end included, down to 0.00001, while the head
        // keeps 0.02 and the tail 1.
        for (int i = 0; i < rope->parts->count(); ++i) {
            float expected = i == 0 ? 0.02f : i == rope->parts->count() - 1 ? 1.0f : 0.00001f;
            EXPECT_EQ(expected, at(rope, i)->weight) << "cut " << index << ", point " << i;
        }
    }
}

TEST(Bungee, CutAfterFourStepsFadesToZeroAndStops)
{
    Bungee* rope = makeRope(nullptr, 100, 100, nullptr, 100, 300, 200);
    rope->setCut(1);
    for (int step = 0; step < 119; ++step)
        rope->update(kStep, true);
    EXPECT_GT(rope->cutTime, 0.0f);
    // Repeated float subtraction need not land on zero exactly at step 120, so the value is read
    // after 121 steps. It must then be exactly zero, not slightly negative.
    rope->update(kStep, true);
    rope->update(kStep, true);
    EXPECT_EQ(0.0f, rope->cutTime);
    EXPECT_EQ(7, rope->parts->count()) << "one cut, one loose end";
}

TEST(Bungee, ImmediateCutInsertsTheLooseEndWithTheNextPointsMotion)
{
    Bungee* rope = makeRope(nullptr, 100, 100, nullptr, 100, 300, 200);
    ConstraintedPoint* p2 = at(rope, 3);
    // A made-up previous position gives p2, which stands at (100, 220), a motion of (5, 50), so a
    // loose end that copied only the position would be noticed.
    p2->prevPos = Vector{95, 170};
    rope->removePart(2);
    ConstraintedPoint* end = at(rope, 3);
    EXPECT_EQ(p2->pos.x, end->pos.x);
    EXPECT_EQ(p2->pos.y, end->pos.y);
    EXPECT_EQ(95.0f, end->prevPos.x);
    EXPECT_EQ(170.0f, end->prevPos.y);
    EXPECT_EQ(0.00001f, end->weight);
}

TEST(Bungee, CuttingTheTailsIndexDetachesTheTail)
{
    Bungee* rope = makeRope(nullptr, 100, 100, nullptr, 100, 300, 200);
    ConstraintedPoint* last = at(rope, 4);
    // Index 5 is the tail itself, with no point behind it. The link in front of it goes instead,
    // and no loose end is added, so the count stays at 6.
    rope->removePart(5);
    EXPECT_FALSE(rope->tail->hasConstraintTo(last));
    EXPECT_EQ(6, rope->parts->count());
    EXPECT_EQ(0.00001f, last->weight);
}

TEST(Bungee, CuttingOutsideThePointsChangesNothing)
{
    Bungee* rope = makeRope(nullptr, 100, 100, nullptr, 100, 300, 200);
    // One before the first point, one past the last and one far outside; the valid indices are 0
    // to 5.
    const int indices[] = {-1, 6, 100};
    for (int index : indices) {
        rope->setCut(index);
        rope->removePart(index);
        EXPECT_FALSE(rope->cutPending);
        EXPECT_EQ(6, rope->parts->count());
        EXPECT_EQ((std::vector<float>{60, 60, 60, 60, 20}), segments(rope));
    }
}

TEST(Bungee, LengtheningAddsWholeSegmentsBeforeTheTail)
{
    struct Case {
        float more;
        std::vector<float> segments;
    };
    // Only the tail's segment may be shorter than 60, so added length goes there first and whole
    // segments are split off: 20 + 130 = 150 gives 60, 60 and 30. Lengths that are not finite are
    // ignored.
    const Case cases[] = {
        {45, {60, 60, 60, 60, 60, 5}}, // 20 + 45 = 65: a new segment and 5 on the tail
        {40, {60, 60, 60, 60, 60}},    // 20 + 40 = 60: the tail's segment grows
        {0, {60, 60, 60, 60, 20}},
        {130, {60, 60, 60, 60, 60, 60, 30}},
        {NAN, {60, 60, 60, 60, 20}},
        {INFINITY, {60, 60, 60, 60, 20}},
    };
    for (const Case& c : cases) {
        Bungee* rope = makeRope(nullptr, 100, 100, nullptr, 100, 300, 200);
        rope->roll(c.more);
        EXPECT_EQ(c.segments, segments(rope)) << "lengthened by " << c.more;
        EXPECT_EQ(rope->tail, at(rope, rope->parts->count() - 1));
    }
}

TEST(Bungee, LengtheningPlacesNewPointsByTheOffset)
{
    Bungee* rope = makeRope(nullptr, 0, 0, nullptr, 0, 100, 0);
    // 60 + 120 = 180 makes three segments and so two new points. Each is placed at its predecessor
    // plus the offset: x is 5, then 10.
    rope->rollplacingWithOffset(120, Vector{5, 0});
    ASSERT_EQ(4, rope->parts->count());
    EXPECT_EQ(5.0f, at(rope, 1)->pos.x);
    EXPECT_EQ(10.0f, at(rope, 2)->pos.x);
    EXPECT_EQ(0.02f, at(rope, 2)->weight);
}

TEST(Bungee, ShorteningTakesPointsOffBeforeTheTail)
{
    struct Case {
        float less;
        std::vector<float> segments;
        float left;
    };
    // Shortening by 500 takes off the four inner points, 4 * 60 = 240, and returns the other 260.
    // Head and tail stay joined by the last 20.
    const Case cases[] = {
        {10, {60, 60, 60, 60, 10}, 0},
        {60, {60, 60, 60, 20}, 0},
        {30, {60, 60, 60, 51}, 0}, // 20 - 30 is below 1: one point goes, the tail gets 51
        {0, {60, 60, 60, 60, 20}, 0},
        {500, {20}, 260},           // the head stays: what could not go is returned
    };
    for (const Case& c : cases) {
        Bungee* rope = makeRope(nullptr, 100, 100, nullptr, 100, 300, 200);
        float left = rope->rollBack(c.less);
        EXPECT_EQ(c.segments, segments(rope)) << "shortened by " << c.less;
        EXPECT_EQ(c.left, left) << "shortened by " << c.less;
        EXPECT_EQ(rope->head, at(rope, 0));
    }
}

TEST(Bungee, StrengtheningLimitsEverySecondPointFromTheHead)
{
    Bungee* loose = makeRope(nullptr, 100, 100, nullptr, 100, 300, 260);
    loose->strengthen();
    EXPECT_EQ(0.02f, at(loose, 2)->weight) << "nothing happens while the head is free";

    Bungee* rope = makeRope(nullptr, 100, 100, nullptr, 100, 300, 260);
    ASSERT_EQ(7, rope->parts->count());
    rope->head->pin = rope->head->pos;
    rope->strengthen();
    EXPECT_EQ(0.5f, at(rope, 0)->weight);
    EXPECT_EQ(0.02f, at(rope, 1)->weight);
    EXPECT_EQ(0.5f, at(rope, 4)->weight);
    EXPECT_EQ(1.0f, at(rope, 6)->weight) << "the tail keeps its weight";
    const int even[] = {2, 4, 6};
    // The limit allows 63 per segment, 3 more than the rest length: point 4 may be 252 from the
    // head, while its four segments come to 240.
    for (int i : even)
        EXPECT_EQ(63.0f * i, at(rope, i)->restLengthFor(rope->head)) << "point " << i;
    EXPECT_FALSE(at(rope, 3)->hasConstraintTo(rope->head));

    // Shortening resets the tail's limit to the new number of points.
    rope->rollBack(60);
    EXPECT_EQ(6, rope->parts->count());
    // Index 0 is the tail's link to its predecessor, index 1 its limit to the head. That limit was
    // 6 * 63 = 378 and has to shrink with the rope, though the tail now has an odd index.
    Constraint* limit = rope->tail->constraints->objectAtIndex(1);
    ASSERT_NE(nullptr, limit);
    EXPECT_EQ(Constraint::NOT_MORE_THAN, limit->type);
    EXPECT_EQ(5 * 63.0f, limit->restLength);
}

TEST(Bungee, ReleasingARopeLeavesTheCandyWithoutLinksToIt)
{
    // Allocated without autorelease because the pool is drained inside the loop; the candy has to
    // outlive both ropes and is released at the end.
    ConstraintedPoint* candy = ConstraintedPoint::alloc();
    candy->init();
    for (bool strengthened : {false, true}) {
        Bungee* rope = Bungee::alloc();
        rope->initWithHeadAtXYTailAtTXTYandLength(nullptr, 100, 100, candy, 100, 400, 300);
        if (strengthened) {
            rope->head->pin = rope->head->pos;
            rope->strengthen();
        }
        // Without links at this point, the zero expected after the release would prove nothing.
        ASSERT_GT(candy->constraints->count(), 0);
        rope->release();
        // Draining the pool frees what the rope left in it, so a link still held by the candy
        // would now point at freed memory.
        YAutoReleasePool::instance()->performAutorelease();
        EXPECT_EQ(0, candy->constraints->count()) << (strengthened ? "strengthened" : "plain");
        // Nothing left to reach into freed points.
        candy->satisfyConstraints();
        candy->update(kStep);
    }
    candy->release();
}

TEST(Bungee, CoincidentHeadAndTailStayFinite)
{
    // All points start in one place, so each link has length zero and no direction; dividing by
    // that length would spread NaN or infinity through the rope.
    Bungee* rope = makeRope(nullptr, 200, 200, nullptr, 200, 200, 200);
    rope->head->pin = rope->head->pos;
    for (int step = 0; step < 120; ++step) {
        rope->update(kStep, true);
        rope->tail->update(kStep);
    }
    for (int i = 0; i < rope->parts->count(); ++i) {
        EXPECT_TRUE(std::isfinite(at(rope, i)->pos.x)) << "point " << i;
        EXPECT_TRUE(std::isfinite(at(rope, i)->pos.y)) << "point " << i;
    }
}

TEST(Bungee, UnbreakableIsAOneWaySwitchThatMakesTheChainLinksOnce)
{
    Bungee* rope = makeRope(nullptr, 0, 0, nullptr, 0, 60, 0);
    EXPECT_FALSE(rope->isUnBreakable());
    EXPECT_EQ(nullptr, rope->chainLink1);
    rope->setUnBreakable();
    Image* first = rope->chainLink1;
    Image* second = rope->chainLink2;
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    // The second call must neither switch the state back nor replace the images, so both pointers
    // are compared with those from the first call.
    rope->setUnBreakable();
    EXPECT_TRUE(rope->isUnBreakable());
    EXPECT_EQ(first, rope->chainLink1) << "a second call keeps the images it made";
    EXPECT_EQ(second, rope->chainLink2);
}

} // namespace
