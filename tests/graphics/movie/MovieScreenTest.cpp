// Films played through the movie manager onto a headless canvas: pictures that change as the
// frame loop's time passes, the picture turned and stretched over the whole window, the finish
// reported once, films that cannot be played, and a tap that ends the film with a fade.
#include "MovieScreenFixture.h"

#include <GLES2/gl2.h>

#include "platform/gl/GLSurface.h"
#include "platform/host/BundleDir.h"
#include "platform/storage/Paths.h"

using namespace moviescreentest;
using platform::PointerPhase;
using Names = std::vector<std::string>;

namespace {

using MovieScreenTest = MovieScreenFixture;

} // namespace

TEST_F(MovieScreenTest, PicturesChangeAsTheFrameLoopsTimePassesAndTheEndIsReportedOnce)
{
    testsupport::FilmRecipe recipe = testsupport::solidColourFilm({RED, GREEN, BLUE, WHITE}, 10);
    recipe.toneHz = 440;
    play(writeFilm("colours.mp4", recipe));
    ASSERT_TRUE(settleLoaded());
    EXPECT_TRUE(looksLike(RED, centre()));
    const uint32_t source = filmSource();
    // The sound is the film's whole track, playing from its start.
    ASSERT_NE(0u, source);
    const uint32_t buffer = device.source(source).buffer;
    ASSERT_TRUE(device.hasBuffer(buffer));
    EXPECT_NEAR(0.4 * 44100 * 2, double(device.buffer(buffer).size), 0.05 * 44100 * 2);
    EXPECT_EQ(audio::SourceState::Playing, device.source(source).state);

    // Ticks of time move the film on; the decoder may need a moment to catch up with them.
    struct Step {
        float dt;
        Rgb shown;
    };
    const Step steps[] = {{0.05f, RED}, {0.05f, GREEN}, {0.1f, BLUE}, {0.1f, WHITE}, {0.05f, WHITE}};
    float clock = 0;
    for (const Step& s : steps) {
        tick(s.dt);
        clock += s.dt;
        EXPECT_TRUE(settle([&] { return looksLike(s.shown, centre()); })) << "at " << clock << " s";
        EXPECT_TRUE(finishes.names.empty()) << "at " << clock << " s";
        EXPECT_TRUE(looksLike(s.shown, centre())) << "at " << clock << " s";
    }

    tick(0.1f); // 0.45 s: the last picture is over, and the sound track (a little longer)
    ASSERT_TRUE(settle([&] { return !finishes.names.empty(); }));
    EXPECT_EQ(Names{"colours.mp4"}, finishes.names);
    EXPECT_TRUE(testsupport::pixelNear(GAME, centre())) << "the film is off the screen";
    EXPECT_FALSE(device.hasBuffer(buffer)) << "its sound is let go";
    for (int i = 0; i < 5; ++i)
        tick(0.1f);
    EXPECT_EQ(1u, finishes.names.size()) << "reported once";
    EXPECT_FALSE(screen->isTouchOverlayShown());
}

TEST_F(MovieScreenTest, ThePictureIsTurnedAQuarterAndStretchedOverTheWholeWindow)
{
    // Quarters of the picture in four colours.
    testsupport::FilmRecipe recipe;
    recipe.frames = 3;
    recipe.pixel = [](int, int x, int y) {
        const bool right = x >= 32, bottom = y >= 24;
        return bottom ? (right ? WHITE : BLUE) : (right ? GREEN : RED);
    };
    play(writeFilm("quarters.mp4", recipe));
    ASSERT_TRUE(settleLoaded());

    // Turned clockwise: the picture's left edge along the top, its top edge down the right.
    struct Spot {
        int x, y;
        Rgb colour;
        const char* where;
    };
    const Spot spots[] = {
        {W / 4, H / 4, BLUE, "top left"},
        {3 * W / 4, H / 4, RED, "top right"},
        {3 * W / 4, 3 * H / 4, GREEN, "bottom right"},
        {W / 4, 3 * H / 4, WHITE, "bottom left"},
        // The letterbox margins too: the whole window, not the design area.
        {1, 1, BLUE, "window corner, top left"},
        {W - 2, H - 2, GREEN, "window corner, bottom right"},
        {W - 2, 1, RED, "window corner, top right"},
        {1, H - 2, WHITE, "window corner, bottom left"},
    };
    for (const Spot& s : spots)
        EXPECT_TRUE(looksLike(s.colour, at(s.x, s.y))) << s.where;

    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "the canvas finds blending as it left it";
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

// A square of 480 logical units at (80, 240): (40, 60)-(160, 180) on the canvas. Straight, the
// 4:3 picture fills its width and 90 pixels of its height, (40, 75)-(160, 165). Turned (the game's
// own films lie on their side), it stands 3:4: it fills the height and 90 pixels of the width,
// (55, 60)-(145, 180), its left half on top. The game shows around the square.
TEST_F(MovieScreenTest, AViewRectangleHoldsThePictureFittedInsideWithBlackAround)
{
    testsupport::FilmRecipe recipe;
    recipe.frames = 3;
    recipe.pixel = [](int, int x, int) { return x < 32 ? RED : GREEN; };
    const std::string film = bundle.file(writeFilm("halves.mp4", recipe));
    const Rgb black{0, 0, 0};
    struct Spot {
        int x, y;
        Rgb colour;
        const char* where;
    };
    struct Case {
        bool turned;
        std::vector<Spot> spots;
    };
    const Case cases[] = {
        {false,
         {{60, 120, RED, "the picture's left half on the left"}, {140, 120, GREEN, "right half"},
          {45, 78, RED, "top left corner"}, {155, 162, GREEN, "bottom right corner"},
          {100, 65, black, "above the picture"}, {100, 175, black, "below the picture"}}},
        {true,
         {{100, 90, RED, "the picture's left half on top"}, {100, 150, GREEN, "right half"},
          {58, 63, RED, "top left corner"}, {142, 177, GREEN, "bottom right corner"},
          {48, 120, black, "left of the picture"}, {152, 120, black, "right of the picture"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turned ? "turned" : "straight");
        std::shared_ptr<MoviePlayer> player = screen->createPlayer(film, false);
        ASSERT_TRUE(player);
        // Only the rectangle's own turn counts, not the whole window's.
        player->fillWindowTurned();
        player->setViewRectangle(Rectangle{80, 240, 480, 480}, c.turned);
        player->addView();
        player->prepareToPlay();
        ASSERT_TRUE(settle([&] { return player->loadState() == 1; }));
        drawFrame();
        for (const Spot& s : c.spots)
            EXPECT_TRUE(looksLike(s.colour, at(s.x, s.y))) << s.where;
        EXPECT_TRUE(testsupport::pixelNear(GAME, at(100, 40))) << "above the rectangle";
        EXPECT_TRUE(testsupport::pixelNear(GAME, at(30, 120))) << "left of the rectangle";
        EXPECT_TRUE(testsupport::pixelNear(GAME, at(170, 120))) << "right of the rectangle";
        EXPECT_TRUE(testsupport::pixelNear(GAME, at(100, 200))) << "below the rectangle";
        player->stop();
        player->removeView();
    }
}

TEST_F(MovieScreenTest, FilmsThatCannotBePlayedFinishAtOnce)
{
    testsupport::writeFile(bundle.file("garbage.mp4"), std::string(5000, '\x33'));
    const std::string good = writeFilm("good.mp4", testsupport::solidColourFilm({RED, RED}, 10));
    const std::string bytes = testsupport::readFile(bundle.file(good));
    testsupport::writeFile(bundle.file("truncated.mp4"), bytes.substr(0, bytes.size() / 2));
    // Outside the bundle, reached by name only through "..".
    testsupport::TempDir outside;
    testsupport::writeFile(outside.file("outside.mp4"), bytes);
    std::string escape = "..";
    for (size_t i = bundle.path().find('/', 1); i != std::string::npos; i = bundle.path().find('/', i + 1))
        escape += "/..";
    escape += outside.file("outside.mp4");
    ASSERT_TRUE(testsupport::readFile(bundle.path() + "/" + escape) == bytes) << "the escape finds the file";

    const char* names[] = {"missing.mp4", "garbage.mp4", "truncated.mp4", "", escape.c_str(), "/etc/passwd"};
    for (const char* name : names) {
        finishes.names.clear();
        play(name);
        EXPECT_EQ(Names{name}, finishes.names) << "'" << name << "' is reported finished before any tick";
        drawFrame();
        EXPECT_TRUE(testsupport::pixelNear(GAME, centre())) << name;
        EXPECT_FALSE(screen->isTouchOverlayShown()) << name;
        tick(1);
        EXPECT_EQ(1u, finishes.names.size()) << name;
    }
    EXPECT_EQ(0u, filmSource()) << "no sound was made";

    // A web address is only opened by the player's worker, so its end comes with a later tick;
    // nothing listens on port 1 of this machine.
    finishes.names.clear();
    play("http://127.0.0.1:1/film.mp4");
    EXPECT_TRUE(finishes.names.empty());
    ASSERT_TRUE(settle([&] { return !finishes.names.empty(); }));
    EXPECT_EQ(Names{"http://127.0.0.1:1/film.mp4"}, finishes.names);
    tick(1);
    EXPECT_EQ(1u, finishes.names.size());
}

TEST_F(MovieScreenTest, ATapEndsTheFilmAfterAFadeOfFourTenthsOfASecond)
{
    testsupport::FilmRecipe recipe = testsupport::solidColourFilm(std::vector<Rgb>(30, RED), 10);
    recipe.toneHz = 300;
    play(writeFilm("long.mp4", recipe));
    ASSERT_TRUE(settleLoaded());
    const Pixel film = centre();
    ASSERT_TRUE(looksLike(RED, film));
    const uint32_t source = filmSource();

    touch(PointerPhase::Began);
    EXPECT_TRUE(game.calls.empty()) << "the overlay keeps the tap: " << game.calls.front();
    drawFrame();
    EXPECT_TRUE(testsupport::pixelNear(film, centre(), 2)) << "the fade starts opaque";

    // Halfway: half film, half game.
    tick(0.2f);
    const Pixel half{(film.r + GAME.r) / 2, (film.g + GAME.g) / 2, (film.b + GAME.b) / 2, 255};
    EXPECT_TRUE(testsupport::pixelNear(half, centre(), 3));
    touch(PointerPhase::Ended);
    touch(PointerPhase::Began, 2);
    touch(PointerPhase::Ended, 2);
    EXPECT_TRUE(game.calls.empty()) << "further taps do nothing: " << game.calls.front();
    tick(0.1f);
    EXPECT_TRUE(finishes.names.empty()) << "not before the fade is over";
    EXPECT_EQ(audio::SourceState::Playing, device.source(source).state) << "the sound plays on under the fade";

    tick(0.1f);
    EXPECT_EQ(Names{"long.mp4"}, finishes.names);
    EXPECT_TRUE(testsupport::pixelNear(GAME, centre()));
    EXPECT_EQ(audio::SourceState::Stopped, device.source(source).state);
    for (int i = 0; i < 10; ++i)
        tick(0.1f);
    EXPECT_EQ(1u, finishes.names.size());

    // The game has its touches back.
    touch(PointerPhase::Began, 3);
    EXPECT_EQ(std::vector<std::string>{"began 0"}, game.calls);
}

TEST_F(MovieScreenTest, WithoutTheFadeATapEndsTheFilmAtOnceAndTheFingerStaysTheFilms)
{
    movies->getView()->setFadeOnDismiss(false);
    play(writeFilm("film.mp4", testsupport::solidColourFilm(std::vector<Rgb>(30, GREEN), 10)));
    ASSERT_TRUE(settleLoaded());

    // A finger that was down before the film stays the game's.
    game.calls.clear();
    touch(PointerPhase::Began, 7);
    ASSERT_TRUE(game.calls.empty());
    EXPECT_EQ(Names{"film.mp4"}, finishes.names) << "ended at once";
    drawFrame();
    EXPECT_TRUE(testsupport::pixelNear(GAME, centre()));

    // The finger that ended it lifts after the film is gone: the game never hears of it.
    touch(PointerPhase::Moved, 7);
    touch(PointerPhase::Ended, 7);
    EXPECT_TRUE(game.calls.empty()) << game.calls.front();
    touch(PointerPhase::Began, 8);
    EXPECT_EQ(std::vector<std::string>{"began 0"}, game.calls);
}

TEST_F(MovieScreenTest, FingersDownBeforeTheFilmStayTheGames)
{
    touch(PointerPhase::Began, 1);
    ASSERT_EQ(std::vector<std::string>{"began 0"}, game.calls);
    movies->getView()->setFadeOnDismiss(false);
    play(writeFilm("film.mp4", testsupport::solidColourFilm(std::vector<Rgb>(30, GREEN), 10)));
    ASSERT_TRUE(settleLoaded());

    touch(PointerPhase::Moved, 1);
    EXPECT_EQ((std::vector<std::string>{"began 0", "moved 0"}), game.calls);
    EXPECT_TRUE(finishes.names.empty()) << "a finger that was already down is no tap on the film";
    EXPECT_TRUE(canvas.canvas()->touchDelegate->backButtonPressed()) << "keys go to the game";
    touch(PointerPhase::Ended, 1);
    EXPECT_EQ((std::vector<std::string>{"began 0", "moved 0", "back", "ended 0"}), game.calls);
}

TEST_F(MovieScreenTest, AwayFromTheApplicationTheFilmPausesAndResumesOnReturn)
{
    testsupport::FilmRecipe recipe = testsupport::solidColourFilm({RED, GREEN, BLUE, WHITE}, 10);
    recipe.toneHz = 440;
    play(writeFilm("colours.mp4", recipe));
    ASSERT_TRUE(settleLoaded());
    const uint32_t source = filmSource();
    tick(0.1f);
    ASSERT_TRUE(settle([&] { return looksLike(GREEN, centre()); }));

    MovieScreen::pauseShared();
    EXPECT_EQ(audio::SourceState::Paused, device.source(source).state);
    tick(3);
    settle([] { return true; });
    EXPECT_TRUE(looksLike(GREEN, centre())) << "the film waits";
    EXPECT_TRUE(finishes.names.empty());

    movies->getView()->continuePlayback();
    EXPECT_EQ(audio::SourceState::Playing, device.source(source).state);
    tick(0.1f);
    EXPECT_TRUE(settle([&] { return looksLike(BLUE, centre()); })) << "and goes on where it was";
}

TEST_F(MovieScreenTest, TheBackdropIsBlackAndFadesAway)
{
    screen->showBackdrop();
    drawFrame();
    EXPECT_TRUE(testsupport::pixelNear(Pixel{0, 0, 0, 255}, at(1, 1)));
    screen->fadeAwayBackdrop(0.4f);
    tick(0.1f);
    EXPECT_TRUE(testsupport::pixelNear(Pixel{0, 0, 64, 255}, at(W - 2, H - 2), 2)) << "a quarter of the way";
    tick(0.3f);
    EXPECT_TRUE(testsupport::pixelNear(GAME, centre()));
    EXPECT_FALSE(screen->isBackdropShown());

    // With the manager's backdrop on: black under the film, gone after it.
    movies->getView()->setUseFadeView(true);
    play("missing.mp4");
    drawFrame();
    EXPECT_TRUE(screen->isBackdropShown());
    tick(0.5f);
    EXPECT_FALSE(screen->isBackdropShown());
}

TEST_F(MovieScreenTest, FilmsAreFoundInTheBundleFolderOnly)
{
    testsupport::writeFile(bundle.file("intro.mp4"), "x");
    platform::storage::makeDirs(bundle.file("films"));
    testsupport::writeFile(bundle.file("films/outro.mp4"), "x");
    struct Case {
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {"intro.mp4", true},       {"films/outro.mp4", true},  {"missing.mp4", false},
        {"films", false},          {"../intro.mp4", false},    {"films/../intro.mp4", false},
        {"/films/outro.mp4", false}, {"", false},
    };
    platform::setBundleDir(bundle.path());
    MovieScreen byPlatform(nullptr);
    for (const Case& c : cases) {
        const std::string expected = c.found ? bundle.file(c.name) : "";
        EXPECT_EQ(expected, screen->pathForResource(c.name)) << c.name;
        EXPECT_EQ(expected, byPlatform.pathForResource(c.name)) << c.name << ", in the platform's bundle folder";
    }
    platform::setBundleDir("");
}

TEST(MovieScreen, HooksIntoTheCanvasUntilItGoes)
{
    testsupport::HeadlessCanvas canvas(64, 96);
    ASSERT_TRUE(canvas);
    platform::GLSurface* surface = canvas.canvas()->surface;
    {
        MovieScreen screen(canvas.canvas(), "/nonexistent");
        MovieHost::setShared(&screen);
        EXPECT_NE(surface, canvas.canvas()->surface) << "hooked into the presentation";
        screen.showBackdrop();
        screen.fadeAwayBackdrop(0.4f);
        MovieScreen::updateShared(0.1f);
        MovieScreen::updateShared(0.3f);
        EXPECT_FALSE(screen.isBackdropShown()) << "the frame tick's call reaches the shared screen";
        {
            testsupport::GLCallCounter counter;
            canvas.canvas()->swapBuffers();
            EXPECT_EQ(0, counter.drawArrays()) << "nothing to show, nothing drawn";
        }
        EXPECT_EQ(nullptr, screen.createPlayer("/nonexistent/intro.mp4", false));
        EXPECT_EQ("", screen.pathForResource("intro.mp4"));
    }
    EXPECT_EQ(nullptr, MovieHost::shared()) << "no longer the host";
    EXPECT_EQ(surface, canvas.canvas()->surface) << "the canvas presents straight to its surface again";
    MovieScreen::updateShared(0.1f);

    // Without a canvas nothing can be shown: every film ends at once.
    MovieScreen blind(nullptr, "/nonexistent");
    EXPECT_EQ(nullptr, blind.createPlayer("http://127.0.0.1:1/a.mp4", true));
    blind.addTouchOverlay(nullptr);
    blind.showBackdrop();
    blind.draw();
}
