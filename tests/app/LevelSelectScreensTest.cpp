// The level select as a player sees it, drawn at 640×960 over the built bundle's menu art and kept
// in one contact sheet (build/tests/screens_levelselect.png) for a reviewer: pages of the row, a
// locked pack and its reveal, the halfway frame of a move, two level grids and the three
// can't-unlock popups. Where the picture is
// the result the pixels are checked: the backdrop at rest on page 5 carries page 5's tint, and
// what shows behind page 1 is pack 1's scene.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/YAutoReleasePool.h"
#include "framework/YString.h"
#include "graphics/YGLBatch.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "platform/host/BundleDir.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "progress/MainPreferences.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "screens/LevelSelectController.h"
#include "screens/MainSettings.h"
#include "support/ContactSheet.h"
#include "support/FixedStep.h"
#include "support/GlobalServices.h"
#include "support/HeadlessGL.h"
#include "support/screen/PhoneScreen.h"

namespace {

class LevelSelectScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct stat info = {};
        if (stat((bundle + "/atlases.xml").c_str(), &info) != 0)
            GTEST_SKIP() << "no built bundle in " << bundle << ": make it with `cmake --build <build> --target bundle`";
        ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
        MainSettings::alloc()->init()->release();
        services.mapScreen(W, H);
        previousBundle = platform::bundleDir();
        platform::setBundleDir(bundle);
        char folder[] = "/tmp/wumpet-levelselect-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        profile = folder;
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
        // 51 stars: pack 1 all at 3, levels 1-2 of pack 2 at 3; a blue star and a last played level.
        preferences->setPackStatus(0, PACK_OPEN);
        preferences->setPackStatus(1, PACK_OPEN);
        for (int level = 0; level < 15; ++level) {
            preferences->setLevelStatus(0, level, LEVEL_WON);
            preferences->setLevelStars(0, level, 3, level == 2);
        }
        winPackTwoStart(3);
        preferences->setLevelStatus(1, 2, LEVEL_OPEN);
        preferences->setLastPlayedLevel(0, 6);
    }
    void TearDown() override
    {
        if (select)
            select->release();
        if (preferences)
            preferences->release();
        services.setResourceMgr(nullptr);
        platform::storage::UserDefaults::resetStandard();
        platform::storage::setProfileDir("");
        if (!previousBundle.empty())
            platform::setBundleDir(previousBundle);
        std::error_code ignored;
        if (!profile.empty())
            std::filesystem::remove_all(profile, ignored);
        YAutoReleasePool::instance()->performAutorelease();
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }

    void winPackTwoStart(int stars)
    {
        for (int level = 0; level < 2; ++level) {
            preferences->setLevelStatus(1, level, LEVEL_WON);
            preferences->clearLevelStars(1, level);
            preferences->setLevelStars(1, level, stars, false);
        }
    }
    void open(int page, int frames = 30)
    {
        if (select)
            select->release();
        preferences->setActivePack(page);
        select = LevelSelectController::alloc();
        select->initWithParent(nullptr);
        select->activate();
        run(frames);
    }
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            select->update(kStep);
    }
    void beginFrame()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, gl.canvas()->viewFramebuffer);
        glViewport(0, 0, W, H);
        YGLBatch::clearStack();
        YGLBatch::setDefaultProjectionAndColor();
        gl.clear(0, 0, 0, 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    std::vector<uint8_t> draw()
    {
        beginFrame();
        select->activeView()->draw();
        glDisable(GL_SCISSOR_TEST);
        return gl.frame();
    }
    std::vector<uint8_t> drawAlone(BaseElement* element)
    {
        beginFrame();
        element->draw();
        glDisable(GL_SCISSOR_TEST);
        return gl.frame();
    }
    static const uint8_t* at(const std::vector<uint8_t>& rgba, int x, int y)
    {
        return &rgba[(static_cast<size_t>(y) * W + x) * 4];
    }

    const std::string bundle = WUMPET_BUILT_BUNDLE;
    std::string previousBundle;
    std::string profile;
    testsupport::HeadlessCanvas gl{W, H};
    testsupport::GlobalServices services;
    MainPreferences* preferences = nullptr;
    MainResourceMgr* manager = nullptr;
    LevelSelectController* select = nullptr;
};

TEST_F(LevelSelectScreens, PagesGridsAndPopups)
{
    testsupport::ContactSheet sheet(W, H, 4);

    open(1);
    sheet.add(draw(), "Page 1 at rest: pack 1's card, title, 52/555 (a blue star among them), right arrow only");
    // Behind page 1 shows pack 1's scene: without the backdrop, a strip along the left edge where
    // nothing but the background lies matches quad 13:1 drawn alone the same way.
    select->raysContainer->visible = false;
    const std::vector<uint8_t> pageOne = draw();
    select->raysContainer->visible = true;
    Image* scene = select->pageRecords[1].background;
    ASSERT_NE(nullptr, scene);
    const std::vector<uint8_t> sceneAlone = drawAlone(scene);
    int differ = 0;
    for (int y = 300; y < 600; y += 7)
        for (int c = 0; c < 3; ++c)
            differ += std::abs(int(at(pageOne, 2, y)[c]) - int(at(sceneAlone, 2, y)[c])) > 3;
    EXPECT_EQ(0, differ) << "page 1's background is not pack 1's scene";

    // 23 stars of pack 3's 50: pack 1's levels 1-7 at 3 (a blue star among them), 8 at 1, the
    // rest and pack 2's at none.
    winPackTwoStart(0);
    for (int level = 7; level < 15; ++level) {
        preferences->clearLevelStars(0, level);
        preferences->setLevelStars(0, level, level == 7 ? 1 : 0, false);
    }
    ASSERT_EQ(23, preferences->getTotalCollectedStars());
    preferences->setPackStatus(2, PACK_LOCKED);
    open(3);
    sheet.add(draw(), "Page 3 locked at 23/50: the colour up to just under the middle, 50 on the lock");
    winPackTwoStart(3);
    for (int level = 7; level < 15; ++level)
        preferences->setLevelStars(0, level, 3, false);

    // Back at 51: building the row promotes pack 3, and resting on its page breaks the lock.
    open(3, 0);
    ASSERT_EQ(PACK_OPEN, preferences->getPackStatus(2)) << "reaching the page reveals the pack";
    run(27);
    sheet.add(draw(), "Page 3 mid-reveal, 0.45 s in: the lock flies apart, the burst under way");

    open(5);
    // Only the backdrop, at rest: wherever its art shows, the colour is page 5's tint.
    const std::vector<uint8_t> backdrop = drawAlone(select->tintedImage);
    const RGBAColor tint = LevelSelectController::bgrColors[5];
    int lit = 0, offHue = 0;
    for (int y = 0; y < H; y += 5) {
        for (int x = 0; x < W; x += 5) {
            const uint8_t* p = at(backdrop, x, y);
            if (p[0] < 120)
                continue;
            ++lit;
            // The art is grey: green and blue stand to red as they do in the tint.
            if (std::abs(p[1] / float(p[0]) - tint.g / tint.r) > 0.06f || std::abs(p[2] / float(p[0]) - tint.b / tint.r) > 0.06f)
                ++offHue;
        }
    }
    EXPECT_GT(lit, 0) << "the backdrop drew nothing";
    EXPECT_EQ(0, offHue) << "of " << lit << " lit pixels";

    select->scrollContainer->movingToScrollPoint = false;
    select->scrollContainer->setScroll(Vector{select->pageWidth * 5.5f, 0});
    run(1);
    sheet.add(draw(), "Halfway between pages 5 and 6: both cards half turned, both scenes half faded");

    open(12);
    ASSERT_NE(nullptr, select->promoPack11);
    sheet.add(draw(), "Page 12 at rest: pack 12 locked, its promo box over the card");

    // 39 snowflakes, three a level over pack 1's first 13 levels: the hunt page is one short.
    for (int level = 0; level < 13; ++level)
        preferences->setLevelSnowflakes(0, level, 3);
    open(13);
    sheet.add(draw(), "The snowflake hunt page at 39/40");
    open(14);
    run(120);
    sheet.add(draw(), "The coming-soon page, its bubble up once the row rests there");

    open(1);
    select->onButtonPressed(LevelSelectController::BUTTON_FIRST_PACK);
    run(30);
    sheet.add(draw(), "Pack 1's grid: 3 stars on every tile, a blue star on 3, tile 7 last played");

    preferences->setPackStatus(11, PACK_OPEN);
    preferences->setLevelStatus(11, 0, LEVEL_OPEN);
    open(12);
    select->onButtonPressed(LevelSelectController::BUTTON_FIRST_PACK + 11);
    run(30);
    sheet.add(draw(), "Pack 12's grid: 20 tiles in five rows, level 1 open (no episode yet)");
    preferences->setPackStatus(11, PACK_LOCKED);

    const struct {
        int page;
        const char* caption;
    } popups[] = {
        {4, "Can't unlock pack 4: 48 more stars, the star beside the number"},
        {11, "Can't unlock pack 11: its own picture and texts, no count"},
        {12, "Can't unlock pack 12: its own picture and texts, no count"},
    };
    for (const auto& p : popups) {
        open(p.page);
        preferences->setPackStatus(p.page - 1, PACK_LOCKED);
        select->onButtonPressed(LevelSelectController::BUTTON_FIRST_PACK + p.page - 1);
        ASSERT_NE(nullptr, select->activeView()->getChildWithName(YString::createWithAscii("cantUnlockPopup", -1)))
            << p.page;
        run(60);
        sheet.add(draw(), p.caption);
    }

    ASSERT_TRUE(sheet.write(WUMPET_TEST_OUTPUT_DIR "/screens_levelselect.png"));
}

} // namespace
