// SettingsBench: the settings screen over the built bundle's menu art, on the headless canvas at
// 640×960. BM_SettingsFrame: one frame (the controller's update and its credits view drawn, ending
// in glFinish) while the credits scroll by themselves; the scroll goes back to the top whenever it
// reaches the end, so every frame scrolls. Skipped while the bundle is not built.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "framework/YAutoReleasePool.h"
#include "graphics/GLCanvas.h"
#include "graphics/app/Application.h"
#include "graphics/app/View.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "platform/host/BundleDir.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "progress/MainPreferences.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "screens/MainSettings.h"
#include "screens/SettingsController.h"
#include "support/GlobalServices.h"
#include "support/HeadlessGL.h"

#include "MenuArtScreen.h"

namespace {

struct SettingsScreen : MenuArtScreen {
    SettingsController* settings = nullptr;

    SettingsScreen()
    {
        Application::appSettings = MainSettings::alloc()->init();
        settings = SettingsController::alloc();
        settings->initWithParent(nullptr);
        settings->activate();
        settings->onButtonPressed(SettingsController::BUTTON_CREDITS);
        YAutoReleasePool::instance()->performAutorelease();
    }
    ~SettingsScreen()
    {
        settings->release();
        releaseAndClear(Application::appSettings);
    }

    void frame() { MenuArtScreen::frame(settings); }
};

void BM_SettingsFrame(benchmark::State& state)
{
    if (!MenuArtScreen::bundleBuilt()) {
        state.SkipWithError(("no bundle in " + MENU_ART_BUNDLE + ": build the target bundle").c_str());
        return;
    }
    SettingsScreen screen;
    if (!screen.gl) {
        state.SkipWithError("no headless canvas");
        return;
    }
    ScrollableContainer* credits = screen.settings->creditsContainer;
    if (!credits) {
        state.SkipWithError("no credits view");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        if (credits->getScroll().y >= credits->getMaxScroll().y)
            credits->setScroll(Vector{credits->getScroll().x, 0});
        screen.frame();
        if (++frames % 600 == 0)
            YAutoReleasePool::instance()->performAutorelease();
    }
    state.SetLabel("the credits scrolling by themselves");
}
BENCHMARK(BM_SettingsFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
