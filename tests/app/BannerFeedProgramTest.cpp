// The program against a local banner feed over three launches of one profile: a picture that fails
// keeps the new configuration out, the next launch asks again from scratch and takes it, and the
// third asks with its hash, hears of no change and opens the forced banner on the main menu.
// Without a feed nothing is asked. Over the built bundle, the feed's more-games banners open the
// level select's page 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <regex>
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

// Three curtain banners, each with its own picture, so that a full fetch counts three banners and
// three images. Banner 8, the one forceshow names, uses image 2, which is also the picture the
// server refuses during the first launch. The hash here is the one the server looks for in a later
// request.
const char* const kFeed =
    "<config><response>change</response><hash>abc123</hash>"
    "<banner id=\"7\" weight=\"1\" image_id=\"1\" type=\"curtain\" location=\"main_menu,pause_menu\">"
    "<url>https://example.test/7</url><text><en>Play it</en></text></banner>"
    "<banner id=\"8\" weight=\"1\" image_id=\"2\" type=\"curtain\" location=\"main_menu\">"
    "<url>lk:app:123</url></banner>"
    "<banner id=\"9\" weight=\"1\" image_id=\"3\" type=\"curtain\" location=\"main_menu\">"
    "<url>https://example.test/9</url></banner>"
    "<forceshow id=\"1\">8</forceshow></config>";

std::string queryValue(const std::string& target, const std::string& key)
{
    // The separator and "=" belong to the mark, so a key is not found inside a longer one: "id"
    // does not match "image_id=2".
    const std::string mark = (target.find("?" + key + "=") != std::string::npos ? "?" : "&") + key + "=";
    const size_t at = target.find(mark);
    if (at == std::string::npos)
        return "<none>";
    const size_t from = at + mark.size();
    // For the last parameter find gives npos, and npos - from is still a huge count, which substr
    // cuts off at the end of the string.
    return target.substr(from, target.find('&', from) - from);
}

class BannerFeedProgram : public testsupport::FeedProgramTest {
protected:
    void SetUp() override
    {
        FeedProgramTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for
        // again here.
        if (IsSkipped())
            return;
        png = picture(640, 400, 170);
        // The answer depends on the hash sent and not on the launch number. "nochange" therefore
        // goes out only if the program kept abc123 from an earlier launch and sent it back.
        server.on("/feeder/csp", [](const LocalHttpServer::Request& request) {
            Reply reply;
            reply.body = queryValue(request.target, "hash") == "abc123"
                             ? "<config><response>nochange</response></config>"
                             : kFeed;
            return reply;
        });
        server.on("/feeder/images", [this](const LocalHttpServer::Request& request) {
            std::lock_guard<std::mutex> lock(mutex);
            Reply reply;
            // Only image 2 fails, and only in launch 1. Images 1 and 3 still arrive, so that
            // launch shows what one missing picture out of three does.
            if (launch == 1 && queryValue(request.target, "id") == "2") {
                reply.status = 500;
                reply.body = "oops";
                reply.contentType = "text/plain";
                return reply;
            }
            reply.body = png;
            reply.contentType = "image/png";
            return reply;
        });
        server.on("/feeder/geo", Reply{200, "de", "text/plain"});
    }
    std::vector<std::string> feedTargets()
    {
        // Picture and geo requests are left out. With one list request per launch, index 0 is the
        // first launch's.
        std::vector<std::string> found;
        for (const auto& request : server.requests())
            if (request.path == "/feeder/csp")
                found.push_back(request.target);
        return found;
    }

    std::string png;
    std::mutex mutex;
    // Set by the test between runs and read by the image handler, both under the mutex.
    int launch = 1;
};

TEST_F(BannerFeedProgram, ThreeLaunchesFetchRetryAndOpenTheForcedBanner)
{
    pointAt("WUMPET_BANNER_SERVER");
    const std::vector<std::string> watched = {"feed banners ", "promo "};
    const int frames = testsupport::STARTUP_FRAMES + 120;
    // The whole filtered output is compared, so the single failure line also says that no "change"
    // line and no promo line came, although two pictures were delivered.
    EXPECT_EQ(linesStarting(run(frames), watched), (std::vector<std::string>{"feed banners image 2 failed status=500"}));
    {
        // The inner scope frees the mutex before the next run. Held any longer, it would block the
        // image handler while the test waits for the program to finish.
        std::lock_guard<std::mutex> lock(mutex);
        launch = 2;
    }
    EXPECT_EQ(linesStarting(run(frames), watched),
              (std::vector<std::string>{"feed banners change banners=3 images=3"}));
    {
        std::lock_guard<std::mutex> lock(mutex);
        launch = 3;
    }
    const std::string third = run(frames);
    // The order matters: the configuration kept by launch 2 is loaded first, then the server's
    // "nochange" is heard, and then the forced banner opens from the kept data.
    EXPECT_EQ(linesStarting(third, watched),
              (std::vector<std::string>{"feed banners cached banners=3", "feed banners unchanged",
                                        "promo curtain open banner=8 forced=true location=mmenu"}));
    // Once down, the curtain covers the menu's buttons: it says where its own take taps (the
    // handle's, and the arrows that flip through its three banners).
    const std::vector<std::string> curtain = linesStarting(third, {"popup curtain"});
    ASSERT_EQ(curtain.size(), 1u) << third;
    EXPECT_TRUE(std::regex_match(curtain[0], std::regex("popup curtain( [0-9]+@[0-9]+,[0-9]+)+"))) << curtain[0];
    // The leading space and the "@" tie the match to a whole button id, so " 2@" is not satisfied
    // by "12@" or by a coordinate.
    for (const char* id : {" 2@", " 5@", " 6@"})
        EXPECT_NE(curtain[0].find(id), std::string::npos) << id << " in " << curtain[0];
    const std::vector<std::string> targets = feedTargets();
    ASSERT_EQ(targets.size(), 3u);
    // The second launch still sends "0", which shows that the failed first launch stored no hash.
    // Had it stored one, the server would have answered "nochange" and the missing picture would
    // not have been asked for again.
    EXPECT_EQ(queryValue(targets[0], "hash"), "0");
    EXPECT_EQ(queryValue(targets[1], "hash"), "0");
    EXPECT_EQ(queryValue(targets[2], "hash"), "abc123");
    // 13 is the length of "&sister_apps=", so the parameter must come last and be empty.
    EXPECT_EQ(targets[2].substr(targets[2].size() - 13), "&sister_apps=");
}

TEST_F(BannerFeedProgram, WithoutAFeedNothingIsAskedAndNothingSaid)
{
    unsetenv("WUMPET_BANNER_SERVER");
    const std::string out = run(testsupport::STARTUP_FRAMES + 120);
    // Reaching the menu shows that the run got far enough for the empty lists below to mean
    // something.
    EXPECT_NE(out.find("screen menu"), std::string::npos);
    EXPECT_EQ(linesStarting(out, {"feed banners ", "promo "}), std::vector<std::string>{});
    EXPECT_TRUE(server.requests().empty());
}

// The built bundle's level select, with a feed of three more-games banners served on 127.0.0.1.
class MoreGamesPageProgram : public testsupport::FeedProgramTest {
protected:
    void SetUp() override
    {
        FeedProgramTest::SetUp();
        if (IsSkipped())
            return;
        if (!overBuiltBundle(WUMPET_BUILT_BUNDLE))
            GTEST_SKIP() << "no built bundle in " WUMPET_BUILT_BUNDLE ": make it with `cmake --build <build> --target bundle`";
        png = picture(200, 200, 170);
        // Ids, weights and image ids all differ, so the expected order can come from the weights
        // alone: 10, 11, 12 weigh 3, 1, 2, which sorted from the lightest gives 11, 12, 10.
        auto banner = [](int id, int weight, int image, const char* name) {
            return "<banner id=\"" + std::to_string(id) + "\" weight=\"" + std::to_string(weight) + "\" image_id=\"" +
                   std::to_string(image) + "\" type=\"more_games\" location=\"main_menu\"><url>https://example.test/" +
                   std::to_string(id) + "</url><text><en>" + name + "</en></text></banner>";
        };
        const std::string feed = "<config><response>change</response><hash>m1</hash>" + banner(10, 3, 21, "Ten") +
                                 banner(11, 1, 22, "Eleven") + banner(12, 2, 23, "Twelve") + "</config>";
        server.on("/feeder/csp", Reply{200, feed, "text/xml"});
        server.on("/feeder/images", [this](const LocalHttpServer::Request&) { return Reply{200, png, "image/png"}; });
        server.on("/feeder/geo", Reply{200, "de", "text/plain"});
    }
    // Frames from the menu's arrival.
    std::string runFromMenu(int frames, const std::string& touches = "")
    {
        std::vector<std::string> more;
        if (!touches.empty()) {
            testsupport::writeFile(scratch.file("touches.txt"), touches);
            more = {"--touches", scratch.file("touches.txt")};
        }
        return run(testsupport::BUILT_STARTUP_FRAMES + frames, more);
    }

    std::string png;
};

TEST_F(MoreGamesPageProgram, LeftOnTheFirstPackReachesTheMoreGamesPageOnlyWithTheFeed)
{
    // Past the first level, play opens the level select on pack 1's page.
    unsetenv("WUMPET_BANNER_SERVER");
    // This run has no touches and serves to read where the play button takes its tap. The scripts
    // below reuse that point.
    const std::string title = runFromMenu(30);
    const std::string play = testsupport::tapPoint(title, "view title", 0);
    ASSERT_NE("", play) << title;
    ASSERT_TRUE(pastTheFirstLevel());
    // The left key comes 99 frames after the finger lifts, which leaves the level select time to
    // open, and the run goes on to frame 250 for the page to arrive.
    const std::string touches = atMenu(20, "down " + play) + atMenu(21, "up " + play) + atMenu(120, "key left");

    // Without a feed page 0 has nothing to show: the row stays on pack 1.
    const std::string offline = runFromMenu(250, touches);
    // Without this check the empty list below would also pass if the tap had missed the play
    // button.
    EXPECT_NE(std::string::npos, offline.find("\nscreen levelselect\n")) << offline;
    EXPECT_EQ(linesStarting(offline, {"page ", "event ADS_AD_SHOWN", "event MAP_SCREEN_SHOWN"}),
              std::vector<std::string>{})
        << offline;

    pointAt("WUMPET_BANNER_SERVER");
    // The touches and the profile are those of the run before, and only the feed's address is new,
    // so page 0 is owed to the feed.
    const std::string out = runFromMenu(250, touches);
    EXPECT_EQ(linesStarting(out, {"feed banners "}), std::vector<std::string>{"feed banners change banners=3 images=3"});
    // The banners in the list's order, lightest first, each by its name; then the page.
    EXPECT_EQ(linesStarting(out, {"screen ", "page ", "event ADS_AD_SHOWN", "event MAP_SCREEN_SHOWN"}),
              (std::vector<std::string>{
                  "screen startup", "screen menu", "screen levelselect",
                  "event ADS_AD_SHOWN ad_type=moregames banner_id=11 forced=0 game_name=Eleven location=boxsel",
                  "event ADS_AD_SHOWN ad_type=moregames banner_id=12 forced=0 game_name=Twelve location=boxsel",
                  "event ADS_AD_SHOWN ad_type=moregames banner_id=10 forced=0 game_name=Ten location=boxsel",
                  "page 0", "event MAP_SCREEN_SHOWN pack=0 screen=pack_select"}))
        << out;
}

} // namespace
