// The gadget fixture maps step through the same states as when tests/golden/fixtures.digests was
// recorded: each plays 1200 steps with its feed, and its digest after every 60th step and after
// the deciding step must be the recorded one. The maps are kept here as they were recorded, so
// that the golden file stays meaningful whatever becomes of the other tests' fixtures.
// WUMPET_REGENERATE_GOLDEN=1 writes the file anew (see DEVELOPERS.md).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/GadgetStepFixture.h"
#include "support/BusyLevel.h"
#include "support/GoldenFile.h"
#include "scene/SceneAccess.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SuperpowerSystemTestAccess.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;

// Each level gives 20 regular digests, at steps 60, 120 and so on to 1200, and one more if it is
// decided. Playing goes on after the decision, so the states that follow it are covered too.
constexpr int STEPS = 1200;
constexpr int CUT = scenetest::GADGET_CUT_FRAME;

// The members are filled by position, and those left out at the end keep their defaults. A new
// member therefore belongs at the end, or the entries below would put their values in the wrong
// place.
struct Fixture {
    std::string name;
    std::vector<std::string> objects;
    int superpowers = 0;
    // An entry that says nothing gets one cut, of grab 0 at frame CUT. A map without grabs has to
    // pass an empty list, as the snail's does, or the run would try to cut a rope that is not
    // there.
    std::vector<std::pair<int, int>> cuts = {{CUT, 0}}; // (frame, grab) whose rope is cut
    std::string feed = "";                             // touches, in the --touches format
};

// The first list is taken by value, so the additions go into a copy and the shared base maps stay
// as they are for the next entry. The additions come after the base objects.
std::vector<std::string> with(std::vector<std::string> objects, const std::vector<std::string>& more)
{
    objects.insert(objects.end(), more.begin(), more.end());
    return objects;
}

// The pieces used with this candy share x 160: its grab above it, and the spike and the hidden
// element at y 300. Once the rope is cut the candy falls straight down that line and meets
// whatever was placed there.
const char* const CANDY_OVER = "<candy candyNumber=\"first\" x=\"160\" y=\"200\"/>";
const char* const ROPE_OVER = "<grab x=\"160\" y=\"140\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>";
const char* const CREATURE_RIGHT = "<target targetType=\"basic\" x=\"240\" y=\"400\"/>";
const char* const CANDY_LEFT = "<candy candyNumber=\"first\" x=\"60\" y=\"100\"/>";
const char* const ROPE_LEFT = "<grab x=\"60\" y=\"40\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>";
const char* const SPIKE_ON_FALL_LINE = "<spike1 x=\"160\" y=\"300\" size=\"1\" angle=\"0\"/>";
const char* const FAN_AT_SPIKE = "<fan x=\"100\" y=\"300\" angle=\"90\" angleLength=\"60\" length=\"200\"/>";
const char* const LASER = "<laser x=\"10\" y=\"300\" angle=\"90\"/>";
// This sock is 50 units straight below the candy of CANDY_LEFT, so the cut drops the candy onto
// it. The next sock has the same group and serves as its partner, and the map of the lonely sock
// leaves it out.
const char* const SOCK_IN = "<sock x=\"60\" y=\"150\" angle=\"-90\" group=\"1\"/>";
const char* const SOCK_OUT_OVER_CREATURE = "<sock x=\"160\" y=\"250\" angle=\"90\" group=\"1\"/>";
const char* const BLUE_STAR = "<hiddenElement x=\"160\" y=\"300\"/>";
const char* const MOVING_SPIKE = "<spike1 x=\"160\" y=\"300\" size=\"1\" angle=\"0\" path=\"100,0\" moveSpeed=\"100\"/>";
const char* const CLOCK = "<clock x=\"60\" y=\"80\"/>";
// The axe hangs from a grab of its own, marked axed, and the two are listed ahead of the candy and
// its rope. The cuts name grabs by number, so changing the order of grabs in a map can change
// which rope is cut.
const char* const AXE_ON_ROPE[] = {"<axe axeNumber=\"first\" x=\"160\" y=\"60\"/>",
                                   "<grab x=\"160\" y=\"30\" radius=\"-1\" length=\"15\" axed=\"true\" candyNumber=\"first\"/>"};

const std::vector<Fixture>& fixtures()
{
    const std::vector<std::string> over = {MAP_SIZE, CREATURE, CANDY_OVER, ROPE_OVER};
    const std::vector<std::string> left = {MAP_SIZE, CREATURE_RIGHT, CANDY_LEFT, ROPE_LEFT};
    const std::vector<std::string> socks = {MAP_SIZE, CREATURE, CANDY_LEFT, ROPE_LEFT, SOCK_IN};
    // The table is built on the first call and lives until the program ends, so the reference
    // handed back stays valid. The base lists above are needed only while it is being built.
    static const std::vector<Fixture> all = {
        {"spike-on-the-fall-line", with(over, {SPIKE_ON_FALL_LINE})},
        {"spike-in-a-fans-cone", with(over, {SPIKE_ON_FALL_LINE, FAN_AT_SPIKE})},
        {"creature-in-a-fans-cone",
         with(over, {"<fan x=\"100\" y=\"400\" angle=\"90\" angleLength=\"60\" length=\"200\"/>"})},
        {"star-in-a-fans-cone", with(over, {"<star x=\"160\" y=\"300\"/>", FAN_AT_SPIKE})},
        {"laser-across-the-fall-line", with(over, {LASER})},
        {"laser-under-superpowers", with(over, {LASER}), 1},
        {"floating-water", with(over, {"<gameDesign water=\"220\"/>"})},
        {"sinking-water", with(over, {"<gameDesign water=\"220\" waterSpeed=\"20\"/>"})},
        {"bubble-catches-the-candy", with(over, {"<bubble x=\"160\" y=\"260\"/>"})},
        {"snail-bursts-the-bubble",
         {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"160\" y=\"250\"/>", "<bubble x=\"160\" y=\"250\"/>",
          "<snail x=\"160\" y=\"180\"/>"},
         0,
         {}},
        {"sock-to-its-partner", with(socks, {SOCK_OUT_OVER_CREATURE})},
        {"lonely-sock", socks},
        {"blue-star-under-superpowers", with(over, {BLUE_STAR}), 1},
        {"blue-star-without-superpowers", with(over, {BLUE_STAR})},
        {"clock-quarter-turn", with(over, {MOVING_SPIKE, CLOCK}), 0, {{40, 0}},
         "20 down 120 110\n22 move 220 160\n26 up 220 160\n"},
        {"clock-untouched", with(over, {MOVING_SPIKE, CLOCK}), 0, {{40, 0}}},
        {"candy-beside-the-creature", left},
        {"rocket-carries-the-candy", with(left, {"<rocket x=\"60\" y=\"250\" angle=\"45\" impulse=\"100\" time=\"-1\"/>"})},
        {"pump-puff",
         {MAP_SIZE, CREATURE_RIGHT, "<candy candyNumber=\"first\" x=\"60\" y=\"200\"/>",
          "<grab x=\"60\" y=\"140\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>",
          "<pump x=\"20\" y=\"200\" angle=\"0\"/>"},
         0,
         {{25, 0}},
         "20 down 285 647\n21 up 285 647\n"},
        {"bomb-blast",
         with(over, {"<bomb bombNumber=\"first\" x=\"190\" y=\"290\"/>",
                     "<grab x=\"190\" y=\"260\" radius=\"-1\" length=\"15\" bombed=\"true\" candyNumber=\"first\"/>"})},
        {"axe-breaks-the-candy", {MAP_SIZE, CREATURE, AXE_ON_ROPE[0], AXE_ON_ROPE[1], CANDY_OVER, ROPE_OVER}},
        {"axe-under-superpowers", {MAP_SIZE, CREATURE, AXE_ON_ROPE[0], AXE_ON_ROPE[1], CANDY_OVER, ROPE_OVER}, 1},
        {"shielded-creature", with(over, {"<gameDesign shieldWumpet=\"basic\"/>", "<shieldTrigger x=\"20\" y=\"20\"/>"})},
        {"shield-trigger-on-the-fall-line",
         with(over, {"<gameDesign shieldWumpet=\"basic\"/>", "<shieldTrigger x=\"160\" y=\"300\"/>"})},
        {"spike-bounce-under-superpowers", with(over, {SPIKE_ON_FALL_LINE}), 1},
        {"bouncer-throws-the-candy", with(left, {"<bouncer1 x=\"60\" y=\"330\" size=\"1\" angle=\"10\"/>"})},
        // Two candies, a chain, a disco ball, an auto-grab and stars, three ropes cut in turn.
        {"candies-chain-disco-stars",
         {MAP_SIZE, CREATURE, "<target targetType=\"special\" x=\"60\" y=\"400\"/>",
          "<candy candyNumber=\"first\" x=\"160\" y=\"200\"/>",
          "<candy candyNumber=\"second\" x=\"80\" y=\"150\" isDriven=\"true\"/>",
          "<discoball ballNumber=\"first\" x=\"250\" y=\"150\"/>",
          "<grab x=\"160\" y=\"140\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>",
          "<grab x=\"100\" y=\"90\" radius=\"-1\" length=\"40\" candyNumber=\"second\" breakable=\"false\"/>",
          "<grab x=\"250\" y=\"90\" radius=\"-1\" length=\"20\" disco=\"true\" candyNumber=\"first\"/>",
          "<grab x=\"200\" y=\"250\" radius=\"40\"/>", "<star x=\"160\" y=\"300\" path=\"RC20\" moveSpeed=\"30\"/>",
          "<star x=\"60\" y=\"300\" timeout=\"2\"/>"},
         0,
         {{40, 2}, {90, 0}}},
    };
    return all;
}

class GoldenDigests : public scenetest::GadgetStepTest {
protected:
    // "NAME STEP DIGEST" after every 60th step and "NAME decided STEP DIGEST" after the deciding one.
    std::string digestLines(const std::string& name, GameScene* scene, const Fixture* f)
    {
        testsupport::SceneRun run(scene, &screen);
        // The busy level passes no fixture and runs with no cuts, no touches and its superpowers
        // left as they were loaded.
        if (f) {
            // The number is copied so that the action, which runs later from within the run, holds
            // its own value and does not depend on the fixture.
            const int superpowers = f->superpowers;
            run.at(0, [superpowers](GameScene* s) {
                SuperpowerSystemTestAccess::setPowers(sceneSystem<SuperpowerSystem>(s), superpowers);
            });
            for (const auto& [frame, grab] : f->cuts) {
                // A name from a structured binding cannot portably be captured by a lambda in
                // C++17, so the grab number gets an ordinary variable first.
                const int g = grab;
                run.at(frame, [g](GameScene* s) { cutRope(s, g); });
            }
            EXPECT_TRUE(run.setFeed(f->feed)) << name;
        }
        std::string lines;
        for (int step = 1; step <= STEPS; step++) {
            // This is read before the frame is played, so the change from undecided to decided is
            // seen in exactly one step. Read afterwards, it would already be false in the deciding
            // step and that line would never be written.
            const bool undecided = run.decidedFrame < 0;
            run.frame();
            // The digest is taken in the deciding step itself. If that is also a 60th step, such
            // as 120, the decided line comes first and the regular line for 120 follows with the
            // same digest.
            if (undecided && run.decidedFrame >= 0)
                lines += name + " decided " + std::to_string(step) + " " + scene->stateDigest() + "\n";
            if (step % 60 == 0)
                lines += name + " " + std::to_string(step) + " " + scene->stateDigest() + "\n";
        }
        // The result is cleared before the next level is loaded, because the one screen serves
        // every level and would otherwise still hold the last outcome.
        forgetResult();
        return lines;
    }
};

TEST_F(GoldenDigests, EveryGadgetFixtureStepsThroughItsGoldenDigests)
{
    // The lines of all levels go into one text in table order, with the busy level last. Adding,
    // renaming or moving an entry therefore changes the text that is compared, not just the
    // digests.
    std::string lines;
    for (const Fixture& f : fixtures())
        lines += digestLines(f.name, level(f.objects), &f);
    // The benchmarks' level: every gadget kind at once, never decided.
    lines += digestLines("busy-level", loaded(testsupport::BUSY_LEVEL), nullptr);
    // An empty answer means the text agrees with the golden file. Comparing with an empty string
    // makes a failure print the reported problem, where a plain true or false would hide it.
    EXPECT_EQ("", testsupport::goldenProblem("fixtures.digests", lines));
}

} // namespace
