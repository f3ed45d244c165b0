#pragma once
// A headless canvas of 200×240 (the 640×960 design space fits in 160×240, with 20 pixels of
// letterbox either side) with a movie screen over it, films written into a bundle folder, a
// recording sound device, and the movie manager the game calls.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/Touch.h"
#include "framework/YSet.h"
#include "framework/YString.h"
#include "framework/media/MovieMgr.h"
#include "framework/media/iMovieMgr.h"
#include "graphics/movie/MovieScreen.h"
#include "support/RecordingAudioDevice.h"
#include "support/HeadlessGL.h"
#include "support/TempDir.h"
#include "support/TestFilm.h"

namespace moviescreentest {

using testsupport::Pixel;
using testsupport::Rgb;

const Rgb RED{230, 20, 20};
const Rgb GREEN{20, 200, 40};
const Rgb BLUE{30, 40, 220};
const Rgb WHITE{240, 240, 240};
// What the game drew under the film.
const Pixel GAME{0, 0, 255, 255};

// Within a tolerance that covers the film's compression.
inline ::testing::AssertionResult looksLike(Rgb expected, const Pixel& actual, int tolerance = 12)
{
    return testsupport::pixelNear(Pixel{expected.r, expected.g, expected.b, 255}, actual, tolerance);
}

class Finishes : public MovieMgrDelegate {
public:
    void moviePlaybackStarted(YString* name) override { started.push_back(name->asUtf8()); }
    void moviePlaybackFinished(YString* name) override { names.push_back(name->asUtf8()); }
    std::vector<std::string> started;
    std::vector<std::string> names;
};

// The game's touch delegate: what reached it.
class GameTouches : public TouchDelegate {
public:
    bool touchesBeganwithEvent(YSet<YUITouch>* t, YUIEvent*) override { return log("began", t); }
    bool touchesEndedwithEvent(YSet<YUITouch>* t, YUIEvent*) override { return log("ended", t); }
    bool touchesMovedwithEvent(YSet<YUITouch>* t, YUIEvent*) override { return log("moved", t); }
    bool touchesCancelledwithEvent(YSet<YUITouch>* t, YUIEvent*) override { return log("cancelled", t); }
    bool backButtonPressed() override
    {
        calls.push_back("back");
        return true;
    }
    bool menuButtonPressed() override { return false; }

    bool log(const char* what, YSet<YUITouch>* touches)
    {
        std::string line = what;
        for (int i = 0; i < touches->objects->count(); ++i) {
            if (YUITouch* t = touches->objects->objectAtIndex(i))
                line += " " + std::to_string(t->index);
        }
        calls.push_back(line);
        return true;
    }
    std::vector<std::string> calls;
};

class MovieScreenFixture : public ::testing::Test {
protected:
    static constexpr int W = 200;
    static constexpr int H = 240;

    void SetUp() override
    {
        ASSERT_TRUE(canvas) << "no headless GL";
        audio::AudioDevice::setShared(&device);
        screen.reset(new MovieScreen(canvas.canvas(), bundle.path()));
        MovieHost::setShared(screen.get());
        canvas.canvas()->setTouchDelegate(&game);
        movies = MovieMgr::alloc()->init();
        movies->delegate = &finishes;
        // As the application has it.
        movies->getView()->setUseFadeView(false);
    }

    void TearDown() override
    {
        releaseAndClear(movies);
        screen.reset();
        MovieHost::setShared(nullptr);
        audio::AudioDevice::setShared(nullptr);
    }

    std::string writeFilm(const std::string& name, const testsupport::FilmRecipe& recipe)
    {
        std::string why;
        EXPECT_TRUE(testsupport::writeFilm(bundle.file(name), recipe, &why)) << why;
        return name;
    }

    void play(const std::string& name)
    {
        finishes.started.clear();
        movies->playURL(YString::createWithUtf8(name.data(), int(name.size())));
    }

    // The game draws its frame, then the canvas presents it.
    void drawFrame()
    {
        canvas.clear(GAME.r / 255.0f, GAME.g / 255.0f, GAME.b / 255.0f, 1);
        canvas.canvas()->swapBuffers();
    }

    void tick(float dt)
    {
        screen->update(dt);
        drawFrame();
    }

    // Ticks of no time until `condition` holds: the film is decoded at the worker's own pace.
    bool settle(const std::function<bool()>& condition)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            tick(0);
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The film is loaded once its first picture is on screen and it plays.
    bool settleLoaded()
    {
        return settle([this] { return !finishes.started.empty(); });
    }

    Pixel at(int x, int y) const { return canvas.pixel(x, y); }
    Pixel centre() const { return at(W / 2, H / 2); }

    void touch(platform::PointerPhase phase, int64_t finger = 1)
    {
        const platform::Pointer p{platform::PointerId{0, finger}, 50, 50};
        canvas.canvas()->pointersChanged(phase, &p, 1);
    }

    // The one source the films play on, or 0.
    uint32_t filmSource() const
    {
        for (const std::string& line : device.log()) {
            if (line.rfind("genSource ", 0) == 0)
                return uint32_t(std::stoul(line.substr(10)));
        }
        return 0;
    }

    testsupport::HeadlessCanvas canvas{W, H};
    audio::RecordingAudioDevice device;
    testsupport::TempDir bundle;
    std::unique_ptr<MovieScreen> screen;
    GameTouches game;
    Finishes finishes;
    MovieMgr* movies = nullptr;
};

} // namespace moviescreentest
