// The levels the build put in build/data/maps held to the rules they are authored by: the lists,
// the linter, the gadgets each pack loads, snowflakes, what each level teaches, and the solver's
// feeds in data/maps/feeds played through the program to three stars. Skips while the bundle has
// no maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BuiltBundlePaths.h"
#include "Maps.h"
#include "play/HintsFile.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ProgramRun;

ProgramRun run(const std::string& command)
{
    return testsupport::runCommand(command);
}

std::string lastLine(const std::string& text)
{
    std::istringstream lines(text);
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty())
            last = line;
    return last;
}

// The "short" attributes of a list, in order, with the pack id they sit under (-1 for none).
std::vector<std::pair<int, std::string>> listed(const std::string& xml)
{
    std::vector<std::pair<int, std::string>> out;
    int pack = -1;
    for (size_t at = 0; (at = xml.find('<', at)) != std::string::npos; at++) {
        if (xml.compare(at, 6, "<pack ") == 0)
            pack = std::atoi(xml.c_str() + xml.find("id=\"", at) + 4);
        else if (xml.compare(at, 7, "</pack>") == 0)
            pack = -1;
        const size_t end = xml.find('>', at);
        const size_t s = xml.find("short=\"", at);
        if (s != std::string::npos && s < end)
            out.emplace_back(pack, xml.substr(s + 7, xml.find('"', s + 7) - s - 7));
    }
    return out;
}

struct ShippedLevel {
    int pack, level; // from 1
    std::string file;
};

// What each pack's levels may use: the kinds its resources load. Packs past the table have none
// written down yet.
const std::map<int, std::set<std::string>> PACK_KINDS = {
    {1, {"rope", "star", "autohook", "bubble", "chain", "axe", "snowflake", "blue", "ancestor"}},
    {2, {"rope", "star", "autohook", "bubble", "chain", "axe", "snowflake", "blue", "ancestor", "pump", "spike1",
         "spike2", "spike3", "pauseswitch", "movinghook"}},
    {3, {"rope", "star", "autohook", "bubble", "chain", "axe", "snowflake", "blue", "ancestor", "pump", "pauseswitch",
         "movinghook", "bomb", "bouncer2", "water"}},
    {4, {"rope", "star", "autohook", "bubble", "chain", "snowflake", "blue", "ancestor", "pump", "spike1", "spike2",
         "spike3", "pauseswitch", "movinghook", "bomb", "bouncer2", "water", "rocket", "wings", "spike4"}},
    {5, {"rope", "star", "autohook", "bubble", "chain", "axe", "snowflake", "blue", "ancestor", "pump", "spike1",
         "spike2", "spike4", "movinghook", "bouncer2", "water", "rocket", "wings", "sock", "shield"}},
    {6, {"rope", "star", "autohook", "bubble", "chain", "axe", "snowflake", "blue", "ancestor", "pump", "spike2",
         "spike3", "spike4", "pauseswitch", "movinghook", "bomb", "bouncer1", "bouncer2", "water", "rocket", "sock",
         "clock", "snail"}},
    {7, {"rope", "star", "autohook", "bubble", "chain", "axe", "snowflake", "blue", "ancestor", "pump", "pauseswitch",
         "movinghook", "bomb", "bouncer1", "bouncer2", "water", "rocket", "wings", "sock", "clock", "snail", "disco",
         "laser"}},
    {8, {"rope", "star", "autohook", "bubble", "chain", "axe", "snowflake", "blue", "ancestor", "pump", "spike2",
         "spike3", "pauseswitch", "movinghook", "bomb", "bouncer1", "bouncer2", "water", "rocket", "sock", "clock",
         "snail", "lasso"}},
    {9, {"rope", "star", "autohook", "bubble", "chain", "axe", "blue", "ancestor", "pump", "spike1", "pauseswitch",
         "movinghook", "bomb", "bouncer1", "water", "rocket", "wings", "sock", "clock", "snail", "fan"}},
    {10, {"rope", "star", "autohook", "bubble", "chain", "axe", "blue", "ancestor", "pump", "spike1", "spike2",
          "movinghook", "bomb", "bouncer1", "bouncer2", "water", "rocket", "sock", "snail", "disco", "laser",
          "magnet"}},
    {11, {"rope", "star", "autohook", "bubble", "chain", "axe", "blue", "ancestor", "pump", "spike1", "pauseswitch",
          "movinghook", "bomb", "bouncer1", "bouncer2", "water", "rocket", "sock", "clock", "snail", "disco", "laser",
          "flyingsupport"}},
    {12, {"rope", "star", "autohook", "bubble", "chain", "axe", "blue", "ancestor", "pump", "spike4", "pauseswitch",
          "movinghook", "bomb", "bouncer1", "bouncer2", "water", "rocket", "wings", "sock", "clock", "snail", "disco",
          "laser", "lasso", "fan", "magnet", "flyingsupport"}},
};

class Levels : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(MAPS + "/sortedlist.xml"))
            GTEST_SKIP() << "no maps in " << BUNDLE << ": make it with `cmake --build <build> --target bundle`";
    }

    static std::vector<ShippedLevel> levels()
    {
        std::vector<ShippedLevel> out;
        std::map<int, int> count;
        for (const auto& entry : listed(testsupport::readFile(MAPS + "/sortedlist.xml")))
            out.push_back({entry.first + 1, ++count[entry.first], entry.second});
        return out;
    }

    static std::string label(const ShippedLevel& l) { return std::to_string(l.pack) + ":" + std::to_string(l.level); }
};

TEST_F(Levels, TheListsNameEveryMapOncePackByPack)
{
    const auto sorted = listed(testsupport::readFile(MAPS + "/sortedlist.xml"));
    ASSERT_FALSE(sorted.empty());
    std::map<int, std::vector<std::string>> packs;
    for (const auto& entry : sorted)
        packs[entry.first].push_back(entry.second);
    // Packs are written side by side: until the last level lands a pack may be short or still
    // missing. The whole game is twelve whole packs, 0 to 11.
    const bool whole = sorted.size() == 185;
    int expectedPack = 0;
    for (const auto& pack : packs) {
        EXPECT_TRUE(pack.first >= 0 && pack.first < 12) << "pack " << pack.first << ": no developers' pack";
        if (whole) {
            EXPECT_EQ(expectedPack++, pack.first) << "packs run from 0 without a gap";
        }
        const size_t full = pack.first == 11 ? 20u : 15u;
        if (whole)
            ASSERT_EQ(full, pack.second.size()) << "pack " << pack.first;
        else
            ASSERT_LE(pack.second.size(), full) << "pack " << pack.first;
        for (size_t k = 0; k < pack.second.size(); k++) {
            char name[32];
            std::snprintf(name, sizeof name, "%d_%02zu.xml", pack.first, k + 1);
            EXPECT_EQ(name, pack.second[k]);
            EXPECT_TRUE(fs::exists(MAPS + "/" + pack.second[k])) << pack.second[k];
        }
    }
    std::vector<std::string> inSorted, inAll;
    for (const auto& entry : sorted)
        inSorted.push_back(entry.second);
    for (const auto& entry : listed(testsupport::readFile(MAPS + "/allmaps.xml")))
        inAll.push_back(entry.second);
    std::sort(inSorted.begin(), inSorted.end());
    std::sort(inAll.begin(), inAll.end());
    EXPECT_EQ(inSorted, inAll) << "allmaps.xml lists the same maps, each once";
}

// Every map passes the linter; its only warnings are the layout warnings listed for the levels
// still to be reworked, each of which still shows (a fixed level drops its lines).
TEST_F(Levels, EveryMapPassesTheLinterButForTheListedLayoutWarnings)
{
    std::string files;
    const std::vector<ShippedLevel> all = levels();
    for (const ShippedLevel& l : all)
        files += " " + MAPS + "/" + l.file;
    const ProgramRun r = run(std::string(WUMPET_PROGRAM) + " --check-map" + files);
    EXPECT_EQ(0, r.exit) << r.out;
    const std::set<std::string> flagged = bundle::readLayoutFlagged(SOURCES);
    std::set<std::string> warned;
    std::istringstream lines(r.out);
    std::string line;
    size_t ok = 0;
    while (std::getline(lines, line)) {
        if (line.find(": ok (") != std::string::npos) {
            ok++;
            continue;
        }
        // The linter names the file as given; the list names it alone.
        const std::string named = line.substr(std::min(line.size(), MAPS.size() + 1));
        EXPECT_TRUE(flagged.count(named)) << line;
        warned.insert(named);
    }
    EXPECT_EQ(all.size(), ok);
    for (const std::string& f : flagged)
        EXPECT_TRUE(warned.count(f)) << "no longer warned, drop it from layout-flagged.txt: " << f;
}

TEST_F(Levels, EachPackUsesWhatItLoadsAndTeachesOneThingAtATime)
{
    std::map<std::string, int> teachesLine;
    std::map<std::pair<int, int>, bundle::LevelLine> lines;
    for (const bundle::LevelLine& l : bundle::readLevelLines(SOURCES + "/levels.txt"))
        lines[{l.pack, l.level}] = l;
    std::set<std::string> seen;
    std::map<int, int> snowflakes;
    for (const ShippedLevel& l : levels()) {
        std::set<std::string> kinds = bundle::mapKinds(testsupport::readFile(MAPS + "/" + l.file));
        for (auto it = kinds.begin(); it != kinds.end();)
            it = it->rfind("tutorial", 0) == 0 ? kinds.erase(it) : std::next(it);
        snowflakes[l.pack] += int(kinds.count("snowflake"));
        auto allowed = PACK_KINDS.find(l.pack);
        ASSERT_NE(PACK_KINDS.end(), allowed) << "no gadget table for pack " << l.pack;
        for (const std::string& kind : kinds)
            EXPECT_TRUE(allowed->second.count(kind)) << label(l) << " uses " << kind << ", which its pack does not load";
        // A blue star is no lesson: it shows only with superpowers on.
        kinds.erase("blue");
        std::set<std::string> fresh;
        for (const std::string& kind : kinds)
            if (seen.insert(kind).second)
                fresh.insert(kind);
        const auto line = lines.find({l.pack, l.level});
        ASSERT_NE(lines.end(), line) << label(l);
        const std::set<std::string> taught(line->second.teaches.begin(), line->second.teaches.end());
        EXPECT_EQ(fresh, taught) << label(l) << ": a kind's first level is the one that says it teaches it";
        EXPECT_LE(fresh.size(), 2u) << label(l) << " brings three new kinds at once";
    }
    for (const auto& pack : snowflakes)
        EXPECT_EQ(pack.first <= 8 ? 5 : 0, pack.second) << "snowflakes in pack " << pack.first;
}

// A feed's "# frames" and "# effort" lines; frames 0 when the feed says none.
struct FeedFigures {
    int frames = 0, effort = -1;
};

std::string feedPath(int pack, int level)
{
    char name[32];
    std::snprintf(name, sizeof name, "%d_%02d.txt", pack - 1, level);
    return SOURCES + "/feeds/" + name;
}

FeedFigures feedFigures(const std::string& feed)
{
    FeedFigures f;
    std::ifstream in(feed);
    for (std::string line; std::getline(in, line);) {
        std::sscanf(line.c_str(), "# frames %d", &f.frames);
        std::sscanf(line.c_str(), "# effort %d", &f.effort);
    }
    return f;
}

// The solver's effort per level, read from the feeds: the last three of a pack take more finding
// than the first three.
TEST_F(Levels, EachPackGetsHarderByTheSolversEffort)
{
    std::map<int, std::vector<int>> effort;
    for (const ShippedLevel& l : levels()) {
        const std::string feed = feedPath(l.pack, l.level);
        ASSERT_TRUE(fs::exists(feed)) << label(l) << " has no feed " << feed;
        effort[l.pack].push_back(feedFigures(feed).effort);
    }
    for (const auto& pack : effort) {
        const std::vector<int>& e = pack.second;
        ASSERT_GE(e.size(), 6u);
        const double first = (e[0] + e[1] + e[2]) / 3.0;
        const double last = (e[e.size() - 1] + e[e.size() - 2] + e[e.size() - 3]) / 3.0;
        std::string figures;
        for (int n : e)
            figures += " " + std::to_string(n);
        EXPECT_GT(last, first) << "pack " << pack.first << " does not get harder; efforts:" << figures;
        std::printf("pack %d solver effort per level:%s\n", pack.first, figures.c_str());
    }
}

// One pack's levels played through the program. Each pack is a test of its own (and a CTest test
// of its own, see tests/CMakeLists.txt): a level takes seconds, so the packs run side by side.
class LevelPack : public Levels, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        Levels::SetUp();
        if (IsSkipped())
            return;
        for (const ShippedLevel& l : levels())
            if (l.pack == GetParam())
                pack_.push_back(l);
        if (pack_.empty())
            GTEST_SKIP() << "pack " << GetParam() << " is not in the bundle";
    }

    std::vector<ShippedLevel> pack_;
};

// Every level's feed in data/maps/feeds through `wumpet --level`.
TEST_P(LevelPack, EveryFeedWinsWithThreeStarsThroughTheProgram)
{
    testsupport::TempDir profile;
    for (const ShippedLevel& l : pack_) {
        const std::string feed = feedPath(l.pack, l.level);
        ASSERT_TRUE(fs::exists(feed)) << label(l) << " has no feed " << feed;
        const int frames = feedFigures(feed).frames;
        ASSERT_GT(frames, 0) << feed << " says no frame count";
        const ProgramRun r = run(std::string(WUMPET_PROGRAM) + " --data " + BUNDLE + " --profile " + profile.path() +
                                 " --headless --fixed-dt --no-draw --frames " + std::to_string(frames) + " --level " +
                                 label(l) + " --touches " + feed);
        EXPECT_EQ(0u, lastLine(r.out).find("level " + label(l) + " won stars 3 ")) << lastLine(r.out) << r.err;
    }
}

TEST_P(LevelPack, EveryLevelShipsASolutionThatReplaysToTheFeedsWin)
{
    HintMap hints;
    ASSERT_TRUE(HintsFile::loadFile(MAPS + "/hints.bin", hints).complete);
    testsupport::TempDir profile;
    for (const ShippedLevel& l : pack_) {
        auto it = hints.find({static_cast<unsigned>(l.pack - 1), static_cast<unsigned>(l.level - 1)});
        ASSERT_NE(it, hints.end()) << label(l) << " has no solution in maps/hints.bin";
        EXPECT_FALSE(it->second.replayEvents.empty()) << label(l);
        // A replay runs the whole level through the program: a few a pack show the file and the
        // program agree (hintstool and --record make them, so a change there shows here).
        if ((l.level - 1) % 5 != 0)
            continue;
        // The lesson of the powers holds its level, the first time, for a press of the superpower
        // button, which a replay cannot make: the player has met the level once, by its feed.
        if (testsupport::readFile(MAPS + "/" + l.file).find("special=\"4\"") != std::string::npos) {
            const std::string feed = feedPath(l.pack, l.level);
            const ProgramRun met = run(std::string(WUMPET_PROGRAM) + " --data " + BUNDLE + " --profile " +
                                       profile.path() + " --headless --fixed-dt --no-draw --frames " +
                                       std::to_string(feedFigures(feed).frames) + " --level " + label(l) +
                                       " --touches " + feed);
            ASSERT_EQ(0u, lastLine(met.out).find("level " + label(l) + " won stars 3 ")) << lastLine(met.out) << met.err;
        }
        // The stand-in player answers each firefly; the replay wins as the feed did.
        const ProgramRun r = run(std::string(WUMPET_PROGRAM) + " --data " + BUNDLE + " --profile " + profile.path() +
                                 " --headless --fixed-dt --no-draw --frames 3000 --level " + label(l) +
                                 " --hint --follow-hint");
        EXPECT_EQ(0u, lastLine(r.out).find("level " + label(l) + " won stars 3 ")) << lastLine(r.out) << r.err;
    }
}

// Named Packs/LevelPack.CASE/PackN: tests/CMakeLists.txt selects a pack by that name.
INSTANTIATE_TEST_SUITE_P(Packs, LevelPack, ::testing::Range(1, 13),
                         [](const ::testing::TestParamInfo<int>& info) { return "Pack" + std::to_string(info.param); });

TEST_F(Levels, TheSolverWinsEachPacksFirstLevelTheSameWayEveryTime)
{
    // Counted in levels played, not seconds: the same answer on any machine and under any load.
    // The hardest first level (8:1) takes some 850.
    const std::string SOLVER_NODES = "2000";
    testsupport::TempDir out;
    std::string feeds[2];
    for (int k = 0; k < 2; k++) {
        fs::create_directories(out.file("run" + std::to_string(k)));
        const std::string feed = out.file("run" + std::to_string(k) + "/0_01.txt");
        const ProgramRun r = run(std::string(WUMPET_LEVELSOLVER) + " --data " + BUNDLE +
                                 " --level 1:1 --stars 3 --nodes " + SOLVER_NODES + " --seed 7 --out " + feed);
        ASSERT_EQ(0, r.exit) << r.out << r.err;
        feeds[k] = testsupport::readFile(feed);
    }
    EXPECT_EQ(feeds[0], feeds[1]);
    // The first level of every other pack too, within the same number of levels played.
    int packs = 1;
    for (const ShippedLevel& l : levels()) {
        if (l.level != 1 || l.pack == 1)
            continue;
        packs++;
        char name[32];
        std::snprintf(name, sizeof name, "run0/%d_01.txt", l.pack - 1);
        const ProgramRun r = run(std::string(WUMPET_LEVELSOLVER) + " --data " + BUNDLE + " --level " + label(l) +
                                 " --stars 3 --nodes " + SOLVER_NODES + " --out " + out.file(name));
        EXPECT_EQ(0, r.exit) << label(l) << "\n" << r.out << r.err;
    }
    const ProgramRun verify = run(std::string(WUMPET_LEVELSOLVER) + " --data " + BUNDLE + " --verify " + out.file("run0"));
    EXPECT_EQ(0, verify.exit) << verify.out;
    EXPECT_EQ("verify: " + std::to_string(packs) + "/" + std::to_string(packs) + " feeds win with 3 stars",
              lastLine(verify.out));
}

// The solver plays a level past a pack's first as the program does, from its first step: with
// the committed feed's seed it finds that same feed after the same number of levels played.
TEST_F(Levels, TheSolverFindsTheCommittedFeedsOfLaterLevelsAgain)
{
    testsupport::TempDir out;
    for (const char* level : {"1:5", "4:7", "11:8"}) {
        int pack = 0, number = 0;
        ASSERT_EQ(2, std::sscanf(level, "%d:%d", &pack, &number));
        const std::string feed = out.file("feed.txt");
        const ProgramRun r = run(std::string(WUMPET_LEVELSOLVER) + " --data " + BUNDLE + " --level " + level +
                                 " --nodes 400 --out " + feed);
        ASSERT_EQ(0, r.exit) << level << "\n" << r.out << r.err;
        EXPECT_EQ(testsupport::readFile(feedPath(pack, number)), testsupport::readFile(feed)) << level;
    }
}

// A feed that no longer wins (here: one that touches nothing) is listed with how its level ended.
TEST_F(Levels, VerifyListsTheFeedsThatNoLongerWin)
{
    testsupport::TempDir out;
    testsupport::writeFile(out.file("0_01.txt"), "# frames 300\n");
    const ProgramRun r = run(std::string(WUMPET_LEVELSOLVER) + " --data " + BUNDLE + " --verify " + out.path());
    EXPECT_EQ(1, r.exit);
    EXPECT_NE(std::string::npos, r.out.find("1:1: level 1:1 playing\n")) << r.out;
    EXPECT_EQ("verify: 0/1 feeds win with 3 stars", lastLine(r.out));
}

TEST_F(Levels, TheSolverRefusesAMapThatFailsItsCheck)
{
    testsupport::TempDir dir;
    const std::string map = dir.file("bad.xml");
    testsupport::writeFile(map, "<level>\n<layer>\n<map width=\"0\" height=\"480\"/>\n</layer>\n</level>\n");
    const ProgramRun r = run(std::string(WUMPET_LEVELSOLVER) + " --data " + BUNDLE + " --map " + map + " --out " +
                             dir.file("feed.txt"));
    EXPECT_EQ(2, r.exit);
    EXPECT_NE(std::string::npos, r.err.find(map + ":3: error: ")) << r.err;
    EXPECT_FALSE(fs::exists(dir.file("feed.txt")));
}

} // namespace
