#pragma once
// A screen test over the built bundle's menu art, on a fresh save: a 640×960 headless canvas, the
// game's own settings and the start-up, menu and common packs loaded as the launch loads them.
// Skipped where no bundle was built. Only for test programs that know WUMPET_BUILT_BUNDLE and link
// the screens library.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <sys/stat.h>

#include <string>

#include "graphics/app/Application.h"
#include "platform/host/BundleDir.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "screens/MainSettings.h"
#include "support/GlobalServices.h"
#include "support/HeadlessGL.h"
#include "support/SaveDataFixture.h"
#include "support/ShaderRebuild.h"

namespace testsupport {

inline MainResourceMgr* loadMenuArt(GlobalServices& services)
{
    MainResourceMgr* resources = services.setResourceMgr(MainResourceMgr::alloc());
    resources->init();
    resources->initLoading();
    resources->loadPack(PACK_STARTUP);
    resources->loadPack(PACK_MENU);
    resources->loadPack(PACK_COMMON);
    resources->loadImmediately(true);
    return resources;
}

class MenuArtScreenTest : public SaveDataTest {
protected:
    void SetUp() override
    {
        struct stat info = {};
        if (stat((bundle + "/atlases.xml").c_str(), &info) != 0)
            GTEST_SKIP() << "no built bundle in " << bundle << ": make it with `cmake --build <build> --target bundle`";
        SaveDataTest::SetUp();
        ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
        rebuildShaders();
        // The game's own settings, as the launch installs them: fonts and the languages offered.
        previousAppSettings = Application::appSettings;
        Application::appSettings = MainSettings::alloc()->init();
        previousBundle = platform::bundleDir();
        platform::setBundleDir(bundle);
        ASSERT_TRUE(loadMenuArt(services)->isAllLoaded()) << "the built bundle's menu packs did not load";
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        if (!previousBundle.empty())
            platform::setBundleDir(previousBundle);
        releaseAndClear(Application::appSettings);
        Application::appSettings = previousAppSettings;
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        SaveDataTest::TearDown();
    }

    const std::string bundle = WUMPET_BUILT_BUNDLE;
    std::string previousBundle;
    ApplicationSettings* previousAppSettings = nullptr;
    HeadlessCanvas gl{640, 960};
    GlobalServices services;
};

} // namespace testsupport
