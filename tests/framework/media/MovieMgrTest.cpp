/*
 * Runs the movie manager and its view against a fake host whose players record calls. Playing a
 * name makes the view ask the host for a player; the player reports loading, fading and ending to
 * its listener, and the end reaches the delegate with the movie's name. Tests trigger those
 * reports themselves, except where a player is set to report from inside stop(). The main rule
 * checked is that a movie's finish is told once, however stops, fades, touches and late reports
 * overlap.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/YString.h"
#include "framework/media/MovieMgr.h"
#include "framework/media/MoviePlayer.h"
#include "framework/media/SoundMgr.h"
#include "framework/media/iMovieMgr.h"
#include "support/GlobalServices.h"
#include "support/RecordingAudioSession.h"

namespace {

// A player that does what it is told and reports only when the test makes it.
class FakePlayer : public MoviePlayer {
public:
    // The parameter hides the member of the same name, so it is the by-value parameter that is
    // moved from.
    explicit FakePlayer(std::string address) : address(std::move(address)) {}

    // The listener is not owned and may be set to null; the reports below check for that before
    // calling it.
    void setListener(MoviePlayerListener* l) override { listener = l; }
    void prepareToPlay() override { calls.push_back("prepare"); }
    int loadState() override { return loaded; }
    PlaybackState playbackState() override { return state; }
    void play() override
    {
        calls.push_back("play");
        state = PlaybackState::Playing;
    }
    // Not recorded in calls, so the exact call lists in the tests leave pausing out.
    void pause() override { state = PlaybackState::Paused; }
    void stop() override
    {
        calls.push_back("stop");
        state = PlaybackState::Stopped;
        // The report goes out before stop() returns, with the state already Stopped. The listener
        // can therefore re-enter the view, or even start another movie, while the code that called
        // stop() is still running.
        if (reportsFinishOnStop && listener)
            listener->moviePlayBackDidFinish(this);
    }
    float volume() override { return vol; }
    void setVolume(float v) override { vol = v; }
    void setControlsVisible(bool visible) override { calls.push_back(visible ? "controls" : "no controls"); }
    void addView() override
    {
        calls.push_back("add view");
        onScreen = true;
    }
    void fillWindowTurned() override { calls.push_back("turn"); }
    void removeView() override
    {
        calls.push_back("remove view");
        onScreen = false;
    }
    // Three characters are enough for one decimal: 0.4 becomes "0.400000" and is recorded as "fade
    // 0.4".
    void fadeOut(float seconds) override { calls.push_back("fade " + std::to_string(seconds).substr(0, 3)); }

    // What the platform would report.
    void load()
    {
        loaded = 1;
        if (listener)
            listener->moviePlayerLoadStateChanged(this);
    }
    // Unlike stop(), this records no call, so tests can tell a film that ran out from one that was
    // stopped.
    void end()
    {
        state = PlaybackState::Stopped;
        if (listener)
            listener->moviePlayBackDidFinish(this);
    }
    void fadeEnded()
    {
        if (listener)
            listener->movieFadeDidStop(this);
    }

    std::string address;
    MoviePlayerListener* listener = nullptr;
    std::vector<std::string> calls;
    int loaded = 0;
    PlaybackState state = PlaybackState::Stopped;
    float vol = 0.8f;
    bool onScreen = false;
    bool reportsFinishOnStop = false;
};

class FakeHost : public MovieHost {
public:
    std::shared_ptr<MoviePlayer> createPlayer(const std::string& address, bool web) override
    {
        // A refusal comes before anything is recorded, so players stays empty and in step with
        // webAddresses.
        if (refusePlayers)
            return nullptr;
        auto p = std::make_shared<FakePlayer>(address);
        // The flag is copied when the player is made; changing it on the host later does not
        // affect existing players.
        p->reportsFinishOnStop = playersReportOnStop;
        // Keeping a shared pointer here lets tests inspect a player, and send late reports from
        // it, after the view has let it go.
        players.push_back(p);
        webAddresses.push_back(web);
        return p;
    }
    std::string pathForResource(const std::string& name) override
    {
        // Any name that begins with "missing" gives an empty path, which stands for a file not in
        // the bundle; "intro.mp4" gives "/bundle/intro.mp4".
        return name.find("missing") == 0 ? "" : "/bundle/" + name;
    }
    void showBackdrop() override { calls.push_back("backdrop"); }
    void fadeAwayBackdrop(float) override { calls.push_back("backdrop away"); }
    void addTouchOverlay(MoviePlayerListener* l) override
    {
        overlay = l;
        calls.push_back("overlay");
    }
    void removeTouchOverlay() override
    {
        overlay = nullptr;
        calls.push_back("no overlay");
    }

    void touch()
    {
        // Without an overlay a touch reaches nobody, so a test that relies on touch() also proves
        // that the overlay is up.
        if (overlay)
            overlay->movieOverlayTouched();
    }
    FakePlayer* last() { return players.empty() ? nullptr : players.back().get(); }

    bool refusePlayers = false;
    bool playersReportOnStop = false;
    std::vector<std::shared_ptr<FakePlayer>> players;
    std::vector<bool> webAddresses;
    std::vector<std::string> calls;
    MoviePlayerListener* overlay = nullptr;
};

// Records the names the manager reports and can start one further movie from inside the finish
// report.
class Finishes : public MovieMgrDelegate {
public:
    void moviePlaybackStarted(YString* name) override { started.push_back(name->asUtf8()); }
    void moviePlaybackFinished(YString* name) override
    {
        names.push_back(name->asUtf8());
        if (next) {
            MovieMgr* m = next;
            // Cleared before playURL because a movie that cannot be opened reports its finish from
            // within that call and comes straight back here. Left set, it would start the same
            // failing movie again without end.
            next = nullptr;
            m->playURL(YString::createWithUtf8(nextName.data(), int(nextName.size())));
        }
    }
    std::vector<std::string> names;
    std::vector<std::string> started;
    MovieMgr* next = nullptr; // starts nextName from inside the callback
    std::string nextName;
};

// A sound manager that only counts what the movies ask of it.
class CountingSoundMgr : public SoundMgr {
public:
    Y_OBJECT_ALLOC(CountingSoundMgr)
    void stopAllSounds() override { ++stops; }
    int stops = 0;
};

class MovieMgrTest : public ::testing::Test {
protected:
    // The host, session and sound manager are installed before the manager is made, so they are in
    // place for whatever it asks of them.
    void SetUp() override
    {
        MovieHost::setShared(&host);
        audio::AudioSession::setShared(&session);
        sounds = services.setSoundMgr(CountingSoundMgr::alloc());
        movies = MovieMgr::alloc()->init();
        movies->delegate = &finishes;
        // Off by default so that backdrop calls stay out of host.calls; the test that needs them
        // turns it on.
        movies->getView()->setUseFadeView(false);
    }
    void TearDown() override
    {
        // The manager goes first, while the host and session are still installed and can answer
        // calls made as it closes.
        releaseAndClear(movies);
        MovieHost::setShared(nullptr);
        audio::AudioSession::setShared(nullptr);
    }
    void play(const std::string& name) { movies->playURL(YString::createWithUtf8(name.data(), int(name.size()))); }
    iMovieMgr* view() { return movies->getView(); }

    FakeHost host;
    audio::RecordingAudioSession session;
    Finishes finishes;
    testsupport::GlobalServices services;
    CountingSoundMgr* sounds = nullptr;
    MovieMgr* movies = nullptr;
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(MovieMgrTest, AMovieThatCannotBeOpenedReportsItsFinishOnceAtOnce)
{
    struct Case {
        const char* name;
        bool hostInstalled;
        bool hostRefuses;
        const char* movie;
    };
    const Case cases[] = {
        {"no movie player on this build", false, false, "intro.mp4"},
        {"not in the bundle", true, false, "missing.mp4"},
        {"the player cannot be made", true, true, "intro.mp4"},
        {"a web address the player cannot be made for", true, true, "http://127.0.0.1/a.mp4"},
    };
    for (const Case& c : cases) {
        finishes.names.clear();
        host.refusePlayers = c.hostRefuses;
        MovieHost::setShared(c.hostInstalled ? &host : nullptr);
        play(c.movie);
        // No player exists to send a report, so the finish must have arrived before play()
        // returned.
        EXPECT_EQ(Calls{c.movie}, finishes.names) << c.name;
        EXPECT_FALSE(view()->isPlaying()) << c.name;
        // Nothing is left that could report it a second time.
        view()->stop();
        view()->dismiss();
        view()->continuePlayback();
        EXPECT_EQ(1u, finishes.names.size()) << c.name;
    }
    EXPECT_TRUE(host.players.empty());
    EXPECT_TRUE(finishes.started.empty()) << "a film that never played never started";
}

TEST_F(MovieMgrTest, AMoviePlaysThroughItsStatesAndReportsItsEndOnce)
{
    play("intro.mp4");
    EXPECT_EQ(1, sounds->stops) << "starting a movie stops every sound";
    FakePlayer* p = host.last();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ("/bundle/intro.mp4", p->address);
    EXPECT_FALSE(host.webAddresses.back());
    // Hiding the controls, adding the view and preparing happen at once; turning and playing wait
    // until the player says it has loaded.
    EXPECT_EQ((Calls{"no controls", "add view", "prepare"}), p->calls);
    EXPECT_TRUE(view()->isPlaying());

    // A load report alone is not enough: the view has to ask for the load state, and 0 means not
    // ready.
    p->loaded = 0;
    p->listener->moviePlayerLoadStateChanged(p);
    EXPECT_EQ(3u, p->calls.size()) << "still loading: nothing more";
    EXPECT_TRUE(finishes.started.empty()) << "no picture yet";

    p->load();
    EXPECT_EQ((Calls{"no controls", "add view", "prepare", "turn", "play"}), p->calls);
    EXPECT_EQ(Calls{"overlay"}, host.calls);
    p->load();
    EXPECT_EQ(5u, p->calls.size()) << "turned and started once";
    EXPECT_EQ(Calls{"intro.mp4"}, finishes.started) << "told once, when the first picture is there";
    EXPECT_TRUE(finishes.names.empty());

    p->end();
    EXPECT_EQ(Calls{"intro.mp4"}, finishes.names);
    EXPECT_FALSE(p->onScreen);
    EXPECT_EQ((Calls{"overlay", "no overlay"}), host.calls);
    EXPECT_FALSE(view()->isPlaying());
    // An empty address together with isPlaying() being false marks that no movie is current.
    EXPECT_EQ("", view()->url());
    p->end();
    EXPECT_EQ(1u, finishes.names.size()) << "a second report of the same end counts for nothing";
    EXPECT_EQ(1, sounds->stops) << "the music is not restarted here";
}

TEST_F(MovieMgrTest, WebAddressesGoToThePlayerAsTheyAre)
{
    play("http://127.0.0.1/outro.mp4");
    ASSERT_NE(nullptr, host.last());
    EXPECT_EQ("http://127.0.0.1/outro.mp4", host.last()->address);
    EXPECT_TRUE(host.webAddresses.back());
}

TEST_F(MovieMgrTest, ATouchEndsTheMovieWithAFadeAndOnlyOnce)
{
    struct Case {
        const char* name;
        bool fade;
        bool playerReportsOnStop;
        // Rows that leave this out describe a film that has already loaded when the touch comes.
        bool loaded = true;
    };
    const Case cases[] = {
        {"fade, player reports its stop later", true, false},
        {"fade, player reports its stop at once", true, true},
        {"no fade", false, false},
        {"no fade, player reports its stop at once", false, true},
        {"fade, while the film still loads", true, false, false},
        {"no fade, while the film still loads", false, false, false},
    };
    for (const Case& c : cases) {
        finishes.names.clear();
        // Has to be set before play, since the host passes it to the player on creation.
        host.playersReportOnStop = c.playerReportsOnStop;
        view()->setFadeOnDismiss(c.fade);
        play("intro.mp4");
        FakePlayer* p = host.last();
        if (c.loaded)
            p->load();

        // For the cases that are still loading, this works only if the overlay was put up before
        // the load report.
        host.touch();
        EXPECT_TRUE(view()->isDismissed()) << c.name;
        if (c.fade) {
            EXPECT_EQ("fade 0.4", p->calls.back()) << c.name;
            EXPECT_TRUE(finishes.names.empty()) << c.name << ": not before the fade is over";
            // A second touch during the fade, sent straight to the listener so that it arrives
            // whether or not the overlay is still up.
            p->listener->movieOverlayTouched();
            EXPECT_EQ(1, std::count(p->calls.begin(), p->calls.end(), "fade 0.4")) << c.name << ": one fade";
            // The end of the fade is what leads to stop(). When the player also reports from
            // inside stop(), two paths lead to the finish, and the delegate must still hear of it
            // once.
            p->fadeEnded();
        }
        EXPECT_EQ(1, std::count(p->calls.begin(), p->calls.end(), "stop")) << c.name;
        EXPECT_EQ(Calls{"intro.mp4"}, finishes.names) << c.name;
        p->end();
        EXPECT_EQ(1u, finishes.names.size()) << c.name << ": the player's own report after stop changes nothing";
    }
}

TEST_F(MovieMgrTest, WithSoundEffectsOffTheMovieIsSilentUnlessOtherAudioPlays)
{
    struct Case {
        bool muted, otherAudio;
        float during;
    };
    // Only the first case silences the movie: muted with no other audio gives 0. With other audio
    // playing, or with muted off, the player keeps its starting 0.8.
    for (Case c : {Case{true, false, 0.0f}, Case{true, true, 0.8f}, Case{false, false, 0.8f}}) {
        movies->muted = c.muted;
        // Both settings are made before play because the volume is checked right after it, before
        // the film loads.
        session.otherAudioPlaying = c.otherAudio;
        play("intro.mp4");
        FakePlayer* p = host.last();
        EXPECT_EQ(c.during, p->vol) << "muted " << c.muted << ", other audio " << c.otherAudio;
        p->load();
        p->end();
        // Checked on the same player after its end, so a silenced one must have been given its old
        // volume back.
        EXPECT_EQ(0.8f, p->vol) << "the volume comes back afterwards";
    }
}

TEST_F(MovieMgrTest, ReturningToTheApplicationResumesOrRestartsTheMovie)
{
    play("intro.mp4");
    FakePlayer* p = host.last();
    p->load();
    p->pause();
    view()->continuePlayback();
    EXPECT_EQ(MoviePlayer::PlaybackState::Playing, p->state) << "a paused movie resumes";
    EXPECT_EQ(1u, host.players.size());

    // Set directly, without a report, so the view can learn of the stop only by asking for the
    // playback state.
    p->state = MoviePlayer::PlaybackState::Stopped; // the system stopped it while away
    view()->continuePlayback();
    // The restart makes a second player from the remembered name and takes the first off the
    // screen, without a finish report.
    ASSERT_EQ(2u, host.players.size()) << "a stopped movie starts again from the beginning";
    EXPECT_EQ("/bundle/intro.mp4", host.last()->address);
    EXPECT_FALSE(p->onScreen);
    EXPECT_TRUE(finishes.names.empty()) << "a restart is not an end";

    host.last()->load();
    host.last()->end();
    EXPECT_EQ(Calls{"intro.mp4"}, finishes.names);
    // The end cleared the current movie, so this must not be taken for a stop by the system.
    view()->continuePlayback();
    EXPECT_EQ(2u, host.players.size()) << "nothing to continue after the end";
}

// Replacing a running movie takes its player off the screen but tells the delegate nothing about
// it.
TEST_F(MovieMgrTest, ANewMovieReplacesThePreviousOneQuietly)
{
    play("intro.mp4");
    FakePlayer* first = host.last();
    first->load();
    play("outro.mp4");
    FakePlayer* second = host.last();
    EXPECT_FALSE(first->onScreen);
    EXPECT_EQ("outro.mp4", view()->url());

    // The host still holds the first player, so it can report late; that report must not be taken
    // as the end of the second movie.
    first->end(); // a late report of the replaced player
    EXPECT_TRUE(finishes.names.empty());
    EXPECT_TRUE(view()->isPlaying());
    second->load();
    second->end();
    EXPECT_EQ(Calls{"outro.mp4"}, finishes.names);
}

TEST_F(MovieMgrTest, TheNextMovieCanStartFromTheFinishReport)
{
    // Turned on so that the backdrop calls show in which order one movie is cleared away and the
    // next set up.
    view()->setUseFadeView(true);
    finishes.next = movies;
    finishes.nextName = "outro.mp4";
    play("intro.mp4");
    FakePlayer* first = host.last();
    first->load();
    // The delegate starts "outro.mp4" inside this call, so the first movie must be cleared away
    // before the report goes out, or the clearing would hit the new one.
    first->end();
    ASSERT_EQ(2u, host.players.size());
    FakePlayer* second = host.last();
    EXPECT_TRUE(second->onScreen) << "the movie started from the report stays on screen";
    EXPECT_EQ("outro.mp4", view()->url());
    EXPECT_TRUE(view()->isPlaying());
    second->load();
    // The first movie's four calls are complete before the second "backdrop", which shows that its
    // clean-up came before the finish report.
    EXPECT_EQ((Calls{"backdrop", "overlay", "no overlay", "backdrop away", "backdrop", "overlay"}), host.calls);
    second->end();
    EXPECT_EQ((Calls{"intro.mp4", "outro.mp4"}), finishes.names);

    // From a touch that stops a player which reports its end before stop() returns.
    finishes.names.clear();
    view()->setFadeOnDismiss(false);
    host.playersReportOnStop = true;
    finishes.next = movies;
    finishes.nextName = "credits.mp4";
    play("outro.mp4");
    host.last()->load();
    // Without a fade the touch calls stop() at once; the player reports inside it, the delegate
    // starts "credits.mp4", and only then does control return to the touch handling, which by now
    // has a different movie in front of it.
    host.touch();
    EXPECT_EQ((Calls{"outro.mp4"}), finishes.names);
    EXPECT_EQ("credits.mp4", view()->url());
    EXPECT_TRUE(view()->isPlaying()) << "the touch's own finish handling must not end the next movie";
    EXPECT_TRUE(host.last()->onScreen);

    // And from the report of a movie that could not be opened.
    finishes.names.clear();
    finishes.next = movies;
    finishes.nextName = "missing-too.mp4";
    play("missing.mp4");
    // The second failure is reported from inside the first report. The order holds because the
    // delegate stores a name before it starts the next movie.
    EXPECT_EQ((Calls{"missing.mp4", "missing-too.mp4"}), finishes.names);
}

// Covers both ways to a finish, a player's report and a movie that cannot be opened, with nobody
// to tell.
TEST_F(MovieMgrTest, WithoutADelegateTheEndIsStillHandled)
{
    movies->delegate = nullptr;
    play("intro.mp4");
    host.last()->load();
    host.last()->end();
    EXPECT_FALSE(view()->isPlaying());
    play("missing.mp4");
    EXPECT_FALSE(view()->isPlaying());
}
