// Where a map's elements are drawn: under a head-up button or off the screen at one of the screen
// sizes, and collectables drawn over each other. The linter says these as warnings.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "framework/ProblemReport.h"
#include "framework/XMLDocument.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "scene/OneLayerMap.h"
#include "scene/MapLayout.h"
#include "scene/MapLint.h"
#include "support/TempDir.h"

namespace {


// Puts one map text through the data check and then through the layout check, and returns each
// layout problem worded as the linter words it. The name m.xml is just the prefix of the messages:
// the map comes from the string, and no file of that name is read.
std::vector<std::string> layoutWarnings(const std::string& xml)
{
    std::vector<std::string> out;
    {
        ProblemCollector quiet;
        XMLDocument* parsed = nullptr;
        // The parsed tree comes back through the second argument. Without one the pointer stays
        // null, the layout check is skipped and the list is empty.
        MapCheck::checkData(YData::dataWithBytes(xml.data(), int(xml.size())), &parsed);
        if (parsed)
            for (const MapCheck::Problem& p : MapLayout::check(parsed->root))
                out.push_back(MapCheck::describe("m.xml", p));
    }
    // Emptied after the block, when neither the collector nor the pointer to the tree is in scope
    // any more: an autoreleased object must not be read past this call.
    YAutoReleasePool::instance()->performAutorelease();
    return out;
}

TEST(MapLayout, WarnsAboutWhatTheHudCoversWhatRunsOffAndCollectablesOnOneSpot)
{
    struct Case {
        const char* what;
        std::vector<std::string> objects;
        std::vector<std::string> expected;
    };
    // One object can earn several warnings, one for each button or edge, and the screen sizes are
    // joined in each. For things on one spot the later line is warned about: offsets of 3,3 and
    // 2,10 map units count as one spot, while the clean map's stars, 16,20 apart, do not.
    const std::vector<Case> cases = {
        {"a hook under the hint button at every size",
         {"<grab x=\"30\" y=\"90\" radius=\"60\"/>"},
         {"m.xml:6: warning: \"grab\" at 30,90 lies under the hint button at 640x960, 768x1024 and 1536x2048"}},
        // The wider screens move the left buttons out into their margin.
        {"a hook the superpower button covers on the narrow screen only",
         {"<grab x=\"64\" y=\"40\" radius=\"60\"/>"},
         {"m.xml:6: warning: \"grab\" at 64,40 lies under the superpower button at 640x960"}},
        // The wider screens move the right buttons out too: restart comes over the star.
        {"a star under the pause button, and the restart button on the wider screens",
         {"<star x=\"305\" y=\"30\"/>"},
         {"m.xml:6: warning: \"star\" at 305,30 lies under the restart button at 768x1024 and 1536x2048",
          "m.xml:6: warning: \"star\" at 305,30 lies under the pause button at 640x960, 768x1024 and 1536x2048",
          "m.xml:6: warning: \"star\" at 305,30 runs off the screen's right edge at 640x960"}},
        {"a pump half off the left edge, turned",
         {"<pump x=\"20\" y=\"250\" angle=\"0\"/>"},
         {"m.xml:6: warning: \"pump\" at 20,250 runs off the screen's left edge at 640x960"}},
        {"a long spike off the bottom on every screen",
         {"<spike4 x=\"240\" y=\"470\" size=\"4\" angle=\"0\"/>"},
         {"m.xml:6: warning: \"spike4\" at 240,470 runs off the screen's right edge at 640x960",
          "m.xml:6: warning: \"spike4\" at 240,470 runs off the screen's bottom edge at 640x960, 768x1024 and "
          "1536x2048"}},
        {"a star on a snowflake, and the blue star near a star",
         {"<snowflake x=\"160\" y=\"250\"/>", "<star x=\"157\" y=\"247\"/>", "<hiddenElement x=\"90\" y=\"320\"/>",
          "<star x=\"88\" y=\"310\"/>"},
         {"m.xml:7: warning: \"star\" at 157,247 is drawn on the same spot as the \"snowflake\" at 160,250 of line 6",
          "m.xml:9: warning: \"star\" at 88,310 is drawn on the same spot as the \"hiddenElement\" at 90,320 of line 8"}},
        {"a clean map: stars apart, a pump and a hook well inside, an invisible hook under a button",
         {"<star x=\"118\" y=\"241\"/>", "<star x=\"134\" y=\"221\"/>", "<pump x=\"60\" y=\"250\" angle=\"0\"/>",
          "<grab x=\"160\" y=\"60\" radius=\"60\"/>", "<grab x=\"30\" y=\"30\" radius=\"60\" invisible=\"true\"/>",
          "<spike1 x=\"160\" y=\"300\" size=\"1\" angle=\"90\"/>"},
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, layoutWarnings(oneLayerMap(c.objects))) << c.what;
}

// The linter says them among the map's own warnings, and the map stays ok.
TEST(MapLayout, TheLinterSaysThemAndPassesTheMap)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("m.xml");
    testsupport::writeFile(path, oneLayerMap({"<pump x=\"300\" y=\"250\" angle=\"180\"/>", "<strr x=\"1\"/>"}));
    std::ostringstream out;
    EXPECT_EQ(0, MapLint::run({path}, out));
    EXPECT_EQ(path + ":6: warning: \"pump\" at 300,250 runs off the screen's right edge at 640x960\n" + path +
                  ":7: warning: unknown object \"strr\" is ignored\n" + path + ": ok (4 elements)\n",
              out.str());
}

} // namespace
