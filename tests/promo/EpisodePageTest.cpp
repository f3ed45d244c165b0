// The episode page on a headless canvas: a film of a web address downloaded from a server on this
// machine, its first picture in the page's rectangle, taps that play and pause it with its sound,
// the end, hostile films and addresses, a page hidden during its download, and the delegate's
// absence.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YData.h"
#include "framework/native/FileManager.h"
#include "graphics/element/BaseElement.h"
#include "graphics/movie/MovieScreenFixture.h"
#include "graphics/text/Text.h"
#include "platform/host/Trace.h"
#include "platform/net/AnswerQueue.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "platform/system/LinkOpener.h"
#include "promo/EpisodeListManager.h"
#include "promo/EpisodePlayerProxy.h"
#include "resources/ResourceMgr.h"
#include "support/GlobalServices.h"
#include "support/LocalHttpServer.h"

using namespace moviescreentest;
using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;
using Log = std::vector<std::string>;

namespace {

// What the delegate heard, in order.
class Recorder : public EpisodePlayerDelegate {
public:
    void onThumbnailLoaded() override { log.push_back("loaded"); }
    void onThumbnailFailed() override
    {
        log.push_back("failed");
        // The page is still there while the delegate hears of it; it goes right after.
        shownWhenFailed = EpisodePlayerProxy::shared()->isShown();
    }
    void onVideoWatched(int episode) override { log.push_back("watched " + std::to_string(episode)); }
    void onVideoStarted(int episode) override { log.push_back("started " + std::to_string(episode)); }
    void onVideoEnded(int episode) override { log.push_back("ended " + std::to_string(episode)); }
    Log log;
    // Stays set once it is true, so a test with several failures has to clear it before each.
    bool shownWhenFailed = false;
};

XMLNode* parse(const std::string& xml)
{
    XMLDocument* document = XMLDocument::create();
    document->parseData(YData::dataWithBytes(xml.data(), static_cast<int>(xml.size())));
    return document->root;
}

// Quarters of four colours in the first picture, then solid pictures that change.
testsupport::FilmRecipe pageFilm()
{
    // Five pictures at ten a second make a film of half a second, so the tests can play it to its
    // end in a few frames.
    testsupport::FilmRecipe recipe;
    recipe.frames = 5;
    recipe.framesPerSecond = 10;
    recipe.toneHz = 440;
    // The first picture has red in its top left quarter and the later ones are green or blue all
    // over. Red at that spot therefore means the film stands at its start, which is how the tests
    // recognise a rewind.
    recipe.pixel = [](int frame, int x, int y) {
        if (frame > 0)
            return frame % 2 ? GREEN : BLUE;
        // The film is 64 by 48, so the quarters meet at 32 and 24. Four different colours show a
        // turned or mirrored picture.
        const bool right = x >= 32, bottom = y >= 24;
        return bottom ? (right ? WHITE : BLUE) : (right ? GREEN : RED);
    };
    return recipe;
}

// Shows one page at a time through the shared proxy. The server supplies the film, frame delivers
// answers and draws, and the results are read in three places: the delegate's log, the traced
// lines and the pixels of the canvas.
class EpisodePage : public MovieScreenFixture {
protected:
    // The page's rectangle in logical units: 480×360 at (80, 200), the 64×48 film's own aspect.
    // On the 200×240 canvas (a quarter scale, 20 pixels of letterbox) that is (40, 50)-(160, 140).
    const Rectangle area{80, 200, 480, 360};

    void SetUp() override
    {
        MovieScreenFixture::SetUp();
        // The profile directory has to be set before anything asks for a storage path, so that
        // settings and films land in this test's temporary directory.
        platform::storage::setProfileDir(profile.path());
        platform::storage::UserDefaults::resetStandard();
        EpisodeThumbnails::reset();
        platform::trace::setEnabled(true);
        platform::trace::setSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(linesMutex);
            if (line.rfind("video page", 0) == 0)
                lines.push_back(line);
        });
        std::string why;
        ASSERT_TRUE(testsupport::writeFilm(profile.file("page.mp4"), pageFilm(), &why)) << why;
        filmBytes = testsupport::readFile(profile.file("page.mp4"));
        // The film lives on just in filmBytes, so the page can get it from the server or from a
        // file that a test writes, but not from here.
        std::remove(profile.file("page.mp4").c_str());
        server.on("/film.mp4", filmReply());
        proxy->setDelegate(&recorder);
    }

    void TearDown() override
    {
        // The proxy is shared by all tests of the process, so whatever a test changed on it is put
        // back. The delegate must go too, because the recorder is destroyed with this fixture.
        proxy->hideThumbnail();
        proxy->setDelegate(nullptr);
        proxy->filmMaxBytes = EpisodePlayerProxy::kFilmMaxBytes;
        proxy->lowSpeedSeconds = EpisodePlayerProxy::kLowSpeedSeconds;
        // The queue is shut down before the sink goes and the profile directory is reset, so that
        // no late answer reaches a test that has ended.
        platform::net::answerQueue().shutdown();
        platform::trace::setSink(nullptr);
        platform::trace::setEnabled(false);
        EpisodeThumbnails::reset();
        platform::storage::UserDefaults::resetStandard();
        platform::storage::setProfileDir("");
        MovieScreenFixture::TearDown();
    }

    Reply filmReply(const std::string& type = "video/mp4")
    {
        Reply reply;
        reply.body = filmBytes;
        reply.contentType = type;
        return reply;
    }

    // Episode number 4 of `url` (the delegate hears 3).
    Episode* episode(const std::string& url)
    {
        XMLNode* node = parse("<e id=\"EP#4_WD\" number=\"4\" image_id=\"\" url=\"\"><text><en>Four</en></text></e>");
        // The address is set on the node after parsing, so it needs no XML escaping and can hold
        // characters that would break the markup.
        node->setAttribute(YString::createWithAscii("url", -1), YString::createFromStdString(url));
        return Episode::createWithNode(node, "");
    }

    // One frame: answers that came, the films moved on by dt, the frame drawn and presented.
    void frame(float dt = 0)
    {
        // Answers are delivered before the tick, so what they change is already drawn in the same
        // frame.
        platform::net::answerQueue().deliver();
        tick(dt);
    }

    // Frames of no time until `condition` holds (at most 20 s).
    bool until(const std::function<bool()>& condition)
    {
        // The condition is checked before the first frame, so one that already holds costs no
        // frame at all. The frames pass no film time, and a playing film is therefore not pushed
        // on by the waiting. The short sleep leaves time for the server and the download to work.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The default point is the middle of the page: 80 + 240 by 200 + 180. The assertion for a
    // missing view leaves this function but not the calling test.
    void tapPage(float x = 320, float y = 380)
    {
        BaseElement* view = proxy->getView();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->processTouchDown(x, y, 0));
    }

    std::vector<std::string> cacheFiles()
    {
        // Lists by prefix, so an unfinished download with .part in its name is found as well as a
        // finished film.
        return YNative::FileManager::listDirectory(EpisodeListManager::getEpisodeListStorageDir(), "episodefilm_", "");
    }

    Log takeLines()
    {
        std::lock_guard<std::mutex> lock(linesMutex);
        Log out;
        out.swap(lines);
        return out;
    }

    uint32_t playingSources() const
    {
        uint32_t n = 0;
        for (const std::string& line : device.log()) {
            // The device's log names each source it created, and the number follows the ten
            // characters of the prefix. The current state of each is then looked up, so the result
            // is what plays now and not what has ever played.
            if (line.rfind("genSource ", 0) == 0)
                n += device.source(uint32_t(std::stoul(line.substr(10)))).state == audio::SourceState::Playing;
        }
        return n;
    }

    EpisodePlayerProxy* proxy = EpisodePlayerProxy::shared();
    testsupport::TempDir profile;
    LocalHttpServer server;
    std::string filmBytes;
    Recorder recorder;
    std::mutex linesMutex;
    Log lines;
};

} // namespace

TEST_F(EpisodePage, TheFirstPictureFillsTheRectangleAndTapsPlayAndPauseIt)
{
    const std::string url = server.url("/film.mp4");
    proxy->showThumbnail(episode(url), area);
    ASSERT_TRUE(proxy->isShown());
    ASSERT_TRUE(until([&] { return !recorder.log.empty(); }));
    // The film counts as watched as soon as it has loaded, before any tap has started it.
    EXPECT_EQ(recorder.log, (Log{"loaded", "watched 3"}));
    EXPECT_EQ(takeLines(), (Log{"video page episode=3 loading", "video page episode=3 loaded"}));
    // filmPath gives a full path and the listing gives bare names, so the directory is cut off in
    // front.
    EXPECT_EQ(cacheFiles(), (std::vector<std::string>{EpisodePlayerProxy::filmPath(url).substr(
                                 EpisodeListManager::getEpisodeListStorageDir().size())}))
        << "the film is kept, and no temporary file";

    struct Spot {
        int x, y;
        Rgb colour;
        const char* where;
    };
    // Not turned, fitted to the rectangle; the game shows around it.
    const Spot quarters[] = {
        {50, 60, RED, "top left"},
        {150, 60, GREEN, "top right"},
        {50, 130, BLUE, "bottom left"},
        {150, 130, WHITE, "bottom right"},
    };
    for (const Spot& s : quarters)
        EXPECT_TRUE(looksLike(s.colour, at(s.x, s.y))) << s.where;
    // The page begins at x 40 and ends at y 140, so x 30 and y 150 are just outside it.
    EXPECT_TRUE(testsupport::pixelNear(GAME, at(30, 95))) << "left of the rectangle";
    EXPECT_TRUE(testsupport::pixelNear(GAME, at(100, 150))) << "below the rectangle";

    // Paused: time passes and the first picture stays, silent.
    frame(0.3f);
    // The two frames pass 0.6 seconds, more than the whole film lasts, so a film that was running
    // would have left its first picture by now.
    frame(0.3f);
    EXPECT_TRUE(looksLike(RED, at(50, 60)));
    EXPECT_EQ(playingSources(), 0u);

    tapPage();
    EXPECT_EQ(recorder.log.back(), "started 3");
    // After 0.15 seconds the film is past its first picture. Either later colour is accepted, so
    // the check does not depend on which picture has been decoded.
    frame(0.15f);
    EXPECT_TRUE(until([&] { return looksLike(GREEN, at(50, 60)) || looksLike(BLUE, at(50, 60)); }))
        << "the pictures change";
    EXPECT_EQ(playingSources(), 1u) << "the film's sound plays";

    tapPage();
    EXPECT_EQ(playingSources(), 0u) << "paused";
    frame(0.1f);
    tapPage();
    EXPECT_EQ(playingSources(), 1u);
    // One second in ten steps is twice the length of the film, so it reaches its end wherever the
    // pause had left it.
    for (int i = 0; i < 10; ++i)
        frame(0.1f);
    ASSERT_TRUE(until([&] { return recorder.log.back() == "ended 3"; }));
    // The film from its start again, paused.
    EXPECT_TRUE(until([&] { return looksLike(RED, at(50, 60)); }));
    EXPECT_EQ(playingSources(), 0u);
    EXPECT_EQ(takeLines(), (Log{"video page episode=3 playing", "video page episode=3 paused",
                                "video page episode=3 playing", "video page episode=3 ended"}));
    // A tap that pauses is traced but not reported to the delegate. A tap that resumes is reported
    // as started again, while watched comes once for the showing.
    EXPECT_EQ(recorder.log, (Log{"loaded", "watched 3", "started 3", "started 3", "ended 3"}));
    tapPage();
    EXPECT_EQ(recorder.log.back(), "started 3") << "it plays again";

    // A tap beside the page is not the page's.
    EXPECT_FALSE(proxy->getView()->processTouchDown(20, 100, 0));

    proxy->hideThumbnail();
    EXPECT_FALSE(proxy->isShown());
    EXPECT_EQ(proxy->getView(), nullptr);
    // Hiding a page that is already hidden must do nothing, since a screen may call it again when
    // it closes.
    proxy->hideThumbnail();
    frame(0.1f);
    EXPECT_TRUE(testsupport::pixelNear(GAME, at(50, 60))) << "the page is gone";
    EXPECT_EQ(playingSources(), 0u);
    // The five entries from before and the last started make six, so neither call to hide has
    // added one.
    EXPECT_EQ(recorder.log.size(), 6u) << "hiding reports nothing";
}

TEST_F(EpisodePage, UntilTheFilmIsReadyThePageIsBlackWithItsLoadingText)
{
    Reply silent;
    // The server takes the request and never answers, which holds the page in its loading state
    // for as long as the test needs.
    silent.silent = true;
    server.on("/film.mp4", silent);
    proxy->showThumbnail(episode(server.url("/film.mp4")), area);
    BaseElement* view = proxy->getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->x, area.x);
    EXPECT_EQ(view->y, area.y);
    EXPECT_EQ(view->getSize().x, area.w);
    EXPECT_EQ(view->getSize().y, area.h);
    Text* text = nullptr;
    // The text is found by its type, so the test does not depend on where it stands among the
    // children.
    for (int i = 0; i < view->childrenCount(); ++i)
        if (Text* t = dynamic_cast<Text*>(view->getChild(i)))
            text = t;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->string->asUtf8(), "Loading video...");

    // Put in a full-window view, as the cartoons screen does; hiding takes it out.
    BaseElement* screenView = BaseElement::create();
    // The view is kept alive by this retain until the release at the end, because the test uses it
    // after the page has been taken out.
    screenView->retain();
    screenView->addChild(view);
    // The view is drawn directly and not through a tick, so the canvas has to be given the game's
    // colour by hand first.
    canvas.clear(GAME.r / 255.0f, GAME.g / 255.0f, GAME.b / 255.0f, 1);
    screenView->draw();
    // The spot is 5 pixels in from the page's corner, away from the text in the middle.
    EXPECT_TRUE(testsupport::pixelNear(Pixel{0, 0, 0, 255}, at(45, 55)));
    EXPECT_TRUE(testsupport::pixelNear(GAME, at(30, 95)));

    // The request must have arrived before time is passed below. Otherwise the quiet log would
    // prove nothing about a film that is being waited for.
    ASSERT_EQ(server.waitForRequests(1, 5000).size(), 1u);
    for (int i = 0; i < 20; ++i)
        frame(0.1f);
    EXPECT_TRUE(recorder.log.empty()) << "a film that never becomes ready reports neither watched nor failed";
    // The page still takes the touch, as tapPage checks, but it must not report a start.
    tapPage();
    EXPECT_TRUE(recorder.log.empty()) << "nothing to play yet";
    proxy->hideThumbnail();
    // Hiding has to take the page out of its parent as well. A child left behind would still be
    // drawn by the screen that holds it.
    EXPECT_EQ(screenView->getChild(0), nullptr);
    screenView->release();
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(EpisodePage, AFilmAlreadyInTheCachesIsUsedAtOnce)
{
    // The fixture's server is not at this address, so the film can load from the kept file alone.
    const std::string url = "http://127.0.0.1:1/never-asked.mp4";
    const std::string kept = EpisodePlayerProxy::filmPath(url);
    // filmPath derives the place from the address, so a file written there is what an earlier
    // download of the same address would have left.
    ASSERT_TRUE(testsupport::writeFile(kept, filmBytes));
    proxy->showThumbnail(episode(url), area);
    ASSERT_TRUE(until([&] { return !recorder.log.empty(); }));
    EXPECT_EQ(recorder.log, (Log{"loaded", "watched 3"}));
    EXPECT_TRUE(looksLike(RED, at(50, 60)));
    EXPECT_EQ(testsupport::readFile(kept), filmBytes);
}

TEST_F(EpisodePage, RefusedAddressesFailAtOnceAndOpenNothing)
{
    const char* addresses[] = {"javascript:alert(1)", "file:///etc/passwd", "film:../x", "film:12",
                               "ftp://127.0.0.1/film.mp4", ""};
    for (const char* address : addresses) {
        recorder.log.clear();
        recorder.shownWhenFailed = false;
        proxy->showThumbnail(episode(address), area);
        // The log is read without a frame in between, so a refused address has to fail inside
        // showThumbnail itself.
        EXPECT_EQ(recorder.log, (Log{"failed"})) << address;
        // The delegate is called while the page still exists, and the next check shows that it is
        // gone once showThumbnail returns.
        EXPECT_TRUE(recorder.shownWhenFailed) << address;
        EXPECT_FALSE(proxy->isShown()) << address;
        EXPECT_EQ(takeLines(), (Log{"video page episode=3 loading", "video page episode=3 failed address"}))
            << address;
    }
    frame(0.1f);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(testsupport::pixelNear(GAME, at(100, 95)));
}

TEST_F(EpisodePage, BadFilmsFailAndNothingIsKept)
{
    // The lower limits let the failures happen quickly. The 70 KiB body goes over the size limit,
    // while the test's own films have to stay under it to reach the checks they are meant for.
    // TearDown restores both values.
    proxy->filmMaxBytes = 64 * 1024;
    proxy->lowSpeedSeconds = 1;
    auto reply = [](int status, const std::string& body, const std::string& type, int trickleMs = 0) {
        Reply r;
        r.status = status;
        r.body = body;
        r.contentType = type;
        r.trickleMs = trickleMs;
        return r;
    };
    // The length of 12 is needed because the text starts with zero bytes and would otherwise be
    // taken as empty. The literal is split after \x18 because the f that follows is a hex digit
    // and would be read as part of the escape.
    const std::string ftypJunk = std::string("\0\0\0\x18" "ftypisom", 12) + std::string(2000, 'x');
    std::string wide;
    {
        testsupport::FilmRecipe recipe = pageFilm();
        // A complete film whose one oddity is its width of 4112. It has to be refused although it
        // was written by the same recipe as the good one.
        recipe.width = 4112;
        recipe.height = 16;
        recipe.toneHz = 0;
        recipe.pixel = [](int, int, int) { return RED; };
        std::string why;
        ASSERT_TRUE(testsupport::writeFilm(profile.file("wide.mp4"), recipe, &why)) << why;
        wide = testsupport::readFile(profile.file("wide.mp4"));
    }
    // Each reply is wrong in a way that one check must catch. Status 500 carries a good film, the
    // playlist comes once under a neutral type and once under its own, and the junk with an empty
    // type gets past the type check and fails when it is read.
    struct Case {
        Reply reply;
        std::string reason;
    } cases[] = {
        {reply(404, "<html>not here</html>", "text/html"), "status=404"},
        {reply(500, filmBytes, "video/mp4"), "status=500"},
        {reply(200, "<html><body>Sign in to the network</body></html>", "text/html"), "type=text/html"},
        {reply(200, "#EXTM3U\n#EXTINF:10,\nfile:///etc/passwd\n", "application/octet-stream"), "not-mp4"},
        {reply(200, "#EXTM3U\n", "application/vnd.apple.mpegurl"), "type=application/vnd.apple.mpegurl"},
        {reply(200, filmBytes.substr(0, filmBytes.size() / 3), "video/mp4"), "unreadable"},
        {reply(200, ftypJunk, ""), "unreadable"},
        {reply(200, wide, "video/mp4"), "unreadable"},
        {reply(200, std::string(70 * 1024, 'x'), "video/mp4"), "too-large"},
        {reply(200, filmBytes, "video/mp4", 1500), "timeout"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has an address of its own and with it a cache path of its own, so no case can
        // find a file from another.
        const std::string path = "/bad" + std::to_string(n++) + ".mp4";
        server.on(path, c.reply);
        recorder.log.clear();
        proxy->showThumbnail(episode(server.url(path)), area);
        ASSERT_TRUE(until([&] { return !recorder.log.empty(); })) << c.reason;
        EXPECT_EQ(recorder.log, (Log{"failed"})) << c.reason;
        EXPECT_FALSE(proxy->isShown()) << c.reason;
        EXPECT_EQ(takeLines(), (Log{"video page episode=3 loading", "video page episode=3 failed " + c.reason}));
        // The listing includes .part files, so both the finished film and the temporary one must
        // be gone by the time the failure has been reported.
        EXPECT_TRUE(cacheFiles().empty()) << c.reason;
    }
    EXPECT_EQ(playingSources(), 0u);
}

TEST_F(EpisodePage, AFilmThatFailsAtItsSecondShowingIsDroppedFromTheCaches)
{
    const std::string url = server.url("/film.mp4");
    const std::string kept = EpisodePlayerProxy::filmPath(url);
    // The first 100 bytes of the film stand for a kept file that was damaged after its download.
    ASSERT_TRUE(testsupport::writeFile(kept, filmBytes.substr(0, 100)));
    proxy->showThumbnail(episode(url), area);
    ASSERT_TRUE(until([&] { return !recorder.log.empty(); }));
    EXPECT_EQ(recorder.log, (Log{"failed"}));
    // The broken file has to go. If it stayed, each later showing would find it and fail in the
    // same way without ever asking the server.
    EXPECT_TRUE(cacheFiles().empty());
    EXPECT_TRUE(server.requests().empty()) << "a kept film is not fetched again";
}

TEST_F(EpisodePage, HidingDuringADownloadCancelsItAndItsTemporaryFileGoes)
{
    Reply slow = filmReply();
    // The trickle stretches the reply over many small pieces, which leaves time to hide the page
    // while the film is still coming in.
    slow.trickleMs = 5;
    server.on("/film.mp4", slow);
    const std::string url = server.url("/film.mp4");
    proxy->showThumbnail(episode(url), area);
    ASSERT_TRUE(until([&] { return !cacheFiles().empty(); })) << "the download writes as it comes";
    ASSERT_EQ(cacheFiles().size(), 1u);
    EXPECT_NE(cacheFiles()[0].find(".part"), std::string::npos);

    // The screen leaves: it hides the page and lets go of the delegate.
    proxy->hideThumbnail();
    proxy->setDelegate(nullptr);
    // The file need not be gone when hideThumbnail returns, so the test waits for its removal.
    EXPECT_TRUE(until([&] { return cacheFiles().empty(); })) << "the temporary file is removed";
    // Gives a late answer 200 milliseconds of real time and ten deliveries in which to arrive,
    // before the log is checked for silence.
    for (int i = 0; i < 10; ++i) {
        frame(0.1f);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(cacheFiles().empty());
    EXPECT_TRUE(recorder.log.empty()) << "nothing reaches a screen that has gone";
    // A cancelled download is no failure, so no second line follows the one about loading.
    EXPECT_EQ(takeLines(), (Log{"video page episode=3 loading"}));
}

TEST_F(EpisodePage, WithoutADelegateNothingIsReportedAndNothingBreaks)
{
    proxy->setDelegate(nullptr);
    const std::string url = server.url("/film.mp4");
    proxy->showThumbnail(episode(url), area);
    ASSERT_TRUE(until([&] { return takeLines().size() == 1 || looksLike(RED, at(50, 60)); }));
    // Nobody reports that the film has loaded, so the red quarter of the first picture is the sign
    // to wait for.
    ASSERT_TRUE(until([&] { return looksLike(RED, at(50, 60)); }));
    tapPage();
    for (int i = 0; i < 10; ++i)
        frame(0.1f);
    ASSERT_TRUE(until([&] { return looksLike(RED, at(50, 60)); })) << "played to its end and back to the start";
    proxy->hideThumbnail();
    // A refused address reports its failure inside this call, which makes it the most direct use
    // of the missing delegate.
    proxy->showThumbnail(episode("javascript:alert(1)"), area);
    EXPECT_FALSE(proxy->isShown());
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(EpisodePage, AFilmPausedWhileTheApplicationWasAwayPlaysAtTheNextTap)
{
    proxy->showThumbnail(episode(server.url("/film.mp4")), area);
    ASSERT_TRUE(until([&] { return !recorder.log.empty(); }));
    tapPage();
    EXPECT_EQ(playingSources(), 1u);
    // The film is paused from outside, without a tap on the page. The page has to go by the film's
    // real state: if it still took the film for playing, the next tap would pause it and a second
    // one would be needed.
    screen->pauseFilms();
    EXPECT_EQ(playingSources(), 0u);
    tapPage();
    EXPECT_EQ(playingSources(), 1u) << "one tap plays it again";
    EXPECT_EQ(recorder.log, (Log{"loaded", "watched 3", "started 3", "started 3"}));
}

// Takes the place of the system's launcher, so a link that is opened is written down and no
// program starts.
class Launches : public platform::system::Launcher {
public:
    bool spawn(const std::vector<std::string>& argv) override
    {
        // The address is the last argument. The command in front of it is not recorded.
        launched.push_back(argv.back());
        return true;
    }
    std::vector<std::string> launched;
};

TEST_F(EpisodePage, AFilmOfTheBrowserOnlyServiceGoesToTheLinkOpenerAndNothingElse)
{
    Launches launches;
    // The launcher is a local object, so it has to be taken out again before the test returns.
    platform::system::setLauncher(&launches);
    proxy->showThumbnail(episode("https://v.youku.test/v_show/id_1.html"), area);
    EXPECT_FALSE(proxy->isShown());
    // The address must arrive whole, as a single argument and unchanged.
    EXPECT_EQ(launches.launched, (std::vector<std::string>{"https://v.youku.test/v_show/id_1.html"}));
    // Not a web address: refused like any other.
    proxy->showThumbnail(episode("javascript:youku()"), area);
    platform::system::setLauncher(nullptr);
    EXPECT_EQ(launches.launched.size(), 1u);
    // The one entry comes from the second address. The first went to the launcher and reported
    // neither loaded nor failed, and it left no traced line either.
    EXPECT_EQ(recorder.log, (Log{"failed"}));
    EXPECT_EQ(takeLines(), (Log{"video page episode=3 loading", "video page episode=3 failed address"}));
    frame(0.1f);
    EXPECT_TRUE(server.requests().empty());
}

// The bundle's ending film under a test's own path.
class BundleFilms : public ResourceMgr {
public:
    Y_OBJECT_ALLOC(BundleFilms)
    YString* getResPath(int id) override { return id == 334 ? YString::createFromStdString(path) : nullptr; }
    // Empty until the test sets it, so it has to be filled in before a bundle film is shown.
    std::string path;
};

TEST_F(EpisodePage, ABundleFilmPlaysAtOnceAndIsNeverDeleted)
{
    testsupport::GlobalServices services;
    // The resource manager must be in place before the page is shown, since that is where film:334
    // is turned into a path.
    BundleFilms* films = services.setResourceMgr(BundleFilms::alloc());
    films->path = bundle.file("outro.mp4");
    ASSERT_TRUE(testsupport::writeFile(films->path, filmBytes));
    proxy->showThumbnail(episode("film:334"), area);
    ASSERT_TRUE(until([&] { return !recorder.log.empty(); }));
    EXPECT_EQ(recorder.log, (Log{"loaded", "watched 3"}));
    // The game's own films lie on their side, as the full-screen player takes them: the page
    // stands the picture up, 3:4 and fitted to the rectangle's height, (66, 50)-(134, 140), its
    // left edge along the top.
    EXPECT_TRUE(looksLike(BLUE, at(72, 60)));
    // Standing up, the 64 by 48 film is 48 by 64. Fitted to a height of 90 pixels it is 67.5 wide,
    // which centred on x 100 gives about 66 to 134. Its left edge, red above blue, now runs along
    // the top from right to left.
    EXPECT_TRUE(looksLike(RED, at(128, 60)));
    EXPECT_TRUE(looksLike(WHITE, at(72, 130)));
    EXPECT_TRUE(looksLike(GREEN, at(128, 130)));
    // The spot is inside the page but left of the picture, so it has to be black and not the
    // game's colour.
    EXPECT_TRUE(testsupport::pixelNear(Pixel{0, 0, 0, 255}, at(50, 95))) << "black left of the picture";
    EXPECT_TRUE(testsupport::pixelNear(Pixel{0, 0, 0, 255}, at(150, 95))) << "black right of the picture";
    proxy->hideThumbnail();

    // A broken bundle film fails, and stays where it is.
    ASSERT_TRUE(testsupport::writeFile(films->path, filmBytes.substr(0, 300)));
    recorder.log.clear();
    proxy->showThumbnail(episode("film:334"), area);
    ASSERT_TRUE(until([&] { return !recorder.log.empty(); }));
    EXPECT_EQ(recorder.log, (Log{"failed"}));
    // A broken file in the caches is deleted when it fails, but a bundle film cannot be fetched
    // again. It has to stay with its content unchanged.
    EXPECT_EQ(testsupport::readFile(films->path), filmBytes.substr(0, 300));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(cacheFiles().empty());
}
