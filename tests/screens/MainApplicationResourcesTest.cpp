/*
 * Checks that the application can create its resource manager for the current screen even with an
 * empty bundle, reporting the lack on the error stream.
 */
#include <gtest/gtest.h>

#include "graphics/ScreenSizeMgr.h"
#include "platform/host/BundleDir.h"
#include "resources/MainResourceMgr.h"
#include "screens/MainApplication.h"
#include "support/GlobalServices.h"
#include "support/TempDir.h"

TEST(MainApplicationResources, TheGameMakesItsOwnManagerForTheScreen)
{
    testsupport::TempDir empty; // no bundle: the manager still comes, and says what it lacks
    platform::setBundleDir(empty.path());
    testsupport::GlobalServices services;
    services.keepScreen();
    // Set before the manager is created, since the resolution is chosen from it: 1536 by 2048
    // gives 5.
    ScreenSizeMgr::PHYSICAL_SCREEN = Vector{1536, 2048};
    MainApplication* application = MainApplication::alloc();
    application->init();
    // Capture starts after init, so only the output of createResourceMgr is compared.
    testing::internal::CaptureStderr();
    ResourceLookup* made = application->createResourceMgr();
    EXPECT_EQ("atlases.xml: file is missing or empty\n", testing::internal::GetCapturedStderr());
    MainResourceMgr* manager = dynamic_cast<MainResourceMgr*>(made);
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(5, manager->currentResolution);
    EXPECT_EQ(RES_COUNT, manager->catalogueSize());
    made->release();
    application->release();
    platform::setBundleDir("");
}
