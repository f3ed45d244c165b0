// The game's manager: resolution, fallbacks and scales from the screen, the files and scales a
// screen gets, the system fonts over the bitmap fonts, and the optional resources of level packs.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "FixtureBundle.h"
#include "ResourceTestSupport.h"
#include "framework/YArray.h"
#include "framework/YNumber.h"
#include "graphics/text/Font.h"
#include "graphics/text/SystemFont.h"
#include "graphics/texture/Texture2D.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"

namespace {

std::vector<Resolution> fallbacksOf(int pixels, Resolution& current)
{
    // Room for two fallbacks and the closing 0. The 9s are neither a resolution nor an end mark,
    // so the 0 that stops the loop below has to come from the call.
    Resolution list[3] = {9, 9, 9};
    current = MainResourceMgr::resolutionForPixels(pixels, list);
    std::vector<Resolution> out;
    for (int i = 0; list[i] != 0; ++i)
        out.push_back(list[i]);
    return out;
}

TEST(MainResourceMgr, TheResolutionClassOfAScreen)
{
    struct Case {
        int pixels;
        Resolution current;
        std::vector<Resolution> fallbacks;
    };
    // The class depends on the pixel count alone, and each limit belongs to one side: 320 * 480 =
    // 153600 is still class 1, while 768 * 1024 = 786432 is already class 3 and 1536 * 2048 =
    // 3145728 class 5. Fallbacks are listed in the order they are tried, and none of these counts
    // gives class 4.
    const Case cases[] = {
        {320 * 480, 1, {2}},          {320 * 480 + 1, 2, {1}},     {640 * 960, 2, {1}},
        {640 * 1136, 2, {1}},         {768 * 1024 - 1, 2, {1}},    {768 * 1024, 3, {2, 1}},
        {750 * 1334, 3, {2, 1}},      {1536 * 2048 - 1, 3, {2, 1}}, {1536 * 2048, 5, {3, 2}},
        {0, 1, {2}},                  {2000000000, 5, {3, 2}},
    };
    for (const Case& c : cases) {
        Resolution current = 0;
        EXPECT_EQ(c.fallbacks, fallbacksOf(c.pixels, current)) << c.pixels;
        EXPECT_EQ(c.current, current) << c.pixels;
    }
}

class MainMgrTest : public ::testing::Test {
protected:
    // The screen has to be in place before init, which takes the resolution and the scales from
    // it. The bundle is the shared one, so tests here must not alter its files.
    MainResourceMgr* start(float w, float h)
    {
        screen.reset(new restest::ScreenScope(w, h));
        scope.reset(new restest::ManagerScope(nullptr, fixture::sharedBundle()));
        manager = scope->services.setResourceMgr(MainResourceMgr::alloc())->init();
        return manager;
    }
    // The manager goes with the scope.
    void TearDown() override
    {
        // The manager's scope goes first, so that it is torn down while the screen it was made for
        // is still set.
        scope.reset();
        screen.reset();
    }
    // Loads first and then asks the table, so the result is what the game would get. The
    // dynamic_cast turns a failed load or another type into null.
    Texture2D* texture(int id)
    {
        manager->loadResource(id, false);
        return dynamic_cast<Texture2D*>(manager->getResource(id));
    }

    std::unique_ptr<restest::ScreenScope> screen;
    std::unique_ptr<restest::ManagerScope> scope;
    MainResourceMgr* manager = nullptr;
};

TEST_F(MainMgrTest, ScalesAndTheScreenOfLaunch)
{
    struct Case {
        float w, h;
        Resolution current;
        const char* hud;
        float hudScale;
    };
    const Case cases[] = {
        {320, 480, 1, "hud_640_960.raw", 1.0f},
        {640, 960, 2, "hud_640_960.raw", 1.0f},
        {768, 1024, 3, "hud_640_960.raw", 1.0f}, // no resolution-3 file: the resolution-2 one at its scale
        {1536, 2048, 5, "hud_1536_2048.raw", 2.0f},
    };
    for (const Case& c : cases) {
        start(c.w, c.h);
        EXPECT_EQ(c.current, manager->currentResolution);
        // The index is the resolution class, so a texture takes the scale of the file found, not
        // of the screen: on class 3 the HUD falls back to the class 2 file and gets scales[2] = 1,
        // not 1024 / 960.
        EXPECT_EQ((std::vector<float>{1, 0.5f, 1, 1024.0f / 960, 1.56f, 2}),
                  std::vector<float>(manager->scales, manager->scales + 6));
        EXPECT_EQ(c.hud, manager->getResPath(39)->asUtf8());
        Texture2D* hud = texture(39);
        ASSERT_NE(nullptr, hud) << c.w;
        EXPECT_EQ(c.hudScale, hud->scaleX);
        EXPECT_EQ(640, hud->preCutSize.x) << "the frame is the design space's at every resolution";
        // Called by hand between rows. Otherwise the resets in start would build the new scopes
        // before destroying the old ones.
        TearDown();
        manager = nullptr;
    }
}

TEST_F(MainMgrTest, AThreeVariantRowOnAResolutionThreeScreen)
{
    start(768, 1024);
    EXPECT_EQ("menu_logo_768_1024.raw", manager->getResPath(20)->asUtf8());
    Texture2D* logo = texture(20);
    ASSERT_NE(nullptr, logo);
    // This row has its own class 3 file, so scales[3] applies: 1024 / 960 is about 1.067, and the
    // 768-wide frame becomes 720 in design pixels.
    EXPECT_FLOAT_EQ(1024.0f / 960, logo->scaleX);
    EXPECT_FLOAT_EQ(768 / (1024.0f / 960), logo->preCutSize.x);
    EXPECT_EQ("intro_768_1024.mp4", manager->getResPath(RES_ID_INTRO)->asUtf8());
}

TEST_F(MainMgrTest, TheBackgroundsStretchWithTheScreen)
{
    // 1440 / 960 = 1.5 in height and 960 / 640 = 1.5 in width. The screen is class 3, whose table
    // scale is about 1.067, so a result of 1.5 shows that the ratio replaced it. The 800-pixel
    // quad then measures about 533.3.
    start(960, 1440); // aspect ratio 1.5
    Texture2D* background = texture(195);
    ASSERT_NE(nullptr, background);
    EXPECT_EQ(1.5f, background->scaleX);
    EXPECT_FLOAT_EQ(800 / 1.5f, background->quadRects[0].w);
}

TEST_F(MainMgrTest, SystemFontsOnceTheirBitmapFontIsLoaded)
{
    start(640, 960);
    EXPECT_EQ(nullptr, manager->getResource(RES_ID_BIG_FONT)) << "no wrapper around a font not loaded";
    EXPECT_FALSE(manager->hasResource(RES_ID_BIG_FONT));
    manager->initLoading();
    manager->addResourceToLoadQueue(RES_ID_BIG_FONT);
    manager->addResourceToLoadQueue(60);
    manager->loadImmediately(false);
    SystemFont* big = dynamic_cast<SystemFont*>(manager->getResource(RES_ID_BIG_FONT));
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(big, manager->getResource(RES_ID_BIG_FONT)) << "made once";
    // The wrapper is what getResource hands out, while the slot keeps the bitmap font; the
    // qualified call reaches that slot past the override.
    EXPECT_EQ(manager->ResourceMgr::getResource(RES_ID_BIG_FONT), big->firstPlaceFont);
    EXPECT_TRUE(manager->hasResource(RES_ID_BIG_FONT));
    EXPECT_EQ(nullptr, manager->getResource(RES_ID_SMALL_FONT));
    EXPECT_NE(nullptr, dynamic_cast<Font*>(manager->getResource(60))) << "the numbers font is the bitmap itself";
    // Looking up an id works with the object in the slot, so the bitmap font is passed here and
    // not the wrapper.
    EXPECT_EQ(RES_ID_BIG_FONT, manager->getResourceID(manager->ResourceMgr::getResource(RES_ID_BIG_FONT)));
}

// Counts what asks the table.
class CountingMgr : public MainResourceMgr {
public:
    Y_OBJECT_ALLOC(CountingMgr)
    YObject* getResource(int id) override
    {
        // Counts calls that arrive through virtual dispatch, including the manager's own; a call
        // qualified with a base class name passes by uncounted.
        ++gets;
        return MainResourceMgr::getResource(id);
    }
    int queued() const { return queuedCount.load(); }
    // Copies the waiting ids in queue order, so a test can check the order as well as the
    // contents.
    std::vector<int> queue() const
    {
        std::vector<int> ids;
        for (int i = 0; i < loadQueue->count(); ++i)
            ids.push_back(loadQueue->objectAtIndex(i)->intValue());
        return ids;
    }
    int gets = 0;
};

TEST_F(MainMgrTest, TheCommonPackAfterTheStartUpPack)
{
    screen.reset(new restest::ScreenScope(640, 960));
    scope.reset(new restest::ManagerScope(nullptr, fixture::sharedBundle()));
    // Set up by hand because start creates a plain MainResourceMgr. The order is the same: screen,
    // scope, registration, then init.
    CountingMgr* counting = scope->services.setResourceMgr(CountingMgr::alloc());
    counting->init();
    manager = counting;
    manager->initLoading();
    manager->loadPack(PACK_STARTUP);
    manager->loadImmediately(false);
    ASSERT_TRUE(manager->isAllLoaded());
    EXPECT_EQ(5, manager->tableCount());
    // Drops the lookups made while the start-up pack loaded, so that only those made by queueing
    // the common pack are counted.
    counting->gets = 0;
    manager->initLoading();
    manager->loadPack(PACK_COMMON);
    EXPECT_EQ(0, counting->gets) << "not even for the fonts' wrappers";
    EXPECT_EQ(33, counting->queued());
}

TEST_F(MainMgrTest, OptionalResourcesOfALevelPack)
{
    screen.reset(new restest::ScreenScope(640, 960));
    scope.reset(new restest::ManagerScope(nullptr, fixture::sharedBundle()));
    CountingMgr* counting = scope->services.setResourceMgr(CountingMgr::alloc());
    counting->init();
    manager = counting;
    // In the order in which the queue must hold them: 14 ids from row 0 and the five shared ones,
    // 19 in all.
    const std::vector<int> row0 = {115, 116, 117, 118, 119, 120, 121, 122, 123, 139, 141,
                                   146, 153, 154, 160, 161, 174, 175, 179};
    // Level pack 11 uses the most: its 55 ids and the five.
    manager->initLoading();
    manager->loadOptionalResForPack(PACK_GAME_OPTIONAL, 11);
    EXPECT_EQ(60u, counting->queue().size());

    // Empties the queue of the 60 ids above, none of which were loaded; the exact comparison below
    // depends on it.
    manager->initLoading();
    manager->loadOptionalResForPack(PACK_GAME_OPTIONAL, 0);
    EXPECT_EQ(row0, counting->queue())
        << "row 0's 14 ids and the water and snail, in the list's order; not the 47, 55, 80, 82 it names";

    // What is loaded is not queued again; a pack outside 0 to 11 queues nothing.
    manager->loadImmediately(false);
    manager->initLoading();
    // Four calls that must add nothing, for different reasons: the first finds its resources
    // loaded, the next two have a pack number just outside the range, and the last has no list to
    // read.
    manager->loadOptionalResForPack(PACK_GAME_OPTIONAL, 0);
    manager->loadOptionalResForPack(PACK_GAME_OPTIONAL, 12);
    manager->loadOptionalResForPack(PACK_GAME_OPTIONAL, -1);
    manager->loadOptionalResForPack(nullptr, 3);
    EXPECT_EQ(std::vector<int>{}, counting->queue());

}

} // namespace
