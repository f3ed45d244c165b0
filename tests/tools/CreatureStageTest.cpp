// The gallery's creature: only its costume pack shows, standing where the creature is placed, in
// every scene; first on packs built in code, then on the creature files the build made (skipped
// while that bundle is not there), where each scene also shows just its own parts and an
// ancestor's scenes its costume.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "BuiltBundlePaths.h"
#include "CreatureStage.h"
#include "framework/YString.h"
#include "game/elements/Wumpet.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/YGLBatch.h"
#include "platform/host/BundleDir.h"
#include "resources/Catalogue.h"
#include "resources/MainResourceMgr.h"
#include "support/HeadlessGL.h"
#include "support/LevelCanvas.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Pixel;
using testsupport::pixelNear;

// A pixel of the 64 × 96 canvas that is not the background, at the logical point it samples.
struct Drawn {
    float x, y;
    Pixel colour;
};

std::vector<Drawn> drawnPixels(const testsupport::HeadlessCanvas& gl, Pixel background)
{
    std::vector<Drawn> out;
    for (int j = 0; j < gl.height(); ++j)
        for (int i = 0; i < gl.width(); ++i) {
            const Pixel p = gl.pixel(i, j);
            if (!pixelNear(background, p, 2))
                out.push_back(Drawn{10.f * float(i) + 5, 10.f * float(j) + 5, p});
        }
    return out;
}

// The first drawn pixel farther than `reach` from `at` on either axis, or, with a `colour`, of
// another colour; "" when there is none.
std::string strayPixel(const std::vector<Drawn>& drawn, Vector at, float reach, const Pixel* colour = nullptr)
{
    for (const Drawn& d : drawn) {
        const std::string where = "(" + std::to_string(int(d.x)) + ", " + std::to_string(int(d.y)) + ")";
        if (std::abs(d.x - at.x) > reach || std::abs(d.y - at.y) > reach)
            return "drawn at " + where + ", away from the creature at (" + std::to_string(int(at.x)) + ", " +
                   std::to_string(int(at.y)) + ")";
        if (colour && !pixelNear(*colour, d.colour))
            return testsupport::describe(d.colour) + " at " + where + ", not the pack's colour";
    }
    return "";
}

class CreatureStageDrawing : public testsupport::LevelCanvasTest {};

TEST_F(CreatureStageDrawing, OnlyThePackShowsCentredWhereTheCreatureIsPlaced)
{
    // The fixture's packs are a 40 × 40 square of their own colour in every scene; the creature's
    // own picture (the parts atlas) has colours of its own.
    struct Case {
        int resource;
        RGBAColor colour;
        Vector at;
    };
    const Case cases[] = {
        {SET_FX_WUMPET_ORIGINAL, testsupport::WUMPET_PACK_COLOURS[0], {320, 740}},
        {SET_FX_WUMPET_HAT, testsupport::WUMPET_PACK_COLOURS[1], {110, 760}},
        {SET_FX_WUMPET_HALLOWEEN_HAT, testsupport::WUMPET_PACK_COLOURS[2], {500, 200}},
    };
    for (const Case& c : cases) {
        Wumpet* w = stageCreature(FlashAnimation::createWithRes(c.resource), c.at);
        ASSERT_TRUE(w) << c.resource;
        for (int scene : {0, 9, 27}) {
            gl.clear(0, 0, 0, 1);
            startFrame();
            w->currentPack->playTimeline(scene);
            w->update(0.25f);
            w->draw();
            const std::vector<Drawn> drawn = drawnPixels(gl, background());
            ASSERT_FALSE(drawn.empty()) << c.resource << " scene " << scene << ": nothing drawn";
            const Pixel colour = pixelOf(c.colour);
            EXPECT_EQ("", strayPixel(drawn, c.at, 20, &colour)) << c.resource << " scene " << scene;
        }
        // With its pack hidden the creature shows nothing at all.
        w->currentPack->visible = false;
        gl.clear(0, 0, 0, 1);
        startFrame();
        w->draw();
        EXPECT_TRUE(drawnPixels(gl, background()).empty()) << c.resource;
    }
    EXPECT_EQ(nullptr, stageCreature(nullptr, Vector{0, 0})) << "a pack that did not load";
}

// The creature files of the bundle the build made: the plain creature, its hats and the
// ancestors, by their rows' names, and the atlases they draw from.
bool named(int id, const char* prefix, int type)
{
    return CATALOGUE[id].type == type && std::string(CATALOGUE[id].name).rfind(prefix, 0) == 0;
}

std::vector<int> rowsNamed(const char* prefix, int type)
{
    std::vector<int> rows;
    for (int id = 0; id < RES_COUNT; ++id)
        if (named(id, prefix, type))
            rows.push_back(id);
    return rows;
}

class BuiltCreatures : public ::testing::Test {
protected:
    void SetUp() override
    {
        creatures = rowsNamed("SET_FX_WUMPET_", RES_TYPE_ELEMENT);
        atlases = rowsNamed("SET_IMG_WUMPET_", RES_TYPE_IMAGE);
        for (const std::vector<int>* rows : {&atlases, &creatures})
            for (int id : *rows)
                for (int k = 0; k < CATALOGUE[id].variantsCount; ++k) {
                    std::error_code ec;
                    if (!fs::is_regular_file(BUNDLE + "/" + CATALOGUE[id].variants[k].file, ec))
                        GTEST_SKIP() << "no " << CATALOGUE[id].variants[k].file << " in " << BUNDLE
                                     << ": make the bundle with `cmake --build <build> --target bundle`";
                }
        ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
        platform::setBundleDir(BUNDLE);
        manager = services.setResourceMgr(MainResourceMgr::alloc())->init();
        // The atlases first: an element file finds its textures loaded.
        for (const std::vector<int>* rows : {&atlases, &creatures})
            for (int id : *rows)
                ASSERT_TRUE(manager->loadResource(id, true)) << "row " << id << " " << CATALOGUE[id].name;
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override
    {
        glDisable(GL_BLEND);
        services.setResourceMgr(nullptr);
        platform::setBundleDir("");
    }

    bool isAncestor(int id) const
    {
        return id != SET_FX_WUMPET_ORIGINAL && id != SET_FX_WUMPET_HAT && id != SET_FX_WUMPET_HALLOWEEN_HAT;
    }

    testsupport::HeadlessCanvas gl{64, 96};
    testsupport::GlobalServices services;
    MainResourceMgr* manager = nullptr;
    std::vector<int> creatures, atlases;
};

TEST_F(BuiltCreatures, EachSceneShowsItsOwnPartsAndTheCreatureOnceWhereItIsPlaced)
{
    const Vector at{320, 600};
    const Pixel background{0, 0, 0, 255};
    ASSERT_EQ(14u, creatures.size()) << "the plain creature, its two hats and eleven ancestors";
    for (int id : creatures) {
        const std::string row = std::to_string(id) + " " + CATALOGUE[id].name;
        Wumpet* w = stageCreature(FlashAnimation::createWithRes(id), at);
        ASSERT_TRUE(w) << row;
        FlashAnimation* pack = w->currentPack;
        // The root keeps a clock for every scene of the file.
        const int scenes = pack->getTimelinesCount();
        EXPECT_GE(scenes, 10) << row;
        std::vector<const char*> always;
        if (isAncestor(id))
            always = {"headwear", "face", "prop"};
        else if (id != SET_FX_WUMPET_ORIGINAL)
            always = {"hat"};
        for (int scene = 0; scene < scenes; ++scene) {
            ASSERT_TRUE(pack->getTimeline(scene)) << row << " scene " << scene;
            pack->stopAllTimelines();
            pack->playTimeline(scene);
            // Half-way, where every act has its parts grown and faded in.
            w->update(pack->getTimeline(scene)->getLength() / 2);
            for (int k = 0; k < pack->childrenCount(); ++k) {
                BaseElement* part = pack->getChild(k);
                if (part && part->visible) {
                    EXPECT_TRUE(part->getTimeline(scene)) << row << " scene " << scene << ": part "
                                                          << (part->name ? part->name->asUtf8() : std::string("?"))
                                                          << " takes no part in it";
                }
            }
            for (const char* name : always) {
                BaseElement* part = pack->getChildWithName(YString::createWithUtf8(name, -1));
                EXPECT_TRUE(part && part->visible) << row << " scene " << scene << ": no " << name;
            }

            gl.clear(0, 0, 0, 1);
            YGLBatch::setDefaultProjectionAndColor();
            w->draw();
            const std::vector<Drawn> drawn = drawnPixels(gl, background);
            EXPECT_FALSE(drawn.empty()) << row << " scene " << scene << ": nothing drawn";
            EXPECT_EQ("", strayPixel(drawn, at, 150)) << row << " scene " << scene;
        }
        // The creature's own picture stays unseen.
        pack->visible = false;
        gl.clear(0, 0, 0, 1);
        YGLBatch::setDefaultProjectionAndColor();
        w->draw();
        EXPECT_TRUE(drawnPixels(gl, background).empty()) << row << ": drawn with its pack hidden";
    }
}

} // namespace
