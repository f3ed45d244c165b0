// The gadgets that throw, carry and explode, in the level's step: rockets, axes, bombs, bouncers,
// pumps, spikes under superpowers and shield triggers, each in a fixture map played to its outcome
// and twice to the same digests; then what the step decides about them one step at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/elements/Candy.h"
#include "game/elements/PauseSwitcherWaves.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Bouncer.h"
#include "game/gadgets/Pump.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Spike.h"
#include "scene/AxeSystem.h"
#include "scene/BombSystem.h"
#include "scene/GadgetStepFixture.h"
#include "scene/PumpSystem.h"
#include "scene/SceneAccess.h"
#include "scene/SpikeSystem.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SuperpowerSystemTestAccess.h"
#include "scene/rockets/RocketSystem.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;
using scenetest::Outcome;

// The creature further right: a candy falling at map x 60 misses it.
const char* const CREATURE_RIGHT = "<target targetType=\"basic\" x=\"240\" y=\"400\"/>";
// Hangs straight below the grab of the next line, so once cut it falls along map x 60 and, with
// nothing in its way, passes the creature at 240.
const char* const CANDY_LEFT = "<candy candyNumber=\"first\" x=\"60\" y=\"100\"/>";
const char* const ROPE_LEFT = "<grab x=\"60\" y=\"40\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>";
// The same arrangement over map x 160, the line on which the spike, the shield trigger and the
// falling axe of the fixtures are placed.
const char* const CANDY_OVER = "<candy candyNumber=\"first\" x=\"160\" y=\"200\"/>";
const char* const ROPE_OVER = "<grab x=\"160\" y=\"140\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>";

// Initialised by position like a table row: the trailing fields can be left out, but to give a tap
// frame the four before it must be written too.
struct WeightCase {
    const char* what;
    std::vector<std::string> objects;
    Outcome outcome;
    // Set at frame 0, before anything has fallen.
    int superpowers = 0;
    // Before this frame's update: the candy's rope (grab `cutGrab`) is cut.
    int cutFrame = scenetest::GADGET_CUT_FRAME;
    // Grabs count in the order of the map. The axe's maps list the axe's rope first, so the
    // default 0 drops the axe while the candy stays tied; the bomb's map lists the candy's rope
    // first, and there the bomb stays hanging.
    int cutGrab = 0;
    // Before this frame's update the first pump is tapped (-1: never).
    int tapFrame = -1;
};

// One list for the outcome test and the digest test, built on the first call.
const std::vector<WeightCase>& weightCases()
{
    // The first row is the comparison for the rocket and the bouncer: the same candy, rope and
    // creature lose without a gadget. In the pump's row the numbers 0, 25, 0, 20 mean no
    // superpowers, a cut at frame 25 of grab 0, and a tap at frame 20, five frames ahead of the
    // fall.
    static const std::vector<WeightCase> all = {
        {"the candy falls beside the creature", {MAP_SIZE, CREATURE_RIGHT, CANDY_LEFT, ROPE_LEFT}, Outcome::Lost},
        {"a rocket carries the candy into the creature",
         {MAP_SIZE, CREATURE_RIGHT, CANDY_LEFT, ROPE_LEFT,
          "<rocket x=\"60\" y=\"250\" angle=\"45\" impulse=\"100\" time=\"-1\"/>"},
         Outcome::Won},
        {"a pump's puff blows the candy into the creature",
         {MAP_SIZE, CREATURE_RIGHT, "<candy candyNumber=\"first\" x=\"60\" y=\"200\"/>",
          "<grab x=\"60\" y=\"140\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>",
          "<pump x=\"20\" y=\"200\" angle=\"0\"/>"},
         Outcome::Won, 0, 25, 0, 20},
        {"a bomb's blast throws the candy away from the creature",
         {MAP_SIZE, CREATURE, CANDY_OVER, ROPE_OVER, "<bomb bombNumber=\"first\" x=\"190\" y=\"290\"/>",
          "<grab x=\"190\" y=\"260\" radius=\"-1\" length=\"15\" bombed=\"true\" candyNumber=\"first\"/>"},
         Outcome::Lost},
        {"an axe falling onto the candy breaks it",
         {MAP_SIZE, CREATURE, "<axe axeNumber=\"first\" x=\"160\" y=\"60\"/>",
          "<grab x=\"160\" y=\"30\" radius=\"-1\" length=\"15\" axed=\"true\" candyNumber=\"first\"/>", CANDY_OVER,
          ROPE_OVER},
         Outcome::Lost},
        {"under superpowers the falling axe only pushes the candy",
         {MAP_SIZE, CREATURE, "<axe axeNumber=\"first\" x=\"160\" y=\"60\"/>",
          "<grab x=\"160\" y=\"30\" radius=\"-1\" length=\"15\" axed=\"true\" candyNumber=\"first\"/>", CANDY_OVER,
          ROPE_OVER},
         Outcome::Playing, 1},
        {"a shielded creature does not eat", {MAP_SIZE, CREATURE, CANDY_OVER, ROPE_OVER,
                                               "<gameDesign shieldWumpet=\"basic\"/>", "<shieldTrigger x=\"20\" y=\"20\"/>"},
         Outcome::Lost},
        {"a candy through the shield trigger moves the shield away first",
         {MAP_SIZE, CREATURE, CANDY_OVER, ROPE_OVER, "<gameDesign shieldWumpet=\"basic\"/>",
          "<shieldTrigger x=\"160\" y=\"300\"/>"},
         Outcome::Won},
        {"under superpowers the candy bounces off the spike",
         {MAP_SIZE, CREATURE, CANDY_OVER, ROPE_OVER, "<spike1 x=\"160\" y=\"300\" size=\"1\" angle=\"0\"/>"},
         Outcome::Playing, 1},
        {"a bouncer throws the candy into the creature",
         {MAP_SIZE, CREATURE_RIGHT, CANDY_LEFT, ROPE_LEFT, "<bouncer1 x=\"60\" y=\"330\" size=\"1\" angle=\"10\"/>"},
         Outcome::Won},
    };
    return all;
}

// The tap is left out of the shared preparation because its place depends on the loaded pump. Each
// test adds it in its own way.
class GadgetWeights : public scenetest::GadgetStepTest {
protected:
    // Superpowers as the fixture has them and its rope cut.
    static void arm(testsupport::SceneRun& run, const WeightCase& f)
    {
        // Copied for the action, as is the grab's index below, so neither refers to the case once
        // the run has it.
        const int superpowers = f.superpowers;
        run.at(0, [superpowers](GameScene* s) {
            SuperpowerSystemTestAccess::setPowers(sceneSystem<SuperpowerSystem>(s), superpowers);
        });
        if (f.cutFrame >= 0) {
            const int g = f.cutGrab;
            run.at(f.cutFrame, [g](GameScene* s) { cutRope(s, g); });
        }
    }

    // Loads the map, prepares the run and plays it to its result or to the frame limit. The order
    // matters: the pump's box can be read for the tap only from a loaded scene.
    testsupport::SceneRun playFixture(const WeightCase& f, int frames = 900)
    {
        GameScene* scene = loaded(mapOf(f.objects));
        testsupport::SceneRun run(scene, &screen);
        arm(run, f);
        if (f.tapFrame >= 0) {
            // A tap in the middle of the pump's box.
            Pump* pump = sceneSystem<PumpSystem>(scene).list()->objectAtIndex(0);
            // The box is given relative to the pump's drawing position, so its offset and half its
            // size are both added to reach the middle.
            const float x = pump->drawX + pump->bb.x + pump->bb.w / 2;
            const float y = pump->drawY + pump->bb.y + pump->bb.h / 2;
            // The feed gets whole pixels; cutting off the fraction moves the tap by less than one,
            // which leaves it inside the box.
            const std::string at = std::to_string(int(x)) + " " + std::to_string(int(y));
            EXPECT_TRUE(run.setFeed(std::to_string(f.tapFrame) + " down " + at + "\n" + std::to_string(f.tapFrame + 1) +
                                    " up " + at + "\n"));
        }
        run.runToResult(frames);
        return run;
    }
};

TEST_F(GadgetWeights, FixtureMapsPlayToTheirOutcome)
{
    for (const WeightCase& f : weightCases()) {
        SCOPED_TRACE(f.what);
        // A map that stays undecided would use up any limit, so it gets 400 frames, nearly seven
        // seconds, instead of 900.
        testsupport::SceneRun run = playFixture(f, f.outcome == Outcome::Playing ? 400 : 900);
        switch (f.outcome) {
        case Outcome::Won:
            EXPECT_TRUE(run.won());
            break;
        case Outcome::Lost:
            EXPECT_TRUE(run.lost());
            break;
        case Outcome::Playing:
            EXPECT_EQ(0, levelCore(run.scene).decidedStep);
            // Undecided alone would not show that the axe or the spike spared the candy, so its
            // place in the list is checked as well.
            EXPECT_NE(nullptr, levelCore(run.scene).candies->objectAtIndex(0));
            break;
        }
        if (f.outcome != Outcome::Playing) {
            // Both sides count updates after the decision, so the step taken by the load does not
            // disturb the comparison.
            EXPECT_EQ(levelCore(run.scene).decidedStep, levelCore(run.scene).stepCount - (run.frames - 1 - run.decidedFrame));
        }
        forgetResult();
    }
}

TEST_F(GadgetWeights, EveryFixturePlaysTheSameTwice)
{
    for (const WeightCase& f : weightCases()) {
        SCOPED_TRACE(f.what);
        // Adds to the usual preparation what the outcome test does with a touch feed.
        const auto armed = [&f](testsupport::SceneRun& run) {
            arm(run, f);
            // Starts the pump's count-down directly, since no position is known here for a tap.
            // 0.05 s is about three steps.
            if (f.tapFrame >= 0)
                run.at(f.tapFrame, [](GameScene* s) { sceneSystem<PumpSystem>(s).list()->objectAtIndex(0)->touchTimer = 0.05f; });
        };
        EXPECT_EQ(digestsOf(f.objects, false, armed), digestsOf(f.objects, true, armed));
    }
}

// Places the axe and one object level with each other at a chosen distance and takes a single
// step. The distances lie on both sides of the reach, such as 60 px, which breaks the candy, and
// 65 px, which does not.
TEST_F(GadgetWeights, AnAxeBreaksACandyInReachOrUnderSuperpowersPushesItApart)
{
    struct Case {
        const char* what;
        int superpowers;
        int slot;       // 0 the candy, 2 the disco ball
        float distance; // px, right of the axe
        bool broken;
        float pushedTo; // px apart once pushed; 0: not pushed
    } cases[] = {
        {"a candy 60 px away breaks", 0, 0, 60, true, 0},
        {"a candy 65 px away is out of reach", 0, 0, 65, false, 0},
        {"a disco ball 70 px away never breaks", 0, 2, 70, false, 0},
        {"superpowers: a candy 50 px away is pushed out to 64 px", 1, 0, 50, false, 64},
        {"superpowers: a candy 70 px away is out of reach", 1, 0, 70, false, 0},
        {"superpowers: a disco ball 70 px away is pushed out to 78.4 px", 1, 2, 70, false, 78.4f},
        {"superpowers: a disco ball 80 px away is out of reach", 1, 2, 80, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* s = level({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"20\" y=\"20\"/>",
                              "<discoball ballNumber=\"first\" x=\"300\" y=\"20\"/>",
                              "<axe axeNumber=\"first\" x=\"160\" y=\"20\"/>"});
        SuperpowerSystemTestAccess::setPowers(sceneSystem<SuperpowerSystem>(s), c.superpowers);
        // Both at rest, level, in the middle of the screen; the other candy far off.
        ConstraintedPoint* axe = sceneSystem<AxeSystem>(s).list()->objectAtIndex(0)->point;
        // The previous position is set along with the current one; a difference between them would
        // count as motion and carry the axe away from the measured distance.
        axe->pos = axe->prevPos = Vector{300, 500};
        axe->posDelta = axe->v = Vector{0, 0};
        placeCandy(s, c.slot, Vector{300 + c.distance, 500}, Vector{0, 0});
        // 2 - slot gives the other of the two: the ball when the candy is tested, the candy when
        // the ball is. At y 100 it is 400 px above the axe and cannot take part.
        placeCandy(s, 2 - c.slot, Vector{c.slot == 0 ? 600.0f : 40.0f, 100}, Vector{0, 0});
        s->update(1.0f / 60);
        ConstraintedPoint* p = s->getCandyMatPoint(c.slot);
        // Has to stop the test on a mismatch, as the point is read below and a broken candy has
        // none.
        ASSERT_EQ(c.broken, p == nullptr);
        if (c.broken)
            continue;
        // Each goes half the way; the candy, moved before its own motion in the step, keeps going.
        const float half = c.pushedTo > 0 ? (c.pushedTo - c.distance) / 2 : 0;
        EXPECT_NEAR(300 - half, axe->pos.x, 0.01f);
        if (c.pushedTo > 0) {
            EXPECT_GE(p->pos.x, 300 + c.distance + half - 0.01f);
        } else {
            // Out of reach, the object may fall in this step but must not move sideways.
            EXPECT_NEAR(300 + c.distance, p->pos.x, 0.01f);
        }
    }
}

// Each case gives candy 0 a last step and reads its speed after one update. A second candy
// touching the same bouncer shows that the throw is spent on the first.
TEST_F(GadgetWeights, ABouncerThrowsAtFortyTimesTheLastStepAtLeast600AndOneCandyAStep)
{
    struct Case {
        const char* what;
        Vector d; // the candy's last step
        // Expected upward speed in px/s. A step of 5 px would give 200 and is raised to 600; 20 px
        // gives 800; (3, 20) is about 20.2 px long and gives about 809, so the length of the whole
        // step counts and not its downward part.
        float strength;
    } cases[] = {
        {"at rest", {0, 0}, 600},
        {"slow", {0, 5}, 600},
        {"fast", {0, 20}, 800},
        {"fast and sideways, the sideways motion kept", {3, 20}, 40 * std::sqrt(409.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A flat bouncer at scene (320, 400), 93 px long; candy 1 touches it too, after candy 0, too far
        // from it to meet it.
        GameScene* s = level({MAP_SIZE, CREATURE, "<bouncer1 x=\"160\" y=\"200\" size=\"1\" angle=\"0\"/>",
                              "<candy candyNumber=\"first\" x=\"20\" y=\"20\"/>",
                              "<candy candyNumber=\"second\" x=\"300\" y=\"20\"/>"});
        // Both candies are 10 px above the bouncer's centre line and 70 px to either side of its
        // middle, 140 px from each other.
        placeCandy(s, 0, Vector{250, 390}, c.d);
        placeCandy(s, 1, Vector{390, 390}, Vector{0, 0});
        s->update(1.0f / 60);
        const Vector v = s->getCandyMatPoint(0)->v;
        // Up is negative. At rest this is -600 plus one step of gravity, 1568 / 60 or about 26.1,
        // so about -573.9.
        EXPECT_NEAR(-c.strength + 1568.0f / 60, v.y, 0.05f) << "thrown back up, falling for a step";
        // Pixels a step turned into pixels a second: 3 becomes 180, unchanged by the throw.
        EXPECT_NEAR(c.d.x * 60, v.x, 0.05f);
        // The speed of one step of free fall from rest, so nothing was added by the bouncer.
        EXPECT_NEAR(1568.0f / 60, s->getCandyMatPoint(1)->v.y, 0.05f) << "the bouncer throws once a step";
    }
}

} // namespace

namespace {

// Puts a candy and a bomb equally far from one rocket, so that the choice between them can come
// from the priority alone.
TEST_F(GadgetWeights, ARocketTakesBombsFirstOnlyWhenAskedAndNothingInAFansStream)
{
    struct Case {
        const char* what;
        // An extra attribute written into the rocket's own tag.
        const char* more;
        bool fan;
        bool candyCaught;
        bool bombCaught;
    } cases[] = {
        {"candies first", "", false, true, false},
        {"bombs first", "bombsHighPriority=\"true\"", false, false, true},
        {"in a fan's stream", "", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rocket's box, 151 px long on the rocket at scene (320, 480), reaches the candy 60 px
        // to its left and the bomb 60 px to its right; the step after the load's is the one that
        // catches (the load's own has placed no box yet).
        std::vector<std::string> objects = {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"130\" y=\"240\"/>",
                                            "<bomb bombNumber=\"first\" x=\"190\" y=\"240\"/>",
                                            std::string("<rocket x=\"160\" y=\"240\" angle=\"0\" impulse=\"30\" ") +
                                                c.more + "/>"};
        // At scene (320, 600), blowing up for 200 px; the rocket, 120 px above it, lies in the
        // stream.
        if (c.fan)
            objects.push_back("<fan x=\"160\" y=\"300\" angle=\"0\" angleLength=\"60\" length=\"200\"/>");
        GameScene* scene = level(objects);
        scene->update(1.0f / 60);
        Rocket* r = sceneSystem<RocketSystem>(scene).rockets()->objectAtIndex(0);
        // Caught means that the object points to this very rocket, so both lines also show that
        // the other one was left alone.
        EXPECT_EQ(c.candyCaught, levelCore(scene).candies->objectAtIndex(0)->rocket == r);
        EXPECT_EQ(c.bombCaught, sceneSystem<BombSystem>(scene).list()->objectAtIndex(0)->rocket == r);
    }
}

// Reads the explosions straight after the load, whose own step is enough to set the bombs off, and
// then plays on to see them removed.
TEST_F(GadgetWeights, BombsWithin80PixelsSetEachOtherOffAndASpikeSetsOneOff)
{
    struct Case {
        const char* what;
        std::vector<std::string> objects;
        // What the first bomb must have done; the second bomb's fate is worked out from it below.
        bool exploded;
    } cases[] = {
        {"79 px apart", {"<bomb bombNumber=\"first\" x=\"100\" y=\"100\"/>", "<bomb bombNumber=\"second\" x=\"139.5\" y=\"100\"/>"},
         true},
        {"81 px apart", {"<bomb bombNumber=\"first\" x=\"100\" y=\"100\"/>", "<bomb bombNumber=\"second\" x=\"140.5\" y=\"100\"/>"},
         false},
        {"on a spike", {"<bomb bombNumber=\"first\" x=\"100\" y=\"100\"/>", "<bomb bombNumber=\"second\" x=\"250\" y=\"100\"/>",
                        "<spike1 x=\"100\" y=\"100\" size=\"1\" angle=\"0\"/>"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> objects = {MAP_SIZE, CREATURE};
        objects.insert(objects.end(), c.objects.begin(), c.objects.end());
        GameScene* scene = level(objects);
        EXPECT_EQ(c.exploded, sceneSystem<BombSystem>(scene).list()->objectAtIndex(0)->exploded);
        // In the spike's case the second bomb is 300 px away, too far for the blast to set it off,
        // so there the two bombs must differ.
        const bool both = std::string(c.what) != "on a spike" && c.exploded;
        EXPECT_EQ(both, sceneSystem<BombSystem>(scene).list()->objectAtIndex(1)->exploded);
        for (int i = 0; i < 10; i++)
            scene->update(1.0f / 60);
        // Ten steps are a sixth of a second, enough for an exploded bomb to go. None is left of
        // the close pair, one beside the spike's bomb, and both when nothing exploded.
        EXPECT_EQ(c.exploded ? (both ? 0 : 1) : 2, sceneSystem<BombSystem>(scene).list()->count()) << "gone a tenth of a second later";
    }
}

// Water and spikes walk every weight and leave it to the kind: water lifts a bomb, not an axe;
// under superpowers a spike throws a bomb back and lets an axe pass.
TEST_F(GadgetWeights, WaterLiftsBombsAndSpikesThrowThemBackButNotAxes)
{
    struct Case {
        const char* weight;
        // Selects the list the weight is found in as well as the result to expect.
        bool kindOfBomb;
    } cases[] = {
        {"<bomb bombNumber=\"first\" x=\"100\" y=\"400\"/>", true},
        {"<axe axeNumber=\"first\" x=\"100\" y=\"400\"/>", false},
    };
    // The two weights live in different systems; this hides the difference, so that the loop below
    // can treat them alike.
    auto weightPoint = [](GameScene* scene, bool bomb) -> ConstraintedPoint* {
        if (bomb)
            return sceneSystem<BombSystem>(scene).list()->objectAtIndex(0)->point;
        return sceneSystem<AxeSystem>(scene).list()->objectAtIndex(0)->point;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        // The height after five steps, first without water and then with it. Larger means further
        // down.
        float fallen[2];
        for (int water = 0; water < 2; water++) {
            GameScene* scene = level({MAP_SIZE, CREATURE_RIGHT, c.weight,
                                      water ? "<gameDesign water=\"200\"/>" : "<gameDesign/>"});
            for (int i = 0; i < 5; i++)
                scene->update(1.0f / 60);
            fallen[water] = weightPoint(scene, c.kindOfBomb)->pos.y;
        }
        // A margin of 1 px keeps a mere rounding difference from passing as lift. The axe's two
        // heights must be equal instead, as water adds nothing to its motion.
        if (c.kindOfBomb)
            EXPECT_LT(fallen[1], fallen[0] - 1) << "the water holds the bomb back";
        else
            EXPECT_EQ(fallen[0], fallen[1]) << "the axe sinks as in air";

        // The weight falls onto the spike with the powers on from the start.
        GameScene* scene =
            level({MAP_SIZE, CREATURE_RIGHT, c.weight, "<spike1 x=\"100\" y=\"410\" size=\"1\" angle=\"0\"/>"});
        // Switched on after the load and before the first update here. The weight starts 20 px
        // above the spike, so the 30 steps leave it time to arrive.
        SuperpowerSystemTestAccess::setPowers(sceneSystem<SuperpowerSystem>(scene), 1);
        Spike* spike = sceneSystem<SpikeSystem>(scene).list()->objectAtIndex(0);
        bool thrown = false;
        for (int i = 0; i < 30; i++) {
            scene->update(1.0f / 60);
            // Collected over all steps, because the latch could be released again before the last
            // one.
            thrown = thrown || spike->bounceLatch;
        }
        EXPECT_EQ(c.kindOfBomb, thrown);
    }
}

} // namespace

namespace {

// Puts the axe back onto the bouncer before each step, so each step is one more contact and its
// sideways move can be read by itself.
TEST_F(GadgetWeights, UnderSuperpowersTheFourthContactStepInHalfASecondSlidesAnObjectOff)
{
    // An axe held at rest on a flat bouncer, 93 px long, whose upper end is its left end.
    GameScene* scene = level({MAP_SIZE, CREATURE, "<bouncer1 x=\"160\" y=\"200\" size=\"1\" angle=\"0\"/>",
                              "<axe axeNumber=\"first\" x=\"20\" y=\"20\"/>"});
    SuperpowerSystemTestAccess::setPowers(sceneSystem<SuperpowerSystem>(scene), 1);
    ConstraintedPoint* p = sceneSystem<AxeSystem>(scene).list()->objectAtIndex(0)->point;
    std::vector<float> slides;
    for (int i = 0; i < 5; i++) {
        // Position and motion are both reset; otherwise the fall or the slide of one step would
        // carry over into the next reading.
        p->pos = p->prevPos = Vector{320, 395};
        p->posDelta = p->v = Vector{0, 0};
        scene->update(1.0f / 60);
        slides.push_back(p->pos.x - 320);
    }
    // Six bouncer lengths a second, divided over 60 steps: 93 * 6 / 60 is 9.3 px a step, negative
    // because it goes to the left.
    const float slide = -93 * 6 / 60.0f;
    // The first and third contacts leave the axe in place, and index 3 below is the fourth.
    EXPECT_NEAR(0, slides[0], 1e-3);
    EXPECT_NEAR(0, slides[2], 1e-3);
    EXPECT_NEAR(slide, slides[3], 0.05f) << "the fourth contact step";
    EXPECT_NEAR(slide, slides[4], 0.05f);
    // Half a second without being put back, long enough for the counted contacts to run out.
    for (int i = 0; i < 30; i++)
        scene->update(1.0f / 60);
    p->pos = p->prevPos = Vector{320, 395};
    p->posDelta = p->v = Vector{0, 0};
    scene->update(1.0f / 60);
    // With the old count still standing this contact would slide the axe by 9.3 px like the two
    // before the pause.
    EXPECT_NEAR(0, p->pos.x - 320, 1e-3) << "a new window counts from one";
}

} // namespace
