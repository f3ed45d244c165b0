// The bundle's Maps stage over a small data folder written in the test: the maps copied as they
// are, the two lists of what is there, and the faults that name a map or a line of levels.txt.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "BundleError.h"
#include "play/HintsFile.h"
#include "BundleWriter.h"
#include "Maps.h"
#include "framework/YAutoReleasePool.h"
#include "scene/MapLint.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Clean for the linter: a size, a creature, a candy on a rope and a star.
const char* const MAP = "<level>\n<layer>\n<map width=\"320\" height=\"480\"/>\n"
                        "<target targetType=\"basic\" x=\"160\" y=\"420\"/>\n"
                        "<candy candyNumber=\"first\" x=\"160\" y=\"160\"/>\n"
                        "<grab x=\"160\" y=\"60\" radius=\"-1\" length=\"80\" candyNumber=\"first\"/>\n"
                        "<star x=\"160\" y=\"230\"/>\n</layer>\n</level>\n";
// A second map that passes the linter, with a snowflake but no rope and no star. It suits a
// levels.txt line that says snowflake=yes, while MAP suits one that says snowflake=no.
const char* const WITH_SNOWFLAKE = "<level>\n<layer>\n<map width=\"320\" height=\"480\"/>\n"
                                   "<target targetType=\"basic\" x=\"160\" y=\"420\"/>\n"
                                   "<candy candyNumber=\"first\" x=\"160\" y=\"160\"/>\n"
                                   "<snowflake x=\"100\" y=\"300\"/>\n</layer>\n</level>\n";

// A maps folder of its own for one test case, removed from the others' files because every
// instance has its own temporary directory. The constructor makes maps/ first, so put() can write
// straight into it; a subfolder such as hints has to be created by the test.
struct MapsFolder {
    testsupport::TempDir dir;
    MapsFolder() { fs::create_directories(dir.file("maps")); }
    void put(const std::string& name, const std::string& text) { testsupport::writeFile(dir.file("maps/" + name), text); }
    // Turns the outcome into a string the tests can compare: the fault's text when loading throws
    // a BundleError, and an empty string when the folder is accepted. An exception of another type
    // is not caught here and fails the test.
    std::string load()
    {
        try {
            bundle::loadMaps(dir.file("maps"));
        } catch (const bundle::BundleError& e) {
            return e.what();
        }
        return "";
    }
};

// The two numberings differ: levels.txt counts packs from 1, the file names count them from 0, and
// both count levels from 1. So 1:2 stands for 0_02.xml and 2:1 for 1_01.xml. The teaches and
// snowflake fields have to agree with the maps put beside them, here MAP, WITH_SNOWFLAKE and MAP
// in that order.
const char* const LINES = "1:1 teaches=rope,star blue=no snowflake=no tutorial=00 first\n"
                          "1:2 teaches=snowflake blue=no snowflake=yes tutorial=00 second\n"
                          "2:1 teaches=- blue=no snowflake=no tutorial=00 next pack\n";

TEST(MapsStage, CopiesTheMapsByteForByteAndListsThemByPackAndLevel)
{
    MapsFolder data;
    data.put("0_01.xml", MAP);
    data.put("0_02.xml", WITH_SNOWFLAKE);
    data.put("1_01.xml", MAP);
    data.put("levels.txt", LINES);
    // The name has no pack and level in it, and the text is not even XML, so taking this file for
    // a map would end in a fault instead of a plan.
    data.put("notes.xml", "not a level: ignored");
    // planMaps gets the folder that holds maps/, whereas load() hands loadMaps the maps folder
    // itself.
    const std::vector<bundle::Job> jobs = bundle::planMaps(data.dir.path());
    ASSERT_EQ(1u, jobs.size());
    testsupport::TempDir out;
    bundle::BundleOptions options;
    options.out = out.file("bundle");
    bundle::writeBundle(jobs, options);

    EXPECT_EQ(MAP, testsupport::readFile(out.file("bundle/maps/0_01.xml")));
    EXPECT_EQ(WITH_SNOWFLAKE, testsupport::readFile(out.file("bundle/maps/0_02.xml")));
    EXPECT_FALSE(fs::exists(out.file("bundle/maps/notes.xml")));
    EXPECT_FALSE(fs::exists(out.file("bundle/maps/levels.txt")));
    // This list is grouped by pack, and its ids are the zero-based numbers of the file names, not
    // the ones of levels.txt.
    EXPECT_EQ("<maps>\n  <pack id=\"0\">\n    <level short=\"0_01.xml\"/>\n    <level short=\"0_02.xml\"/>\n  </pack>\n"
              "  <pack id=\"1\">\n    <level short=\"1_01.xml\"/>\n  </pack>\n</maps>\n",
              testsupport::readFile(out.file("bundle/maps/sortedlist.xml")));
    // The same maps in the same order, but flat, with no pack around them.
    EXPECT_EQ("<maps>\n  <map short=\"0_01.xml\"/>\n  <map short=\"0_02.xml\"/>\n  <map short=\"1_01.xml\"/>\n</maps>\n",
              testsupport::readFile(out.file("bundle/maps/allmaps.xml")));
}

// A data folder without maps is no fault: the plan is empty and nothing is thrown.
TEST(MapsStage, NoMapsFolderNoJob)
{
    testsupport::TempDir empty;
    EXPECT_TRUE(bundle::planMaps(empty.path()).empty());
}

// A pump half off the screen's left edge.
const char* const UNDER_THE_HUD = "<level>\n<layer>\n<map width=\"320\" height=\"480\"/>\n"
                                  "<target targetType=\"basic\" x=\"160\" y=\"420\"/>\n"
                                  "<pump x=\"20\" y=\"300\"/>\n</layer>\n</level>\n";

// A layout warning listed in layout-flagged.txt passes, as it stands; another one does not.
TEST(MapsStage, TakesTheLayoutWarningsOfTheFlaggedListOnly)
{
    // The pump is on the fifth line of UNDER_THE_HUD, hence the 5 after the file name. The same
    // string is used as the flagged entry and as the expected fault, so the two must match to the
    // letter.
    const std::string warning = "0_01.xml:5: warning: \"pump\" at 20,300 runs off the screen's left edge at 640x960";
    MapsFolder data;
    data.put("0_01.xml", UNDER_THE_HUD);
    data.put("levels.txt", "1:1 teaches=- blue=no snowflake=no tutorial=00 a\n");
    // The first line starts with # and is there to show that a comment does not disturb the entry
    // after it.
    data.put("layout-flagged.txt", "# known\n" + warning + "\n");
    EXPECT_EQ("", data.load());
    // This put replaces the earlier list. The new entry begins with the whole warning but goes on
    // after it, so it must not match: an entry counts as a whole line, not as a prefix.
    data.put("layout-flagged.txt", warning + " and 768x1024\n");
    EXPECT_EQ(warning, data.load());
}

// `wumpet --check-map` and the bundle judge a map alike: an axe's hook just inside the restart
// button's reach on the 640 x 960 screen (its right edge 18 map units from the button's middle,
// the radius 21) is warned about by both, and one just outside it (21) by neither.
TEST(MapsStage, TheLinterAndTheBundleAgreeOnTheRestartButtonsEdge)
{
    const auto map = [](const char* hookX) {
        return std::string("<level>\n<layer>\n<map width=\"320\" height=\"480\"/>\n"
                           "<target targetType=\"basic\" x=\"230\" y=\"430\"/>\n"
                           "<candy candyNumber=\"first\" x=\"170\" y=\"240\"/>\n"
                           "<axe axeNumber=\"first\" x=\"220\" y=\"110\"/>\n<grab x=\"") +
               hookX + "\" y=\"40\" radius=\"-1\" length=\"40\" axed=\"true\" candyNumber=\"first\"/>\n"
                       "</layer>\n</level>\n";
    };
    const std::string warning = "0_01.xml:7: warning: \"grab\" at 214,40 lies under the restart button at 640x960";
    struct Case {
        const char* hookX;
        std::string warning; // empty: clean
    };
    // Moving the hook 3 units left, from 214 to 211, takes the distance from 18 to 21. That equals
    // the radius, so the second case also fixes that a hook exactly on the edge is not under the
    // button.
    for (const Case& c : {Case{"214", warning}, Case{"211", ""}}) {
        MapsFolder data;
        data.put("0_01.xml", map(c.hookX));
        data.put("levels.txt", "1:1 teaches=axe blue=no snowflake=no tutorial=00 a\n");
        std::ostringstream linted;
        const int linterResult = MapLint::run({data.dir.file("maps/0_01.xml")}, linted);
        // Empties the shared autorelease pool between the two runs, so that what the linter left
        // in it is not still held when the bundle loads the same map.
        YAutoReleasePool::instance()->performAutorelease();
        // The linter says the warning and passes the map; the bundle refuses it.
        EXPECT_EQ(0, linterResult) << c.hookX;
        const std::string path = data.dir.file("maps/");
        // The linter prints the path it was given, the bundle the bare file name, so the folder is
        // put before the shared warning text. At 214 two lines are expected, the warning and then
        // the ok line; at 211 the ok line alone.
        const std::string expected =
            (c.warning.empty() ? "" : path + c.warning + "\n") + path + "0_01.xml: ok (5 elements)\n";
        EXPECT_EQ(expected, linted.str()) << c.hookX;
        EXPECT_EQ(c.warning, data.load()) << c.hookX;
    }
    // Flagged as it stands, the bundle takes it.
    MapsFolder data;
    data.put("0_01.xml", map("214"));
    data.put("levels.txt", "1:1 teaches=axe blue=no snowflake=no tutorial=00 a\n");
    data.put("layout-flagged.txt", warning + "\n");
    EXPECT_EQ("", data.load());
}

TEST(MapsStage, AFaultNamesTheFileAndLine)
{
    struct Case {
        const char* what;
        // Name and text of each file, written into a fresh folder for the case.
        std::vector<std::pair<std::string, std::string>> files;
        // The beginning of the expected message. It must not be empty, since an empty string is
        // found at position 0 of any text.
        std::string fault;
    };
    const std::string lines = LINES;
    const std::vector<Case> cases = {
        {"a line whose map is missing", {{"0_01.xml", MAP}, {"0_02.xml", WITH_SNOWFLAKE}, {"levels.txt", lines}},
         "levels.txt:3: the map 1_01.xml is missing"},
        {"a gap in a pack",
         {{"0_01.xml", MAP}, {"0_03.xml", MAP}, {"levels.txt", "1:1 teaches=- blue=no snowflake=no tutorial=00 a\n"
                                                              "1:3 teaches=- blue=no snowflake=no tutorial=00 b\n"}},
         "0_02.xml: missing: 0_03.xml comes after it"},
        {"a map without a line", {{"0_01.xml", MAP}, {"levels.txt", ""}}, "0_01.xml: levels.txt has no line for this map"},
        {"a warning of the linter",
         {{"0_01.xml", "<level>\n<layer>\n<map width=\"320\" height=\"480\"/>\n"
                       "<target targetType=\"basic\" x=\"160\" y=\"420\"/>\n<strr x=\"1\" y=\"2\"/>\n</layer>\n</level>\n"},
          {"levels.txt", "1:1 teaches=- blue=no snowflake=no tutorial=00 a\n"}},
         "0_01.xml:5: warning: "},
        {"an error of the linter",
         {{"0_01.xml", "<level>\n<layer>\n<map width=\"0\" height=\"480\"/>\n</layer>\n</level>\n"},
          {"levels.txt", "1:1 teaches=- blue=no snowflake=no tutorial=00 a\n"}},
         "0_01.xml:3: error: "},
        {"a line that says a snowflake the map lacks",
         {{"0_01.xml", MAP}, {"levels.txt", "1:1 teaches=- blue=no snowflake=yes tutorial=00 a\n"}},
         "levels.txt:1: snowflake=yes but 0_01.xml has none"},
        {"a taught kind the map lacks",
         {{"0_01.xml", MAP}, {"levels.txt", "1:1 teaches=bubble blue=no snowflake=no tutorial=00 a\n"}},
         "levels.txt:1: it teaches bubble but 0_01.xml has none"},
        {"a line that does not parse", {{"0_01.xml", MAP}, {"levels.txt", "# a comment\n1-1 teaches=- a\n"}},
         "levels.txt:2: a line starts with PACK:LEVEL"},
        {"a field with a bad value", {{"0_01.xml", MAP}, {"levels.txt", "1:1 teaches=- blue=maybe snowflake=no tutorial=00 a\n"}},
         "levels.txt:1: \"blue=maybe\" is not a blue field"},
        {"a field left out", {{"0_01.xml", MAP}, {"levels.txt", "1:1 teaches=- blue=no tutorial=00 a\n"}},
         "levels.txt:1: the line has no snowflake= field"},
        {"a level past its pack", {{"0_16.xml", MAP}, {"levels.txt", ""}}, "0_16.xml: no such level in its pack"},
        {"a pump off the screen, not in the list of flagged levels",
         {{"0_01.xml", UNDER_THE_HUD}, {"levels.txt", "1:1 teaches=- blue=no snowflake=no tutorial=00 a\n"}},
         "0_01.xml:5: warning: \"pump\" at 20,300 runs off the screen's left edge at 640x960"},
    };
    for (const Case& c : cases) {
        MapsFolder data;
        for (const auto& file : c.files)
            data.put(file.first, file.second);
        const std::string fault = data.load();
        // Position 0 means the message starts with the expected text; what follows may differ. A
        // folder that loads without a fault gives an empty string, where find returns npos, so the
        // case fails as it should.
        EXPECT_EQ(0u, fault.find(c.fault)) << c.what << ": " << fault;
    }
}

// One object is given for each expected kind. A grab becomes a rope, chain, autohook or movinghook
// by its attributes, and the digit in a spike's or bouncer's kind is its size, not the one in its
// tag: spike1 with size 3 gives spike3, bouncer2 with size 1 gives bouncer1.
TEST(MapsStage, KindsOfAMapAreWhatItsObjectsMake)
{
    const std::string map = "<level><layer>"
                            "<grab radius=\"-1\"/><grab radius=\"-1\" breakable=\"false\"/><grab radius=\"40\"/>"
                            "<grab moveLength=\"30\"/><spike1 size=\"3\"/><bouncer2 size=\"1\"/>"
                            "<gameDesign water=\"20\"/><candy isDriven=\"true\"/><target targetType=\"special\"/>"
                            "<hiddenElement/><tutorial04/><pauseSwitcher/></layer></level>";
    const std::set<std::string> expected = {"rope",     "chain",  "autohook", "movinghook", "spike3",  "bouncer1",
                                            "water",    "wings",  "ancestor", "blue",       "tutorial04", "pauseswitch"};
    EXPECT_EQ(expected, bundle::mapKinds(map));
}

} // namespace

namespace {

TEST(MapsStage, PacksTheSolutionsTextsIntoHintsBinOrNamesTheBadLine)
{
    MapsFolder data;
    data.put("0_01.xml", MAP);
    data.put("levels.txt", "1:1 teaches=rope,star blue=no snowflake=no tutorial=00 first\n");
    fs::create_directories(data.dir.file("maps/hints"));
    data.put("hints/0_01.txt", "# a tap\n1.5 0 0 100 200\n1.6 0 2 101 200\n");
    const std::vector<bundle::Job> jobs = bundle::planMaps(data.dir.path());
    // The hints travel in the same job as the maps, so a solutions folder does not add a second
    // one.
    ASSERT_EQ(1u, jobs.size());
    testsupport::TempDir out;
    bundle::BundleOptions options;
    options.out = out.file("bundle");
    bundle::writeBundle(jobs, options);
    HintMap hints;
    ASSERT_TRUE(HintsFile::loadFile(out.file("bundle/maps/hints.bin"), hints).complete);
    // Has to stop the test when it fails, because the next line dereferences begin().
    ASSERT_EQ(1u, hints.size());
    // Two event lines make two events; the comment line above them makes none.
    EXPECT_EQ(1u, hints.begin()->second.replayEvents.size());

    // Four values where the good lines have five. The first solution stays in place, so the fault
    // has to name the second file and its line.
    data.put("hints/0_02.txt", "1.5 0 0 100\n");
    try {
        // The broken text has to be refused while planning, before writeBundle has put anything
        // out.
        bundle::planMaps(data.dir.path());
        ADD_FAILURE() << "a broken solution made a plan";
    } catch (const bundle::BundleError& e) {
        // The name may stand anywhere in the message, unlike in the fault table above, where it
        // has to come first.
        EXPECT_NE(std::string::npos, std::string(e.what()).find("hints/0_02.txt:1: ")) << e.what();
    }
}

} // namespace
