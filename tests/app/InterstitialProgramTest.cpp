// The house interstitial through the program: a feed with one interstitial after the menu has
// loaded and a lifetime cap of one. The first launch only stores the feed, the second shows the
// banner over the menu, the third is stopped by the cap.
#include <gtest/gtest.h>

#include <cstdlib>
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
    void SetUp() override
    {
        FeedProgramTest::SetUp();
        if (IsSkipped())
            return;
        png = picture(640, 960, 170);
        server.on("/feeder/csp", Reply{200, kFeed, "text/xml"});
        server.on("/feeder/images", [this](const LocalHttpServer::Request&) { return Reply{200, png, "image/png"}; });
        server.on("/feeder/geo", Reply{200, "de", "text/plain"});
        pointAt("WUMPET_BANNER_SERVER");
        skipLeakCheckAtExit = true;
    }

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
