// CartoonsBench: the cartoons screen over the built bundle's menu art, on the headless canvas at
// 640×960, with ten episodes (five with thumbnails) in its strip. BM_CartoonsFrame: one frame
// (the screen's update, the film host's update, the view drawn, the films drawn over it as the
// canvas presents, glFinish) while the selected episode's 640×360 film plays in the player frame;
// the film is played again whenever it has ended. Skipped while the bundle is not built.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "graphics/app/Application.h"
#include "graphics/movie/MovieScreen.h"
#include "platform/gl/FrameCapture.h"
#include "promo/CartoonsController.h"
#include "promo/EpisodeListManager.h"
#include "promo/EpisodePlayerProxy.h"
#include "screens/MainSettings.h"
#include "support/TestFilm.h"

#include "MenuArtScreen.h"

namespace {

constexpr float DT = 1.0f / 60;

// Tells the bench when the film is ready and when it has ended.
class PageWatch : public EpisodePlayerDelegate {
public:
    explicit PageWatch(CartoonsController* screen) : screen(screen) {}
    void onThumbnailLoaded() override
    {
        ready = true;
        screen->onThumbnailLoaded();
    }
    void onThumbnailFailed() override { screen->onThumbnailFailed(); }
    void onVideoWatched(int episode) override { screen->onVideoWatched(episode); }
    void onVideoStarted(int episode) override { playing = true; }
    void onVideoEnded(int episode) override { playing = false; }
    CartoonsController* screen;
    bool ready = false;
    bool playing = false;
};

struct CartoonsScreen : MenuArtScreen {
    std::unique_ptr<MovieScreen> films;
    EpisodeListManager list;
    CartoonsController* cartoons = nullptr;
    std::unique_ptr<PageWatch> watch;
    Rectangle page{0, 0, 0, 0};
    bool ok = false;

    CartoonsScreen()
    {
        Application::appSettings = MainSettings::alloc()->init();
        films.reset(new MovieScreen(gl.canvas(), profile));
        MovieHost::setShared(films.get());
        list.hostSet = true;
        list.init();
        std::string items;
        for (int n = 1; n <= 10; ++n)
            items += "<e id=\"EP#" + std::to_string(n) + "_WD\" number=\"" + std::to_string(n) + "\" image_id=\"" +
                     (n % 2 ? std::to_string(n) : "") + "\" url=\"http://127.0.0.1:9/" + std::to_string(n) +
                     ".mp4\"><text><en>Episode " + std::to_string(n) + "</en></text></e>";
        const std::string xml = "<episodes update=\"true\"><hash value=\"b\"/><list>" + items + "</list></episodes>";
        XMLDocument* document = XMLDocument::create();
        document->parseData(YData::dataWithBytes(xml.data(), static_cast<int>(xml.size())));
        if (!list.parseEpisodeList(document->root))
            return;
        std::vector<uint8_t> thumbnail(168u * 128u * 4u, 170);
        for (Episode* episode : list.episodes()) {
            if (episode->getImageID() != -1)
                platform::writeFramePNG(episode->getImagePath()->asUtf8(), 168, 128, thumbnail.data());
            episode->checkValid();
        }
        // The first episode's film, downloaded already: 20 s of 640×360 pictures that change.
        testsupport::FilmRecipe recipe;
        recipe.width = 640;
        recipe.height = 360;
        recipe.framesPerSecond = 15;
        recipe.frames = 300;
        recipe.pixel = [](int frame, int x, int y) {
            return testsupport::Rgb{static_cast<uint8_t>(x / 3 + frame), static_cast<uint8_t>(y / 2),
                                    static_cast<uint8_t>(frame * 4)};
        };
        if (!testsupport::writeFilm(list.episodes()[0]->filmSource().path, recipe))
            return;

        cartoons = CartoonsController::alloc()->initWithParentPackList(nullptr, -1, &list);
        cartoons->activate();
        watch.reset(new PageWatch(cartoons));
        EpisodePlayerProxy::shared()->setDelegate(watch.get());
        for (int i = 0; i < 600 && !watch->ready; ++i)
            frame();
        page = cartoons->holderRectangle();
        ok = watch->ready;
        YAutoReleasePool::instance()->performAutorelease();
    }
    ~CartoonsScreen()
    {
        EpisodePlayerProxy::shared()->setDelegate(nullptr);
        EpisodePlayerProxy::shared()->hideThumbnail();
        if (cartoons)
            cartoons->release();
        MovieHost::setShared(nullptr);
        films.reset();
        releaseAndClear(Application::appSettings);
    }

    void frame()
    {
        cartoons->update(DT);
        films->update(DT);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (View* view = cartoons->activeView())
            view->draw();
        gl.canvas()->swapBuffers();
        glFinish();
    }

    // A tap in the middle of the page: plays a paused film.
    void play() { EpisodePlayerProxy::shared()->tap(page.x + page.w / 2, page.y + page.h / 2); }
};

void BM_CartoonsFrame(benchmark::State& state)
{
    if (!MenuArtScreen::bundleBuilt()) {
        state.SkipWithError(("no bundle in " + MENU_ART_BUNDLE + ": build the target bundle").c_str());
        return;
    }
    CartoonsScreen screen;
    if (!screen.gl || !screen.ok) {
        state.SkipWithError("no headless canvas, or the episode's film did not get ready");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        if (!screen.watch->playing)
            screen.play();
        screen.frame();
        if (++frames % 600 == 0)
            YAutoReleasePool::instance()->performAutorelease();
    }
    state.SetLabel("ten episodes, a 640x360 film playing");
}
BENCHMARK(BM_CartoonsFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
