// The replay's targets and curtains: what answers a tap or a swipe target, the flight a swipe's
// firefly makes, and the curtains' states.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/timeline/Timeline.h"
#include "graphics/timeline/Track.h"
#include "scene/Curtains.h"
#include "scene/FireflyTouchableHint.h"
#include "scene/TouchableHint.h"

namespace {

// One call of the firefly's delegate, kept as it came so that a test can check both ends and the
// touch index afterwards.
struct Segment {
    Vector from;
    Vector to;
    int touchIndex;
};

// Stands in for whatever draws the trail. The firefly is handed a plain pointer to it, so the
// recorder has to live as long as the firefly is updated.
class TrailRecorder : public FireflyTouchableHintDelegate {
public:
    void onFlyTail(Vector from, Vector to, int touchIndex) override { segments.push_back({from, to, touchIndex}); }
    std::vector<Segment> segments;
};

// One touch: down, moves, up; whether any down or up result answered the target.
bool answers(TouchableHint* target, Vector down, const std::vector<Vector>& moves, Vector up)
{
    // A down can answer by itself, as a tap target's does, so its result is kept while the rest of
    // the touch plays out.
    bool answered = TouchableHint::isValidResult(target->handleTouchDown(down.x, down.y));
    for (Vector m : moves)
        target->handleTouchMove(m.x, m.y);
    // The up call stands left of the ||, so the target gets its up even when the down already
    // answered. Swapped round, a short circuit would leave the touch unfinished. Results of moves
    // are dropped: a swipe target has to answer at the up.
    answered = TouchableHint::isValidResult(target->handleTouchUp(up.x, up.y)) || answered;
    return answered;
}

TEST(HintTargets, ATapTargetAnswersATouchDownInsideItsRadius)
{
    // With radius 70 around x 100, a down at 169 is 69 away and hits, while 170 is exactly 70 away
    // and misses: the edge itself is outside. Moves and ups at the very centre answer nothing.
    TouchableHint* tap = TouchableHint::alloc()->initWith(70, Vector{100, 100}, 0, TouchableHint::ACTION_TAP);
    EXPECT_EQ(TouchableHint::HIT_TAP, tap->handleTouchDown(169, 100));
    EXPECT_EQ(TouchableHint::HIT_NONE, tap->handleTouchDown(170, 100));
    EXPECT_EQ(TouchableHint::HIT_NONE, tap->handleTouchMove(100, 100));
    EXPECT_EQ(TouchableHint::HIT_NONE, tap->handleTouchUp(100, 100));
    EXPECT_FLOAT_EQ(1, tap->color.b) << "a tap target is blue";
    tap->release();
}

TEST(HintTargets, ASwipeTargetAnswersATouchThatPassesThroughItsStart)
{
    // Only the first point, (100, 100), matters for answering; the second gives the swipe
    // somewhere to go.
    const std::vector<LevelHint::EventPoint> path = {{1.0f, 100, 100}, {1.1f, 200, 100}};
    struct Case {
        const char* name;
        Vector down;
        std::vector<Vector> moves;
        Vector up;
        bool answers;
    };
    // The edge is outside here too: the move to (179, 100) is 79 from the start and enters, while
    // (180, 100) is exactly 80 away and does not. Having entered is remembered, so leaving for (0,
    // 0) and lifting far off still answers. A down inside does not count as entering; it takes a
    // move, though 1 px is enough.
    const Case cases[] = {
        {"down far, through the circle, up far", {400, 400}, {{300, 150}, {179, 100}, {0, 0}}, {500, 0}, true},
        {"never within 80 px", {400, 400}, {{180, 100}, {100, 181}}, {0, 0}, false},
        {"down and up inside without a move", {100, 100}, {}, {100, 100}, false},
        {"a move 1 px on from the start", {100, 100}, {{101, 100}}, {101, 100}, true},
    };
    for (const Case& c : cases) {
        TouchableHint* swipe = TouchableHint::alloc()->initWith(path, 3);
        EXPECT_EQ(c.answers, answers(swipe, c.down, c.moves, c.up)) << c.name;
        EXPECT_FLOAT_EQ(80, swipe->radius);
        EXPECT_EQ(3, swipe->touchIndex);
        EXPECT_FLOAT_EQ(1, swipe->color.r) << "a swipe target is red";
        swipe->release();
    }
    // A new touch forgets that the last one had entered.
    TouchableHint* swipe = TouchableHint::alloc()->initWith(path, 0);
    // This touch enters the circle and is left without an up. The next one stays far outside, its
    // nearest point being (0, 0), about 141 from the start, so a true answer could only come from
    // the entry left over.
    swipe->handleTouchDown(0, 0);
    swipe->handleTouchMove(100, 100);
    EXPECT_FALSE(answers(swipe, {400, 400}, {{400, 0}}, {0, 0}));
    swipe->release();
    // Any other action answers nothing.
    TouchableHint* other = TouchableHint::alloc()->initWith(70, Vector{0, 0}, 0, 5);
    EXPECT_EQ(TouchableHint::HIT_OTHER_DOWN, other->handleTouchDown(0, 0));
    EXPECT_EQ(TouchableHint::HIT_OTHER_MOVE, other->handleTouchMove(0, 0));
    EXPECT_EQ(TouchableHint::HIT_OTHER_UP, other->handleTouchUp(0, 0));
    EXPECT_FALSE(TouchableHint::isValidResult(TouchableHint::HIT_OTHER_DOWN));
    other->release();
}

TEST(HintTargets, ASwipesFireflyFliesThePathRelativeToItsStartAndReportsEachSegment)
{
    // The times run from 2.0 to 2.5, yet the flight starts at its own zero and lasts the
    // difference, 0.5 seconds.
    const std::vector<LevelHint::EventPoint> path = {{2.0f, 100, 100}, {2.25f, 150, 100}, {2.5f, 150, 160}};
    FireflyTouchableHint* firefly = FireflyTouchableHint::alloc()->initWith(path, 2);
    TrailRecorder trail;
    firefly->setDelegate(&trail);
    Timeline* flight = firefly->firefly->getTimeline(FireflyTouchableHint::FLIGHT_TIMELINE);
    ASSERT_NE(nullptr, flight);
    ASSERT_NE(nullptr, flight->getTrack(TRACK_POSITION));
    EXPECT_EQ(3, flight->getTrack(TRACK_POSITION)->keyFramesCount);
    EXPECT_EQ(3, flight->getTrack(TRACK_COLOR)->keyFramesCount);
    EXPECT_FLOAT_EQ(0.5f, flight->getTrack(TRACK_COLOR)->keyFrames[0].time) << "seen for the whole flight";
    // 40 steps of 1/60 make about 0.67 seconds: past the 0.5 of flight, so both segments are in,
    // but short of the next flight, so there are exactly two.
    for (int i = 0; i < 40; ++i)
        firefly->update(1.0f / 60);
    ASSERT_EQ(2u, trail.segments.size());
    // Reported points are in the map's coordinates: the first segment ends at x 150, not at the
    // offset 50 from the start.
    EXPECT_FLOAT_EQ(150, trail.segments[0].to.x);
    EXPECT_FLOAT_EQ(100, trail.segments[1].from.y);
    EXPECT_FLOAT_EQ(160, trail.segments[1].to.y);
    EXPECT_EQ(2, trail.segments[1].touchIndex);
    // After the fade it flies again.
    for (int i = 0; i < 90; ++i)
        firefly->update(1.0f / 60);
    EXPECT_GE(trail.segments.size(), 3u);
    firefly->release();

    // A path of one point has no segment to fly, but the timeline is still made: one position key
    // to stay at and the same three colour keys, so the firefly still shows and fades.
    FireflyTouchableHint* one = FireflyTouchableHint::alloc()->initWith(std::vector<LevelHint::EventPoint>{{1, 5, 5}}, 0);
    Timeline* still = one->firefly->getTimeline(FireflyTouchableHint::FLIGHT_TIMELINE);
    ASSERT_NE(nullptr, still);
    EXPECT_EQ(1, still->getTrack(TRACK_POSITION)->keyFramesCount);
    EXPECT_EQ(3, still->getTrack(TRACK_COLOR)->keyFramesCount);
    one->release();
}

TEST(HintTargets, CurtainsShowAndHide)
{
    Curtains* curtains = Curtains::alloc()->initWith();
    EXPECT_FALSE(curtains->shown());
    curtains->hide(false);
    EXPECT_FALSE(curtains->shown()) << "hiding hidden curtains does nothing";
    curtains->show();
    EXPECT_TRUE(curtains->shown());
    // A short step leaves the curtains part of the way in, the state in which hide(true) has to
    // work as well.
    curtains->update(0.1f);
    curtains->hide(true);
    EXPECT_FALSE(curtains->shown()) << "at once, even while they come in";
    curtains->show();
    curtains->hide(false);
    EXPECT_FALSE(curtains->shown()) << "without the art there is nothing to play out";
    curtains->release();
}

} // namespace
