// Rewarded video with the house's film: the 15 s rule on the program's clock, a close without a
// start, fetches that overlap, a show with nothing fetched, and the listeners' order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/YString.h"
#include "promo/HouseVideo.h"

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
