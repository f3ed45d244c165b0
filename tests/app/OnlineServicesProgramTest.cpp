// The built program against a local server standing in for every service of the maker: the
// configuration with its mark and a pushed gift, the country lookup and the analytics posts; and
// servers that fail or redirect elsewhere, which leave the kept configuration as it was. Over the
// fixture bundle, headless, with a fixed step.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/storage/UserDefaults.h"
#include "resources/FixtureBundle.h"
#include "support/BundleProgramTest.h"
#include "support/LocalHttpServer.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

using testsupport::kConfigPath;
const char* const kConfig = "<config seq=\"a b-c\"><pushed_gift stamp=\"g1\" amount=\"3\" header=\"Hello\" "
                            "body=\"Three superpowers\"/></config>";
const char* const kKey = "KEY0123456789ABCDEFG";
const char* const kToken = "0123456789abcdef0123456789abcdef";

class OnlineServicesProgram : public testsupport::BundleProgramTest {
protected:
    void SetUp() override
    {
        BundleProgramTest::SetUp();
        if (IsSkipped())
            return;
        config.body = kConfig;
        server.on(kConfigPath, [this](const LocalHttpServer::Request&) { return config; });
        server.on("/feeder/geo", Reply{200, "de", "text/plain"});
        server.on("/register", Reply{200, "ok", "text/plain"});
        server.on("/collect", Reply{204, "", "application/json"});
        setenv("WUMPET_CONFIG_SERVER", server.url("").c_str(), 1);
        setenv("WUMPET_BANNER_SERVER", server.url("").c_str(), 1);
        setenv("WUMPET_PUSH_SERVER", server.url("").c_str(), 1);
        setenv("WUMPET_ANALYTICS_URL", server.url("/collect").c_str(), 1);
        setenv("WUMPET_ANALYTICS_KEY", kKey, 1);
        setenv("WUMPET_ANALYTICS_TOKEN", kToken, 1);
    }
    void TearDown() override
    {
        for (const char* name : {"WUMPET_CONFIG_SERVER", "WUMPET_BANNER_SERVER", "WUMPET_PUSH_SERVER",
                                 "WUMPET_ANALYTICS_URL", "WUMPET_ANALYTICS_KEY", "WUMPET_ANALYTICS_TOKEN"})
            unsetenv(name);
    }

    // Runs the program to its end, `frames` after the start-up screen; its stdout.
    std::string run(int frames, std::vector<std::string> more = {})
    {
        const std::string out = scratch.file("out.txt");
        std::vector<std::string> args = {"--data",     data,      "--profile", profile.path(), "--headless",
                                         "--fixed-dt", "--trace", "--frames",  std::to_string(startup + frames)};
        // Taps find what the last frame drew where it drew it.
        if (!draw)
            args.push_back("--no-draw");
        args.insert(args.end(), more.begin(), more.end());
        EXPECT_EQ(0, testsupport::finishProgram(testsupport::startProgram(binary, args, out)));
        return testsupport::readFile(out);
    }
    std::vector<LocalHttpServer::Request> requestsFor(const std::string& path)
    {
        std::vector<LocalHttpServer::Request> found;
        for (const auto& request : server.requests())
            if (request.path == path)
                found.push_back(request);
        return found;
    }
    platform::storage::UserDefaults save() const
    {
        return platform::storage::UserDefaults(profile.file("userdefaults.txt"));
    }
    std::string savedText(const char* key) const
    {
        std::string value = "<none>";
        save().stringForKey(key, value);
        return value;
    }
    std::string cachedConfig() const { return testsupport::readFile(profile.file("Caches/servconfig.xml")); }

    testsupport::TempDir profile;
    testsupport::TempDir scratch;
    LocalHttpServer server;
    Reply config;
    std::string data = bundle ? bundle->path() : "";
    bool draw = false;
    // The frames before the menu comes.
    int startup = testsupport::STARTUP_FRAMES;
};

// "popup freeSuperpowersPopup 1@X,Y" in a run's trace: its tap point, or "" without the line.
// A frame after the start-up screen by which the gift popup has scaled in and takes taps.
constexpr int kClaimFrame = 100;

std::string giftTap(const std::string& out)
{
    std::smatch found;
    if (!std::regex_search(out, found, std::regex("\npopup freeSuperpowersPopup 1@([0-9]+),([0-9]+)\n")))
        return "";
    return std::string(found[1]) + " " + std::string(found[2]);
}

TEST_F(OnlineServicesProgram, TheFirstStartAsksEveryServiceAndTheNextSendsTheMarkBackAndOffersTheGift)
{
    // The first start asks for the configuration and the country, registers for pushes, and keeps
    // the configuration; its gift waits in the save and the menu offers it.
    const std::string first = run(60);
    const auto fetches = requestsFor(kConfigPath);
    ASSERT_FALSE(fetches.empty());
    EXPECT_EQ(0u, fetches[0].target.find(std::string(kConfigPath) + "?&app=")) << fetches[0].target;
    EXPECT_EQ(kConfig, cachedConfig());
    EXPECT_FALSE(requestsFor("/feeder/geo").empty());
    EXPECT_EQ("DE", savedText("CACHED_GEO_LOCATION"));
    ASSERT_FALSE(requestsFor("/register").empty()) << first;
    EXPECT_EQ("POST", requestsFor("/register")[0].method);
    EXPECT_EQ(3, save().integerForKey("PREFS_FREE_SP_PENDING_AMOUNT"));
    EXPECT_EQ("g1", savedText("PREFS_FREE_SP_PENDING_TIME"));
    const std::string tap = giftTap(first);
    EXPECT_NE("", tap) << first;

    // The second start sends the mark back; the unclaimed gift is offered again, in the same place.
    const size_t before = requestsFor(kConfigPath).size();
    const std::string second = run(60);
    const auto later = requestsFor(kConfigPath);
    ASSERT_GT(later.size(), before);
    EXPECT_EQ(0u, later.back().target.find(std::string(kConfigPath) + "?&seq=a%20b%2Dc&app="))
        << later.back().target;
    EXPECT_EQ(tap, giftTap(second)) << second;
    EXPECT_EQ(3, save().integerForKey("PREFS_FREE_SP_PENDING_AMOUNT")) << "the same gift was taken in twice";
}

TEST_F(OnlineServicesProgram, ATapOnThePushedGiftAddsItToTheSavedStockOnce)
{
    // The popup's button needs its art to be tapped: over the bundle the build made, drawn.
    data = WUMPET_BUILT_BUNDLE;
    draw = true;
    startup = testsupport::BUILT_STARTUP_FRAMES;
    struct stat info = {};
    if (stat((data + "/maps/sortedlist.xml").c_str(), &info) != 0)
        GTEST_SKIP() << "no built bundle in " << data << ": make it with `cmake --build <build> --target bundle`";
    const std::string first = run(60);
    const std::string tap = giftTap(first);
    ASSERT_NE("", tap) << first;
    const int before = save().integerForKey("PREFS_SUPERPOWERS_COUNT");

    // The second start offers it again; a tap on its button takes it.
    const std::string script = scratch.file("claim.txt");
    const int frame = startup + kClaimFrame;
    std::ofstream(script) << frame << " down " << tap << "\n" << frame + 1 << " up " << tap << "\n";
    const std::string second = run(kClaimFrame + 40, {"--touches", script});
    EXPECT_EQ(tap, giftTap(second)) << second;
    EXPECT_NE(std::string::npos, second.find("event PRESSCR_FREE_SP_ADDED")) << second;
    EXPECT_EQ(before + 3, save().integerForKey("PREFS_SUPERPOWERS_COUNT"));

    // The third start shows no popup: the same configuration gives nothing again.
    const std::string third = run(60);
    EXPECT_EQ("", giftTap(third)) << third;
    EXPECT_EQ(before + 3, save().integerForKey("PREFS_SUPERPOWERS_COUNT"));
}

TEST_F(OnlineServicesProgram, TheAnalyticsLinesArePostedWithEachClientsCredential)
{
    run(5);
    const auto posts = requestsFor("/collect");
    ASSERT_FALSE(posts.empty());
    bool firstLaunch = false;
    for (const auto& post : posts) {
        EXPECT_EQ("POST", post.method);
        EXPECT_EQ("/collect", post.target) << "no credential in the address";
        ASSERT_FALSE(post.body.empty());
        EXPECT_EQ('[', post.body.front());
        const std::string auth = post.headers.count("authorization") ? post.headers.at("authorization") : "";
        EXPECT_TRUE(auth == std::string("Bearer ") + kKey || auth == std::string("Bearer ") + kToken) << auth;
        if (post.body.find("\"event\":\"LAUNCH_FIRST_TIME\"") != std::string::npos) {
            firstLaunch = true;
            EXPECT_EQ(std::string("Bearer ") + kToken, auth);
        }
    }
    EXPECT_TRUE(firstLaunch) << "the first launch's event was not sent";
    EXPECT_EQ("", testsupport::readFile(profile.file("Caches/analytics-pending.jsonl"))) << "accepted lines stayed";
}

TEST_F(OnlineServicesProgram, AFailingOrRedirectingServerLeavesTheKeptConfigurationAndMark)
{
    run(3);
    ASSERT_EQ(kConfig, cachedConfig());
    ASSERT_EQ("a b-c", savedText("SERVER_CONFIG_SEQ"));

    Reply failing{500, "<config seq=\"bad\"/>"};
    Reply elsewhere;
    elsewhere.status = 302;
    elsewhere.location = "file:///etc/passwd";
    for (const Reply& reply : {failing, elsewhere}) {
        SCOPED_TRACE(reply.status);
        config = reply;
        run(3);
        EXPECT_EQ(kConfig, cachedConfig());
        EXPECT_EQ("a b-c", savedText("SERVER_CONFIG_SEQ"));
    }
}

} // namespace
