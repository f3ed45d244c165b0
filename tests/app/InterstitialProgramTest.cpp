// The house interstitial through the program: a feed with one interstitial after the menu has
// loaded and a lifetime cap of one. The first launch only stores the feed, the second shows the
// banner over the menu, the third is stopped by the cap. The same between levels of a level run,
// at the feed's interval; Play tapped while it appears on the menu; and the cross-promotion's
// window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/BundleProgramTest.h"
#include "support/FeedProgramTest.h"
#include "support/LocalHttpServer.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;
using testsupport::linesStarting;

const char* const kFeed =
    "<config><response>change</response><hash>int1</hash>"
    "<bms_game_parameter_interstitials_max_per_lifetime>1</bms_game_parameter_interstitials_max_per_lifetime>"
    "<banner id=\"5\" weight=\"1\" image_id=\"1\" type=\"interstitial\" location=\"after_load\">"
    "<url>https://example.test/5</url><text><en>Play it</en></text></banner></config>";

class InterstitialProgram : public testsupport::FeedProgramTest {
protected:
    explicit InterstitialProgram(const char* feed = kFeed) : feed(feed) {}
    void SetUp() override
    {
        FeedProgramTest::SetUp();
        if (IsSkipped())
            return;
        png = picture(640, 960, 170);
        server.on("/feeder/csp", Reply{200, feed, "text/xml"});
        server.on("/feeder/images", [this](const LocalHttpServer::Request&) { return Reply{200, png, "image/png"}; });
        server.on("/feeder/geo", Reply{200, "de", "text/plain"});
        pointAt("WUMPET_BANNER_SERVER");
    }

    const char* feed;
    std::string png;
};

TEST_F(InterstitialProgram, ShownInTheSecondLaunchAndCappedInTheThird)
{
    const std::vector<std::string> watched = {"promo interstitial", "popup interstitial", "event ADS_AD_SHOWN"};
    const int frames = testsupport::STARTUP_FRAMES + 120;
    EXPECT_EQ(linesStarting(run(frames), watched), std::vector<std::string>{});
    const std::string second = run(frames);
    const std::vector<std::string> shown = linesStarting(second, watched);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "promo interstitial pick banner=5 location=after_load");
    EXPECT_EQ(shown[1].rfind("popup interstitial 1@", 0), 0u) << shown[1];
    EXPECT_NE(shown[1].find(" 0@"), std::string::npos) << shown[1];
    EXPECT_EQ(shown[2].rfind("event ADS_AD_SHOWN", 0), 0u);
    EXPECT_NE(second.find("banner_id=5"), std::string::npos);
    EXPECT_NE(second.find("ad_type=interstitial"), std::string::npos);
    EXPECT_EQ(linesStarting(run(frames), watched),
              (std::vector<std::string>{"promo interstitial none lifetime"}));
}

// Play tapped while the interstitial still appears on the title view: it finishes appearing there
// while the screen fades to the level select, where its buttons take no taps. It is said, and its
// show reported, only when the player comes back to the menu and sees it.
class ImmediatePlayProgram : public InterstitialProgram {
protected:
    ImmediatePlayProgram() : InterstitialProgram(kEveryLaunchFeed) {}
    static constexpr const char* kEveryLaunchFeed =
        "<config><response>change</response><hash>int2</hash>"
        "<banner id=\"5\" weight=\"1\" image_id=\"1\" type=\"interstitial\" location=\"after_load\">"
        "<url>https://example.test/5</url><text><en>Play it</en></text></banner></config>";
    void SetUp() override
    {
        InterstitialProgram::SetUp();
        if (IsSkipped())
            return;
        if (!overBuiltBundle(WUMPET_BUILT_BUNDLE))
            GTEST_SKIP() << "no built bundle in " WUMPET_BUILT_BUNDLE ": make it with `cmake --build <build> --target bundle`";
    }
};

TEST_F(ImmediatePlayProgram, SaidAndReportedWhenTheMenuShowsIt)
{
    // The first launch stores the feed and its picture; past the first level, Play opens the
    // level select.
    const std::string first = run(testsupport::BUILT_STARTUP_FRAMES + 30);
    const std::string play = testsupport::tapPoint(first, "view title", 0);
    ASSERT_NE("", play) << first;
    ASSERT_TRUE(pastTheFirstLevel());

    // Play comes a third of a second after the menu, while the interstitial scales in.
    const std::string tapPlay = atMenu(20, "down " + play) + atMenu(21, "up " + play);
    struct Case {
        const char* what;
        std::string touches;
        std::vector<std::string> said;
    };
    const std::vector<std::string> left = {"screen menu", "promo interstitial pick",
                                           "screen levelselect"};
    std::vector<std::string> back = left;
    back.insert(back.end(), {"screen menu", "popup interstitial 1 0", "event ADS_AD_SHOWN", "view title 0 1 3"});
    const Case cases[] = {
        {"the level select stays", tapPlay, left},
        {"the back key returns to the menu", tapPlay + atMenu(200, "key escape"), back},
    };
    for (const Case& c : cases) {
        testsupport::writeFile(scratch.file("touches.txt"), c.touches);
        const std::string out = run(testsupport::BUILT_STARTUP_FRAMES + 300,
                                    {"--no-draw", "--touches", scratch.file("touches.txt")});
        // Each line's head, the ids of its tap points without their places.
        std::vector<std::string> heads;
        for (const std::string& line : linesStarting(out, {"screen menu", "screen levelselect", "promo interstitial",
                                                            "popup interstitial", "event ADS_AD_SHOWN", "view title"})) {
            std::istringstream words(line);
            std::string head;
            for (std::string word; words >> word && word.find('=') == std::string::npos;)
                head += (head.empty() ? "" : " ") + word.substr(0, word.find('@'));
            heads.push_back(head);
        }
        std::vector<std::string> expected = c.said;
        // The title's buttons are said once it takes taps, after the interstitial's pick.
        expected.insert(expected.begin() + 2, "view title 0 1 3");
        EXPECT_EQ(heads, expected) << c.what << "\n" << out;
    }
}

// Between levels: every end of a level (a loss restarting it counts too) raises the count, and the
// house interstitial shows on the next level when the count is a multiple of the feed's interval,
// within the caps.
const char* const kBetweenFeed =
    "<config><response>change</response><hash>btw1</hash>"
    "<bms_game_parameter_show_cross_promo_interval>2</bms_game_parameter_show_cross_promo_interval>"
    "<bms_game_parameter_interstitials_max_per_lifetime>1</bms_game_parameter_interstitials_max_per_lifetime>"
    "<banner id=\"7\" weight=\"1\" image_id=\"1\" type=\"interstitial\" location=\"between_levels\">"
    "<url>https://example.test/7</url><text><en>Play it</en></text></banner></config>";

class BetweenLevelsProgram : public InterstitialProgram {
protected:
    BetweenLevelsProgram() : InterstitialProgram(kBetweenFeed) {}
    static void SetUpTestSuite()
    {
        InterstitialProgram::SetUpTestSuite();
        // A level whose candy falls beside the creature: lost within a second, then played again.
        std::filesystem::create_directories(bundle->file("maps"));
        testsupport::writeFile(bundle->file("maps/sortedlist.xml"),
                               "<maps><pack id=\"0\"><level short=\"0_01.xml\"/></pack></maps>");
        testsupport::writeFile(bundle->file("maps/0_01.xml"),
                               "<level><layer><map width=\"320\" height=\"480\"/>"
                               "<target targetType=\"basic\" x=\"100\" y=\"400\"/>"
                               "<candy candyNumber=\"first\" x=\"20\" y=\"100\"/></layer></level>");
    }
};

TEST_F(BetweenLevelsProgram, ShownOnTheLevelAfterEverySecondLevelEndAndCappedForLife)
{
    const std::vector<std::string> watched = {"game exit", "promo interstitial", "popup interstitial",
                                              "event ADS_AD_SHOWN"};
    // The first launch stores the feed and its picture.
    run(testsupport::STARTUP_FRAMES + 30);
    // Lost and played again, level after level; the interstitial holds the level where it shows.
    const std::string second = run(900, {"--level", "1:1", "--no-draw"});
    const std::vector<std::string> shown = linesStarting(second, watched);
    ASSERT_EQ(shown.size(), 5u) << second;
    EXPECT_EQ(shown[0], "game exit 5");
    EXPECT_EQ(shown[1], "game exit 5") << "nothing after the first level end";
    EXPECT_EQ(shown[2], "promo interstitial pick banner=7 location=between_levels");
    EXPECT_EQ(shown[3].rfind("popup interstitial 1@", 0), 0u) << shown[3];
    EXPECT_EQ(shown[4].rfind("event ADS_AD_SHOWN ", 0), 0u) << shown[4];
    for (const char* part : {" banner_id=7 ", " ad_type=interstitial ", " location=levwonscr "})
        EXPECT_NE(shown[4].find(part), std::string::npos) << shown[4];

    // The lifetime's one show is spent: every second level end asks and is refused, nothing shows.
    const std::vector<std::string> capped = linesStarting(run(900, {"--level", "1:1", "--no-draw"}), watched);
    ASSERT_GE(capped.size(), 6u);
    for (size_t i = 0; i < capped.size(); ++i)
        EXPECT_EQ(capped[i], i % 3 == 2 ? "promo interstitial none lifetime" : "game exit 5") << i;
}

} // namespace

namespace {

class CrossPromoProgram : public testsupport::BundleProgramTest {
protected:
    void SetUp() override
    {
        BundleProgramTest::SetUp();
        if (IsSkipped())
            return;
        server.on("/promo.xml", Reply{200,
                                      "<promo><available>1</available><date>1400000000</date>"
                                      "<url>https://example.test/vrl2</url><title><en>The sequel</en></title></promo>",
                                      "text/xml"});
        setenv("WUMPET_CROSS_PROMO_URL", server.url("/promo.xml").c_str(), 1);
    }
    void TearDown() override { unsetenv("WUMPET_CROSS_PROMO_URL"); }
    std::string run(const std::string& now)
    {
        const std::string out = scratch.file("out.txt");
        std::vector<std::string> args = {"--data",     bundle->path(), "--profile", profile.path(), "--headless",
                                         "--fixed-dt", "--no-draw",    "--trace",   "--frames",
                                         std::to_string(testsupport::STARTUP_FRAMES + 30), "--now", now};
        EXPECT_EQ(0, testsupport::finishProgram(testsupport::startProgram(binary, args, out)));
        return testsupport::readFile(out);
    }
    size_t asked()
    {
        size_t n = 0;
        for (const auto& request : server.requests())
            n += request.path == "/promo.xml";
        return n;
    }

    LocalHttpServer server;
    testsupport::TempDir profile;
    testsupport::TempDir scratch;
};

TEST_F(CrossPromoProgram, AskedInsideTheWindowOnlyOnce)
{
    const std::string inside = run("2014-06-01T12:00:00");
    EXPECT_EQ(asked(), 1u);
    EXPECT_NE(inside.find("promo crosspromo stored\n"), std::string::npos) << inside;
    const std::string after = run("2015-06-01T12:00:00");
    EXPECT_EQ(asked(), 1u);
    EXPECT_NE(after.find("promo crosspromo dormant window\n"), std::string::npos) << after;
}

} // namespace

// The back key while the interstitial still scales in closes it before the player has seen it:
// neither its buttons nor its closing are said, and no show is reported.
TEST_F(InterstitialProgram, ClosedWhileItAppearsIsNeverSaid)
{
    const int frames = testsupport::STARTUP_FRAMES + 120;
    run(frames);
    // A third of a second after the menu, while it scales in.
    testsupport::writeFile(scratch.file("touches.txt"),
                           std::to_string(testsupport::STARTUP_FRAMES + 20) + " key escape\n");
    const std::string out = run(frames, {"--no-draw", "--touches", scratch.file("touches.txt")});
    EXPECT_EQ(linesStarting(out, {"promo interstitial", "popup interstitial", "event ADS_AD_SHOWN"}),
              (std::vector<std::string>{"promo interstitial pick banner=5 location=after_load"}))
        << out;
}
