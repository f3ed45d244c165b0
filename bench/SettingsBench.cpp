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

namespace {

const std::string BUNDLE = WUMPET_BUILT_BUNDLE;

struct SettingsScreen {
    testsupport::HeadlessCanvas gl{640, 960};
    testsupport::GlobalServices services;
    std::string profile;
    MainPreferences* preferences = nullptr;
    MainResourceMgr* manager = nullptr;
    SettingsController* settings = nullptr;

    SettingsScreen()
    {
        services.mapScreen(640, 960);
        platform::setBundleDir(BUNDLE);
        char folder[] = "/tmp/wumpet-bench-XXXXXX";
        profile = mkdtemp(folder) ? folder : "/tmp";
        platform::storage::setProfileDir(profile);
        platform::storage::UserDefaults::resetStandard();
        preferences = MainPreferences::alloc()->init();
        Application::appSettings = MainSettings::alloc()->init();
        manager = services.setResourceMgr(MainResourceMgr::alloc()->init());
        manager->initLoading();
        manager->loadPack(PACK_MENU);
        manager->loadPack(PACK_COMMON);
        manager->loadAsync();
        while (!manager->isBatchFinished())
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        settings = SettingsController::alloc();
        settings->initWithParent(nullptr);
        settings->activate();
        settings->onButtonPressed(SettingsController::BUTTON_CREDITS);
        YAutoReleasePool::instance()->performAutorelease();
    }
    ~SettingsScreen()
    {
        settings->release();
        preferences->release();
        releaseAndClear(Application::appSettings);
        platform::storage::UserDefaults::resetStandard();
        platform::storage::setProfileDir("");
        platform::setBundleDir("");
        std::error_code ignored;
        std::filesystem::remove_all(profile, ignored);
        YAutoReleasePool::instance()->performAutorelease();
    }

    void frame()
    {
        settings->update(1.0f / 60);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (View* view = settings->activeView())
            view->draw();
        gl.canvas()->swapBuffers();
        // llvmpipe renders asynchronously: a frame counts once its pixels exist.
        glFinish();
    }
};

void BM_SettingsFrame(benchmark::State& state)
{
    if (!std::filesystem::exists(BUNDLE + "/atlases.xml")) {
        state.SkipWithError(("no bundle in " + BUNDLE + ": build the target bundle").c_str());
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
