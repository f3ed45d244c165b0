// Every refusal and warning of the map check word for word, as tests/golden/mapcheck.messages
// recorded them: the linter's messages are what map authors read, so a rework of the check keeps
// them. WUMPET_REGENERATE_GOLDEN=1 writes the file anew (see DEVELOPERS.md).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ProblemReport.h"
#include "framework/YData.h"
#include "scene/MapCheck.h"
#include "support/GoldenFile.h"

namespace {

// The creature and a candy on lines 4 and 5, then the object on line 6.
std::string around(const std::string& object)
{
    // These three objects count toward the map's limits too, so 498 bubbles added to them make 501
    // elements.
    return "<level>\n<layer>\n<map width=\"320\" height=\"480\"/>\n"
           "<target targetType=\"basic\" x=\"160\" y=\"400\"/>\n"
           "<candy candyNumber=\"first\" x=\"160\" y=\"100\"/>\n" +
           object + "\n</layer>\n</level>\n";
}

// The pieces are joined without line breaks, so however many there are, they all stay on the line
// where the first one stands. A count of 0 gives an empty string.
std::string times(const std::string& piece, int count)
{
    std::string out;
    for (int i = 0; i < count; i++)
        out += piece;
    return out;
}

// The order is part of the recorded file: a document is named by its place, from map1 on. The 45
// objects come first, so the empty document is map46, and an object added to the first list
// renames it and all that follow. A new whole document at the very end leaves the other names as
// they are.
std::vector<std::string> documents()
{
    // One number and 198 more make 199, one past the 198 a path may have.
    std::string path199 = "1";
    for (int i = 1; i < 199; i++)
        path199 += ",1";
    // A radius of -1 ties the rope at load, so 31 copies hold the first candy with one rope more
    // than the 30 allowed.
    const std::string rope = "<grab x=\"1\" y=\"1\" radius=\"-1\" length=\"40\" candyNumber=\"first\"/>";
    std::vector<std::string> all;
    // Refusals and warnings stand mixed, since both are worded for the reader. The repeated ones
    // at the end each go one past a limit: 4 stars where 3 may be, 31 ropes, 61 grabs and 501
    // elements. The 61 grabs have a radius that ties a rope at play, so they also pass the limit
    // of ropes on one candy.
    for (const std::string& object : std::vector<std::string>{
             "<star x=\"100001\" y=\"1\"/>",
             "<bubble x=\"-1e6\" y=\"1\"/>",
             "<pump x=\"1e39\" y=\"1\"/>",
             "<sock x=\"99999999999\" y=\"1\"/>",
             "<star x=\"1\" y=\"1\" path=\"1,1\" moveSpeed=\"3e9\"/>",
             "<grab x=\"1\" y=\"1\" radius=\"2048.5\"/>",
             "<star x=\"1\" y=\"1\" path=\"RC4097\"/>",
             "<star x=\"1\" y=\"1\" path=\"RC-8\"/>",
             "<star x=\"1\" y=\"1\" path=\"RC\"/>",
             "<star x=\"1\" y=\"1\" path=\"R40\"/>",
             "<star x=\"1\" y=\"1\" path=\"10,20,up,4\"/>",
             "<star x=\"1\" y=\"1\" path=\"10,,4\"/>",
             "<star x=\"1\" y=\"1\" path=\"" + path199 + "\"/>",
             "<pump x=\"1\" y=\"1\" path=\"0,200000\"/>",
             "<pump x=\"1\" y=\"1\" path=\"10,20,30\"/>",
             "<spike1 x=\"1\" y=\"1\" size=\"0\"/>",
             "<spike2 x=\"1\" y=\"1\"/>",
             "<bouncer1 x=\"1\" y=\"1\" size=\"3\"/>",
             "<spike1 x=\"10.75\" y=\"3\" size=\"2\"/>",
             "<tutorial11 x=\"1\" y=\"1\" locale=\"en\"/>",
             "<grab x=\"1\" y=\"1\" radius=\"-1\" length=\"5\" candyNumber=\"second\"/>",
             "<grab x=\"1\" y=\"1\" radius=\"-1\" length=\"5\"/>",
             "<grab x=\"1\" y=\"1\" radius=\"-1\" bombed=\"true\" candyNumber=\"second\"/>",
             "<grab x=\"1\" y=\"1\" radius=\"-1\" axed=\"true\" candyNumber=\"first\"/>",
             "<grab x=\"1\" y=\"1\" radius=\"-1\" disco=\"true\" candyNumber=\"third\"/>",
             "<grab x=\"1\" y=\"1\" gun=\"true\" bombed=\"true\" candyNumber=\"first\"/>",
             "<grab x=\"1\" y=\"1\" radius=\"40\" wheel=\"true\" spider=\"true\"/>",
             "<grab x=\"1\" y=\"1\" radius=\"-1\" length=\"2049\" candyNumber=\"first\"/>",
             "<target targetType=\"special\" x=\"1\" y=\"1\" followTheCandy=\"second\"/>",
             "<gameDesign candiesConnected=\"true\" candiesConnectedLength=\"20\"/>",
             "<gameDesign candiesConnected=\"true\" candiesConnectedLength=\"3000\"/>",
             "<map width=\"0\" height=\"480\"/>",
             "<map width=\"10\" height=\"-3\"/>",
             "<candy candyNumber=\"third\" x=\"1\" y=\"1\"/>",
             "<candy x=\"1\" y=\"1\"/>",
             "<discoball x=\"1\" y=\"1\"/>",
             "<balloon x=\"1\"/>",
             "<star x=\"1\" y=\"1\" colour=\"red\"/>",
             "<bubble y=\"1\"/>",
             "<rocket x=\"1\" y=\"1\" isRotatable=\"yes\"/>",
             "<fan x=\"abc\" y=\"1\"/>",
             times("<star x=\"1\" y=\"1\"/>", 4),
             times(rope, 31),
             times("<grab x=\"1\" y=\"1\" radius=\"30\"/>", 61),
             times("<bubble x=\"1\" y=\"1\"/>", 498),
         })
        all.push_back(around(object));
    for (const std::string& document : std::vector<std::string>{
             "",
             "<level><broken></level>",
             "<level>\n<layer>\n<map width=\"1\" height=\"1\"/>\n</level>\n",
             "<!-- a map -->\n",
             "<level>\n\n" + times("<a>", 300),
             "<level>\n<layer><map width=\"320\" height=\"480\"/></layer>\n</level>\n",
             "<level>\n<candy candyNumber=\"first\" x=\"1\" y=\"1\"/>\n<layer><map width=\"1\" height=\"1\"/>"
             "<target targetType=\"basic\" x=\"1\" y=\"1\"/></layer>\n<other/>\n</level>",
             "<level><layer><candy candyNumber=\"first\" x=\"1\" y=\"1\"/></layer></level>",
         })
        all.push_back(document);
    return all;
}

TEST(MapCheckMessages, EveryRefusalAndWarningKeepsItsWords)
{
    std::string lines;
    const std::vector<std::string> all = documents();
    for (size_t k = 0; k < all.size(); k++) {
        MapCheck::Result r;
        {
            // The collector's scope ends with the check, so it is in place just while the document
            // is read and judged.
            ProblemCollector quiet;
            // The empty document goes in as null data, not as a block of zero bytes, so its
            // message is the one for having no data.
            r = MapCheck::checkData(
                all[k].empty() ? nullptr : YData::dataWithBytes(all[k].data(), static_cast<int>(all[k].size())));
        }
        const std::string name = "map" + std::to_string(k + 1);
        // This line is written even for a document with no problems, so a check that falls silent
        // changes the file as surely as one that changes a word.
        lines += name + "\tloadable " + (r.loadable() ? "yes" : "no") + ", ok " + (r.ok() ? "yes" : "no") + "\n";
        // Problems are numbered in the order reported, as map1.1, map1.2 and so on, which makes
        // that order part of what is compared.
        for (size_t p = 0; p < r.problems.size(); p++)
            lines += name + "." + std::to_string(p + 1) + "\t" + MapCheck::describe(name + ".xml", r.problems[p]) + "\n";
    }
    // The comparison waits for the whole text, so one run shows the changes to all the messages.
    // An empty answer means that nothing differs.
    EXPECT_EQ("", testsupport::goldenProblem("mapcheck.messages", lines));
}

} // namespace
