// The level map loaders: lists by pack, the current position, loads by pack and level or by name,
// and what each failure reports to the delegate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "platform/host/BundleDir.h"
#include "resources/XMLDomLoaderDelegate.h"
#include "resources/YFileMapLoader.h"
#include "support/MapLoaderDoubles.h"
#include "support/TempDir.h"
#include "support/YStrings.h"

namespace {

using testsupport::str;

// Spells a null string as "(null)", so that absent names can sit in the same expected lists as
// real ones and compare as plain text.
std::string text(YString* s)
{
    return s ? s->asUtf8() : "(null)";
}

using testsupport::MapReport;
using testsupport::MemoryMapLoader;
using Report = MapReport;
using RecordingDelegate = testsupport::RecordingMapDelegate;

// Each test gets a fresh loader over the same in-memory lists and maps. The fixture holds the
// loader's reference and gives it back in TearDown, while the delegate is a member and so outlives
// that release.
class MapLoaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        loader = MemoryMapLoader::make(&delegate);
        // The irregular entries matter to the tests: pack 1 has a nameless level between two named
        // ones, its id occurs a second time, and pack 100 is the one left out of the pack count.
        loader->sortedMaps = "<maps>"
                             "<pack id=\"0\"><level short=\"0_01.xml\"/><level short=\"0_02.xml\"/></pack>"
                             "<pack id=\"1\"><level short=\"1_01.xml\"/><level/><level short=\"1_03.xml\"/></pack>"
                             "<pack id=\"1\"><level short=\"shadowed.xml\"/></pack>"
                             "<pack id=\"100\"><level short=\"dev_a.xml\"/><level short=\"dev_b.xml\"/></pack>"
                             "</maps>";
        loader->allMaps = "<all><map short=\"0_01.xml\"/><map short=\"dev_a.xml\"/><map/></all>";
        // Every readable map has a root name of its own, so the root in a report tells which
        // document was parsed. The file dev_b.xml is listed but has no content here, and
        // broken.xml has content but is in neither list.
        loader->maps = {{"0_01.xml", "<level01/>"},
                        {"0_02.xml", "<level02/>"},
                        {"1_01.xml", "<level11/>"},
                        {"1_03.xml", "<level13/>"},
                        {"dev_a.xml", "<devA/>"},
                        {"broken.xml", "<map><layer></map>"}};
    }
    void TearDown() override { loader->release(); }

    // Goes by index, so a null entry shows up in its place instead of shortening the result. The
    // list itself is used unchecked: a pack that does not exist has to give an empty list, not
    // null.
    std::vector<std::string> names(YArray<YString>* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); i++)
            out.push_back(text(list->objectAtIndex(i)));
        return out;
    }

    RecordingDelegate delegate;
    MemoryMapLoader* loader;
};

TEST_F(MapLoaderTest, ListsByPackInLevelOrderAndCountsPacksWithoutTheDevelopersPack)
{
    EXPECT_EQ((std::vector<std::string>{"0_01.xml", "0_02.xml"}), names(loader->getMapListForPack(0)));
    // An entry without "short" keeps its place, so the level after it keeps its number; the
    // second pack "1" is never reached.
    EXPECT_EQ((std::vector<std::string>{"1_01.xml", "(null)", "1_03.xml"}), names(loader->getMapListForPack(1)));
    EXPECT_EQ((std::vector<std::string>{"dev_a.xml", "dev_b.xml"}), names(loader->getMapListForPack(100)));
    EXPECT_TRUE(names(loader->getMapListForPack(5)).empty());
    EXPECT_EQ(0, loader->getLevelsCount(5));
    // The nameless level counts, and the level of the second pack 1 does not, which would have
    // made it 4.
    EXPECT_EQ(3, loader->getLevelsCount(1));
    EXPECT_EQ(3, loader->getPacksCount()) << "0, 1 and 1 again; 100 is not counted";
    EXPECT_EQ((std::vector<std::string>{"0_01.xml", "dev_a.xml", "(null)"}), names(loader->getMapListForAllMaps()));
    // Levels are numbered from zero, so 2 is the third entry of pack 1, the one behind the
    // nameless level.
    EXPECT_EQ("1_03.xml", text(loader->getMapName(1, 2)));
}

TEST_F(MapLoaderTest, TwelvePacksAndTheDevelopersPack)
{
    std::string sorted = "<maps>";
    for (int pack = 0; pack < 12; pack++)
        sorted += "<pack id=\"" + std::to_string(pack) + "\"><level short=\"a.xml\"/></pack>";
    // That makes fourteen pack elements: ids 0 to 11, then 100, then one with no id. Leaving out
    // only 100 gives the 13 expected below.
    sorted += "<pack id=\"100\"><level short=\"dev.xml\"/></pack><pack><level short=\"noid.xml\"/></pack></maps>";
    loader->sortedMaps = sorted;
    EXPECT_EQ(13, loader->getPacksCount()) << "a pack without an id is counted";
    EXPECT_EQ((std::vector<std::string>{"dev.xml"}), names(loader->getMapListForPack(100)));
}

TEST_F(MapLoaderTest, BeforeAnyLoadThePositionIsTheStart)
{
    // Before any load the name is the text "none", which differs from the null name left by a load
    // outside the lists.
    EXPECT_EQ("none", text(loader->getCurrentFileName()));
    EXPECT_EQ(0, loader->getCurrentPack());
    EXPECT_EQ(0, loader->getCurrentLevel());
    EXPECT_FALSE(loader->isManualMode());
    loader->switchToManualMode();
    EXPECT_TRUE(loader->isManualMode());
    YMapLoader* bare = YMapLoader::alloc();
    EXPECT_EQ(nullptr, bare->init()) << "a loader is only made with its project and delegate";
    // The failed init() did not give back the allocated object, so its reference is still the
    // test's to release.
    bare->release();
}

TEST_F(MapLoaderTest, LoadsByLevelAndByNameAndReloads)
{
    loader->loadMap(1, 2);
    ASSERT_EQ(1u, delegate.reports.size());
    EXPECT_EQ("level13", delegate.reports[0].root);
    EXPECT_EQ("1_03.xml", delegate.reports[0].name);
    EXPECT_TRUE(delegate.reports[0].ok);

    // A reload reads the current file again and sends a second report, with pack and level left as
    // they were.
    loader->reloadMap();
    ASSERT_EQ(2u, delegate.reports.size());
    EXPECT_EQ("level13", delegate.reports[1].root);
    EXPECT_EQ(1, loader->getCurrentPack());
    EXPECT_EQ(2, loader->getCurrentLevel());

    // A load by name changes the current file name only. From here the name and the pack and level
    // describe different maps, until the next load by position brings them together again.
    loader->loadMap(str("dev_a.xml"));
    EXPECT_EQ("devA", delegate.reports.back().root);
    EXPECT_EQ("dev_a.xml", text(loader->getCurrentFileName()));
    EXPECT_EQ(1, loader->getCurrentPack()) << "a load by name leaves the position";
    EXPECT_EQ(2, loader->getCurrentLevel());

    loader->loadMap(0, 0);
    // Steps from level 0 to level 1 of the same pack, which is 0_02.xml.
    loader->loadNextMap();
    EXPECT_EQ("level02", delegate.reports.back().root);
    EXPECT_EQ(1, loader->getCurrentLevel());
}

TEST_F(MapLoaderTest, FailuresReachTheDelegateAsNotOk)
{
    // The load is held as a function so that loads by name, by position and from data can share
    // one table.
    struct Case {
        const char* what;
        std::function<void()> load;
        Report expected;
    };
    // The cases run in this order on one loader, so each starts from the position and name the one
    // before it left. Keep that in mind when adding or moving cases, above all for the last, which
    // passes no name itself. Its cast picks the overload that takes data.
    const Case cases[] = {
        {"a missing map file", [&] { loader->loadMap(str("gone.xml")); }, {"(null)", "gone.xml", false}},
        {"a map that does not parse", [&] { loader->loadMap(str("broken.xml")); }, {"(null)", "broken.xml", false}},
        {"an entry without a name", [&] { loader->loadMap(1, 1); }, {"(null)", "(null)", false}},
        {"a level past the pack's list", [&] { loader->loadMap(0, 2); }, {"(null)", "(null)", false}},
        {"a negative level", [&] { loader->loadMap(0, -1); }, {"(null)", "(null)", false}},
        {"a pack the list lacks", [&] { loader->loadMap(7, 0); }, {"(null)", "(null)", false}},
        {"no data at all", [&] { loader->loadMap(static_cast<YData*>(nullptr)); }, {"(null)", "(null)", false}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that entry 0 is this case's report and a load that reports
        // twice is noticed.
        delegate.reports.clear();
        loader->reads.clear();
        // The messages are swallowed, not compared. The capture ends before the first assertion,
        // so a failing case cannot leave it open.
        testing::internal::CaptureStderr();
        c.load();
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(1u, delegate.reports.size()) << c.what;
        EXPECT_EQ(c.expected.root, delegate.reports[0].root) << c.what;
        EXPECT_EQ(c.expected.name, delegate.reports[0].name) << c.what;
        EXPECT_FALSE(delegate.reports[0].ok) << c.what;
    }
}

TEST_F(MapLoaderTest, ALevelOutsideTheListsReadsNoMap)
{
    // Pack 0 has levels 0 and 1, so 2 is the first position past its end. The third call hits an
    // entry that exists but has no name.
    loader->loadMap(0, 2);
    loader->loadMap(0, -5);
    loader->loadMap(1, 1);
    EXPECT_TRUE(loader->reads.empty()) << "first read: " << (loader->reads.empty() ? "" : loader->reads[0]);
    EXPECT_EQ(1, loader->getCurrentPack()) << "the position is the one asked for";
    EXPECT_EQ(1, loader->getCurrentLevel());
    EXPECT_EQ(nullptr, loader->getCurrentFileName());
}

TEST_F(MapLoaderTest, ReloadWithoutACurrentNameReportsTheFailureAgain)
{
    // Leaves the loader without a current name. Its own report is then cleared, so the one counted
    // below can only come from reloadMap().
    loader->loadMap(0, 9);
    delegate.reports.clear();
    loader->reloadMap();
    ASSERT_EQ(1u, delegate.reports.size());
    EXPECT_FALSE(delegate.reports[0].ok);
    EXPECT_EQ("(null)", delegate.reports[0].name);
    EXPECT_TRUE(loader->reads.empty());
    // And the next level after the failed one is still found.
    loader->loadMap(0, 0);
    EXPECT_TRUE(delegate.reports.back().ok);
}

TEST_F(MapLoaderTest, WithoutADelegateItStillLoadsAndReportsNothing)
{
    MemoryMapLoader* quiet = MemoryMapLoader::make(nullptr);
    quiet->sortedMaps = loader->sortedMaps;
    quiet->maps = loader->maps;
    quiet->loadMap(0, 1);
    quiet->reloadMap();
    quiet->loadMap(0, 9);
    quiet->reloadMap();
    // Four calls make two reads: level 1 and its reload each read the file, while level 9 and its
    // reload have no name to read.
    EXPECT_EQ((std::vector<std::string>{"0_02.xml", "0_02.xml"}), quiet->reads);
    quiet->release();
}

TEST_F(MapLoaderTest, MissingOrBrokenListsAreEmpty)
{
    // One list is empty and the other breaks off inside an attribute. Both must come out as empty
    // lists rather than null, since count() is called straight on the result.
    loader->sortedMaps = "";
    loader->allMaps = "<all><map short=";
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, loader->getPacksCount());
    EXPECT_EQ(0, loader->getLevelsCount(0));
    EXPECT_EQ(0, loader->getMapListForAllMaps()->count());
    testing::internal::GetCapturedStderr();
}

TEST(FileMapLoader, ReadsTheListsAndMapsOfTheBundlesMapsFolder)
{
    testsupport::TempDir bundle;
    ASSERT_EQ(0, system(("mkdir -p " + bundle.file("maps")).c_str()));
    // The second level climbs out of the maps folder. The file it points to is really written
    // below, so its failed load shows that the name was refused and not that the file was missing.
    testsupport::writeFile(bundle.file("maps/sortedlist.xml"),
                           "<maps><pack id=\"0\"><level short=\"a.xml\"/><level short=\"../escape.xml\"/></pack></maps>");
    testsupport::writeFile(bundle.file("maps/allmaps.xml"), "<maps><map short=\"a.xml\"/></maps>");
    testsupport::writeFile(bundle.file("maps/a.xml"), "<levelA/>");
    testsupport::writeFile(bundle.file("escape.xml"), "<outside/>");
    // The bundle folder is a process-wide setting. It has to be in place before the loader reads
    // its lists, and it is emptied at the end so that later tests do not look into this temporary
    // folder.
    platform::setBundleDir(bundle.path());

    RecordingDelegate delegate;
    YFileMapLoader* loader = YFileMapLoader::createWithDelegate(&delegate);
    EXPECT_EQ(1, loader->getPacksCount());
    EXPECT_EQ(1, loader->getMapListForAllMaps()->count());
    loader->loadMap(0, 0);
    loader->loadMap(0, 1);
    loader->loadMap(str("missing.xml"));
    ASSERT_EQ(3u, delegate.reports.size());
    EXPECT_EQ("levelA", delegate.reports[0].root);
    EXPECT_FALSE(delegate.reports[1].ok) << "a name that leaves the maps folder is not read";
    EXPECT_FALSE(delegate.reports[2].ok);
    EXPECT_EQ(nullptr, loader->getMap(nullptr));
    platform::setBundleDir("");
}

} // namespace
