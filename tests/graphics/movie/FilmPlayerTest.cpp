// The film player on its own: pausing holds picture, clock and sound; a stop is reported at the
// next tick; the volume is the sound's gain; and its sound is heard through OpenAL Soft.
#include "MovieScreenFixture.h"

#include <cmath>
#include <cstdlib>

#include "graphics/movie/FilmPlayer.h"
#include "platform/audio/OpenALDevice.h"

using namespace moviescreentest;

namespace {

class Reports : public MoviePlayerListener {
public:
    void moviePlayerLoadStateChanged(MoviePlayer*) override { calls.push_back("loaded"); }
    void moviePlayBackDidFinish(MoviePlayer*) override { calls.push_back("finished"); }
    void movieFadeDidStop(MoviePlayer*) override { calls.push_back("faded"); }
    void movieOverlayTouched() override { calls.push_back("touched"); }
    // Nothing clears this during a test, so comparisons are with the whole history and also catch
    // a report that came twice or too early.
    std::vector<std::string> calls;
};

class FilmPlayerTest : public MovieScreenFixture {
protected:
    // A player of a film of the bundle, on screen and turned, loaded.
    std::shared_ptr<MoviePlayer> load(const std::string& name)
    {
        std::shared_ptr<MoviePlayer> player = screen->createPlayer(bundle.file(name), false);
        // ASSERT_NE returns without a value and cannot be used in a function that returns one. The
        // null is handed back instead, and the tests assert on it.
        EXPECT_NE(nullptr, player);
        if (!player)
            return player;
        // The listener is set before loading starts, otherwise the "loaded" report could be
        // missed.
        player->setListener(&reports);
        player->addView();
        player->prepareToPlay();
        EXPECT_TRUE(settle([&] { return player->loadState() != 0; }));
        player->fillWindowTurned();
        return player;
    }

    Reports reports;
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(FilmPlayerTest, APausedFilmHoldsItsPictureAndItsSound)
{
    // Ten pictures a second, so each colour lasts 0.1 s and the film 0.4 s. The lambda is called
    // on the spot to add the tone to the recipe.
    writeFilm("colours.mp4", [] {
        testsupport::FilmRecipe recipe = testsupport::solidColourFilm({RED, GREEN, BLUE, WHITE}, 10);
        recipe.toneHz = 440;
        return recipe;
    }());
    std::shared_ptr<MoviePlayer> player = load("colours.mp4");
    ASSERT_NE(nullptr, player);
    EXPECT_EQ(Calls{"loaded"}, reports.calls);
    EXPECT_EQ(MoviePlayer::PlaybackState::Stopped, player->playbackState());
    const uint32_t source = filmSource();

    // One second is longer than the whole film, so a clock running before play() would have left
    // red far behind.
    tick(1.0f);
    EXPECT_TRUE(looksLike(RED, centre())) << "not started: the clock stands";
    player->play();
    EXPECT_EQ(audio::SourceState::Playing, device.source(source).state);
    // 0.15 s is the middle of the second picture, away from the changes at 0.1 and 0.2.
    tick(0.15f);
    ASSERT_TRUE(settle([&] { return looksLike(GREEN, centre()); }));

    player->pause();
    EXPECT_EQ(MoviePlayer::PlaybackState::Paused, player->playbackState());
    EXPECT_EQ(audio::SourceState::Paused, device.source(source).state);
    // Only 0.25 s of film remain, so five seconds would end it if the pause let any of them
    // through.
    tick(5.0f);
    settle([] { return true; });
    EXPECT_TRUE(looksLike(GREEN, centre()));
    EXPECT_EQ(Calls{"loaded"}, reports.calls) << "a paused film does not end";

    player->play();
    EXPECT_EQ(audio::SourceState::Playing, device.source(source).state);
    // 0.15 s before the pause and 0.1 s now make 0.25 s, the middle of the third picture.
    tick(0.1f);
    ASSERT_TRUE(settle([&] { return looksLike(BLUE, centre()); })) << "it goes on where it was";
}

TEST_F(FilmPlayerTest, AStopIsReportedAtTheNextTickAndIsFinal)
{
    // Twenty pictures last 2 s, far longer than the ticks of this test add up to. A "finished" can
    // therefore only come from stop().
    writeFilm("film.mp4", testsupport::solidColourFilm(std::vector<Rgb>(20, RED), 10));
    std::shared_ptr<MoviePlayer> player = load("film.mp4");
    ASSERT_NE(nullptr, player);
    player->play();
    tick(0.1f);

    player->stop();
    EXPECT_EQ(Calls{"loaded"}, reports.calls) << "not from inside the call";
    EXPECT_EQ(MoviePlayer::PlaybackState::Stopped, player->playbackState());
    tick(0.1f);
    // The extra parentheses keep the comma of the list from splitting the macro's arguments.
    EXPECT_EQ((Calls{"loaded", "finished"}), reports.calls);
    player->play();
    player->stop();
    tick(0.1f);
    EXPECT_EQ((Calls{"loaded", "finished"}), reports.calls) << "reported once";
    EXPECT_EQ(MoviePlayer::PlaybackState::Stopped, player->playbackState());

    // The view stays until it is taken off: the last picture, still drawn.
    EXPECT_TRUE(looksLike(RED, centre()));
    // Only this takes the picture away. The stop before it ended the playback and left the view in
    // place.
    player->removeView();
    drawFrame();
    EXPECT_TRUE(testsupport::pixelNear(GAME, centre()));
}

TEST_F(FilmPlayerTest, WaitingForItsPicturesTheFilmLastsItsLengthInTicksHoweverFastTheyCome)
{
    writeFilm("colours.mp4", testsupport::solidColourFilm({RED, GREEN, BLUE, WHITE, RED, GREEN, BLUE, WHITE}, 10));
    std::shared_ptr<MoviePlayer> player = load("colours.mp4");
    ASSERT_NE(nullptr, player);
    player->play();
    // Ticks back to back, as a fixed step without painting runs them.
    int ticks = 0;
    // The list holds two entries once "finished" follows "loaded". The limit of 200 ticks ends the
    // loop if that never comes.
    while (reports.calls.size() < 2 && ticks < 200) {
        screen->update(1 / 60.0f, true);
        // Fifteen ticks of 1/60 s are 0.25 s, inside the third picture's span from 0.2 to 0.3.
        if (++ticks == 15) {
            drawFrame();
            EXPECT_TRUE(looksLike(BLUE, centre())) << "at 0.25 s the third picture, drawn at once";
        }
    }
    EXPECT_EQ((Calls{"loaded", "finished"}), reports.calls);
    // The tolerance of one tick allows for the rounding of 1/60 as it is added up.
    EXPECT_NEAR(48, ticks, 1) << "0.8 s of film at 60 ticks a second";
}

TEST_F(FilmPlayerTest, TheVolumeIsTheGainOfTheFilmsSound)
{
    testsupport::FilmRecipe recipe = testsupport::solidColourFilm(std::vector<Rgb>(5, RED), 10);
    recipe.toneHz = 440;
    writeFilm("film.mp4", recipe);
    // load() is not used here, because it prepares the film before a volume could be set.
    std::shared_ptr<MoviePlayer> player = screen->createPlayer(bundle.file("film.mp4"), false);
    ASSERT_NE(nullptr, player);
    EXPECT_EQ(1.0f, player->volume());
    player->setVolume(0); // before the sound is there
    player->prepareToPlay();
    ASSERT_TRUE(settle([&] { return player->loadState() != 0; }));
    const uint32_t source = filmSource();
    EXPECT_EQ(0.0f, device.source(source).gain);
    // The sound exists by now, so the new volume must reach its source at once, without a tick.
    player->setVolume(0.7f);
    EXPECT_EQ(0.7f, device.source(source).gain);
    // Volumes above 1 are held at 1.
    player->setVolume(3);
    EXPECT_EQ(1.0f, player->volume());
}

TEST_F(FilmPlayerTest, TheSoundIsHeardThroughOpenALSoftUnlessTheFilmIsMuted)
{
    // The last argument 0 keeps a driver already chosen in the environment. This has to come
    // before the device is created.
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::unique_ptr<audio::OpenALDevice> mixer = audio::OpenALDevice::createLoopback(44100);
    ASSERT_NE(nullptr, mixer);
    // The shared device is a plain pointer and the mixer stays owned here, so it must be unset
    // before this test returns.
    audio::AudioDevice::setShared(mixer.get());
    testsupport::FilmRecipe recipe = testsupport::solidColourFilm(std::vector<Rgb>(10, RED), 10);
    recipe.toneHz = 440;
    writeFilm("tone.mp4", recipe);

    for (bool muted : {false, true}) {
        finishes.names.clear();
        movies->muted = muted;
        play("tone.mp4");
        ASSERT_TRUE(settleLoaded());
        // Room for 8192 frames of two interleaved channels, about 0.19 s, which lies well within
        // the film's one second.
        std::vector<int16_t> mixed(2 * 8192);
        mixer->renderStereo16(mixed.data(), 8192);
        int peak = 0, crossings = 0;
        // Past the mixer's start-up, the left channel.
        for (size_t i = 2 * 1024; i + 2 < mixed.size(); i += 2) {
            peak = std::max(peak, std::abs(int(mixed[i])));
            // A change of sign between neighbouring samples of the left channel is one crossing,
            // and a full wave has two.
            if ((mixed[i] < 0) != (mixed[i + 2] < 0))
                ++crossings;
        }
        if (muted) {
            EXPECT_LT(peak, 16) << "muted: silence";
        } else {
            EXPECT_GT(peak, 5000) << "the tone is heard";
            // The 7168 frames looked at last 0.1625 s, in which 440 Hz makes about 71.5 waves or
            // 143 crossings. The allowance of 20 Hz is worth about six crossings.
            EXPECT_NEAR(440, crossings / 2.0 / ((8192 - 1024) / 44100.0), 20);
        }
        EXPECT_EQ(audio::AUDIO_NO_ERROR, mixer->takeError());
        // Up to 2 s of ticks for a film of 1 s, so the first film is over before the muted one
        // starts on the same mixer.
        for (int i = 0; i < 20 && finishes.names.empty(); ++i)
            tick(0.1f);
        ASSERT_TRUE(settle([&] { return !finishes.names.empty(); }));
    }
    // The films let go of the mixer before it goes.
    releaseAndClear(movies);
    screen.reset();
    audio::AudioDevice::setShared(nullptr);
}
