// The program against a local banner feed over three launches of one profile: a picture that fails
// keeps the new configuration out, the next launch asks again from scratch and takes it, and the
// third asks with its hash, hears of no change and opens the forced banner on the main menu.
// Without a feed nothing is asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <mutex>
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
    const std::string mark = (target.find("?" + key + "=") != std::string::npos ? "?" : "&") + key + "=";
    const size_t at = target.find(mark);
    if (at == std::string::npos)
        return "<none>";
    const size_t from = at + mark.size();
    return target.substr(from, target.find('&', from) - from);
}

class BannerFeedProgram : public testsupport::FeedProgramTest {
protected:
    void SetUp() override
    {
        FeedProgramTest::SetUp();
        if (IsSkipped())
            return;
        png = picture(640, 400, 170);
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
        std::vector<std::string> found;
        for (const auto& request : server.requests())
            if (request.path == "/feeder/csp")
                found.push_back(request.target);
        return found;
    }

    std::string png;
    std::mutex mutex;
    int launch = 1;
};

TEST_F(BannerFeedProgram, ThreeLaunchesFetchRetryAndOpenTheForcedBanner)
{
    pointAt("WUMPET_BANNER_SERVER");
    const std::vector<std::string> watched = {"feed banners ", "promo "};
    const int frames = testsupport::STARTUP_FRAMES + 120;
    EXPECT_EQ(linesStarting(run(frames), watched), (std::vector<std::string>{"feed banners image 2 failed status=500"}));
    {
        std::lock_guard<std::mutex> lock(mutex);
        launch = 2;
    }
    EXPECT_EQ(linesStarting(run(frames), watched),
              (std::vector<std::string>{"feed banners change banners=3 images=3"}));
    {
        std::lock_guard<std::mutex> lock(mutex);
        launch = 3;
    }
    EXPECT_EQ(linesStarting(run(frames), watched),
              (std::vector<std::string>{"feed banners cached banners=3", "feed banners unchanged",
                                        "promo curtain open banner=8 forced=true location=mmenu"}));
    const std::vector<std::string> targets = feedTargets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(queryValue(targets[0], "hash"), "0");
    EXPECT_EQ(queryValue(targets[1], "hash"), "0");
    EXPECT_EQ(queryValue(targets[2], "hash"), "abc123");
    EXPECT_EQ(targets[2].substr(targets[2].size() - 13), "&sister_apps=");
}

TEST_F(BannerFeedProgram, WithoutAFeedNothingIsAskedAndNothingSaid)
{
    unsetenv("WUMPET_BANNER_SERVER");
    const std::string out = run(testsupport::STARTUP_FRAMES + 120);
    EXPECT_NE(out.find("screen menu"), std::string::npos);
    EXPECT_EQ(linesStarting(out, {"feed banners ", "promo "}), std::vector<std::string>{});
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
