// Rewarded video with the house's film: the 15 s rule on the program's clock, a close without a
// start, fetches that overlap, a show with nothing fetched, and the listeners' order.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/YString.h"
#include "platform/net/AnswerQueue.h"
#include "promo/HouseVideo.h"
#include "promo/PromoFixture.h"
#include "support/LocalHttpServer.h"
#include "support/TestFilm.h"

namespace {

// Each callback becomes one line such as "first started" in a log that several listeners share, so
// a single comparison checks who was told, what they were told, how often and in which order.
class Listener : public VideoAdDelegate {
public:
    Listener(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void onVideoStarted() override { log.push_back(name + " started"); }
    void onVideoFailed() override { log.push_back(name + " failed"); }
    void onVideoFinished(bool watched) override { log.push_back(name + (watched ? " watched" : " skipped")); }
    // Held by reference, so the vector passed in has to outlive the listener.
    std::vector<std::string>& log;
    std::string name;
};

// Runs the real manager and adapter on a fake clock, a fake bundle and a fake player. A test moves
// time by changing now and plays the part of the player by calling picture() and end().
class HouseVideo : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<RewardedVideoAdapter>();
        // The plain pointer is taken before ownership moves to the manager's impl below. It lets
        // tests reach the adapter's fields, and must not be used once another setAdapter call has
        // replaced the adapter.
        adapter = owned.get();
        adapter->clock = [this] { return now; };
        adapter->client.bundleFilm = [this] { return film; };
        // The listener is kept even when playerTakes is false and the call reports a refusal.
        // picture() and end() use it unchecked, so a show has to reach this function before either
        // is called.
        adapter->client.play = [this](const std::string& path, MovieMgrDelegate* listener) {
            played.push_back(path);
            player = listener;
            return playerTakes;
        };
        manager()->getImpl()->setAdapter(std::move(owned));
        // The order of these two calls is the order the tests expect in the log: first, then
        // second.
        manager()->addDelegate(&first, "first");
        manager()->addDelegate(&second, "second");
    }
    // The manager is reached through instance() and outlives each test, while the listeners and
    // everything the adapter's functions capture die with the fixture. Both have to be taken out
    // here, or the next test would meet dangling pointers.
    void TearDown() override
    {
        manager()->removeDelegate(&first);
        manager()->removeDelegate(&second);
        manager()->getImpl()->setAdapter(nullptr);
    }
    static RewardedVideoManager* manager() { return RewardedVideoManager::instance(); }
    // The player's first picture shows; then the film ends.
    void picture() { player->moviePlaybackStarted(YString::createWithAscii("film", -1)); }
    void end() { player->moviePlaybackFinished(YString::createWithAscii("film", -1)); }

    RewardedVideoAdapter* adapter = nullptr; // owned by the manager's impl
    std::vector<std::string> log;
    // Both listeners refer to log, which is declared above them and is therefore built earlier and
    // destroyed later.
    Listener first{log, "first"};
    Listener second{log, "second"};
    std::string film = "films/intro.mp4";
    std::vector<std::string> played;
    MovieMgrDelegate* player = nullptr;
    bool playerTakes = true;
    double now = 1000.0;
};

TEST_F(HouseVideo, WatchedOnlyAfterFifteenSecondsFromTheFirstPicture)
{
    // The limit includes 15.0 itself, while 14.9 falls short. The last case closes 17.9 s after
    // the show but only 14.9 s after the first picture, so it is skipped: loading time does not
    // count towards the reward.
    struct Case {
        double loading; // from the show to the first picture
        double seconds; // from the first picture to the close
        bool watched;
    } cases[] = {{0.0, 14.9, false}, {0.0, 15.0, true}, {0.0, 20.0, true}, {0.0, 0.0, false}, {3.0, 14.9, false}};
    // One explicit load comes before all five shows, so the close of one show must not leave the
    // next without a film.
    manager()->loadAd();
    ASSERT_TRUE(manager()->isAvailable());
    for (const Case& c : cases) {
        log.clear();
        manager()->showAd();
        EXPECT_EQ(log, std::vector<std::string>{}) << "nothing is on screen before the first picture";
        now += c.loading;
        picture();
        // A repeated start from the player must not be passed on. The expected log has one
        // "started" line for each listener.
        picture();
        now += c.seconds;
        end();
        const std::string verdict = c.watched ? " watched" : " skipped";
        EXPECT_EQ(log, (std::vector<std::string>{"first started", "second started", "first" + verdict,
                                                 "second" + verdict}))
            << c.loading << " + " << c.seconds;
    }
    EXPECT_EQ(played.back(), "films/intro.mp4");
}

TEST_F(HouseVideo, AFilmThatNeverShowsAPictureIsNeverWatched)
{
    adapter->loadAd();
    manager()->showAd();
    // Twice the needed time passes, but without a first picture there is nothing to measure from,
    // so the verdict is "skipped" and no "started" line appears.
    now += 30.0;
    end();
    EXPECT_EQ(log, (std::vector<std::string>{"first skipped", "second skipped"})) << "a close without a start";
    log.clear();
    // This player ends the film before its own call returns true. The adapter must cope with the
    // close arriving inside showAd(), and tell each listener once, neither losing the verdict nor
    // repeating it after the return.
    adapter->client.play = [this](const std::string&, MovieMgrDelegate* listener) {
        now += 30.0;
        listener->moviePlaybackFinished(YString::createWithAscii("film", -1));
        return true;
    };
    manager()->showAd();
    EXPECT_EQ(log, (std::vector<std::string>{"first skipped", "second skipped"})) << "ended inside the play call";
}

// Three causes have to look the same to a listener: no film loaded, a player that refuses, and no
// adapter. Each gives one "failed" line per listener, and the log is cleared in between so that
// the counts stay separate.
TEST_F(HouseVideo, NothingFetchedOrRefusedTellsEveryListenerOnce)
{
    manager()->showAd();
    EXPECT_EQ(log, (std::vector<std::string>{"first failed", "second failed"}));
    log.clear();
    adapter->loadAd();
    playerTakes = false;
    manager()->showAd();
    EXPECT_EQ(log, (std::vector<std::string>{"first failed", "second failed"}));
    log.clear();
    // This drops the adapter the fixture points to, so adapter is not touched again in this test.
    // TearDown then sets nullptr a second time.
    manager()->getImpl()->setAdapter(nullptr);
    manager()->showAd();
    EXPECT_EQ(log, (std::vector<std::string>{"first failed", "second failed"})) << "no adapter at all";
}

TEST_F(HouseVideo, NoFilmMeansNothingToOfferAndWebAddressesAreNeverPlayed)
{
    // An empty path from the bundle means there is no film, so the load ends with nothing
    // available.
    film = "";
    adapter->loadAd();
    EXPECT_FALSE(adapter->isAvailable());
    // A path that is a web address must be stopped before the player. The listeners hear "failed",
    // and played stays empty because the play function was never reached.
    film = "https://example.test/film.mp4";
    adapter->loadAd();
    manager()->showAd();
    EXPECT_EQ(log, (std::vector<std::string>{"first failed", "second failed"}));
    EXPECT_TRUE(played.empty());
}

TEST_F(HouseVideo, ASecondLoadWhileLoadingDoesNothing)
{
    // The flag is set by hand to stand for a fetch under way. The load must then return before it
    // counts a fetch, which is why fetches is still 0.
    adapter->loading = true;
    adapter->loadAd();
    EXPECT_EQ(adapter->fetches, 0);
    adapter->loading = false;
    // Each load is finished by the time it returns, so the second one does not find loading set
    // and is counted too.
    adapter->loadAd();
    adapter->loadAd();
    EXPECT_EQ(adapter->fetches, 2) << "the bundle's film answers at once";
}

TEST_F(HouseVideo, ADelegateAddedTwiceIsHeldOnceUnderItsFirstName)
{
    // A second entry for the same pointer would call the listener twice and put an extra "first
    // failed" line in the log.
    manager()->addDelegate(&first, "again");
    manager()->showAd();
    EXPECT_EQ(log, (std::vector<std::string>{"first failed", "second failed"}));
}

// A listener that leaves while it hears, taking a later one with it: the later one hears nothing.
TEST_F(HouseVideo, AListenerMayLeaveWhileItHears)
{
    // Removes itself and one other listener from inside a callback, so the manager's list changes
    // while the manager is still going through it.
    struct Leaver : VideoAdDelegate {
        std::vector<std::string>& log;
        VideoAdDelegate* alsoRemove;
        explicit Leaver(std::vector<std::string>& log, VideoAdDelegate* other) : log(log), alsoRemove(other) {}
        void onVideoFailed() override
        {
            log.push_back("leaver failed");
            RewardedVideoManager::instance()->removeDelegate(this);
            RewardedVideoManager::instance()->removeDelegate(alsoRemove);
        }
    } leaver(log, &first);
    // Taking first out and adding it again after leaver gives the order second, leaver, first.
    // Only then does leaver run before the listener it removes.
    manager()->removeDelegate(&first);
    manager()->addDelegate(&leaver, "leaver");
    manager()->addDelegate(&first, "first");
    manager()->showAd();
    EXPECT_EQ(log, (std::vector<std::string>{"second failed", "leaver failed"})) << "first was removed before its turn";
    // leaver is a local object, so it must be out of the manager before the test returns.
    EXPECT_FALSE(manager()->hasDelegate(&leaver));
}

} // namespace

// --- the film of REWARDED_VIDEO_URL, downloaded into the caches folder ---


namespace {

// Keeps the client's two fetch answers as text. The screen callbacks stay empty because these
// tests fetch films and do not play them.
class ClientRecorder : public HouseVideoClientDelegate {
public:
    void videoFetched(const std::string& source) override { said.push_back("ready " + source); }
    void videoFetchFailed(const std::string& reason) override { said.push_back("failed " + reason); }
    void videoOnScreen() override {}
    void videoClosed() override {}
    std::vector<std::string> said;
};

// Fetches real film files from a local server through the client, with the test itself delivering
// the queued answers in place of the program's frames.
class FilmDownload : public promotest::PromoTest {
protected:
    void SetUp() override
    {
        PromoTest::SetUp();
        client.setDelegate(&recorder);
    }
    std::string film(int seconds, int width = 32)
    {
        // Two pictures are made for each second, so film(16) is built from 32 of them.
        testsupport::FilmRecipe recipe =
            testsupport::solidColourFilm(std::vector<testsupport::Rgb>(seconds * 2, {200, 40, 40}), 2);
        recipe.width = width;
        recipe.height = 24;
        const std::string path = dir.file("film" + std::to_string(seconds) + ".mp4");
        std::string why;
        EXPECT_TRUE(testsupport::writeFilm(path, recipe, &why)) << why;
        return testsupport::readFile(path);
    }
    // Starts one fetch and delivers queued answers until the client reports something. The result
    // is empty if nothing was reported within 50 rounds, which then fails the caller's comparison.
    std::vector<std::string> fetch(const std::string& path)
    {
        recorder.said.clear();
        client.addressSet = true;
        client.address = server.url(path);
        client.fetch();
        frames = 0;
        for (int i = 0; i < 50 && recorder.said.empty(); ++i) {
            platform::net::answerQueue().waitForAnswers();
            // Adds 1 for a round that delivered something, however many answers it held. An answer
            // given inside fetch() itself would skip the loop and leave frames at 0.
            frames += platform::net::answerQueue().deliver() > 0;
        }
        return recorder.said;
    }

    testsupport::LocalHttpServer server;
    HouseVideoClient client;
    ClientRecorder recorder;
    int frames = 0; // frames whose start delivered an answer, until the fetch was answered
};

TEST_F(FilmDownload, AFilmOfFifteenSecondsIsKeptUntilTheAddressChanges)
{
    server.on("/a.mp4", testsupport::LocalHttpServer::Reply{200, film(16), "video/mp4"});
    EXPECT_EQ(fetch("/a.mp4"), (std::vector<std::string>{"ready download"}));
    EXPECT_EQ(frames, 2) << "the film is checked off the main thread, its verdict a frame after the download";
    EXPECT_TRUE(client.isReady());
    // In an MP4 file the first four bytes hold the length of the opening box and the next four its
    // type, hence the offset of 4.
    EXPECT_EQ(testsupport::readFile(HouseVideoClient::cachedFilmPath()).substr(4, 4), "ftyp");
    EXPECT_EQ(fetch("/a.mp4"), (std::vector<std::string>{"ready download"}));
    EXPECT_EQ(server.requests().size(), 1u) << "the kept film answers";
}

TEST_F(FilmDownload, BadFilmsAndAnswersAreRefused)
{
    // Each case gets one step further than a plain failure: a bad status, a refused content type,
    // content that is not MP4, a film cut to a third, and a whole film of 10 s. The playlist is
    // sent with an empty type, so its content has to give it away.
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
        // Stops the test here if there was no answer, because said[0] is read next.
        ASSERT_EQ(said.size(), 1u) << c.path;
        // A cut film may still open and end early.
        if (std::string(c.path) != "/cut.mp4" || said[0] != "failed short") {
            EXPECT_EQ(said[0], c.reason) << c.path;
        }
        EXPECT_FALSE(client.isReady()) << c.path;
    }
    // None of the refused downloads may remain at the path where a good film is kept.
    EXPECT_FALSE(std::ifstream(HouseVideoClient::cachedFilmPath()).good());
}

} // namespace
