// The catalogue ids the level elements address are the rows they are named after, and the level
// fixture's element trees hold every scene and part the real element files must.
#include <gtest/gtest.h>

#include <string>

#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/texture/Texture2D.h"
#include "resources/Catalogue.h"
#include "game/ResourceIds.h"
#include "support/LevelFixture.h"

namespace {

// A constant that drifted by one would still compile and would quietly load another resource, so
// the ids are compared with the catalogue by name. An id that a level element starts to use needs
// its own ROW below, since nothing collects the constants by itself.
TEST(ResourceIds, EachIdIsTheRowOfItsName)
{
    struct Row {
        int id;
        const char* name;
    };
// One argument yields both fields: the first use takes the constant's value, while # takes the
// argument's spelling as written. The expected name can therefore never differ from the constant
// it stands beside.
#define ROW(name) {name, #name}
    const Row rows[] = {
        ROW(SET_IMG_OBJ_HOOK_01),
        ROW(SET_IMG_OBJ_HOOK_AUTO),
        ROW(SET_IMG_STAR_IDLE),
        ROW(SET_IMG_OBJ_CANDY_01),
        ROW(SET_IMG_OBJ_STAR_DISAPPEAR),
        ROW(SET_IMG_WUMPET_ORIGINAL_PARTS),
        ROW(SET_FX_WUMPET_ORIGINAL),
        ROW(SET_FX_WUMPET_HAT),
        ROW(SET_FX_WUMPET_HALLOWEEN_HAT),
        ROW(SET_FX_CANDY_DOOR_TRIGGER),
        ROW(SET_FX_SNOWFLAKE),
        ROW(SET_FX_HALLOWEEN_PUMPKIN),
        ROW(SET_SND_ROPE_GET),
        ROW(SET_SND_STAR1),
        ROW(SET_SND_STAR2),
        ROW(SET_SND_STAR3),
        ROW(SET_IMG_OBJ_HOOK_03),
        ROW(SET_IMG_OBJ_HOOK_AUTO_2),
        ROW(SET_IMG_OBJ_BUBBLE_ATTACHED),
        ROW(SET_IMG_OBJ_BUBBLE_FLIGHT),
        ROW(SET_IMG_OBJ_SHIELD_TRIGGER),
        ROW(SET_IMG_OBJ_SNAIL),
        ROW(SET_IMG_OBJ_HOOK_MOVABLE),
        ROW(SET_FX_SHIELD_TRIGGER_ANI),
        ROW(SET_SND_BUBBLE),
        ROW(SET_SND_BUBBLE_BREAK),
        ROW(SET_SND_TELEPORT),
        ROW(SET_SND_SHIELD_TRIGGER),
        ROW(SET_SND_SNAIL_IN),
        ROW(SET_SND_SNAIL_OUT),
        ROW(SET_FL_CANDY),
        ROW(SET_STR_STRINGS),
        ROW(SET_IMG_SUPER_POWERS),
        ROW(SET_IMG_OBJ_PUMP),
        ROW(SET_IMG_OBJ_BOMB),
        ROW(SET_IMG_OBJ_SPIKES_01),
        ROW(SET_IMG_OBJ_SPIKES_02),
        ROW(SET_IMG_OBJ_SPIKES_03),
        ROW(SET_IMG_OBJ_SPIKES_04),
        ROW(SET_IMG_OBJ_BOUNCER_01),
        ROW(SET_IMG_OBJ_BOUNCER_02),
        ROW(SET_IMG_OBJ_FAN),
        ROW(SET_IMG_OBJ_PORTAL),
        ROW(SET_IMG_OBJ_CLOCK),
        ROW(SET_IMG_OBJ_ROCKET),
        ROW(SET_IMG_OBJ_AXE),
        ROW(SET_FX_PORTAL_GLOW),
        ROW(SET_FX_PORTAL_SPIRAL),
        ROW(SET_SND_ROCKET_START),
        ROW(SET_SND_ROCKET_FLY),
        ROW(SET_SND_FAN1),
        ROW(SET_SND_FAN2),
        ROW(SET_SND_FAN3),
        ROW(SET_FNT_SMALL_FONT),
        ROW(SET_IMG_PACK_SELECTION),
        ROW(SET_IMG_RESULT_SCREEN),
        ROW(SET_IMG_OBJ_BLUE_STAR),
        ROW(SET_IMG_TUTORIAL_SIGNS),
        ROW(SET_SND_MUSIC_GAME),
        ROW(SET_SND_SP_CLOVERLEAF),
        ROW(SET_SND_SP_FIELD_BOUNCE),
        ROW(SET_SND_SP_TELEKINESIS),
        ROW(SET_IMG_CUT_CHAIN),
        ROW(SET_IMG_WATER_TILE),
        ROW(SET_IMG_OBJ_PAUSE_SWITCHER),
        ROW(SET_IMG_OBJ_DISCOBALL),
        ROW(SET_FX_PAUSE_SWITCHER_WAVE),
        ROW(SET_SND_DISCO_LOOP),
        ROW(SET_SND_LASER_ON),
        ROW(SET_SND_LASER_OFF),
        ROW(SET_IMG_SUPPORT_05),
        ROW(SET_IMG_DAILY_REWARD),
    };
#undef ROW
    for (const Row& r : rows) {
        const CatalogueRow* row = catalogueRow(r.id);
        // This ends the whole test, because the next line reads through the pointer. After an id
        // without a row, the later entries go unchecked.
        ASSERT_NE(nullptr, row) << r.name;
        // The std::string makes this a comparison of characters; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(std::string(r.name), row->name) << "id " << r.id;
    }
}

} // namespace

namespace {

// GoogleTest builds a new fixture object for each test, so the gadgets and effects are installed
// afresh before each body runs.
class FixtureTrees : public testsupport::LevelElementTest {
protected:
    // The base class is constructed first, which is why res() can already be used here.
    FixtureTrees()
    {
        testsupport::installGadgets(res());
        testsupport::installEffects(res());
    }
};

// Element code looks up scenes by index and parts by name. A fixture tree that lacked one would
// make the tests of that element fail, or pass, for the wrong reason.
TEST_F(FixtureTrees, HoldWhatTheElementFilesContractsAsk)
{
    const int ids[] = {SET_FL_CANDY, SET_FX_SHIELD_TRIGGER_ANI, SET_FX_SNOWFLAKE, SET_FX_HALLOWEEN_PUMPKIN,
                       SET_FX_WUMPET_ORIGINAL, SET_FX_WUMPET_HAT, SET_FX_WUMPET_HALLOWEEN_HAT,
                       SET_FX_PORTAL_GLOW,     SET_FX_PORTAL_SPIRAL,   SET_FX_PAUSE_SWITCHER_WAVE};
    for (int id : ids) {
        FlashAnimation* tree = FlashAnimation::createWithRes(id);
        ASSERT_NE(nullptr, tree) << id;
        const ElementContract* contract = elementContract(id);
        // A tree without a contract has passed once it could be created; there are no scenes or
        // parts to ask for.
        if (!contract)
            continue;
        // Missing scenes are EXPECT failures, so one run lists them together with the missing
        // parts and goes on to the next tree.
        for (int i = 0; i < contract->scenesCount; i++)
            EXPECT_NE(nullptr, tree->getTimeline(contract->scenes[i].index)) << contract->scenes[i].name;
        for (int i = 0; i < contract->partsCount; i++) {
            // Parts have no index in the contract, so the name is turned into a YString and
            // searched for among the tree's children.
            YString* part = YString::createWithUtf8(contract->parts[i].part, -1);
            EXPECT_NE(nullptr, tree->getChildWithName(part)) << contract->parts[i].name;
        }
    }
}

} // namespace

namespace {

TEST_F(FixtureTrees, TheGadgetAtlasesHaveTheCataloguesQuadCounts)
{
    const int ids[] = {SET_IMG_SUPER_POWERS,   SET_IMG_OBJ_PUMP,       SET_IMG_OBJ_BOMB,       SET_IMG_OBJ_SPIKES_01,
                       SET_IMG_OBJ_SPIKES_02,  SET_IMG_OBJ_SPIKES_03,  SET_IMG_OBJ_SPIKES_04,  SET_IMG_OBJ_BOUNCER_01,
                       SET_IMG_OBJ_BOUNCER_02, SET_IMG_OBJ_FAN,        SET_IMG_OBJ_PORTAL,     SET_IMG_OBJ_CLOCK,
                       SET_IMG_OBJ_ROCKET,     SET_IMG_OBJ_AXE};
    for (int id : ids) {
        Texture2D* t = textureForResource(id);
        ASSERT_NE(nullptr, t) << id;
        // The message gives the row's name, since a bare number would not tell which atlas is
        // wrong.
        EXPECT_EQ(catalogueRow(id)->variants[0].quadsCount, t->quadsCount) << catalogueRow(id)->name;
    }
}

} // namespace

namespace {

// The same comparison for the atlases used by effects, menus and level scenery. These ids are also
// in the ResourceIds table, so their rows are known to exist.
TEST_F(FixtureTrees, TheEffectAtlasesHaveTheCataloguesQuadCounts)
{
    const int ids[] = {SET_IMG_PACK_SELECTION, SET_IMG_RESULT_SCREEN, SET_IMG_OBJ_BLUE_STAR,      SET_IMG_TUTORIAL_SIGNS,
                       SET_IMG_CUT_CHAIN,      SET_IMG_WATER_TILE,    SET_IMG_OBJ_PAUSE_SWITCHER, SET_IMG_OBJ_DISCOBALL,
                       SET_IMG_SUPPORT_05,     SET_IMG_DAILY_REWARD};
    for (int id : ids) {
        Texture2D* t = textureForResource(id);
        ASSERT_NE(nullptr, t) << id;
        EXPECT_EQ(catalogueRow(id)->variants[0].quadsCount, t->quadsCount) << catalogueRow(id)->name;
    }
}

} // namespace
