// The levels' statistics table committed in data/maps (levelstats.csv and levelstats.txt, written
// by `levelsolver --stats`) held to what makes a level worth playing, shown to be current without
// measuring all of it again (that takes half an hour), and the solver's stuck check on a level
// that was stuck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BuiltBundlePaths.h"
#include "Maps.h"
#include "levelsolver/LevelSearch.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Levels whose nearest other layout is closer than this (mean map units between elements of a
// kind, mirrored alike) are near copies. Every pair of the committed tables closer than it is one
// layout with a gadget added, swapped or mirrored (1:15 ~ 2:15 at 3.7, the fan-added copies of
// pack 9 at 14.6 to 24.3, 10:15 ~ 12:20 at 26.4, 10:11 ~ 10:14 at 27.1); from 27.7 on copies and
// levels that only share a motif (a rope over a pump at the wall: 2:4 ~ 3:4 at 28.0) mix.
constexpr double NEAR_COPY = 27.5;

struct KnownFault {
    const char* level;
    const char* fault;
    const char* reason;
};

// Faults the committed table still shows, in levels still to be reworked. The list only shrinks:
// a level reworked clean passes whether or not its line is still here, and any fault not listed
// fails. Faults are named as faultsOf names them. Layout faults are not here: the levels' own list
// of them is layout-flagged.txt.
const std::vector<KnownFault> NOT_YET_REWORKED = {};

// The parts of `text` between `at`s, empty ones too.
std::vector<std::string> split(const std::string& text, char at)
{
    std::vector<std::string> parts(1);
    for (char c : text)
        if (c == at)
            parts.emplace_back();
        else
            parts.back() += c;
    return parts;
}

// The table's rows by column name, in its order.
struct Table {
    std::vector<std::string> columns;
    std::vector<std::map<std::string, std::string>> rows;
};

Table readTable(const std::string& csv)
{
    Table t;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    t.columns = split(line, ',');
    while (std::getline(lines, line)) {
        const std::vector<std::string> cells = split(line, ',');
        EXPECT_EQ(t.columns.size(), cells.size()) << line;
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < cells.size() && i < t.columns.size(); i++)
            row[t.columns[i]] = cells[i];
        t.rows.push_back(row);
    }
    return t;
}

bool parseLabel(const std::string& label, int& pack, int& level)
{
    char tail = 0;
    return std::sscanf(label.c_str(), "%d:%d%c", &pack, &level, &tail) == 2;
}

std::string mapName(const std::string& label)
{
    int pack = 0, level = 0;
    parseLabel(label, pack, level);
    char name[32];
    std::snprintf(name, sizeof name, "%d_%02d.xml", pack - 1, level);
    return name;
}

// The shipped levels by their maps in data/maps, "P:L" in pack and level order.
std::vector<std::string> shippedLevels()
{
    static const std::regex MAP_NAME("([0-9]+)_([0-9][0-9])\\.xml");
    std::vector<std::pair<int, int>> found;
    for (const auto& entry : fs::directory_iterator(SOURCES)) {
        std::smatch m;
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, m, MAP_NAME))
            found.emplace_back(std::stoi(m[1]) + 1, std::stoi(m[2]));
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (const auto& [pack, level] : found)
        out.push_back(std::to_string(pack) + ":" + std::to_string(level));
    return out;
}

// The committed feed of a level ("P:L"): data/maps/feeds/P-1_LL.txt.
std::string feedOf(int pack, int level)
{
    char name[32];
    std::snprintf(name, sizeof name, "feeds/%d_%02d.txt", pack - 1, level);
    return testsupport::readFile(SOURCES + "/" + name);
}

// The levels played until a feed's first three-star win, as its "# effort N nodes" line says;
// -1 where it says none.
int effortOf(const std::string& feed)
{
    const size_t at = feed.find("\n# effort ");
    int effort = -1;
    if (at != std::string::npos)
        std::sscanf(feed.c_str() + at, "\n# effort %d", &effort);
    return effort;
}

// Each level's faults by the table, "fault: why". The faults: "one action" (won with 3 stars by
// one action, past the pack's first level and the one more each pack may have), "free stars"
// (stars collected with no touch in the first 10 s), "decoration KIND" (a 3-star win does without
// the kind; not for a kind the level's text in levels.txt says is there to mislead, in one level
// a pack), "near copy", "stuck". Layout faults are `layout`'s: "P_LL.xml" of every row the table
// sees an element under a head-up button, off the screen or on another's spot.
std::map<std::string, std::map<std::string, std::string>> faultsOf(const Table& table,
                                                                   const std::map<std::string, std::string>& texts,
                                                                   std::set<std::string>& layout)
{
    std::map<std::string, std::map<std::string, std::string>> out;
    std::map<int, std::string> extraOneAction, misleads;
    for (const auto& row : table.rows) {
        const std::string label = row.at("level");
        int pack = 0, level = 0;
        if (!parseLabel(label, pack, level))
            continue;
        auto& faults = out[label];
        if (row.at("one_action_3_stars") == "yes" && level != 1) {
            if (extraOneAction.count(pack))
                faults["one action"] = "won with 3 stars by one action, and so is " + extraOneAction[pack];
            else
                extraOneAction[pack] = label;
        }
        if (std::atoi(row.at("idle_stars_10s").c_str()) > 0)
            faults["free stars"] = row.at("idle_stars_10s") + " stars with no touch in the first 10 s";
        for (const std::string& without : split(row.at("can_do_without"), ';')) {
            const size_t colon = without.rfind(':');
            const std::string kind = without.substr(0, colon);
            if (colon == std::string::npos || without.substr(colon + 1) != "won" || kind == "rope")
                continue;
            const auto text = texts.find(label);
            const bool meant = text != texts.end() && text->second.find("mislead") != std::string::npos &&
                               text->second.find(kind) != std::string::npos;
            if (meant && (!misleads.count(pack) || misleads[pack] == label)) {
                misleads[pack] = label;
                continue;
            }
            faults["decoration " + kind] =
                "won with 3 stars without touching a " + kind +
                (meant ? " (its text says it misleads, but so does " + misleads[pack] + "'s)" : "");
        }
        if (std::atof(row.at("layout_distance").c_str()) < NEAR_COPY)
            faults["near copy"] = "of " + row.at("nearest") + " at " + row.at("layout_distance");
        if (row.count("stuck") && row.at("stuck").rfind("after", 0) == 0)
            faults["stuck"] = row.at("stuck");
        if (!row.at("under_hud").empty() || !row.at("off_screen").empty() || !row.at("same_spot").empty())
            layout.insert(mapName(label));
    }
    return out;
}

class LevelTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        csv = testsupport::readFile(SOURCES + "/levelstats.csv");
        summary = testsupport::readFile(SOURCES + "/levelstats.txt");
        ASSERT_FALSE(csv.empty()) << "no " << SOURCES << "/levelstats.csv";
        ASSERT_FALSE(summary.empty()) << "no " << SOURCES << "/levelstats.txt";
    }

    std::string csv, summary;
};

TEST_F(LevelTable, NamesEveryShippedLevelOnceInOrder)
{
    const Table table = readTable(csv);
    std::vector<std::string> listed;
    for (const auto& row : table.rows)
        listed.push_back(row.at("level"));
    EXPECT_EQ(shippedLevels(), listed);
    EXPECT_EQ(0u, summary.find("Level statistics of " + std::to_string(listed.size()) + " levels: ")) << summary;
}

TEST_F(LevelTable, ShowsNoFaultButThoseOfTheLevelsNotYetReworked)
{
    std::map<std::string, std::string> texts;
    for (const bundle::LevelLine& l : bundle::readLevelLines(SOURCES + "/levels.txt"))
        texts[std::to_string(l.pack) + ":" + std::to_string(l.level)] = l.intent;
    std::set<std::string> layout;
    const auto faults = faultsOf(readTable(csv), texts, layout);

    std::set<std::pair<std::string, std::string>> known;
    for (const KnownFault& k : NOT_YET_REWORKED) {
        EXPECT_TRUE(known.insert({k.level, k.fault}).second) << k.level << " " << k.fault << " is listed twice";
        EXPECT_STRNE("", k.reason) << k.level;
    }
    size_t listedAndSeen = 0;
    for (const auto& [level, found] : faults)
        for (const auto& [fault, why] : found) {
            if (known.count({level, fault})) {
                listedAndSeen++;
                continue;
            }
            ADD_FAILURE() << level << ": " << fault << ": " << why;
        }
    // A listed level now clean is no failure: the list is tidied when the rework ends.
    for (const KnownFault& k : NOT_YET_REWORKED) {
        const auto level = faults.find(k.level);
        if (level == faults.end() || !level->second.count(k.fault))
            std::printf("%s: %s: no longer in the table; drop it from the list\n", k.level, k.fault);
    }
    std::printf("level table: %zu listed faults still there, %zu listed\n", listedAndSeen, NOT_YET_REWORKED.size());

    // What the table sees of the layout is what the linter warns of, and the levels' list of
    // accepted layout warnings holds those levels.
    std::set<std::string> flaggedMaps;
    for (const std::string& line : bundle::readLayoutFlagged(SOURCES))
        flaggedMaps.insert(line.substr(0, line.find(':')));
    for (const std::string& map : layout)
        EXPECT_TRUE(flaggedMaps.count(map)) << map << ": an element under a head-up button, off the screen or on "
                                            << "another's spot, and not in layout-flagged.txt";
}

// The solver finds each level's committed feed as the table measures it: the feed's "# effort"
// within a tenth of the table's, or past the table's budget where the table ran out of it. A feed
// made by an earlier solver, or on an earlier map, says a difficulty the game no longer has.
const std::vector<KnownFault> FEEDS_NOT_YET_REMADE = {};

TEST_F(LevelTable, AgreesWithTheEffortOfEachCommittedFeed)
{
    std::set<std::string> known;
    for (const KnownFault& k : FEEDS_NOT_YET_REMADE)
        known.insert(k.level);
    for (const auto& row : readTable(csv).rows) {
        const std::string label = row.at("level");
        int pack = 0, level = 0;
        ASSERT_TRUE(parseLabel(label, pack, level)) << label;
        const int fed = effortOf(feedOf(pack, level));
        const std::string measured = row.at("effort");
        int budget = 0;
        bool agrees = false;
        if (std::sscanf(measured.c_str(), "over %d", &budget) == 1)
            agrees = fed > budget;
        else if (!measured.empty() && std::isdigit(static_cast<unsigned char>(measured[0])))
            agrees = fed > 0 && std::abs(std::atoi(measured.c_str()) - fed) * 10 <= fed;
        if (known.count(label)) {
            if (agrees)
                std::printf("%s: its feed agrees now; drop it from the list\n", label.c_str());
            continue;
        }
        EXPECT_TRUE(agrees) << label << ": its feed says effort " << fed << ", the table " << measured
                            << ": solve the level into its feed again (DEVELOPERS.md, \"Authoring levels\" step 4)";
    }
}

// A solve with no budget asked for ends where the committed feeds were found: every shipped
// level's feed took no more levels played than the solver's default budget.
TEST_F(LevelTable, KeepsEveryFeedWithinTheSolversDefaultBudget)
{
    const std::vector<std::string> shipped = shippedLevels();
    ASSERT_FALSE(shipped.empty()) << "no maps in " << SOURCES;
    for (const std::string& label : shipped) {
        int pack = 0, level = 0;
        ASSERT_TRUE(parseLabel(label, pack, level)) << label;
        const int effort = effortOf(feedOf(pack, level));
        EXPECT_GT(effort, 0) << label << ": its feed has no \"# effort N nodes\" line";
        EXPECT_LE(effort, levelsolver::DEFAULT_NODES)
            << label << ": its feed took " << effort << " levels played, past the solver's default budget of "
            << levelsolver::DEFAULT_NODES << " (tools/levelsolver/LevelSearch.h): raise it, or rework the level";
    }
}

// The faults found in a small table: each rule, and where it stops.
TEST(LevelTableFaults, AreFoundByTheirRules)
{
    const std::string heading = "level,solution_actions,effort,idle_stars_10s,one_action_3_stars,can_do_without,"
                                "nearest,layout_distance,under_hud,off_screen,same_spot,stuck\n";
    const Table table = readTable(heading +
                                  "1:1,1,16,0,yes,rope:no,1:2,40.0,,,,no\n"
                                  "1:2,1,16,0,yes,rope:no,1:1,40.0,,,,-\n"
                                  "1:3,1,16,0,yes,pump:won;rope:won,1:1,40.0,,,,no\n"
                                  "1:4,2,90,2,no,pump:won;fan:over,2:1 mirrored,27.4,,,,after 0 cut rope 1\n"
                                  "2:1,2,90,0,no,pump:won;rope:no,1:4 mirrored,27.5,grab/hint button,,,no\n"
                                  "2:2,2,90,0,no,pump:won;rope:no,2:1,30.0,,grab/left,,no\n");
    const std::map<std::string, std::string> texts = {{"2:1", "the pump is there to mislead"},
                                                      {"2:2", "this pump misleads too"}};
    std::set<std::string> layout;
    const auto faults = faultsOf(table, texts, layout);
    const auto names = [&](const std::string& level) {
        std::vector<std::string> out;
        for (const auto& [fault, why] : faults.at(level))
            out.push_back(fault);
        return out;
    };
    EXPECT_EQ(std::vector<std::string>{}, names("1:1")) << "a pack's first level may be won by one action";
    EXPECT_EQ(std::vector<std::string>{}, names("1:2")) << "and one more a pack";
    EXPECT_EQ((std::vector<std::string>{"decoration pump", "one action"}), names("1:3"));
    EXPECT_EQ((std::vector<std::string>{"decoration pump", "free stars", "near copy", "stuck"}), names("1:4"));
    EXPECT_EQ(std::vector<std::string>{}, names("2:1")) << "a pump its text says misleads";
    EXPECT_EQ(std::vector<std::string>{"decoration pump"}, names("2:2")) << "a second such level in the pack";
    EXPECT_EQ((std::set<std::string>{"1_01.xml", "1_02.xml"}), layout);
}

// The table is current: a few levels quick to measure (some seconds of solving in all; 2:3 has a
// pump and tries that end undecided for the stuck check), measured again into a copy of
// data/maps, give the committed files byte for byte (every level's layout columns and the summary
// are made anew by the same run).
TEST_F(LevelTable, IsWhatTheSolverMeasuresOfAFewLevelsAgain)
{
    if (!fs::exists(MAPS + "/sortedlist.xml"))
        GTEST_SKIP() << "no maps in " << BUNDLE << ": make it with `cmake --build <build> --target bundle`";
    unsigned seed = 0, budget = 0;
    ASSERT_EQ(2, std::sscanf(summary.c_str() + summary.find("solver seed"), "solver seed %u, budget %u", &seed, &budget))
        << summary;
    testsupport::TempDir copy;
    for (const auto& entry : fs::directory_iterator(SOURCES))
        if (entry.path().extension() == ".xml" || entry.path().filename().string().rfind("levelstats.", 0) == 0)
            fs::copy_file(entry.path(), copy.file(entry.path().filename().string()));
    fs::copy(SOURCES + "/hints", copy.file("hints"));
    const testsupport::ProgramRun r = testsupport::runCommand(
        std::string(WUMPET_LEVELSOLVER) + " --data " + BUNDLE + " --stats " + copy.path() + " --seed " +
        std::to_string(seed) + " --nodes " + std::to_string(budget) + " --jobs 2 --only 1:1,2:3,3:2");
    ASSERT_EQ(0, r.exit) << r.out << r.err;
    for (const std::string name : {"levelstats.csv", "levelstats.txt"}) {
        const std::vector<std::string> committed = split(testsupport::readFile(SOURCES + "/" + name), '\n');
        const std::vector<std::string> measured = split(testsupport::readFile(copy.file(name)), '\n');
        std::string differ;
        for (size_t i = 0; i < std::max(committed.size(), measured.size()); i++) {
            const std::string was = i < committed.size() ? committed[i] : "(none)";
            const std::string now = i < measured.size() ? measured[i] : "(none)";
            if (was != now)
                differ += "\n  committed: " + was + "\n  measured:  " + now;
        }
        EXPECT_EQ("", differ) << name << " is not what the solver makes now: regenerate the table after "
                              << "changing levels (DEVELOPERS.md, \"Authoring levels\" step 7)";
    }
}

// A level the player can leave stuck: 5:11 as it was, where the axe swings into the sock by
// itself and the candy hangs on its chain for ever. Played in a copy of the bundle with that map
// in its place, beside 1:1, whose candy hangs on a rope the player can still cut.
const char* const STUCK_MAP = R"(<level>
<layer>
<map width="320" height="480"/>
<gameDesign/>
<target targetType="basic" x="220" y="420"/>
<candy candyNumber="first" x="220" y="200"/>
<grab x="220" y="60" radius="-1" length="110" candyNumber="first" breakable="false"/>
<axe axeNumber="first" x="180" y="80"/>
<grab x="110" y="40" radius="-1" length="50" axed="true" candyNumber="first"/>
<sock x="60" y="300" angle="-90" group="0"/>
<sock x="140" y="90" angle="0" group="0"/>
<snowflake x="60" y="200"/>
<star x="220" y="270"/>
<star x="220" y="320"/>
<star x="220" y="370"/>
</layer>
</level>
)";

TEST(LevelTableStuck, IsFoundOnALevelWhoseCandyHangsOnItsChainForEver)
{
    if (!fs::exists(MAPS + "/sortedlist.xml"))
        GTEST_SKIP() << "no maps in " << BUNDLE << ": make it with `cmake --build <build> --target bundle`";
    testsupport::TempDir dir;
    // The bundle by links, but for the one map.
    const std::string bundle = dir.file("data"), maps = dir.file("maps");
    fs::create_directories(bundle + "/maps");
    fs::create_directories(maps);
    for (const auto& entry : fs::directory_iterator(BUNDLE))
        if (entry.path().filename() != "maps")
            fs::create_symlink(entry.path(), bundle + "/" + entry.path().filename().string());
    for (const auto& entry : fs::directory_iterator(MAPS))
        if (entry.path().filename() != "4_11.xml")
            fs::create_symlink(entry.path(), bundle + "/maps/" + entry.path().filename().string());
    ASSERT_TRUE(testsupport::writeFile(bundle + "/maps/4_11.xml", STUCK_MAP));
    ASSERT_TRUE(testsupport::writeFile(maps + "/4_11.xml", STUCK_MAP));
    fs::copy_file(SOURCES + "/0_01.xml", maps + "/0_01.xml");

    const std::string solver = std::string(WUMPET_LEVELSOLVER) + " --data " + bundle + " --stats " + maps;
    const testsupport::ProgramRun whole = testsupport::runCommand(solver + " --nodes 20");
    ASSERT_EQ(0, whole.exit) << whole.out << whole.err;
    const Table table = readTable(testsupport::readFile(maps + "/levelstats.csv"));
    ASSERT_EQ(2u, table.rows.size());
    EXPECT_EQ("no", table.rows[0].at("stuck")) << "1:1's candy hangs on a rope the player can cut";
    EXPECT_EQ("after no touch", table.rows[1].at("stuck"));
    const std::string summary = testsupport::readFile(maps + "/levelstats.txt");
    EXPECT_NE(std::string::npos, summary.find("): 1 levels: 5:11\n")) << summary;

    // A table made before the check has no such column: its rows are kept as not checked.
    std::string old;
    for (const auto& row : table.rows) {
        std::string line;
        for (const std::string& column : table.columns)
            if (column != "stuck")
                line += (line.empty() ? "" : ",") + row.at(column);
        old += line + "\n";
    }
    std::string columns;
    for (const std::string& column : table.columns)
        if (column != "stuck")
            columns += (columns.empty() ? "" : ",") + column;
    ASSERT_TRUE(testsupport::writeFile(maps + "/levelstats.csv", columns + "\n" + old));
    const testsupport::ProgramRun only = testsupport::runCommand(solver + " --nodes 20 --only 5:11");
    ASSERT_EQ(0, only.exit) << only.out << only.err;
    const Table merged = readTable(testsupport::readFile(maps + "/levelstats.csv"));
    ASSERT_EQ(2u, merged.rows.size());
    EXPECT_EQ("-", merged.rows[0].at("stuck"));
    EXPECT_EQ(table.rows[0].at("effort"), merged.rows[0].at("effort"));
    EXPECT_EQ("after no touch", merged.rows[1].at("stuck"));
    EXPECT_NE(std::string::npos,
              testsupport::readFile(maps + "/levelstats.txt").find("Not checked for being stuck (rows from a table "
                                                                   "made before the check): 1 levels\n"));
}

} // namespace
