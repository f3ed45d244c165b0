// The checks over the levels in build/data that hold for however many packs the bundle has: the
// solutions file, the map digests, the superpower tutorial, the packs' star thresholds, and the
// tools that prove the levels (`wumpet --check-solutions`, the contact sheet) on the bundle and
// on copies of it with one fault each. Skips while the bundle has no maps.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BuiltBundlePaths.h"
#include "Maps.h"
#include "framework/SerialIo.h"
#include "framework/YString.h"
#include "platform/host/BundleDir.h"
#include "play/HintsFile.h"
#include "play/HintsText.h"
#include "progress/LeaderbordManager.h"
#include "progress/MainPreferences.h"
#include "resources/YFileMapLoader.h"
#include "support/GoldenFile.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ProgramRun;

struct Level {
    int pack, level; // from 0
    std::string file;
    std::string label() const { return std::to_string(pack + 1) + ":" + std::to_string(level + 1); }
};

// The levels of "sortedlist.xml" in list order.
std::vector<Level> listedLevels(const std::string& xml)
{
    std::vector<Level> out;
    int pack = -1, level = 0;
    for (size_t at = 0; (at = xml.find('<', at)) != std::string::npos; at++) {
        if (xml.compare(at, 6, "<pack ") == 0) {
            pack = std::atoi(xml.c_str() + xml.find("id=\"", at) + 4);
            level = 0;
        }
        const size_t end = xml.find('>', at);
        const size_t s = xml.find("short=\"", at);
        if (xml.compare(at, 7, "<level ") == 0 && s < end)
            out.push_back({pack, level++, xml.substr(s + 7, xml.find('"', s + 7) - s - 7)});
    }
    return out;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            out.push_back(line);
    return out;
}

class LevelChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(MAPS + "/sortedlist.xml"))
            GTEST_SKIP() << "no maps in " << BUNDLE;
        levels_ = listedLevels(testsupport::readFile(MAPS + "/sortedlist.xml"));
        ASSERT_FALSE(levels_.empty());
    }

    // The packs whose every level is in the bundle, from the first on.
    int wholePacks() const
    {
        int packs = 0;
        while (true) {
            int count = 0;
            for (const Level& l : levels_)
                count += l.pack == packs;
            if (count != (packs == 11 ? 20 : 15))
                return packs;
            packs++;
        }
    }

    std::vector<Level> levels_;
};

// Records in ascending (pack, level), each of version 2 without the candies' positions, one for
// every listed level, and the same solutions as the text files they are made from.
TEST_F(LevelChecks, TheSolutionsFileHoldsOneTouchOnlyRecordPerLevelInOrder)
{
    const std::string bytes = testsupport::readFile(MAPS + "/hints.bin");
    SerialIo::CBinStreamReadMemBuf in(bytes.data(), uint32_t(bytes.size()));
    uint32_t count = 0;
    ASSERT_TRUE(in.readU32(count));
    EXPECT_EQ(levels_.size(), count);
    std::pair<unsigned, unsigned> previous{0, 0};
    std::set<std::pair<unsigned, unsigned>> keys;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t pack = 0, level = 0;
        ASSERT_TRUE(in.readU32(pack) && in.readU32(level)) << "record " << i;
        LevelHint hint;
        hint.version = 0;
        in >> hint;
        const std::string where = std::to_string(pack + 1) + ":" + std::to_string(level + 1);
        EXPECT_EQ(2u, hint.version) << where;
        EXPECT_FALSE(hint.hasCandyRecords) << where << " ships positions";
        EXPECT_FALSE(hint.touches.empty()) << where;
        if (i > 0) {
            EXPECT_LT(previous, std::make_pair(pack, level)) << where << " is out of order";
        }
        previous = {pack, level};
        keys.insert(previous);
    }
    EXPECT_TRUE(in.IsEnded()) << "bytes after the last record";
    for (const Level& l : levels_)
        EXPECT_TRUE(keys.count({unsigned(l.pack), unsigned(l.level)})) << l.label() << " has no solution";

    HintMap hints;
    ASSERT_TRUE(HintsFile::loadFile(MAPS + "/hints.bin", hints).complete);
    for (const auto& entry : hints) {
        const std::string name = HintsText::fileName(entry.first.first, entry.first.second);
        EXPECT_EQ(testsupport::readFile(SOURCES + "/hints/" + name), HintsText::write(entry.second)) << name;
    }
}

// The leaderboards trust a level's score only while its map is the one shipped.
TEST_F(LevelChecks, EveryShippedMapMatchesItsDigestAndNoChangedOneDoes)
{
    platform::setBundleDir(BUNDLE);
    LeaderbordManager* board = LeaderbordManager::sharedELM();
    for (const Level& l : levels_)
        EXPECT_TRUE(board->isMapValid(l.pack, l.level)) << l.label();

    testsupport::TempDir copy;
    fs::create_directories(copy.file("maps"));
    for (const auto& entry : fs::directory_iterator(MAPS))
        fs::copy_file(entry.path(), copy.file("maps/" + entry.path().filename().string()));
    std::string map = testsupport::readFile(MAPS + "/" + levels_[0].file);
    map[map.size() / 2] ^= 0x20;
    testsupport::writeFile(copy.file("maps/" + levels_[0].file), map);
    platform::setBundleDir(copy.path());
    YMapLoader* loader = YFileMapLoader::createWithDelegate(nullptr);
    board->setMapLoader(loader);
    EXPECT_FALSE(board->isMapValid(levels_[0].pack, levels_[0].level));
    if (levels_.size() > 1) {
        EXPECT_TRUE(board->isMapValid(levels_[1].pack, levels_[1].level));
    }
    platform::setBundleDir(BUNDLE);
    board->setMapLoader(YFileMapLoader::createWithDelegate(nullptr));
    platform::setBundleDir("");
}

// One level shows the superpower tutorial: none before its pack is in, never two.
TEST_F(LevelChecks, OneLevelAtMostCarriesTheSuperpowerTutorial)
{
    std::vector<std::string> carriers;
    const std::regex superpower("special=\"4\"");
    for (const Level& l : levels_)
        if (std::regex_search(testsupport::readFile(MAPS + "/" + l.file), superpower))
            carriers.push_back(l.label());
    EXPECT_LE(carriers.size(), 1u);
    if (wholePacks() == 12) {
        EXPECT_EQ(1u, carriers.size());
    }
}

// From pack 3 on a pack opens before a player has every star of the packs before it, the blue
// stars counted: one star of slack, fifteen for the last pack.
TEST_F(LevelChecks, EveryPackFromTheThirdOpensWithStarsToSpare)
{
    std::map<int, int> stars;
    for (const Level& l : levels_) {
        const std::set<std::string> kinds = bundle::mapKinds(testsupport::readFile(MAPS + "/" + l.file));
        stars[l.pack] += 3 + int(kinds.count("blue"));
    }
    int before = 0;
    for (int pack = 0; pack < wholePacks(); pack++) {
        if (pack >= 2) {
            const int spare = before - MainPreferences::PACK_UNLOCK_VALUES[pack];
            EXPECT_GE(spare, pack == 11 ? 15 : 1) << "pack " << pack + 1;
        }
        before += stars[pack];
    }
}

// The map of the first pack's level k + 1, "0_LL".
std::string firstPackMap(size_t k)
{
    char name[16];
    std::snprintf(name, sizeof name, "0_%02d", int(k + 1));
    return name;
}

// A copy of the bundle whose maps/ holds `maps` (their texts) as pack 1's levels, in this order,
// each under the name of its place (an empty one listed but missing); the rest links to the
// built bundle.
void writeBundle(const testsupport::TempDir& dir, const std::vector<std::string>& maps)
{
    for (const auto& entry : fs::directory_iterator(BUNDLE))
        if (entry.path().filename() != "maps")
            fs::create_directory_symlink(entry.path(), dir.file(entry.path().filename().string()));
    fs::create_directories(dir.file("maps"));
    fs::copy_file(MAPS + "/hints.bin", dir.file("maps/hints.bin"));
    std::string sorted = "<maps>\n  <pack id=\"0\">\n", all = "<maps>\n";
    for (size_t k = 0; k < maps.size(); k++) {
        const std::string name = firstPackMap(k) + ".xml";
        sorted += std::string("    <level short=\"") + name + "\"/>\n";
        all += std::string("  <map short=\"") + name + "\"/>\n";
        if (!maps[k].empty())
            testsupport::writeFile(dir.file(std::string("maps/") + name), maps[k]);
    }
    testsupport::writeFile(dir.file("maps/sortedlist.xml"), sorted + "  </pack>\n</maps>\n");
    testsupport::writeFile(dir.file("maps/allmaps.xml"), all + "</maps>\n");
}

// The bundle's maps of `maps` in pack 1's places, those named in `missing` left out.
void copyBundle(const testsupport::TempDir& dir, const std::vector<std::string>& maps,
                const std::vector<std::string>& missing = {})
{
    std::vector<std::string> texts;
    for (size_t k = 0; k < maps.size(); k++) {
        const std::string name = firstPackMap(k) + ".xml";
        const bool left = std::find(missing.begin(), missing.end(), name) != missing.end();
        texts.push_back(left ? std::string() : testsupport::readFile(MAPS + "/" + maps[k]));
    }
    writeBundle(dir, texts);
}

// A map of a later pack whose gadget pack 1 does not load, or "".
std::string foreignMap(const std::vector<Level>& levels)
{
    for (const Level& l : levels)
        if (l.pack >= 2 && bundle::mapKinds(testsupport::readFile(MAPS + "/" + l.file)).count("rocket"))
            return l.file;
    return "";
}

std::string program() { return WUMPET_PROGRAM; }

// Every level of the bundle through the check in one pass: each is won with 3 stars and steps the
// scene through the same states as when tests/golden/levels.digests was recorded (its digest every
// 60th step and after the deciding step). A few of them then go through the program as a person
// would replay their hints: the same win.
TEST_F(LevelChecks, EverySolutionWinsWithThreeStarsThroughItsGoldenDigests)
{
    testsupport::TempDir out;
    const ProgramRun r = testsupport::runCommand(program() + " --check-solutions --data " + BUNDLE + " --digests " +
                                                 out.file("levels.digests"));
    EXPECT_EQ(0, r.exit) << r.err;
    const std::vector<std::string> said = lines(r.out);
    ASSERT_EQ(levels_.size() + 1, said.size()) << r.out;
    const std::regex won("(\\d+):(\\d+) won stars 3 time (\\d+\\.\\d{3}) frames (\\d+)");
    std::map<std::string, std::string> times;
    for (size_t k = 0; k < levels_.size(); k++) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(said[k], m, won)) << said[k];
        EXPECT_EQ(levels_[k].label(), m[1].str() + ":" + m[2].str());
        times[levels_[k].label()] = m[3];
    }
    const std::string n = std::to_string(levels_.size());
    EXPECT_EQ("solutions: " + n + "/" + n + " won with 3 stars", said.back());
    EXPECT_EQ(std::string::npos, r.err.find("wumpet: level ")) << r.err;

    const std::string digests = testsupport::readFile(out.file("levels.digests"));
    ASSERT_FALSE(digests.empty()) << r.err;
    EXPECT_EQ("", testsupport::goldenProblem("levels.digests", digests));

    std::vector<std::string> sample{levels_.front().label(), levels_.back().label()};
    if (times.count("6:15"))
        sample.push_back("6:15");
    testsupport::TempDir profile;
    for (const std::string& label : sample) {
        const ProgramRun one = testsupport::runCommand(program() + " --data " + BUNDLE + " --profile " +
                                                       profile.path() + " --level " + label +
                                                       " --hint --follow-hint --headless --fixed-dt --no-draw"
                                                       " --frames 3000");
        const std::regex ended("level " + label + " won stars 3 score \\d+ time " + times[label]);
        EXPECT_TRUE(std::regex_match(lines(one.out).back(), ended)) << lines(one.out).back() << one.err;
    }
}

// One level each: a map that is not its own (another digest, a gadget its pack does not load, a
// solution that no longer wins), an intact one, and one missing from the bundle.
TEST_F(LevelChecks, TheSolutionCheckNamesEachLevelThatFailsAndHow)
{
    const std::string foreign = foreignMap(levels_);
    if (foreign.empty())
        GTEST_SKIP() << "no map with a rocket in the bundle";
    testsupport::TempDir copy;
    copyBundle(copy, {foreign, levels_[1].file, levels_[2].file}, {"0_03.xml"});
    const ProgramRun r = testsupport::runCommand(program() + " --check-solutions --data " + copy.path());
    EXPECT_EQ(1, r.exit);
    const std::vector<std::string> said = lines(r.out);
    ASSERT_EQ(4u, said.size()) << r.out;
    EXPECT_TRUE(std::regex_match(said[0], std::regex("1:1 (playing|lost at \\d+\\.\\d{3}|won stars [0-2] .*)")))
        << said[0];
    EXPECT_EQ(0u, said[1].find("1:2 won stars 3 time ")) << said[1];
    EXPECT_EQ("1:3 not played", said[2]);
    EXPECT_EQ("solutions: 1/3 won with 3 stars", said[3]);
    EXPECT_NE(std::string::npos, r.err.find("wumpet: level 1:1: its map digest ")) << r.err;
    EXPECT_TRUE(std::regex_search(r.err, std::regex("wumpet: level 1:1 looks up resource \\d+ \\(obj_rocket")))
        << r.err;
    EXPECT_NE(std::string::npos, r.err.find("0_03.xml")) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("level 1:2")) << r.err;
}

// With --jobs the copies' lines come out as one process writes them, in level order, and so do
// the complaints: more copies than levels included.
TEST_F(LevelChecks, TheSolutionCheckSaysTheSameWhateverItsJobs)
{
    const std::string foreign = foreignMap(levels_);
    if (foreign.empty())
        GTEST_SKIP() << "no map with a rocket in the bundle";
    testsupport::TempDir copy;
    copyBundle(copy, {foreign, levels_[1].file, levels_[2].file}, {"0_03.xml"});
    auto complaints = [](const std::string& err) {
        std::vector<std::string> out;
        for (const std::string& l : lines(err))
            if (l.rfind("wumpet: level ", 0) == 0)
                out.push_back(l);
        return out;
    };
    const std::string check = program() + " --check-solutions --data " + copy.path();
    const ProgramRun one = testsupport::runCommand(check);
    ASSERT_EQ(1, one.exit) << one.err;
    for (int jobs : {2, 3, 8}) {
        const ProgramRun r = testsupport::runCommand(check + " --jobs " + std::to_string(jobs));
        EXPECT_EQ(one.exit, r.exit) << jobs << " jobs";
        EXPECT_EQ(one.out, r.out) << jobs << " jobs";
        EXPECT_EQ(complaints(one.err), complaints(r.err)) << jobs << " jobs";
    }
}

TEST_F(LevelChecks, TheSolutionCheckRefusesOtherFlagsAndAMissingFolder)
{
    EXPECT_EQ(2, testsupport::runCommand(program() + " --check-solutions --headless").exit);
    EXPECT_EQ(2, testsupport::runCommand(program() + " --check-solutions --level 1:1").exit);
    const ProgramRun r = testsupport::runCommand(program() + " --check-solutions --data /nonexistent/wumpet");
    EXPECT_EQ(2, r.exit);
    EXPECT_NE(std::string::npos, r.err.find("/nonexistent/wumpet")) << r.err;
}

// The sheet draws a level that uses what its pack does not load, and names it.
TEST_F(LevelChecks, TheContactSheetNamesALevelThatUsesAnotherPacksGadget)
{
    const std::string foreign = foreignMap(levels_);
    if (foreign.empty())
        GTEST_SKIP() << "no map with a rocket in the bundle";
    testsupport::TempDir copy;
    copyBundle(copy, {levels_[0].file, foreign});
    const ProgramRun r = testsupport::runCommand(std::string(WUMPET_LEVELSHEET) + " --data " + copy.path() +
                                                 " --out " + copy.file("sheet.png"));
    EXPECT_EQ(1, r.exit) << r.err;
    EXPECT_EQ(copy.file("sheet.png") + ": 2 levels, 1920x210", lines(r.out).back());
    EXPECT_TRUE(std::regex_search(r.err, std::regex("levelsheet: level 1-02 looks up resource \\d+ \\(obj_rocket")))
        << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("level 1-01")) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("could not be drawn")) << r.err;
}

// The same seed finds the same feed in one process and in two; --solution records that feed
// through the game screen, and the recording replays to the same three stars.
TEST_F(LevelChecks, TheSolverAnswersAlikeForASeedAndRecordsItsFeed)
{
    testsupport::TempDir out;
    std::string feeds[2];
    const int jobs[2] = {1, 2};
    for (int k = 0; k < 2; k++) {
        const std::string feed = out.file("feed" + std::to_string(k) + ".txt");
        const ProgramRun r = testsupport::runCommand(
            "timeout 120 " + std::string(WUMPET_LEVELSOLVER) + " --data " + BUNDLE + " --level 2:1 --seed 7 --nodes 2000 --jobs " +
            std::to_string(jobs[k]) + " --out " + feed + (k == 1 ? " --solution " + out.file("0_01.txt") : ""));
        ASSERT_EQ(0, r.exit) << r.out << r.err;
        feeds[k] = testsupport::readFile(feed);
    }
    EXPECT_EQ(feeds[0], feeds[1]);

    LevelHint hint;
    std::string error;
    ASSERT_TRUE(HintsText::read(testsupport::readFile(out.file("0_01.txt")), hint, error)) << error;
    EXPECT_FALSE(hint.hasCandyRecords);
    HintMap hints;
    hints[{1u, 0u}] = hint;
    const std::vector<unsigned char> bytes = HintsFile::write(hints);
    testsupport::writeFile(out.file("hints.bin"), std::string(bytes.begin(), bytes.end()));
    const ProgramRun replay = testsupport::runCommand(
        "timeout 120 " + program() + " --data " + BUNDLE + " --profile " + out.file("profile") + " --level 2:1 --hints " +
        out.file("hints.bin") + " --hint --follow-hint --headless --fixed-dt --no-draw --frames 3000");
    EXPECT_EQ(0u, lines(replay.out).back().find("level 2:1 won stars 3 ")) << replay.out << replay.err;
}

// No feed within the budget, in levels played or in seconds: said, exit 1, and no feed written.
TEST_F(LevelChecks, TheSolverKeepsToItsBudget)
{
    const Level& last = levels_.back();
    testsupport::TempDir out;
    const struct {
        const char* budget;
        const char* said;
    } budgets[] = {{"--nodes 5", "within 5 nodes"}, {"--budget 1", "within 1 s"}};
    for (const auto& b : budgets) {
        const ProgramRun r = testsupport::runCommand(std::string(WUMPET_LEVELSOLVER) + " --data " + BUNDLE +
                                                     " --level " + last.label() + " " + b.budget + " --out " +
                                                     out.file("feed.txt"));
        if (r.exit == 0 && std::string(b.budget) == "--budget 1")
            continue; // a fast machine solved it within the second
        EXPECT_EQ(1, r.exit) << b.budget << "\n" << r.err;
        EXPECT_NE(std::string::npos, r.out.find(std::string("levelsolver: no feed reaches 3 stars ") + b.said))
            << r.out;
        EXPECT_FALSE(fs::exists(out.file("feed.txt"))) << b.budget;
    }
}

// A search with a kind's touches forbidden: the ropes of the first pack's V forbidden leave no
// win and write no feed; a kind the solver does not know is refused before any search.
TEST_F(LevelChecks, TheSolverSearchesWithoutAKindOnRequest)
{
    testsupport::TempDir out;
    const std::string solver = std::string(WUMPET_LEVELSOLVER) + " --data " + BUNDLE + " --level 1:2 --nodes 200 --out " +
                               out.file("feed.txt");
    const ProgramRun without = testsupport::runCommand("timeout 120 " + solver + " --without rope");
    EXPECT_EQ(1, without.exit) << without.out << without.err;
    EXPECT_NE(std::string::npos, without.out.find("levelsolver: no feed reaches 3 stars")) << without.out;
    EXPECT_FALSE(fs::exists(out.file("feed.txt")));
    const ProgramRun unknown = testsupport::runCommand(solver + " --without ropes");
    EXPECT_EQ(2, unknown.exit);
    EXPECT_NE(std::string::npos, unknown.err.find("--without takes rope,")) << unknown.err;
    const ProgramRun with = testsupport::runCommand("timeout 120 " + solver + " --without bubble");
    EXPECT_EQ(0, with.exit) << with.out << with.err;
}

// The statistics of two levels: the same files from one process as from two, a search that runs
// out of its budget said as such, one level measured again into the table as in the whole run; a
// map that fails its check refused with the check's lines.
TEST_F(LevelChecks, TheStatisticsAreTheSameForAnyJobsAndRefuseABadMap)
{
    // The first pack's lesson and its V of two ropes, wherever they are shipped, as levels 1 and 2
    // of a copy of the bundle (the solver plays a level by its name).
    const std::vector<std::string> shipped = {"0_01", "0_06"};
    testsupport::TempDir dirs;
    testsupport::TempDir bundle;
    writeBundle(bundle, {testsupport::readFile(SOURCES + "/" + shipped[0] + ".xml"),
                         testsupport::readFile(SOURCES + "/" + shipped[1] + ".xml")});
    std::string tables[2];
    for (int jobs : {1, 2}) {
        const std::string maps = dirs.file("maps" + std::to_string(jobs));
        fs::create_directories(maps + "/hints");
        for (size_t k = 0; k < shipped.size(); k++) {
            const std::string place = firstPackMap(k);
            fs::copy_file(SOURCES + "/" + shipped[k] + ".xml", maps + "/" + place + ".xml");
            fs::copy_file(SOURCES + "/hints/" + shipped[k] + ".txt", maps + "/hints/" + place + ".txt");
        }
        const ProgramRun r = testsupport::runCommand("timeout 300 " + std::string(WUMPET_LEVELSOLVER) + " --data " +
                                                     bundle.path() + " --stats " + maps + " --nodes 20 --jobs " +
                                                     std::to_string(jobs));
        ASSERT_EQ(0, r.exit) << r.out << r.err;
        tables[jobs - 1] = testsupport::readFile(maps + "/levelstats.csv") + testsupport::readFile(maps + "/levelstats.txt");
    }
    EXPECT_EQ(tables[0], tables[1]);
    // 1:1 falls to its one cut within 16 levels played; 1:2 takes more than 20.
    EXPECT_NE(std::string::npos, tables[0].find("\n1:1,1,16,0,yes,rope:no,1:2,")) << tables[0];
    EXPECT_NE(std::string::npos, tables[0].find("\n1:2,2,over 20,0,over 20,")) << tables[0];
    EXPECT_NE(std::string::npos, tables[0].find("No 3-star feed within the budget: 1 levels: 1:2\n")) << tables[0];

    // Measuring one level again into the table gives the whole run's files; a table made with
    // another budget, or a level it lacks, is refused and left as it was.
    const std::string maps = dirs.file("maps1");
    const std::string solver =
        "timeout 300 " + std::string(WUMPET_LEVELSOLVER) + " --data " + bundle.path() + " --stats " + maps;
    const struct {
        const char* options;
        int exit;
    } merges[] = {{" --nodes 20 --only 1:2", 0}, {" --nodes 21 --only 1:2", 2}, {" --nodes 20 --only 1:3", 2},
                  {" --nodes 20 --only 1:x", 2}, {" --only 1:2", 2}};
    for (const auto& m : merges) {
        const ProgramRun r = testsupport::runCommand(solver + m.options);
        EXPECT_EQ(m.exit, r.exit) << m.options << "\n" << r.out << r.err;
        EXPECT_EQ(tables[0], testsupport::readFile(maps + "/levelstats.csv") + testsupport::readFile(maps + "/levelstats.txt"))
            << m.options;
    }

    const std::string bad = dirs.file("bad");
    fs::create_directories(bad);
    testsupport::writeFile(bad + "/0_01.xml", "<level>\n<layer>\n<map width=\"0\" height=\"480\"/>\n</layer>\n</level>\n");
    const ProgramRun r = testsupport::runCommand(std::string(WUMPET_LEVELSOLVER) + " --data " + BUNDLE + " --stats " + bad);
    EXPECT_EQ(2, r.exit);
    EXPECT_NE(std::string::npos, r.err.find(bad + "/0_01.xml:3: error: the map's \"width\" must be above 0")) << r.err;
    EXPECT_FALSE(fs::exists(bad + "/levelstats.csv"));
}

// Any finger put down near a candy throws the lasso, the first touch of a cut's swipe too: the
// search without the lasso counts no win that threw it. In the first map the near candy's short
// rope is cut only from within the lasso's reach, and only the lasso swings that candy to the
// creature: one cut wins, but not without the lasso. In the second a cut far from both candies
// drops one into the mouth: a win without the lasso.
TEST_F(LevelChecks, TheStatisticsCountNoWinWithoutTheLassoWhereATouchThrewIt)
{
    const std::string swung = "<level>\n<layer>\n<map width=\"320\" height=\"480\"/>\n<gameDesign/>\n"
                              "<target targetType=\"basic\" x=\"230\" y=\"240\"/>\n"
                              "<candy candyNumber=\"first\" x=\"160\" y=\"150\" lasso=\"true\"/>\n"
                              "<candy candyNumber=\"second\" x=\"90\" y=\"120\"/>\n"
                              "<grab x=\"160\" y=\"60\" radius=\"-1\" length=\"60\" candyNumber=\"first\" "
                              "breakable=\"false\"/>\n"
                              "<grab x=\"90\" y=\"50\" radius=\"-1\" length=\"40\" candyNumber=\"second\"/>\n"
                              "<star x=\"100\" y=\"205\"/>\n<star x=\"145\" y=\"220\"/>\n<star x=\"185\" y=\"212\"/>\n"
                              "</layer>\n</level>\n";
    const std::string dropped = "<level>\n<layer>\n<map width=\"320\" height=\"480\"/>\n<gameDesign/>\n"
                                "<target targetType=\"basic\" x=\"160\" y=\"420\"/>\n"
                                "<candy candyNumber=\"first\" x=\"160\" y=\"200\" lasso=\"true\"/>\n"
                                "<candy candyNumber=\"second\" x=\"260\" y=\"130\"/>\n"
                                "<grab x=\"160\" y=\"40\" radius=\"-1\" length=\"130\" candyNumber=\"first\"/>\n"
                                "<grab x=\"260\" y=\"70\" radius=\"-1\" length=\"30\" candyNumber=\"second\"/>\n"
                                "<star x=\"160\" y=\"260\"/>\n<star x=\"160\" y=\"320\"/>\n<star x=\"160\" y=\"370\"/>\n"
                                "</layer>\n</level>\n";
    testsupport::TempDir dirs;
    testsupport::TempDir bundle;
    writeBundle(bundle, {testsupport::readFile(MAPS + "/" + levels_[0].file), swung, dropped});
    const std::string maps = dirs.file("maps");
    fs::create_directories(maps);
    testsupport::writeFile(maps + "/0_02.xml", swung);
    testsupport::writeFile(maps + "/0_03.xml", dropped);
    const ProgramRun r = testsupport::runCommand("timeout 300 " + std::string(WUMPET_LEVELSOLVER) + " --data " +
                                                 bundle.path() + " --stats " + maps + " --nodes 200");
    ASSERT_EQ(0, r.exit) << r.out << r.err;
    std::map<std::string, std::string> rows;
    for (const std::string& line : lines(testsupport::readFile(maps + "/levelstats.csv")))
        rows[line.substr(0, line.find(','))] = line;
    EXPECT_NE(std::string::npos, rows["1:2"].find(",yes,lasso:no;")) << rows["1:2"];
    EXPECT_NE(std::string::npos, rows["1:3"].find(",yes,lasso:won;")) << rows["1:3"];
}

// The superpower lesson holds a level, the first time, until the superpower button is pressed:
// the solver presses it as the player must, and its feed taps the button before the cut that
// wins, so that the program plays it to the same win (the solver replays it before it says so).
TEST_F(LevelChecks, TheSolverPressesTheSuperpowerButtonWhereTheLessonWaitsForIt)
{
    const std::string held = "<level>\n<layer>\n<map width=\"320\" height=\"480\"/>\n<gameDesign/>\n"
                             "<tutorial10 x=\"60\" y=\"30\" special=\"4\" locale=\"en\"/>\n"
                             "<target targetType=\"basic\" x=\"160\" y=\"420\"/>\n"
                             "<candy candyNumber=\"first\" x=\"160\" y=\"200\"/>\n"
                             "<grab x=\"160\" y=\"40\" radius=\"-1\" length=\"130\" candyNumber=\"first\"/>\n"
                             "<star x=\"160\" y=\"260\"/>\n<star x=\"160\" y=\"320\"/>\n<star x=\"160\" y=\"370\"/>\n"
                             "</layer>\n</level>\n";
    testsupport::TempDir bundle;
    writeBundle(bundle, {testsupport::readFile(MAPS + "/" + levels_[0].file), held});
    testsupport::TempDir out;
    const ProgramRun r = testsupport::runCommand("timeout 300 " + std::string(WUMPET_LEVELSOLVER) + " --data " +
                                                 bundle.path() + " --level 1:2 --nodes 200 --out " + out.file("feed.txt"));
    ASSERT_EQ(0, r.exit) << r.out << r.err;
    const std::vector<std::string> feed = lines(testsupport::readFile(out.file("feed.txt")));
    size_t press = feed.size(), cut = feed.size();
    for (size_t i = 0; i < feed.size(); i++) {
        if (feed[i].find(" press the superpower button") != std::string::npos)
            press = std::min(press, i);
        if (feed[i].find(" cut rope 0") != std::string::npos)
            cut = std::min(cut, i);
    }
    EXPECT_LT(press, cut) << testsupport::readFile(out.file("feed.txt"));
    EXPECT_LT(cut, feed.size());
}

} // namespace
