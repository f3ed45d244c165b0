// The back key on the main menu acts on what the player sees. A launch with a curtain banner forced
// open, a daily gift due and a house interstitial after the menu's load: the curtain opens on the
// title view, under the gift screen and later under the interstitial. The back key on the gift
// screen asks whether to leave; on the title view it closes the interstitial first, and only then
// the curtain, which was open all along and says its buttons only once the interstitial has gone.
// The run ends while the curtain builds its next banner. Over the gift screen, the offer of
// another pick is declined by the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/FeedProgramTest.h"
#include "support/LocalHttpServer.h"
#include "support/ProgramProcess.h"

namespace {

using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

const char* const kBanners =
    "<config><response>change</response><hash>back1</hash>"
    "<banner id=\"7\" weight=\"1\" image_id=\"1\" type=\"curtain\" location=\"main_menu\">"
    "<url>https://example.test/7</url><text><en>Curtain</en></text></banner>"
    "<banner id=\"5\" weight=\"1\" image_id=\"2\" type=\"interstitial\" location=\"after_load\">"
    "<url>https://example.test/5</url><text><en>Between</en></text></banner>"
    "<forceshow id=\"1\">7</forceshow></config>";

// A daily gift document: the first ticket is kept without a gift; each new one brings a gift.
std::string giftConfig(const std::string& ticket)
{
    return "<config><gift_period time_ticket=\"" + ticket + "\" periods_passed=\"" + (ticket == "t1" ? "3" : "1") +
           "\"/><vrl_wendrift_daily_gift><small_gift><gift type=\"superpower\" amount=\"1\"/></small_gift>"
           "<big_gift><gift type=\"superpower\" amount=\"2\"/></big_gift></vrl_wendrift_daily_gift></config>";
}

// What each screen, popup and curtain line says, without its tap points.
std::vector<std::string> said(const std::string& out)
{
    std::vector<std::string> heads;
    for (std::string line : testsupport::linesStarting(
             out, {"screen dailygift", "screen menu", "popup ", "promo curtain ", "promo interstitial pick"})) {
        const size_t at = line.find('@');
        if (at != std::string::npos)
            line = line.substr(0, line.rfind(' ', at));
        heads.push_back(line);
    }
    return heads;
}

// From the gift screen to the title view.
std::vector<std::string> onTheGiftScreen(const std::vector<std::string>& heads)
{
    const auto from = std::find(heads.begin(), heads.end(), "screen dailygift");
    const auto to = std::find(from, heads.end(), "screen menu");
    return std::vector<std::string>(from, to == heads.end() ? to : to + 1);
}

class MenuBackKeyProgram : public testsupport::FeedProgramTest {
protected:
    void SetUp() override
    {
        FeedProgramTest::SetUp();
        if (IsSkipped())
            return;
        curtain = picture(640, 400, 170);
        full = picture(640, 960, 90);
        server.on("/feeder/csp", [](const LocalHttpServer::Request& request) {
            return Reply{200, request.target.find("hash=back1") != std::string::npos
                                  ? "<config><response>nochange</response></config>"
                                  : kBanners,
                         "text/xml"};
        });
        server.on("/feeder/images", [this](const LocalHttpServer::Request& request) {
            return Reply{200, request.target.find("id=1") != std::string::npos ? curtain : full, "image/png"};
        });
        server.on("/feeder/geo", Reply{200, "de", "text/plain"});
        server.on(testsupport::kConfigPath,
                  [this](const LocalHttpServer::Request&) { return Reply{200, giftConfig(ticket), "text/xml"}; });
        pointAt("WUMPET_BANNER_SERVER");
        setenv("WUMPET_CONFIG_SERVER", server.url("").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("WUMPET_CONFIG_SERVER");
        FeedProgramTest::TearDown();
    }
    std::string runWith(int frames, const std::string& touches)
    {
        testsupport::writeFile(scratch.file("touches.txt"), touches);
        return run(testsupport::STARTUP_FRAMES + frames, {"--no-draw", "--touches", scratch.file("touches.txt")});
    }
    static std::string at(int frame, const std::string& what)
    {
        return std::to_string(testsupport::STARTUP_FRAMES + frame) + " " + what + "\n";
    }

    std::string curtain;
    std::string full;
    std::string ticket = "t1";
};

TEST_F(MenuBackKeyProgram, ActsOnTheGiftScreenAndTheInterstitialOverAForcedCurtain)
{
    // Two launches keep the feed, its pictures and the gift's first ticket; the curtain is forced
    // from the third on.
    run(testsupport::STARTUP_FRAMES + 30);
    run(testsupport::STARTUP_FRAMES + 30);
    ticket = "t2";
    const std::string third = runWith(300, "");
    EXPECT_EQ(said(third), (std::vector<std::string>{"promo curtain open banner=7 forced=true location=mmenu",
                                                     "screen dailygift"}))
        << third;
    const std::string box = testsupport::tapPoint(third, "view dailygift", 0);
    ASSERT_NE("", box) << third;
    const std::string pick = at(350, "down " + box) + at(351, "up " + box);
    // A video is ready: taking the gift offers another pick, which the player declines.
    const std::string offer = runWith(500, pick);
    const std::string decline = testsupport::tapPoint(offer, "popup DailyRespinPopup", 0);
    ASSERT_NE("", decline) << offer;

    // The next day's gift, and the curtain forced again.
    ticket = "t3";
    const std::string out = runWith(900, at(250, "key escape") + at(300, "key escape") + pick + at(500, "down " + decline) +
                                             at(501, "up " + decline) + at(800, "key escape") + at(850, "key escape"));
    EXPECT_EQ(said(out), (std::vector<std::string>{"promo curtain open banner=7 forced=true location=mmenu",
                                                   "screen dailygift",
                                                   "popup exit_confirm_popup",
                                                   "popup exit_confirm_popup closed",
                                                   "popup DailyRespinPopup",
                                                   "popup DailyRespinPopup closed",
                                                   "screen menu",
                                                   "promo interstitial pick banner=5 location=after_load",
                                                   "popup interstitial",
                                                   "popup interstitial closed",
                                                   "popup curtain",
                                                   "promo curtain closed",
                                                   "popup curtain closed"}))
        << out;
}

} // namespace

// The offer of another pick over the gift screen: the back key declines it as its close button
// does, and the boxes are revealed before the title view comes. An exit question asked while the
// offer still waited to show lies over it, and goes first.
TEST_F(MenuBackKeyProgram, DeclinesTheGiftsOfferOfAnotherPick)
{
    run(testsupport::STARTUP_FRAMES + 30);
    ticket = "t2";
    const std::string first = runWith(300, "");
    const std::string box = testsupport::tapPoint(first, "view dailygift", 0);
    ASSERT_NE("", box) << first;
    const std::string pick = at(350, "down " + box) + at(351, "up " + box);
    const std::string out = runWith(900, pick + at(600, "key escape") + at(800, "key escape"));
    EXPECT_EQ(onTheGiftScreen(said(out)), (std::vector<std::string>{"screen dailygift", "popup DailyRespinPopup",
                                                   "popup DailyRespinPopup closed", "screen menu"}))
        << out;

    ticket = "t3";
    // The question comes while the picked box opens.
    const std::string asked = runWith(900, pick + at(380, "key escape") + at(600, "key escape") +
                                               at(800, "key escape"));
    EXPECT_EQ(onTheGiftScreen(said(asked)), (std::vector<std::string>{"screen dailygift", "popup exit_confirm_popup",
                                                     "popup DailyRespinPopup", "popup exit_confirm_popup closed",
                                                     "popup DailyRespinPopup closed", "screen menu"}))
        << asked;
}
