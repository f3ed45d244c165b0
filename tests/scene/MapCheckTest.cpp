// The map check: what the scene refuses, what only the linter fails, what it merely warns about,
// and what it lets through untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/ProblemReport.h"
#include "framework/YData.h"
#include "scene/OneLayerMap.h"
#include "scene/MapCheck.h"
#include "support/Repeat.h"

namespace {

using MapCheck::Severity;

// The length is passed along with the pointer, so an empty text gives data of zero bytes, not
// null.
YData* bytes(const std::string& text)
{
    return YData::dataWithBytes(text.data(), static_cast<int>(text.size()));
}


using testsupport::repeat;

// The collector is there while the check runs and gone when it returns; the tests work from the
// returned result alone.
MapCheck::Result check(const std::string& xml)
{
    ProblemCollector quiet;
    return MapCheck::checkData(bytes(xml));
}

// One line for each problem, in the order reported. It serves as the message of a failed test and,
// where the wording matters, as the text compared; a result without problems gives an empty
// string.
std::string said(const MapCheck::Result& r)
{
    std::string out;
    for (const MapCheck::Problem& p : r.problems)
        out += MapCheck::describe("m.xml", p) + "\n";
    return out;
}

TEST(MapCheck, AGoodMapIsOkAndCountsItsObjectsOfKnownKinds)
{
    const MapCheck::Result r = check(oneLayerMap({"<gameDesign special=\"0\"/>", "<star x=\"10\" y=\"10\"/>",
                                            "<grab x=\"160\" y=\"0\" radius=\"-1\" length=\"50\" candyNumber=\"first\"/>"}));
    EXPECT_TRUE(r.ok()) << said(r);
    EXPECT_TRUE(r.problems.empty()) << said(r);
    // Three objects given here and three that oneLayerMap brings make 6, so the \"gameDesign\"
    // counts as an element like the rest.
    EXPECT_EQ(6, r.elements);
}

TEST(MapCheck, RefusesWhatWouldCrashBlowUpOrDependOnChance)
{
    struct Case {
        const char* what;
        std::string object;
        const char* reason; // a piece of the one error, said at line 6
    };
    // Both strings start at one number: 197 more make 198, the most a list may have, and one more
    // makes the list that is refused.
    std::string path198 = "1", path199 = "1";
    for (int i = 1; i < 198; i++)
        path198 += ",1";
    path199 = path198 + ",1";
    // Several rows sit just past a bound, such as 100001, 2048.5, RC4097 and 199 numbers;
    // BoundsThemselvesPass takes the other side of these. A rope at load is known by its radius as
    // a number, so \"-1.0\" ties one as \"-1\" does. The word \"third\" names no candy and so
    // holds nothing, but it does name a bomb or a disco ball, and there the message says which one
    // is missing.
    const Case cases[] = {
        {"a number beyond the bound", "<star x=\"100001\" y=\"1\"/>", "\"x\" \"100001\" is beyond"},
        {"a negative one", "<bubble x=\"-1e6\" y=\"1\"/>", "beyond the map's numbers"},
        {"one a float cannot hold", "<pump x=\"1e39\" y=\"1\"/>", "beyond"},
        {"an int beyond", "<sock x=\"99999999999\" y=\"1\"/>", "beyond"},
        {"a speed beyond", "<star x=\"1\" y=\"1\" path=\"1,1\" moveSpeed=\"3e9\"/>", "\"moveSpeed\""},
        {"a grab radius above 2048", "<grab x=\"1\" y=\"1\" radius=\"2048.5\"/>", "above 2048"},
        {"a circle radius above 4096", "<star x=\"1\" y=\"1\" path=\"RC4097\"/>", "from 0 to 4096"},
        {"a negative circle radius", "<star x=\"1\" y=\"1\" path=\"RC-8\"/>", "from 0 to 4096"},
        {"a circle without a radius", "<star x=\"1\" y=\"1\" path=\"RC\"/>", "no circle"},
        {"a circle without a direction", "<star x=\"1\" y=\"1\" path=\"R40\"/>", "no circle"},
        {"a list with a word", "<star x=\"1\" y=\"1\" path=\"10,20,up,4\"/>", "no list of numbers"},
        {"a list with a gap", "<star x=\"1\" y=\"1\" path=\"10,,4\"/>", "no list of numbers"},
        {"a list of 199 numbers", "<star x=\"1\" y=\"1\" path=\"" + path199 + "\"/>", "at most 198"},
        {"a list number beyond", "<pump x=\"1\" y=\"1\" path=\"0,200000\"/>", "\"200000\" is beyond"},
        {"a spike of size 0", "<spike1 x=\"1\" y=\"1\" size=\"0\"/>", "\"size\" must be 1 to 4"},
        {"a spike of size 5", "<spike3 x=\"1\" y=\"1\" size=\"5\"/>", "must be 1 to 4"},
        {"a spike without a size", "<spike2 x=\"1\" y=\"1\"/>", "must be 1 to 4"},
        {"a bouncer of size 3", "<bouncer1 x=\"1\" y=\"1\" size=\"3\"/>", "must be 1 to 2"},
        {"tutorial picture 11", "<tutorial11 x=\"1\" y=\"1\" locale=\"en\"/>", "no picture"},
        {"tutorial picture 12", "<tutorial12 x=\"1\" y=\"1\"/>", "no picture"},
        {"a rope at load to a missing candy",
         "<grab x=\"1\" y=\"1\" radius=\"-1\" length=\"5\" candyNumber=\"second\"/>", "holds candy \"second\""},
        {"a rope at load to nothing", "<grab x=\"1\" y=\"1\" radius=\"-1\" length=\"5\"/>", "holds nothing"},
        {"a rope at load to a third candy",
         "<grab x=\"1\" y=\"1\" radius=\"-1.0\" candyNumber=\"third\"/>", "holds nothing"},
        {"a rope at load to a missing bomb",
         "<grab x=\"1\" y=\"1\" radius=\"-1\" bombed=\"true\" candyNumber=\"second\"/>", "bomb \"second\""},
        {"a rope at load to a missing axe",
         "<grab x=\"1\" y=\"1\" radius=\"-1\" axed=\"true\" candyNumber=\"first\"/>", "axe \"first\""},
        {"a rope at load to disco ball 4, which no map fills",
         "<grab x=\"1\" y=\"1\" radius=\"-1\" disco=\"true\" candyNumber=\"third\"/>", "disco ball \"third\""},
        {"a gun cup turned toward a missing bomb",
         "<grab x=\"1\" y=\"1\" gun=\"true\" bombed=\"true\" candyNumber=\"first\"/>", "gun's cup"},
        {"a creature following a missing candy",
         "<target targetType=\"special\" x=\"1\" y=\"1\" followTheCandy=\"second\"/>", "follows candy \"second\""},
        {"candies joined when there is one",
         "<gameDesign candiesConnected=\"true\" candiesConnectedLength=\"20\"/>", "ties the two candies"},
        {"a rope longer than a rope may be",
         "<grab x=\"1\" y=\"1\" radius=\"-1\" length=\"2049\" candyNumber=\"first\"/>", "\"length\" 2049 is above 2048"},
        {"a map of no width", "<map width=\"0\" height=\"480\"/>", "\"width\" must be above 0"},
        {"a map of negative height", "<map width=\"10\" height=\"-3\"/>", "\"height\" must be above 0"},
    };
    for (const Case& c : cases) {
        // Each object is checked alone in an otherwise good map, so the error can have no other
        // cause and an earlier row cannot hide a later one.
        const MapCheck::Result r = check(oneLayerMap({c.object}));
        EXPECT_FALSE(r.loadable()) << c.what;
        // Exactly one error, but warnings may stand beside it. Only Severity::Error is counted,
        // the kind that keeps a map from loading. The assertion ends the test at once, so the loop
        // below can rely on there being one error to look at.
        ASSERT_EQ(1, std::count_if(r.problems.begin(), r.problems.end(),
                                   [](const MapCheck::Problem& p) { return p.severity == Severity::Error; }))
            << c.what << "\n" << said(r);
        for (const MapCheck::Problem& p : r.problems)
            if (p.severity == Severity::Error) {
                EXPECT_EQ(6, p.line) << c.what;
                // Just a piece of the reason is looked for here; the full wording is held by the
                // recorded messages of MapCheckMessagesTest.
                EXPECT_NE(std::string::npos, p.reason.find(c.reason)) << c.what << ": " << p.reason;
            }
    }
}

// Grabs that tie `ropes` ropes at load to the candy of the given number (the fixture's candy is
// "first").
std::string ropes(int count, const char* candy = "first", const char* extra = "")
{
    // The extra text goes in before the closing of the tag, so it has to bring its own leading
    // space, as \" gun=\\\"true\\\"\" does. The grabs come without line breaks and so share one
    // line.
    return repeat(std::string("<grab x=\"1\" y=\"1\" radius=\"-1\" length=\"40\" candyNumber=\"") + candy + "\"" +
                      extra + "/>",
                  count);
}

TEST(MapCheck, AMapTheGameCannotStepInAFrameIsRefusedAtOnceWithItsCountAndTheLimit)
{
    struct Case {
        const char* what;
        std::vector<std::string> objects;
        const char* error; // the one error said, without a line; null when the map is ok
    };
    // The second candy lets a case spread its ropes, since the limit is per candy: 30 on each of
    // two is allowed where 31 on one is not.
    const std::string second = "<candy candyNumber=\"second\" x=\"200\" y=\"100\"/>";
    const std::string joined = "<gameDesign candiesConnected=\"true\" candiesConnectedLength=\"40\"/>";
    // A positive radius ties no rope at load, but the grab may tie one to a candy that comes near,
    // so it counts for whichever candy could.
    const std::string autoGrab = "<grab x=\"1\" y=\"1\" radius=\"30\"/>";
    // The sums behind the rows: 20 tied ropes and 11 auto grabs make 31, as do 29 ropes and 2
    // guns. The joining rope adds one to both candies, so 29 each becomes 30 and passes, while 30
    // on the first becomes 31. 497 bubbles with the map's own three objects make 500, and 498 make
    // 501.
    const Case cases[] = {
        {"30 ropes on one candy", {ropes(30)}, nullptr},
        {"31 ropes on one candy", {ropes(31)},
         "31 ropes may hold candy \"first\" (ropes made at load or shot at it, and every grab that ties one when it "
         "comes near): the game steps at most 30 on one in a frame"},
        {"1,000 ropes on one candy, which are also too many grabs and elements", {ropes(1000)},
         "1000 ropes may hold candy \"first\""},
        {"grabs that tie ropes at play count on every candy", {ropes(20), repeat(autoGrab, 11)},
         "31 ropes may hold candy \"first\""},
        {"so do guns aimed at it", {ropes(29), ropes(2, "first", " gun=\"true\"")}, "31 ropes may hold"},
        {"and the rope joining the candies", {second, joined, ropes(29), ropes(29, "second")}, nullptr},
        {"one rope too many with the joining rope", {second, joined, ropes(30), ropes(10, "second")},
         "31 ropes may hold candy \"first\""},
        {"auto grabs with no candy to hold do not count", {"<map width=\"320\" height=\"480\"/>"}, nullptr},
        {"60 grabs over two candies", {second, ropes(30), ropes(30, "second")}, nullptr},
        {"61 grabs", {second, ropes(30), ropes(30, "second"), "<grab x=\"1\" y=\"1\"/>"},
         "61 grabs: the game steps the ropes of at most 60 in a frame"},
        {"500 elements", {repeat("<bubble x=\"1\" y=\"1\"/>", 497)}, nullptr},
        {"501 elements", {repeat("<bubble x=\"1\" y=\"1\"/>", 498)},
         "501 elements: the game steps at most 500 in a frame"},
        {"20,000 bubbles", {repeat("<bubble x=\"1\" y=\"1\"/>", 20000)}, "20003 elements: the game steps at most 500"},
    };
    for (const Case& c : cases) {
        const MapCheck::Result r = check(oneLayerMap(c.objects));
        std::vector<std::string> errors;
        for (const MapCheck::Problem& p : r.problems)
            if (p.severity != Severity::Warning)
                errors.push_back(MapCheck::describe("m.xml", p));
        // A row without an error asks for ok(), which is stricter than loadable(): the linter has
        // to accept the map too.
        if (!c.error) {
            EXPECT_TRUE(r.ok()) << c.what << "\n" << said(r);
            continue;
        }
        EXPECT_FALSE(r.loadable()) << c.what;
        // The text must stand at the very start, and \"m.xml: error: \" has no line number in it,
        // since a count belongs to the whole map. Other errors may stand beside the one looked
        // for: 1,000 ropes are also too many grabs and too many elements.
        EXPECT_EQ(1, std::count_if(errors.begin(), errors.end(),
                                   [&c](const std::string& e) { return e.find(std::string("m.xml: error: ") + c.error) == 0; }))
            << c.what << "\n" << said(r);
    }
}

TEST(MapCheck, BoundsThemselvesPass)
{
    std::string path198 = "1";
    for (int i = 1; i < 198; i++)
        path198 += ",1";
    // Each value is the last one allowed: 100000 both ways, RC4096, a radius of 2048, size 4 for a
    // spike and 2 for a bouncer, picture 10. The list of 198 ends in a comma, which must not count
    // as a 199th number. The gun has radius -1 and names no candy, yet passes, because a gun ties
    // no rope at load.
    const MapCheck::Result r =
        check(oneLayerMap({"<star x=\"100000\" y=\"-100000\" path=\"RC4096\"/>", "<star x=\"1\" y=\"1\" path=\"" + path198 + ",\"/>",
                     "<grab x=\"1\" y=\"1\" radius=\"2048\"/>", "<spike4 x=\"1\" y=\"1\" size=\"4\"/>",
                     "<bouncer2 x=\"1\" y=\"1\" size=\"2\"/>", "<tutorial10 x=\"1\" y=\"1\" locale=\"en\"/>",
                     "<grab x=\"1\" y=\"1\" gun=\"true\" radius=\"-1\"/>", "<star x=\"1\" y=\"1\" path=\"RA2\"/>"}));
    EXPECT_TRUE(r.ok()) << said(r);
}

TEST(MapCheck, AFourthStarIsRefusedThreeAreNot)
{
    const std::string star = "<star x=\"1\" y=\"1\"/>";
    EXPECT_TRUE(check(oneLayerMap({star, star, star})).ok());
    const MapCheck::Result r = check(oneLayerMap({star, star, star, star, star}));
    // Asserted before the two reads below, which would run past the end of a shorter list.
    ASSERT_EQ(2u, r.problems.size()) << said(r);
    EXPECT_EQ(9, r.problems[0].line);
    EXPECT_EQ(10, r.problems[1].line);
}

// The grabs, the creature and the joined candies all come in the first layer and what they hold in
// the second, so holders can be judged only after the whole document has been read. A check made
// while reading would refuse this map.
TEST(MapCheck, HeldObjectsAreFoundWhateverTheDocumentOrder)
{
    // The bomb without a \"bombNumber\" is the one the grab finds as \"first\". Both candies have
    // to be found for the joining rope as well as for the grab and the creature that name the
    // second.
    const MapCheck::Result r = check(
        "<level><first>"
        "<grab x=\"1\" y=\"1\" radius=\"-1\" candyNumber=\"second\"/>"
        "<grab x=\"1\" y=\"1\" radius=\"-1\" bombed=\"true\" candyNumber=\"first\"/>"
        "<grab x=\"1\" y=\"1\" radius=\"-1\" bombed=\"true\" candyNumber=\"third\"/>"
        "<grab x=\"1\" y=\"1\" radius=\"-1\" axed=\"true\" candyNumber=\"fifth\"/>"
        "<grab x=\"1\" y=\"1\" radius=\"-1\" disco=\"true\" candyNumber=\"second\"/>"
        "<target targetType=\"basic\" x=\"1\" y=\"1\" followTheCandy=\"second\"/>"
        "<gameDesign candiesConnected=\"true\"/>"
        "</first><second>"
        "<candy candyNumber=\"second\" x=\"1\" y=\"1\"/><candy candyNumber=\"first\" x=\"1\" y=\"1\"/>"
        "<bomb x=\"1\" y=\"1\"/><bomb bombNumber=\"third\" x=\"1\" y=\"1\"/>"
        "<axe axeNumber=\"fifth\" x=\"1\" y=\"1\"/><discoball ballNumber=\"second\" x=\"1\" y=\"1\"/>"
        "<map width=\"1\" height=\"1\"/>"
        "</second></level>");
    EXPECT_TRUE(r.ok()) << said(r);
    // Seven objects in the first layer and seven in the second: the count runs over all layers and
    // includes the map and the \"gameDesign\".
    EXPECT_EQ(14, r.elements);
}

TEST(MapCheck, WarnsAboutWhatTheFormatToleratesAndLoadsIt)
{
    // One fault to a line, so the line numbers alone show which of them was noticed.
    const MapCheck::Result r = check(oneLayerMap({
        "<spike1 x=\"10.75\" y=\"3\" size=\"2\"/>",                         // 6: a fraction in an int
        "<candy candyNumber=\"third\" x=\"1\" y=\"1\"/>",                    // 7: a word outside its set
        "<balloon x=\"1\"/>",                                               // 8: an unknown tag
        "<star x=\"1\" y=\"1\" colour=\"red\"/>",                            // 9: an unknown attribute
        "<bubble y=\"1\"/>",                                                // 10: a missing number
        "<rocket x=\"1\" y=\"1\" isRotatable=\"yes\"/>",                     // 11: a flag that reads false
        "<fan x=\"abc\" y=\"1\"/>",                                         // 12: not a number
        "<pump x=\"1\" y=\"1\" path=\"10,20,30\"/>",                        // 13: an x without its y
        "<candy x=\"1\" y=\"1\"/>",                                         // 14: a candy of no slot
    }));
    EXPECT_TRUE(r.loadable());
    // Asked as well as loadable(), because warnings must not fail the linter either.
    EXPECT_TRUE(r.ok()) << said(r);
    std::vector<int> lines;
    for (const MapCheck::Problem& p : r.problems) {
        EXPECT_EQ(Severity::Warning, p.severity);
        lines.push_back(p.line);
    }
    // The whole list is compared, so a second warning on a line, a missing one or a change of
    // order all show. The warnings come in the order of the document.
    EXPECT_EQ((std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13, 14}), lines) << said(r);
    // The message has to give the value the game will use: 10.75 is cut to 10, not rounded to 11.
    EXPECT_NE(std::string::npos, said(r).find("m.xml:6: warning: \"x\" \"10.75\" is a whole number here: it reads 10"))
        << said(r);
}

// Wheels, guns and spiders load and play, but the game's data has no art for them: the linter
// names the kind at the grab's line, so that no level of ours uses one by mistake.
TEST(MapCheck, AGrabOfAKindWithoutArtWarnsWithItsLine)
{
    const MapCheck::Result r = check(oneLayerMap({
        "<grab x=\"10\" y=\"10\" radius=\"40\" wheel=\"true\"/>",                        // 6
        "<grab x=\"20\" y=\"10\" radius=\"40\" gun=\"true\" candyNumber=\"first\"/>",   // 7
        "<grab x=\"30\" y=\"10\" radius=\"40\" spider=\"true\"/>",                       // 8
        "<grab x=\"40\" y=\"10\" radius=\"40\" wheel=\"false\" spider=\"false\" gun=\"no\"/>", // 9: none of them
        "<grab x=\"50\" y=\"10\" radius=\"40\" wheel=\"true\" spider=\"true\"/>",       // 10
    }));
    EXPECT_TRUE(r.loadable());
    EXPECT_TRUE(r.ok()) << said(r);
    // The full text is compared, which fixes the number of warnings and their order along with the
    // words.
    EXPECT_EQ("m.xml:6: warning: a \"grab\" with \"wheel\" is a kind the game's data has no art for\n"
              "m.xml:7: warning: a \"grab\" with \"gun\" is a kind the game's data has no art for\n"
              "m.xml:8: warning: a \"grab\" with \"spider\" is a kind the game's data has no art for\n"
              "m.xml:9: warning: \"gun\" is \"no\", which reads false\n"
              "m.xml:10: warning: a \"grab\" with \"wheel\" is a kind the game's data has no art for\n"
              "m.xml:10: warning: a \"grab\" with \"spider\" is a kind the game's data has no art for\n",
              said(r));
}

// Here the two verdicts part: loadable() holds and ok() does not. The missing map is printed as an
// error like the others but does not stop the load, and the missing creature is just a warning.
// Neither belongs to an object, so neither has a line number.
TEST(MapCheck, WithoutAMapObjectOnlyTheLinterFails)
{
    const MapCheck::Result r = check("<level><layer><candy candyNumber=\"first\" x=\"1\" y=\"1\"/></layer></level>");
    EXPECT_TRUE(r.loadable());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ("m.xml: error: no \"map\" object: the level keeps the size of the level before\n"
              "m.xml: warning: no basic creature (\"target\" of \"targetType\" \"basic\")\n",
              said(r));
    // Only the candy is there to count; the level and the layer around it are not elements.
    EXPECT_EQ(1, r.elements);
}

TEST(MapCheck, UnreadableDocumentsFailAtTheParsersLine)
{
    struct Case {
        const char* what;
        std::string xml;
        const char* line; // the start of the one line said
    };
    const Case cases[] = {
        {"empty", "", "m.xml: error: the file is empty"},
        {"no XML", "just words\n", "m.xml: error: malformed document"},
        {"an unclosed layer", "<level>\n<layer>\n<map width=\"1\" height=\"1\"/>\n</level>\n", "m.xml:4: error: malformed"},
        {"too deep", "<level>\n\n" + repeat("<a>", 300),
         "m.xml:3: error: elements nested deeper than 256"},
        {"a DOCTYPE declaring nested entities",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE level [\n<!ENTITY a \"aaaa\">\n<!ENTITY b \"&a;&a;&a;&a;\">\n]>\n"
         "<level><layer><tutorialText x=\"1\" y=\"1\" text=\"&b;\"/></layer></level>\n",
         "m.xml:2: error: document type declarations are not read"},
        {"only a comment", "<!-- a map -->\n", "m.xml: error: the document has no root element"},
    };
    for (const Case& c : cases) {
        const MapCheck::Result r = check(c.xml);
        EXPECT_FALSE(r.loadable()) << c.what;
        // Position 0 is asked for, so the words must open the output. Finding them further on,
        // after some other problem, would not do.
        EXPECT_EQ(0u, said(r).find(c.line)) << c.what << ": " << said(r);
        // A document that cannot be read gets this one problem and nothing more: no further
        // complaint about a missing map or creature, which would only distract from the cause.
        EXPECT_EQ(1u, r.problems.size()) << c.what;
    }
    // With no document at all the check still returns a result, and one that refuses to load.
    EXPECT_FALSE(MapCheck::check(nullptr).loadable());
}

TEST(MapCheck, ObjectsOutsideAnyLayerAndOtherKindsOfLayerWarn)
{
    const MapCheck::Result r = check("<level>\n<candy candyNumber=\"first\" x=\"1\" y=\"1\"/>\n<layer><map width=\"1\" height=\"1\"/>"
                                     "<target targetType=\"basic\" x=\"1\" y=\"1\"/></layer>\n</level>");
    EXPECT_TRUE(r.ok()) << said(r);
    ASSERT_EQ(1u, r.problems.size()) << said(r);
    EXPECT_EQ(2, r.problems[0].line);
    // The count covers the map and the creature only, so a misplaced object does not use up the
    // limit on elements.
    EXPECT_EQ(2, r.elements) << "an object outside a layer builds nothing";
}

} // namespace
