// The game's walks through itself, run on the bundle the build made: `--crawl` taps every button
// of every screen from a fresh save, `--check-play` plays every level badly. Each is a CTest test
// of its own (tests/CMakeLists.txt); their summary lines are the CI log's record of what they
// covered. The crawl meets the maker's servers as a local server on 127.0.0.1 that answers as
// the real ones do, so that it also reaches what their answers open. Under the sanitizers the bad
// play takes a part of each level's variants, so that it stays within minutes there too.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gl/FrameCapture.h"
#include "support/LocalHttpServer.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

// The bundle the walks run on: the build's own, or the one the sanitizer build is pointed at.
const std::string kBundle = WUMPET_PLAYED_BUNDLE;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class PlayChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct stat info = {};
        binary = testsupport::builtProgram();
        if (stat(binary.c_str(), &info) != 0)
            GTEST_SKIP() << "the wumpet program is not built at " << binary;
        if (stat((kBundle + "/maps/hints.bin").c_str(), &info) != 0)
            GTEST_SKIP() << "no built bundle in " << kBundle << ": make it with `cmake --build build --target bundle`";
        // No age gate: a locale whose region does not ask for it.
        setenv("LANG", "C.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
    }
    void TearDown() override
    {
        for (const std::string& name : set)
            unsetenv(name.c_str());
    }
    void point(const std::string& variable, const std::string& value)
    {
        setenv(variable.c_str(), value.c_str(), 1);
        set.push_back(variable);
    }
    // What the program printed, with its exit code checked; what it said on stderr (each failure,
    // a sanitizer's report) is shown when it fails.
    std::string run(const std::string& args)
    {
        const testsupport::ProgramRun r = testsupport::runCommand(binary + " " + args);
        EXPECT_EQ(0, r.exit) << r.err << "\n" << r.out;
        // The walk's own account of every step, asked for with CRAWL_DEBUG=1, and its lines.
        if (getenv("CRAWL_DEBUG"))
            std::fprintf(stderr, "%s%s", r.err.c_str(), r.out.c_str());
        return r.out;
    }
    // The summary line, echoed for the log.
    static std::string summary(const std::string& out, const std::string& start)
    {
        std::smatch found;
        if (!std::regex_search(out, found, std::regex("(^|\n)(" + start + "[^\n]*)")))
            return "";
        std::printf("%s\n", std::string(found[2]).c_str());
        // Out before the next test's program starts: a child would write the buffer again.
        std::fflush(stdout);
        return found[2];
    }

    std::string binary;
    testsupport::TempDir scratch;
    std::vector<std::string> set;
};

using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

// The value of `key` in a request's query, "" when it has none.
std::string queryValue(const std::string& target, const std::string& key)
{
    std::smatch found;
    if (!std::regex_search(target, found, std::regex("[?&]" + key + "=([^&]*)")))
        return "";
    return found[1];
}

// The last day served: a new period each time the last one's gift has been taken, so that the
// walk meets the gift screen and its offer of another pick again at the next launches, until
// each of their buttons has been pressed. The interstitial, once in a lifetime, comes at the
// first launch after them whatever their number.
constexpr int kGiftDays = 10;

// The episode fetch from which a fourth cartoon is served: after the gift launches, the
// interstitial's and the first popup about a new cartoon's (whose "watch" the walk presses), so
// that the popup comes once more for its close button.
constexpr int kFourthCartoonFetch = kGiftDays + 4;

// The remote configuration: a daily gift whose period has passed once the first launch has kept
// its ticket, as a day later, again after each gift taken until the last day served; a gift
// pushed once.
std::string configAnswer(const LocalHttpServer::Request& request)
{
    const std::string kept = queryValue(request.target, "gift_time_ticket");
    const int day = kept.empty() ? 1 : std::min(kGiftDays, std::atoi(kept.c_str() + 3) + 1);
    const bool passed = !kept.empty() && "day" + std::to_string(day) != kept;
    return std::string("<config><gift_period time_ticket=\"day") + std::to_string(day) + "\" periods_passed=\"" +
           (passed ? "1" : "0") +
           "\"/><vrl_wendrift_daily_gift><small_gift><gift type=\"superpower\" amount=\"1\"/>"
           "<gift type=\"hint\" amount=\"1\"/></small_gift><big_gift><gift type=\"superpower\" amount=\"3\"/>"
           "</big_gift></vrl_wendrift_daily_gift>"
           "<pushed_gift stamp=\"gift1\" amount=\"2\" header=\"A gift\" body=\"Two superpowers\"/></config>";
}

// The banner feed: a curtain shown at once, one forced open at the pause menu until closed, an
// interstitial after the menu's load once in a lifetime, and the more-games page's banners.
const char* const kBanners =
    "<config><response>change</response><hash>crawl1</hash>"
    "<bms_game_parameter_interstitials_max_per_lifetime>1</bms_game_parameter_interstitials_max_per_lifetime>"
    "<banner id=\"7\" weight=\"1\" image_id=\"1\" type=\"curtain\" location=\"main_menu\">"
    "<url>https://example.test/7</url><text><en>Curtain</en></text></banner>"
    "<banner id=\"8\" weight=\"1\" image_id=\"1\" type=\"curtain\" location=\"pause_menu\">"
    "<url>https://example.test/8</url><text><en>Paused</en></text></banner>"
    "<banner id=\"5\" weight=\"1\" image_id=\"2\" type=\"interstitial\" location=\"after_load\">"
    "<url>https://example.test/5</url><text><en>Between</en></text></banner>"
    "<banner id=\"10\" weight=\"2\" image_id=\"3\" type=\"more_games\" location=\"main_menu\">"
    "<url>https://example.test/10</url><text><en>Ten</en></text></banner>"
    "<banner id=\"11\" weight=\"1\" image_id=\"4\" type=\"more_games\" location=\"main_menu\">"
    "<url>lk:app:123</url><text><en>Eleven</en></text></banner>"
    "<forceshow id=\"1\">7</forceshow></config>";

// The episode feed: two cartoons at the first launch, a third from the next on and a fourth
// later, each of which the menu announces.
std::string episodes(int count)
{
    std::string list = "<episodes update=\"true\"><hash value=\"crawl" + std::to_string(count) + "\"/><list>";
    for (int n = 1; n <= count; n++)
        list += "<episode id=\"EP#" + std::to_string(n) + "_WD_crawl\" number=\"" + std::to_string(n) +
                "\" image_id=\"2" + std::to_string(n) + "\" url=\"film:334\"><text><en>Cartoon " +
                std::to_string(n) + "</en></text></episode>";
    return list + "</list></episodes>";
}

// A PNG of one grey, width × height, as a feed serves it.
std::string picture(const testsupport::TempDir& scratch, int width, int height)
{
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4u, 170);
    const std::string path = scratch.file("picture.png");
    platform::writeFramePNG(path, width, height, rgba.data());
    return testsupport::readFile(path);
}

TEST_F(PlayChecks, TheCrawlWalksEveryScreenOfAFreshGameWithServedFeeds)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.running());
    server.on(testsupport::kConfigPath,
              [](const LocalHttpServer::Request& request) { return Reply{200, configAnswer(request)}; });
    server.on("/feeder/csp", [](const LocalHttpServer::Request& request) {
        return Reply{200, queryValue(request.target, "hash") == "crawl1"
                              ? "<config><response>nochange</response></config>"
                              : kBanners};
    });
    const std::string curtain = picture(scratch, 640, 400);
    const std::string full = picture(scratch, 640, 960);
    const std::string bottle = picture(scratch, 200, 200);
    server.on("/feeder/images", [&](const LocalHttpServer::Request& request) {
        const std::string id = queryValue(request.target, "id");
        return Reply{200, id == "1" ? curtain : id == "2" ? full : bottle, "image/png"};
    });
    server.on("/feeder/geo", Reply{200, "de", "text/plain"});
    std::atomic<int> episodeFetches{0};
    server.on("/feeder/episodes", [&episodeFetches](const LocalHttpServer::Request&) {
        const int fetch = ++episodeFetches;
        return Reply{200, episodes(fetch == 1 ? 2 : fetch < kFourthCartoonFetch ? 3 : 4)};
    });
    server.on("/feeder/images-binary", Reply{200, bottle, "image/png"});
    for (const char* service : {"WUMPET_CONFIG_SERVER", "WUMPET_BANNER_SERVER", "WUMPET_EPISODES_SERVER"})
        point(service, server.url(""));

    const std::string out = run("--crawl --data " + kBundle);
    const std::string line = summary(out, "crawled ");
    ASSERT_NE("", line) << out;
    // The screens a fresh game has: the menu, its exit question, the settings and each of
    // their views, achievements, leaderboards, cartoons, the first level, its pause menu, its
    // result panel, the level select's row and grid. What the servers' answers open: the pushed
    // gift, the daily gift (due at the second launch), the interstitial, the curtains of the menu
    // and of the pause menu, the popup about a new cartoon. A locked pack's card: its popup.
    for (const char* screen :
         {"menu/view:title", "menu/popup:exit_confirm_popup", "settings/view:settings", "settings/view:language",
          "settings/view:credits", "settings/view:progress", "settings/view:reset", "settings/view:cloud",
          "settings/popup:achievements", "settings/popup:leaderboards", "cartoons/view:cartoons", "game/view:game",
          "game/popup:pause", "levelselect/view:boxes", "levelselect/view:levels", "menu/popup:freeSuperpowersPopup",
          "dailygift/view:dailygift", "menu/popup:interstitial", "menu/popup:curtain", "game/popup:curtain",
          "menu/popup:cartoon_popup", "levelselect/popup:cantUnlockPopup"})
        EXPECT_NE(std::string::npos, out.find("crawl: " + std::string(screen))) << screen << "\n" << out;
    // The gift's offer of another pick, met again at later launches until each of its buttons
    // has been tapped; the popup about a new cartoon, shown again for the fourth, likewise.
    EXPECT_TRUE(std::regex_search(out, std::regex("\ncrawl: dailygift/popup:DailyRespinPopup depth [0-9]+: 1 0\n")))
        << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("\ncrawl: menu/popup:cartoon_popup depth [0-9]+: 6 0\n"))) << out;
    // Every button listed on a screen walked is pressed, but for those no walk can press, each
    // with its reason (none today).
    const std::map<std::string, std::string> cannotBePressed = {};
    std::istringstream lines(out);
    for (std::string text; std::getline(lines, text);) {
        std::smatch left;
        if (!std::regex_match(text, left, std::regex("crawl: never pressed on ([^:]+:[^:]+): (.*)")))
            continue;
        std::istringstream ids(left[2].str());
        for (std::string id; ids >> id;)
            EXPECT_TRUE(cannotBePressed.count(left[1].str() + " " + id)) << "never pressed: " << id << " on " << left[1];
    }
    // The row's more-games page: no left arrow and no pack card, the right arrow, back and the
    // served games, each tapped.
    EXPECT_TRUE(std::regex_search(out, std::regex("\ncrawl: levelselect/view:boxes depth [0-9]+: 4 2 m1[01] m1[01]\n")))
        << out;
}

TEST_F(PlayChecks, EveryLevelIsPlayedBadlyAndEndsWonLostOrPlayable)
{
    const std::string out = run("--check-play --data " + kBundle + " --jobs 2" + (kSanitized ? " --sample" : ""));
    const std::string line = summary(out, "bad play: ");
    ASSERT_NE("", line) << out;
    EXPECT_EQ(0u, line.find("bad play: 185 levels, ")) << line;
    EXPECT_NE(std::string::npos, line.find("; 0 failures")) << out;
}

} // namespace
