// The game's element files as the generator makes them from its recipes: each holds what the code
// plays and looks up, and names only textures that are loaded before it and live as long.
#include <gtest/gtest.h>

#include <set>

#include "BundleError.h"
#include "BundlePlan.h"
#include "ElementScript.h"
#include "GameHooks.h"
#include "GameTables.h"
#include "framework/YData.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/factory/FactoryFixtures.h"

namespace {

using bundle::ElementNode;

const std::string DATA = std::string(WUMPET_SOURCE_DIR) + "/data";

bundle::CatalogueRow elementRow(int id)
{
    bundle::CatalogueRow row;
    row.id = id;
    row.name = "ELEMENT_" + std::to_string(id);
    row.type = bundle::CAT_ELEMENT;
    row.entries.push_back(bundle::CatalogueEntry{"e" + std::to_string(id) + ".pb", 2, 0, 4, 0, false});
    return row;
}

// Scenes the code plays only as timers, with nothing to show.
bool timerScene(int row, int scene)
{
    return row == 365 && scene == 5;
}

class GameElements : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sources = bundle::Sources::load(DATA); }
    static void TearDownTestSuite() { sources.reset(); }

    // The file's bytes under the game's rules, read back.
    static ElementNode make(int id)
    {
        const bundle::PlanHooks hooks = bundle::gameHooks();
        const bundle::ElementRecipe* recipe = hooks.element(id);
        if (!recipe)
            throw bundle::BundleError("no recipe for " + std::to_string(id));
        std::vector<int> scenes;
        std::vector<std::string> parts;
        hooks.contract(id, scenes, parts);
        const std::string bytes = (*recipe)(elementRow(id), *sources)
                                      .serialize([&](int t) { return hooks.textureBefore(id, t); }, scenes, parts);
        ElementNode root;
        EXPECT_TRUE(root.ParseFromString(bytes)) << id;
        return root;
    }

    static std::shared_ptr<const bundle::Sources> sources;
};

std::shared_ptr<const bundle::Sources> GameElements::sources;

TEST_F(GameElements, EveryElementRowHasAFileThatPassesItsChecks)
{
    ASSERT_EQ(60u, bundle::elementRows().size());
    for (int id : bundle::elementRows()) {
        SCOPED_TRACE("row " + std::to_string(id));
        ElementNode root;
        ASSERT_NO_THROW(root = make(id));
        EXPECT_EQ(ElementNode::FLASH_ANIMATION, root.type());
        EXPECT_GT(root.children_size(), 0);
    }
}

TEST_F(GameElements, EveryScenePlayedHasAClockOnTheRootAndAPartThatShowsIt)
{
    // A copy made for some scenes keeps only the root's children with a timeline at one of them,
    // and the code hears a scene's end from the root's own timeline.
    for (int id : bundle::elementRows()) {
        const bundle::ElementNeeds* needs = bundle::elementNeeds(id);
        if (!needs)
            continue;
        const ElementNode root = make(id);
        for (int scene : needs->scenes) {
            SCOPED_TRACE("row " + std::to_string(id) + " scene " + std::to_string(scene));
            bool clock = false;
            for (const auto& t : root.timelines())
                clock = clock || (t.id() == scene && t.tracks_size() > 0);
            EXPECT_TRUE(clock);
            if (timerScene(id, scene))
                continue;
            bool shown = false;
            for (const ElementNode& child : root.children())
                for (const auto& t : child.timelines())
                    for (const auto& track : t.tracks())
                        shown = shown || (t.id() == scene && track.type() != bundle::ElementTrack::ACTION);
            EXPECT_TRUE(shown);
        }
    }
}

TEST_F(GameElements, TheHatsAndTheFloatingPathCarryWhatTheCodeTakesFromThem)
{
    for (int hat : {66, 67}) {
        const ElementNode root = make(hat);
        std::set<int> ids;
        for (const auto& t : root.timelines())
            ids.insert(t.id());
        EXPECT_EQ(28u, ids.size()) << hat;
    }
    const ElementNode obj = make(26);
    bool path = false;
    for (const ElementNode& child : obj.children())
        if (child.name() == "obj")
            for (const auto& t : child.timelines())
                for (const auto& track : t.tracks())
                    path = path || (t.id() == 0 && track.type() == bundle::ElementTrack::POS && track.key_frames_size() > 1);
    EXPECT_TRUE(path) << "the coming-soon decorations copy the position track of \"obj\"";
}

TEST_F(GameElements, ATextureCountsOnlyWhenEveryBatchLoadsItFirstAndKeepsIt)
{
    struct Case {
        int element, texture, quads;
        const char* why;
    };
    const Case cases[] = {
        {4, 2, 7, "start-up: the logo atlas is queued before the splash"},
        {27, 20, 15, "menu: a menu atlas before the menu's files"},
        {27, 335, -1, "menu: the common pack comes after the menu pack on the first load"},
        {364, 347, 33, "common: its own atlas"},
        {364, 20, -1, "common: the menu is freed while the loading screen lives on"},
        {65, 50, 128, "game: the creature's parts"},
        {65, 144, -1, "game: optional resources come after the common game pack"},
        {65, 353, 232, "game: the common pack is loaded all the time"},
        {146, 117, 6, "optional: every level pack that cuts chains loads the chain first"},
        {145, 144, 4, "optional: the magnet switch is loaded by both packs that use the magnet"},
        {149, 134, -1, "optional: only one of the teleport packs loads the shield trigger"},
        {211, 209, 2, "level pack: its own bubbles"},
        {211, 184, -1, "level pack: another pack's support is loaded before it only with the last pack"},
        {300, 248, -1, "level pack: a texture queued after the file"},
        {67, 22, -1, "game: a menu texture is freed before the game loads"},
        {146, 120, 11, "optional: the water tile comes with every level pack"},
        {65, 84, -1, "a sound is no texture"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.quads, bundle::textureBefore(c.element, c.texture)) << c.why;
    // The fewer quads where the variants differ.
    EXPECT_EQ(16, bundle::textureQuadCount(22));
    EXPECT_EQ(2, bundle::textureQuadCount(35));
}

TEST_F(GameElements, APartShowingAQuadItsTextureLacksIsAFault)
{
    bundle::ElementScript s("row 70 SET_FX_FLASH (fx_flash.pb)", nullptr);
    s.scene(0, 0.5f);
    ElementNode* flash = s.image("flash", 53, 0);
    s.at(flash, 0).frames(0, 0, 4, 0.1f); // the flash atlas has quads 0 to 3
    try {
        s.finish().serialize([](int t) { return bundle::textureBefore(70, t); }, {0}, {});
        FAIL() << "no fault";
    } catch (const bundle::BundleError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("quad 4 of texture 53")) << e.what();
        EXPECT_NE(std::string::npos, std::string(e.what()).find("fx_flash.pb")) << e.what();
    }
}

TEST_F(GameElements, ARecipeFindsItsQuadsByTheirNamesInTheQuadTable)
{
    bundle::Sources named;
    named.quads = bundle::QuadTable::parse("row 53 FX_FLASH\n"
                                           "  frame 100x100\n"
                                           "  0    rays        draw disc radius=10\n"
                                           "  1-3  star_flash  draw disc radius=5\n",
                                           "quads.txt");
    const bundle::ElementScript s("row 70 SET_FX_FLASH (fx_flash.pb)", &named);
    EXPECT_EQ(1, s.quad(53, "star_flash", 0)) << "a range stands for its first quad";
    EXPECT_EQ(0, s.quad(53, "rays", 2));
    EXPECT_EQ(3, s.quad(53, "glow", 3)) << "a name the table lacks keeps the recipe's index";
    EXPECT_EQ(2, s.quad(54, "rays", 2)) << "a row the table lacks keeps the recipe's index";
}

TEST_F(GameElements, APartIsHiddenInTheScenesItHasNoKeysFor)
{
    bundle::ElementScript s("row 74 SET_FX_RESULT_SCREEN (result_screen.pb)", nullptr);
    s.scene(0, 0.6f);
    s.scene(2, 0.5f);
    ElementNode* panel = s.image("panel", 40, 0);
    s.at(panel, 0).pos(0, 0, -700).pos(0.6f, 0, 0);
    const ElementNode root = s.finish().root();
    // No timeline for scene 2, and an empty slot past the last scene: the animation hides a part
    // that has slots beyond the scene played but none at it, and a copy made for scene 2 leaves
    // the part out.
    ASSERT_EQ(2, root.children(0).timelines_size());
    const auto& slot = root.children(0).timelines(1);
    EXPECT_EQ(3, slot.id());
    EXPECT_TRUE(slot.empty());
    // The shown scene's position track runs to the scene's end: 0.6 s in all.
    float length = 0;
    for (const auto& track : root.children(0).timelines(0).tracks())
        if (track.type() == bundle::ElementTrack::POS)
            for (const auto& k : track.key_frames())
                length += k.time();
    EXPECT_FLOAT_EQ(0.6f, length);
}

} // namespace

namespace {

class GameElementsReadBack : public factorytest::FactoryTest {
protected:
    static void SetUpTestSuite() { sources = bundle::Sources::load(DATA); }
    static void TearDownTestSuite() { sources.reset(); }

    // The file as the game builds it (its textures are not loaded here; the tree is the same).
    FlashAnimation* build(int id)
    {
        const bundle::PlanHooks hooks = bundle::gameHooks();
        std::vector<int> scenes;
        std::vector<std::string> parts;
        hooks.contract(id, scenes, parts);
        const std::string bytes = (*hooks.element(id))(elementRow(id), *sources)
                                      .serialize([&](int t) { return hooks.textureBefore(id, t); }, scenes, parts);
        return dynamic_cast<FlashAnimation*>(
            factory->generateElement(YData::dataWithBytes(bytes.data(), int(bytes.size()))));
    }

    static std::shared_ptr<const bundle::Sources> sources;
};

std::shared_ptr<const bundle::Sources> GameElementsReadBack::sources;

TEST_F(GameElementsReadBack, TheCreatureShowsItsGlassesOnlyWithSuperpowers)
{
    FlashAnimation* creature = build(65);
    ASSERT_TRUE(creature);
    BaseElement* glasses = creature->getChildWithName(factorytest::str("glasses"));
    BaseElement* body = creature->getChildWithName(factorytest::str("body"));
    ASSERT_TRUE(glasses && body);
    creature->playTimeline(9); // sleep
    creature->update(0.01f);
    EXPECT_FALSE(glasses->visible);
    EXPECT_TRUE(body->visible);
    creature->stopAllTimelines();
    creature->playTimeline(26); // sleep with superpowers
    creature->update(0.01f);
    EXPECT_TRUE(glasses->visible);
    // The scene hears of the end of a loop from the root's own timeline.
    EXPECT_NEAR(2.4f, creature->getTimeline(26)->getLength(), 1e-4f);
}

TEST_F(GameElementsReadBack, TheLoadingScreenCountsOverItsCountScene)
{
    FlashAnimation* loading = build(364);
    ASSERT_TRUE(loading);
    // The loading screen advances the count scene itself, by the share of the load that is done.
    EXPECT_NEAR(3.0f, loading->getTimeline(1)->getLength(), 1e-4f);
    EXPECT_TRUE(loading->getChildWithName(factorytest::str("jar")));
}

TEST_F(GameElementsReadBack, AResultStarCopyShowsNoPanel)
{
    FlashAnimation* star = build(74);
    ASSERT_TRUE(star);
    star->setToInitialStateOfTimeline(2);
    EXPECT_FALSE(star->getChildWithName(factorytest::str("panel"))->visible);
    EXPECT_TRUE(star->getChildWithName(factorytest::str("star"))->visible);
    EXPECT_TRUE(star->getChildWithName(factorytest::str("Layer 2")));
}

TEST_F(GameElementsReadBack, TheResultCardsFacesSpanTheCardAndRideWithIt)
{
    FlashAnimation* panel = build(74);
    ASSERT_TRUE(panel);
    panel->setToInitialStateOfTimeline(0);
    BaseElement* card = panel->getChildWithName(factorytest::str("panel"));
    ASSERT_TRUE(card);
    for (const char* name : {"Display 1", "Display 2"}) {
        BaseElement* face = panel->getChildWithName(factorytest::str(name));
        ASSERT_TRUE(face) << name;
        EXPECT_EQ(card, face->parent) << name;
        // The card's size in the layout: the quads place things from its corner.
        EXPECT_EQ(560, face->width) << name;
        EXPECT_EQ(620, face->height) << name;
    }
}

} // namespace
