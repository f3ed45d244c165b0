// The gadgets in the level's step: fixture maps played to their outcome, each showing what one
// gadget decides (won, lost or still playing, with the stars and the deciding step), every one of
// them played twice to the same digests; then the gadgets' rules one step at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/DelayedDispatcher.h"
#include "game/elements/HiddenElement.h"
#include "game/elements/Laser.h"
#include "game/elements/ShieldTrigger.h"
#include "game/elements/Star.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bouncer.h"
#include "game/gadgets/Spike.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Clock.h"
#include "game/gadgets/Pump.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Sock.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "math/MoveVariable.h"
#include "scene/AxeSystem.h"
#include "scene/BombSystem.h"
#include "scene/ClockSystem.h"
#include "scene/Creatures.h"
#include "scene/GadgetStepFixture.h"
#include "scene/LaserSystem.h"
#include "scene/PumpSystem.h"
#include "scene/SockSystem.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SystemTestAccess.h"
#include "scene/SceneAccess.h"
#include "scene/SuperpowerSystemTestAccess.h"
#include "scene/rockets/RocketSystem.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;
using scenetest::Outcome;
using scenetest::overCreature;

// Map coordinates are half of scene ones, so this spike stands at scene (320, 600): 120 px to the
// right of the fan below, inside its 200 px reach.
const char* const SPIKE_ON_FALL_LINE = "<spike1 x=\"160\" y=\"300\" size=\"1\" angle=\"0\"/>";
// At scene (200, 600), blowing right, 60 degrees wide and 200 px long: the spike above lies in it.
const char* const FAN_AT_SPIKE = "<fan x=\"100\" y=\"300\" angle=\"90\" angleLength=\"60\" length=\"200\"/>";
// The two socks form a pair through the same group number. This one lies under a candy hung at map
// x 60, and the fixture that leaves the second out uses the same line alone.
const char* const SOCK_IN = "<sock x=\"60\" y=\"150\" angle=\"-90\" group=\"1\"/>";
const char* const SOCK_OUT_OVER_CREATURE = "<sock x=\"160\" y=\"250\" angle=\"90\" group=\"1\"/>";
// In the place of the spike above, so a candy falling past map x 160 meets it on its way down.
const char* const BLUE_STAR_ON_FALL_LINE = "<hiddenElement x=\"160\" y=\"300\"/>";
// The spike on the fall line, on a path that a clock at scene (120, 160) steps 200 px to the right.
const char* const MOVING_SPIKE = "<spike1 x=\"160\" y=\"300\" size=\"1\" angle=\"0\" path=\"100,0\" moveSpeed=\"100\"/>";
// The turn below is in scene pixels: from 50 px above the centre (120, 160) to 100 px right of it.
// It ends at frame 26, well before the rope is cut at frame 40, so the spike has time to leave the
// fall line.
const char* const CLOCK = "<clock x=\"60\" y=\"80\"/>";
// Down above the clock's centre, then a quarter-turn to the right of it.
const char* const CLOCK_QUARTER_TURN = "20 down 120 110\n22 move 220 160\n26 up 220 160\n";

// One map, what is done to it while it plays, and what must come of it. The entries are
// initialised by position, so a new field belongs at the end or every longer entry shifts.
struct Fixture {
    const char* what;
    std::vector<std::string> objects;
    Outcome outcome;
    int stars;
    // Handed to the superpower system at frame 0; 0 plays the map without them.
    int superpowers = 0;
    // Negative for a map without a rope to cut, as in the snail's, where the candy starts inside
    // its bubble.
    int cutFrame = scenetest::GADGET_CUT_FRAME;
    // The most frames played while waiting for a result. The floating candy never gets one and
    // plays all of its 600.
    int frames = 900;
    const char* feed = ""; // touches, in the --touches format
    // Whether the blue star must be taken by the end.
    bool blueStar = false;
};

// Built on the first call and shared by both tests that walk it, so the outcomes and the digests
// are checked on the same maps.
const std::vector<Fixture>& fixtures()
{
    // Many entries come in pairs that differ in one thing, so that the gadget and nothing else
    // explains the outcome. The last one, for example, is the clock's map without the touches: the
    // numbers after Lost are 0 stars, 0 superpowers and a cut at frame 40, as in the turned
    // clock's entry.
    static const std::vector<Fixture> all = {
        {"a spike on the fall line breaks the candy", overCreature({SPIKE_ON_FALL_LINE}), Outcome::Lost, 0},
        {"a spike in a fan's cone does nothing", overCreature({SPIKE_ON_FALL_LINE, FAN_AT_SPIKE}), Outcome::Won, 0},
        {"a creature in a fan's cone does not eat",
         overCreature({"<fan x=\"100\" y=\"400\" angle=\"90\" angleLength=\"60\" length=\"200\"/>"}), Outcome::Lost, 0},
        {"a star in a fan's cone is not taken", overCreature({"<star x=\"160\" y=\"300\"/>", FAN_AT_SPIKE}),
         Outcome::Won, 0},
        {"a laser across the fall line breaks the candy", overCreature({"<laser x=\"10\" y=\"300\" angle=\"90\"/>"}),
         Outcome::Lost, 0},
        {"under superpowers the laser breaks nothing", overCreature({"<laser x=\"10\" y=\"300\" angle=\"90\"/>"}),
         Outcome::Won, 0, 1},
        {"the candy floats on the water", overCreature({"<gameDesign water=\"220\"/>"}), Outcome::Playing, 0, 0,
         scenetest::GADGET_CUT_FRAME, 600},
        {"sinking water lets the candy down to the creature",
         overCreature({"<gameDesign water=\"220\" waterSpeed=\"20\"/>"}), Outcome::Won, 0, 0,
         scenetest::GADGET_CUT_FRAME, 1200},
        {"a bubble catches the falling candy and takes it off the top", overCreature({"<bubble x=\"160\" y=\"260\"/>"}),
         Outcome::Lost, 0},
        {"a snail bursts the bubble of the candy rising into it",
         {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"160\" y=\"250\"/>", "<bubble x=\"160\" y=\"250\"/>",
          "<snail x=\"160\" y=\"180\"/>"},
         Outcome::Won, 0, 0, -1},
        {"a sock sends the candy to its partner over the creature",
         {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"60\" y=\"100\"/>",
          "<grab x=\"60\" y=\"40\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>", SOCK_IN, SOCK_OUT_OVER_CREATURE},
         Outcome::Won, 0},
        {"without the partner the candy falls beside the creature",
         {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"60\" y=\"100\"/>",
          "<grab x=\"60\" y=\"40\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>", SOCK_IN},
         Outcome::Lost, 0},
        {"under superpowers the falling candy takes the blue star on its way", overCreature({BLUE_STAR_ON_FALL_LINE}),
         Outcome::Won, 0, 1, scenetest::GADGET_CUT_FRAME, 900, "", true},
        {"without superpowers the blue star stays", overCreature({BLUE_STAR_ON_FALL_LINE}), Outcome::Won, 0},
        {"a quarter-turn of the clock takes the spike off the fall line", overCreature({MOVING_SPIKE, CLOCK}),
         Outcome::Won, 0, 0, 40, 900, CLOCK_QUARTER_TURN},
        {"an untouched clock leaves the spike on the fall line", overCreature({MOVING_SPIKE, CLOCK}), Outcome::Lost, 0,
         0, 40},
    };
    return all;
}

// Keeps the preparation of a run apart from the playing, so that the digest test, which has its
// runs made by a helper, gives them the same inputs as the outcome test.
class GadgetStep : public scenetest::GadgetStepTest {
protected:
    // Superpowers as the fixture has them, its rope cut, its touch feed.
    static void arm(testsupport::SceneRun& run, const Fixture& f)
    {
        // Copied, so that the action kept by the run holds the number itself and no reference to
        // the fixture.
        const int superpowers = f.superpowers;
        run.at(0, [superpowers](GameScene* s) {
            SuperpowerSystemTestAccess::setPowers(sceneSystem<SuperpowerSystem>(s), superpowers);
        });
        // The cut takes grab 0, so the rope that holds the candy has to be the first grab of the
        // map.
        if (f.cutFrame >= 0)
            run.at(f.cutFrame, [](GameScene* s) { cutRope(s, 0); });
        // A refused feed is reported here; otherwise the turned clock would play like the
        // untouched one and fail with a misleading outcome.
        EXPECT_TRUE(run.setFeed(f.feed));
    }

    // Returns the run after its last frame, so the caller can still read its scene and frame
    // counts. The result itself also stays in the shared screen until it is forgotten.
    testsupport::SceneRun playFixture(const Fixture& f)
    {
        testsupport::SceneRun run(level(f.objects), &screen);
        arm(run, f);
        run.runToResult(f.frames);
        return run;
    }
};

// Checks the outcome from two sides where there is one: what the run noted and what the screen was
// told.
TEST_F(GadgetStep, FixtureMapsPlayToTheirOutcome)
{
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.what);
        testsupport::SceneRun run = playFixture(f);
        GameScene* scene = run.scene;
        switch (f.outcome) {
        case Outcome::Won:
            EXPECT_TRUE(run.won());
            // The stars reported to the screen on a win; the scene's own count is compared further
            // down for all outcomes.
            EXPECT_EQ(f.stars, screen.completedStars);
            break;
        case Outcome::Lost:
            EXPECT_TRUE(run.lost());
            EXPECT_TRUE(screen.lost);
            break;
        case Outcome::Playing:
            // Step 0 stands for undecided and frame -1 for no result, so both show that the run
            // ended on its frame limit.
            EXPECT_EQ(0, levelCore(scene).decidedStep);
            EXPECT_EQ(-1, run.resultFrame);
            break;
        }
        EXPECT_EQ(f.stars, scene->starsCollected());
        EXPECT_EQ(f.blueStar, scene->blueStarTaken());
        if (f.outcome != Outcome::Playing) {
            // Counts back from the last step, because loading a level takes a step of its own and
            // the two counts do not start together. With 100 frames played and frame 89 deciding,
            // 10 updates followed, so the deciding step must be the step count less 10.
            EXPECT_EQ(levelCore(scene).decidedStep, levelCore(scene).stepCount - (run.frames - 1 - run.decidedFrame))
                << "decided in the update of the frame noted";
        }
        // The screen serves the whole loop, so this result has to go before the next fixture
        // plays.
        forgetResult();
    }
}

// Plays each map once without painting and once with it, and compares the digests of the two runs.
TEST_F(GadgetStep, EveryFixturePlaysTheSameTwice)
{
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.what);
        // Holds the fixture by reference, which is enough as it is used within this turn of the
        // loop.
        const auto armed = [&f](testsupport::SceneRun& run) { arm(run, f); };
        // Painting changes nothing the rules read.
        EXPECT_EQ(digestsOf(f.objects, false, armed), digestsOf(f.objects, true, armed));
    }
}

TEST_F(GadgetStep, ASpikeThatBreaksTheCandyEndsTheStep)
{
    // The pump's count-down runs after the spikes: it misses the step that broke the candy.
    GameScene* scene = level(overCreature({SPIKE_ON_FALL_LINE, "<pump x=\"20\" y=\"20\" angle=\"0\"/>"}));
    Pump* pump = sceneSystem<PumpSystem>(scene).list()->objectAtIndex(0);
    // Far more than the run can use up: at one unit a second, 600 frames take off 10. The timer
    // thus never reaches 0, and each step that reaches the pump shows in it.
    pump->touchTimer = 100;
    testsupport::SceneRun run(scene, &screen);
    run.at(scenetest::GADGET_CUT_FRAME, [](GameScene* s) { cutRope(s, 0); });
    run.runToResult(600);
    ASSERT_TRUE(run.lost());
    float expected = 100;
    // One count-down fewer than the frames played, as the breaking step leaves the pump out. The
    // same function with the same step length repeats the rounding too, which allows the exact
    // comparison below.
    for (int i = 0; i < run.frames - 1; i++)
        moveVariableToTarget(&expected, 0, 1.0f, 1.0f / 60);
    EXPECT_EQ(expected, pump->touchTimer);
}

// Watches two counters, one before and one after the point where the step ends: the laser's sound
// must move in the breaking step and the creature's glow must not.
TEST_F(GadgetStep, ALaserThatBreaksTheCandyEndsTheStepAfterItsSound)
{
    GameScene* scene = level(overCreature({"<laser x=\"10\" y=\"300\" angle=\"90\"/>"}));
    // The disco loop's fade-in (the laser's sound) climbs every step it runs, silently below 0.
    LaserMusic& music = sceneSystem<LaserSystem>(scene).music();
    // At 1/60 a step, 600 steps add 10, so the value stays near -990 at most and never meets its
    // target, where it would stop climbing.
    music.musicCrossOver = -1000;
    music.desiredMusicCrossOver = 1;
    // The creature's glow, holding, counts down in a later stage.
    ASSERT_NE(nullptr, sceneSystem<Creatures>(scene).wumpetGlow());
    sceneSystem<Creatures>(scene).wumpetGlow()->updateable = true;
    CreaturesTestAccess::setGlowState(sceneSystem<Creatures>(scene), 4);
    // Longer than the 600 frames of the loop, so the glow cannot run out and stand still for
    // another reason.
    CreaturesTestAccess::setGlowTimer(sceneSystem<Creatures>(scene), 100);
    testsupport::SceneRun run(scene, &screen);
    run.at(scenetest::GADGET_CUT_FRAME, [](GameScene* s) { cutRope(s, 0); });
    int brokeAt = -1;
    // The frame limit ends the loop if the laser never breaks the candy; the assertion after it
    // then reports that.
    while (brokeAt < 0 && run.frames < 600) {
        // Both values are read just before the frame, so the comparisons below cover exactly one
        // step.
        const float sound = music.musicCrossOver;
        const float glow = sceneSystem<Creatures>(scene).glowTimer();
        run.frame();
        // A broken candy leaves its slot empty, which marks the step to look at.
        if (!scene->getCandyMatPoint(0)) {
            brokeAt = run.frames - 1;
            EXPECT_FLOAT_EQ(sound + 1.0f / 60, music.musicCrossOver) << "the laser's sound ran in the breaking step";
            // Exact, since a value that was not touched has no rounding.
            EXPECT_EQ(glow, sceneSystem<Creatures>(scene).glowTimer()) << "nothing after it did";
        } else {
            // In the frames before, the glow does count down. Without this check a glow that never
            // ran would pass as one that was stopped.
            ASSERT_LT(sceneSystem<Creatures>(scene).glowTimer(), glow) << "frame " << run.frames - 1;
        }
    }
    ASSERT_GE(brokeAt, 0);
    EXPECT_TRUE(sceneSystem<LaserSystem>(scene).brokeCandy());
    // Breaking the candy decides the loss, but the result may follow some frames later, so the run
    // goes on until it is there.
    run.runToResult(600);
    EXPECT_TRUE(run.lost());
}

} // namespace

namespace {

// Loads maps' odd cases together and plays them for 400 steps, nearly seven seconds. The checks
// after the loop are about what is left, as the main point is that the steps run through.
TEST_F(GadgetStep, OnePointMoversLonelySocksAndSharedNumbersPlayWithoutHarm)
{
    // Every mover has one point; the sock has no partner; two bombs and two axes share a number.
    GameScene* scene = level({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"100\" y=\"40\"/>",
                              "<spike1 x=\"260\" y=\"300\" size=\"1\" angle=\"0\" path=\"RC3\" moveSpeed=\"30\"/>",
                              "<bouncer1 x=\"60\" y=\"300\" size=\"1\" angle=\"0\" path=\"RC3\" moveSpeed=\"30\"/>",
                              "<sock x=\"100\" y=\"150\" angle=\"-90\" group=\"3\" path=\"RC3\" moveSpeed=\"30\"/>",
                              "<star x=\"200\" y=\"200\" path=\"RC3\" moveSpeed=\"30\"/>",
                              "<hiddenElement x=\"220\" y=\"100\" path=\"RC3\" moveSpeed=\"30\"/>",
                              "<clock x=\"300\" y=\"40\"/>", "<bomb bombNumber=\"first\" x=\"20\" y=\"100\"/>",
                              "<bomb bombNumber=\"first\" x=\"300\" y=\"100\"/>", "<axe axeNumber=\"second\" x=\"40\" y=\"60\"/>",
                              "<axe axeNumber=\"second\" x=\"290\" y=\"60\"/>"});
    // Stops the test if a bomb was dropped for its repeated number, before the list is read at
    // index 1.
    ASSERT_EQ(2, sceneSystem<BombSystem>(scene).list()->count());
    EXPECT_EQ(sceneSystem<BombSystem>(scene).list()->objectAtIndex(0)->pointIndex, sceneSystem<BombSystem>(scene).list()->objectAtIndex(1)->pointIndex);
    // Held without a touch feed, so the clock has a turn to work with in every step.
    ClockSystemTestAccess::setHeld(sceneSystem<ClockSystem>(scene), true);
    Clock* clock = sceneSystem<ClockSystem>(scene).list()->objectAtIndex(0);
    for (int i = 0; i < 400; i++) {
        // Runs through 0 to 6 and starts again, so the held clock finds a different last angle in
        // each step and the movers are driven both by small turns and by a jump back.
        clock->lastAngle = static_cast<float>(i % 7);
        scene->update(1.0f / 60);
    }
    EXPECT_EQ(0, sceneSystem<AxeSystem>(scene).list()->count()) << "both fell off the screen and left";
    EXPECT_EQ(0, sceneSystem<BombSystem>(scene).list()->count());
    EXPECT_EQ(SOCK_READY, sceneSystem<SockSystem>(scene).list()->objectAtIndex(0)->state) << "a lonely sock keeps what falls in";
    // The digest can still be made after all this. Its length is checked and not its value, which
    // would tie the test to exact positions.
    EXPECT_EQ(32u, scene->stateDigest().size());
}

} // namespace

namespace {

// Ties an idle rocket to a bomb and lets the bomb fall for two seconds. Whether the bomb is still
// listed, and whether the rocket is used up, shows if it was removed.
TEST_F(GadgetStep, ABombOffTheScreenLeavesUnlessAReplayOrAFanHoldsIt)
{
    struct Case {
        const char* what;
        bool replaying;
        bool fan;
        int bombsLeft;
    } cases[] = {
        {"falling off the screen", false, false, 0},
        {"during a replay", true, false, 1},
        {"in a fan's stream", false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> objects = {MAP_SIZE, CREATURE, "<bomb bombNumber=\"first\" x=\"20\" y=\"100\"/>",
                                            "<rocket x=\"300\" y=\"20\" angle=\"0\" impulse=\"100\" time=\"-1\"/>"};
        // At scene (40, 940), blowing down over the bomb's path. From y 200 a free fall at 1568
        // px/s² covers about 3136 px in two seconds, which ends near 3336, short of the 5940 the
        // stream reaches.
        if (c.fan)
            objects.push_back("<fan x=\"20\" y=\"470\" angle=\"180\" angleLength=\"60\" length=\"5000\"/>");
        GameScene* scene = level(objects);
        Rocket* rocket = sceneSystem<RocketSystem>(scene).rockets()->objectAtIndex(0);
        // Set directly, because the rocket is too far away to catch the bomb and the test is about
        // what happens to a rocket when its bomb leaves.
        sceneSystem<BombSystem>(scene).list()->objectAtIndex(0)->rocket = rocket;
        // Switched on after the load and off after the last update, so it covers these steps alone
        // and does not reach the next case through the shared screen.
        screen.replaying = c.replaying;
        // Two seconds: well off the screen, still in the fan's reach.
        for (int i = 0; i < 120; i++)
            scene->update(1.0f / 60);
        screen.replaying = false;
        EXPECT_EQ(c.bombsLeft, sceneSystem<BombSystem>(scene).list()->count());
        EXPECT_EQ(c.bombsLeft ? ROCKET_IDLE : ROCKET_EXHAUSTED, rocket->state) << "its rocket goes with it";
        // The link was made by hand and is undone by hand before the next case loads. A bomb that
        // has left needs none of this, and the list would have no index 0.
        if (c.bombsLeft)
            sceneSystem<BombSystem>(scene).list()->objectAtIndex(0)->rocket = nullptr;
    }
}

} // namespace
