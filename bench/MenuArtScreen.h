#pragma once
// A screen of the menu side over the built bundle's menu art, on the headless canvas at 640×960:
// a profile folder of its own, the save data, and the menu and common packs loaded. The benches
// of the level select and the settings build their controller on it and time `frame`.
#include <GLES2/gl2.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "framework/YAutoReleasePool.h"
#include "graphics/GLCanvas.h"
#include "graphics/app/View.h"
#include "graphics/app/ViewController.h"
#include "platform/host/BundleDir.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "progress/MainPreferences.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "support/GlobalServices.h"
#include "support/HeadlessGL.h"

const std::string MENU_ART_BUNDLE = WUMPET_BUILT_BUNDLE;

struct MenuArtScreen {
    testsupport::HeadlessCanvas gl{640, 960};
    testsupport::GlobalServices services;
    std::string profile;
    MainPreferences* preferences = nullptr;
    MainResourceMgr* manager = nullptr;

    MenuArtScreen()
    {
        services.mapScreen(640, 960);
        platform::setBundleDir(MENU_ART_BUNDLE);
        char folder[] = "/tmp/wumpet-bench-XXXXXX";
        profile = mkdtemp(folder) ? folder : "/tmp";
        platform::storage::setProfileDir(profile);
        platform::storage::UserDefaults::resetStandard();
        preferences = MainPreferences::alloc()->init();
        manager = services.setResourceMgr(MainResourceMgr::alloc()->init());
        manager->initLoading();
        manager->loadPack(PACK_MENU);
        manager->loadPack(PACK_COMMON);
        manager->loadAsync();
        while (!manager->isBatchFinished())
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ~MenuArtScreen()
    {
        preferences->release();
        platform::storage::UserDefaults::resetStandard();
        platform::storage::setProfileDir("");
        platform::setBundleDir("");
        std::error_code ignored;
        std::filesystem::remove_all(profile, ignored);
        YAutoReleasePool::instance()->performAutorelease();
    }

    // One frame of `screen`: its update and its active view drawn, counted once the pixels exist
    // (llvmpipe renders asynchronously).
    void frame(ViewController* screen)
    {
        screen->update(1.0f / 60);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (View* view = screen->activeView())
            view->draw();
        gl.canvas()->swapBuffers();
        glFinish();
    }

    static bool bundleBuilt() { return std::filesystem::exists(MENU_ART_BUNDLE + "/atlases.xml"); }
};
