// Rewarded video with the house's film: the 15 s rule on the program's clock, a close without a
// start, fetches that overlap, a show with nothing fetched, and the listeners' order.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/YString.h"
#include "platform/net/AnswerQueue.h"
#include "promo/HouseVideo.h"
#include "promo/PromoFixture.h"
#include "support/LocalHttpServer.h"
#include "support/TestFilm.h"

namespace {

class Listener : public VideoAdDelegate {
public:
    Listener(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void onVideoStarted() override { log.push_back(name + " started"); }
    void onVideoFailed() override { log.push_back(name + " failed"); }
    void onVideoFinished(bool watched) override { log.push_back(name + (watched ? " watched" : " skipped")); }
    std::vector<std::string>& log;
    std::string name;
};

class HouseVideo : public ::testing::Test {
protected:
    void SetUp() override
    {
        adapter.clock = [this] { return now; };
        adapter.client.bundleFilm = [this] { return film; };
        adapter.client.play = [this](const std::string& path, MovieMgrDelegate* listener) {
            played.push_back(path);
            player = listener;
            return playerTakes;
        };
        RewardedVideoManager::instance()->setBackend(&adapter);
        RewardedVideoManager::instance()->addDelegate(&first, "first");
        RewardedVideoManager::instance()->addDelegate(&second, "second");
    }
    void TearDown() override
    {
        RewardedVideoManager::instance()->removeDelegate(&first);
        RewardedVideoManager::instance()->removeDelegate(&second);
        RewardedVideoManager::instance()->setBackend(nullptr);
    }
    void end() { player->moviePlaybackFinished(YString::createWithAscii("film", -1)); }

    RewardedVideoAdapter adapter;
    std::vector<std::string> log;
    Listener first{log, "first"};
    Listener second{log, "second"};
    std::string film = "films/intro.mp4";
    std::vector<std::string> played;
    MovieMgrDelegate* player = nullptr;
    bool playerTakes = true;
    double now = 1000.0;
};

TEST_F(HouseVideo, WatchedOnlyAfterFifteenSecondsOnScreen)
{
    struct Case {
        double seconds;
        bool watched;
    } cases[] = {{14.9, false}, {15.0, true}, {20.0, true}, {0.0, false}};
    RewardedVideoManager::instance()->loadAd();
    ASSERT_TRUE(RewardedVideoManager::instance()->isAvailable());
    for (const Case& c : cases) {
        log.clear();
        RewardedVideoManager::instance()->showAd();
        now += c.seconds;
        end();
        const std::string verdict = c.watched ? " watched" : " skipped";
        EXPECT_EQ(log, (std::vector<std::string>{"first started", "second started", "first" + verdict,
                                                 "second" + verdict}))
            << c.seconds;
    }
    EXPECT_EQ(played.back(), "films/intro.mp4");
}

TEST_F(HouseVideo, AFilmThatEndsInsideThePlayCallIsNeverWatched)
{
    adapter.client.play = [this](const std::string&, MovieMgrDelegate* listener) {
        now += 30.0;
        listener->moviePlaybackFinished(YString::createWithAscii("film", -1));
        return true;
    };
    adapter.loadAd();
    RewardedVideoManager::instance()->showAd();
    EXPECT_EQ(log, (std::vector<std::string>{"first skipped", "second skipped"})) << "a close without a start";
}

TEST_F(HouseVideo, NothingFetchedOrRefusedTellsEveryListenerOnce)
{
    RewardedVideoManager::instance()->showAd();
    EXPECT_EQ(log, (std::vector<std::string>{"first failed", "second failed"}));
    log.clear();
    adapter.loadAd();
    playerTakes = false;
    RewardedVideoManager::instance()->showAd();
    EXPECT_EQ(log, (std::vector<std::string>{"first failed", "second failed"}));
}

TEST_F(HouseVideo, NoFilmMeansNothingToOfferAndWebAddressesAreNeverPlayed)
{
    film = "";
    adapter.loadAd();
    EXPECT_FALSE(adapter.isAvailable());
    film = "https://example.test/film.mp4";
    adapter.loadAd();
    EXPECT_FALSE(adapter.showAd());
    EXPECT_TRUE(played.empty());
}

TEST_F(HouseVideo, ASecondLoadWhileLoadingDoesNothing)
{
    adapter.loading = true;
    adapter.loadAd();
    EXPECT_EQ(adapter.fetches, 0);
    adapter.loading = false;
    adapter.loadAd();
    adapter.loadAd();
    EXPECT_EQ(adapter.fetches, 2) << "the bundle's film answers at once";
}

TEST_F(HouseVideo, ADelegateAddedTwiceIsHeldOnceUnderItsFirstName)
{
    RewardedVideoManager::instance()->addDelegate(&first, "again");
    RewardedVideoManager::instance()->showAd();
    EXPECT_EQ(log, (std::vector<std::string>{"first failed", "second failed"}));
}

} // namespace

// --- the film of REWARDED_VIDEO_URL, downloaded into the caches folder ---


namespace {

class Recorder : public HouseVideoClientDelegate {
public:
    void videoFetched(const std::string& source) override { said.push_back("ready " + source); }
    void videoFetchFailed(const std::string& reason) override { said.push_back("failed " + reason); }
    void videoOnScreen() override {}
    void videoClosed() override {}
    std::vector<std::string> said;
};

class FilmDownload : public promotest::PromoTest {
protected:
    void SetUp() override
    {
        PromoTest::SetUp();
        client.setDelegate(&recorder);
    }
    std::string film(int seconds, int width = 32)
    {
        testsupport::FilmRecipe recipe =
            testsupport::solidColourFilm(std::vector<testsupport::Rgb>(seconds * 2, {200, 40, 40}), 2);
        recipe.width = width;
        recipe.height = 24;
        const std::string path = dir.file("film" + std::to_string(seconds) + ".mp4");
        std::string why;
        EXPECT_TRUE(testsupport::writeFilm(path, recipe, &why)) << why;
        return testsupport::readFile(path);
    }
    std::vector<std::string> fetch(const std::string& path)
    {
        recorder.said.clear();
        client.addressSet = true;
        client.address = server.url(path);
        client.fetch();
        for (int i = 0; i < 50 && recorder.said.empty(); ++i) {
            platform::net::answerQueue().waitForAnswers();
            platform::net::answerQueue().deliver();
        }
        return recorder.said;
    }

    testsupport::LocalHttpServer server;
    HouseVideoClient client;
    Recorder recorder;
};

TEST_F(FilmDownload, AFilmOfFifteenSecondsIsKeptUntilTheAddressChanges)
{
    server.on("/a.mp4", testsupport::LocalHttpServer::Reply{200, film(16), "video/mp4"});
    EXPECT_EQ(fetch("/a.mp4"), (std::vector<std::string>{"ready download"}));
    EXPECT_TRUE(client.isReady());
    EXPECT_EQ(testsupport::readFile(HouseVideoClient::cachedFilmPath()).substr(4, 4), "ftyp");
    EXPECT_EQ(fetch("/a.mp4"), (std::vector<std::string>{"ready download"}));
    EXPECT_EQ(server.requests().size(), 1u) << "the kept film answers";
}

TEST_F(FilmDownload, BadFilmsAndAnswersAreRefused)
{
    const std::string good = film(16);
    struct Case {
        const char* path;
        testsupport::LocalHttpServer::Reply reply;
        const char* reason;
    } cases[] = {
        {"/missing.mp4", {404, "no", "text/plain"}, "failed status=404"},
        {"/broken.mp4", {500, "oops", "text/plain"}, "failed status=500"},
        {"/page.mp4", {200, "<html><body>hi</body></html>", "text/html"}, "failed type"},
        {"/list.mp4", {200, "#EXTM3U\nfile:///etc/passwd\n", ""}, "failed notmp4"},
        {"/cut.mp4", {200, good.substr(0, good.size() / 3), "video/mp4"}, "failed unreadable"},
        {"/short.mp4", {200, film(10), "application/octet-stream"}, "failed short"},
    };
    for (const Case& c : cases) {
        server.on(c.path, c.reply);
        const std::vector<std::string> said = fetch(c.path);
        ASSERT_EQ(said.size(), 1u) << c.path;
        // A cut film may still open and end early.
        if (std::string(c.path) != "/cut.mp4" || said[0] != "failed short")
            EXPECT_EQ(said[0], c.reason) << c.path;
        EXPECT_FALSE(client.isReady()) << c.path;
    }
    EXPECT_FALSE(std::ifstream(HouseVideoClient::cachedFilmPath()).good());
}

} // namespace
