// BM_CurtainQueries: what the menu asks the curtain system on every press: canChangeBanner,
// hasBannersToShow and getCurrentBanner, over ten banners whose 640×400 pictures are on disk. One
// iteration is one round of the three; the pictures were judged when written, so no round decodes
// one.
// BM_CurtainOpenFrame: one frame (update, draw, glFinish) of a view holding the open curtain on the
// default art, its dimmer and rope, over the built bundle's menu art at 640×960; the main menu's
// frame with the curtain open costs the menu's own frame (BM_MenuFrame) plus this.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/native/FileManager.h"
#include "platform/gl/FrameCapture.h"
#include "platform/storage/Paths.h"
#include "graphics/app/View.h"
#include "promo/CurtainBannerSystem.h"
#include "promo/PromoBanner.h"
#include "MenuArtScreen.h"

namespace {

void BM_CurtainQueries(benchmark::State& state)
{
    char folder[] = "/tmp/wumpet-banner-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    platform::storage::setProfileDir(folder);
    std::vector<uint8_t> rgba(640u * 400u * 4u, 180);
    const std::string scratch = std::string(folder) + "/banner.png";
    platform::writeFramePNG(scratch, 640, 400, rgba.data());
    std::vector<unsigned char> png;
    YNative::FileManager::readWholeFile(scratch, png);
    std::string xml = "<config><response>change</response>";
    for (int i = 1; i <= 10; ++i) {
        YNative::FileManager::writeAtomically(BaseBanner::getImagePath(i), png.data(), png.size());
        BaseBanner::judgeImageFile(i);
        xml += "<banner id=\"" + std::to_string(i) + "\" weight=\"1\" image_id=\"" + std::to_string(i) +
               "\" type=\"curtain\" location=\"main_menu\"><url>https://example.test/</url></banner>";
    }
    xml += "</config>";
    XMLDocument* document = XMLDocument::create();
    document->parseData(YData::dataWithBytes(xml.data(), static_cast<int>(xml.size())));
    CurtainBannerSystem* system = CurtainBannerSystem::alloc()->initWithLocation(BANNER_LOCATION_MAIN_MENU);
    system->cacheWithXMLNode(document->root);
    if (!system->canChangeBanner())
        state.SkipWithError("the banners are not showable");
    for (auto _ : state) {
        benchmark::DoNotOptimize(system->canChangeBanner());
        benchmark::DoNotOptimize(system->hasBannersToShow());
        BaseBanner* banner = system->getCurrentBanner();
        benchmark::DoNotOptimize(banner && banner->checkValid());
    }
    system->release();
    YAutoReleasePool::instance()->performAutorelease();
    platform::storage::setProfileDir("");
    YNative::FileManager::removePath(folder);
}
BENCHMARK(BM_CurtainQueries)->Unit(benchmark::kMicrosecond);

void BM_CurtainOpenFrame(benchmark::State& state)
{
    if (!MenuArtScreen::bundleBuilt()) {
        state.SkipWithError(("no bundle in " + MENU_ART_BUNDLE + ": build the target bundle").c_str());
        return;
    }
    MenuArtScreen screen;
    if (!screen.gl) {
        state.SkipWithError("no headless canvas");
        return;
    }
    CurtainBannerSystem* system = CurtainBannerSystem::alloc()->initWithLocation(BANNER_LOCATION_MAIN_MENU);
    View* view = View::alloc()->init();
    PromoBanner* promo = PromoBanner::alloc()->initWithSystem(system, BANNER_LOCATION_MAIN_MENU);
    promo->showBanner();
    view->addChild(promo);
    promo->togglePromo();
    const auto frame = [&] {
        view->update(1.0f / 60);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        view->draw();
        screen.gl.canvas()->swapBuffers();
        glFinish();
    };
    for (int i = 0; i < 60; ++i)
        frame();
    if (promo->isClosed() || promo->getContainer()->y != 0)
        state.SkipWithError("the curtain did not open");
    for (auto _ : state)
        frame();
    promo->release();
    view->release();
    system->release();
    YAutoReleasePool::instance()->performAutorelease();
}
BENCHMARK(BM_CurtainOpenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
