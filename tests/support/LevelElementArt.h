#pragma once
// The level elements' art without the bundle, for tests and benchmarks: in-memory atlases of the
// quad counts the elements address (each quad its own colour, see TestAtlases.h), element trees
// built in code under the element resources' ids, and the hunt strings. Grow the tables as
// elements arrive. Header only; no test framework needed.
#include <vector>

#include "graphics/element/QuadPlacement.h"
#include "resources/Catalogue.h"
#include "game/ResourceIds.h"
#include "support/TestAtlases.h"
#include "support/TestElementTrees.h"
#include "support/TestResources.h"

namespace testsupport {

// The atlases of the level elements, each with its catalogue row's quad count (that of the
// row's first file).
inline const std::vector<AtlasDef>& levelElementAtlases()
{
    static const std::vector<AtlasDef> atlases = [] {
        const int ids[] = {
            SET_IMG_OBJ_HOOK_01,        SET_IMG_OBJ_HOOK_AUTO,       SET_IMG_STAR_IDLE,
            SET_IMG_OBJ_CANDY_01,       SET_IMG_OBJ_STAR_DISAPPEAR,  SET_IMG_WUMPET_ORIGINAL_PARTS,
            SET_IMG_OBJ_HOOK_03,        SET_IMG_OBJ_HOOK_AUTO_2,     SET_IMG_OBJ_BUBBLE_ATTACHED,
            SET_IMG_OBJ_BUBBLE_FLIGHT,  SET_IMG_OBJ_SHIELD_TRIGGER,  SET_IMG_OBJ_SNAIL,
            SET_IMG_OBJ_HOOK_MOVABLE,
        };
        std::vector<AtlasDef> list;
        for (int id : ids)
            list.push_back(AtlasDef{id, catalogueRow(id)->variants[0].quadsCount});
        return list;
    }();
    return atlases;
}

// Colours of the parts of the element trees below (opaque, exact in bytes).
constexpr RGBAColor MAGNET_GLOW_COLOUR{0.2f, 0.8f, 0.4f, 1};
constexpr RGBAColor SHIELD_ACTIVE_COLOUR{0.8f, 0.2f, 0.2f, 1};
constexpr RGBAColor SHIELD_IDLE_COLOUR{0.2f, 0.2f, 0.8f, 1};
constexpr RGBAColor SNOWFLAKE_IDLE_COLOUR{0.6f, 0.8f, 1.0f, 1};
constexpr RGBAColor SNOWFLAKE_COLLECT_COLOUR{1.0f, 1.0f, 1.0f, 1};
constexpr RGBAColor PUMPKIN_IDLE_COLOUR{1.0f, 0.6f, 0.0f, 1};
constexpr RGBAColor PUMPKIN_COLLECT_COLOUR{0.4f, 0.0f, 0.4f, 1};
// The creature's costume packs 0, 1, 2.
constexpr RGBAColor WUMPET_PACK_COLOURS[3] = {{0.0f, 0.6f, 0.0f, 1}, {0.8f, 0.0f, 0.0f, 1}, {1.0f, 0.4f, 0.0f, 1}};
constexpr int WUMPET_SCENES = 28;
constexpr RGBAColor PORTAL_GLOW_COLOUR{1.0f, 0.8f, 0.2f, 1};
constexpr RGBAColor PORTAL_SPIRAL_COLOUR{0.2f, 0.6f, 1.0f, 1};

// Scene lengths of the trees.
constexpr float MAGNET_GLOW_LENGTH = 0.4f;
constexpr float SHIELD_ACTIVE_LENGTH = 0.5f;
constexpr float SHIELD_IDLE_LENGTH = 1.0f;
constexpr float SNOWFLAKE_IDLE_LENGTH = 1.0f;
constexpr float SNOWFLAKE_COLLECT_LENGTH = 0.5f;
constexpr float WUMPET_SCENE_LENGTH = 1.0f;
constexpr float PORTAL_GLOW_LENGTH = 0.5f;
constexpr float PORTAL_SPIRAL_LENGTH = 1.0f;

// A tree of one part per scene, 40 × 40, each covering the whole tree.
inline TreeDef sceneTree(const std::vector<float>& lengths, const std::vector<PartDef>& parts)
{
    TreeDef def;
    def.sceneLengths = lengths;
    def.parts = parts;
    return def;
}

// A creature pack of `scenes` scenes whose one part, "body", shows in all of them.
inline FlashAnimation* wumpetPack(RGBAColor colour, int scenes = WUMPET_SCENES)
{
    std::vector<int> all;
    for (int k = 0; k < scenes; k++)
        all.push_back(k);
    return buildElementTree(
        sceneTree(std::vector<float>(static_cast<size_t>(scenes), WUMPET_SCENE_LENGTH), {{"body", colour, {0, 0, 40, 40}, all}}));
}

// Puts every atlas and element tree of the level elements, and the hunt strings.
inline void installLevelElements(TestResources* r)
{
    for (const AtlasDef& a : levelElementAtlases())
        r->add(a.resourceId, RES_TYPE_IMAGE, makeAtlas(a));

    const Rectangle whole{0, 0, 40, 40};
    r->add(SET_FL_CANDY, RES_TYPE_ELEMENT,
           buildElementTree(sceneTree({MAGNET_GLOW_LENGTH}, {{"magnet_fx_glow", MAGNET_GLOW_COLOUR, whole, {0}}})));
    r->add(SET_FX_SHIELD_TRIGGER_ANI, RES_TYPE_ELEMENT,
           buildElementTree(sceneTree({SHIELD_ACTIVE_LENGTH, SHIELD_IDLE_LENGTH},
                                      {{"active", SHIELD_ACTIVE_COLOUR, whole, {FX_SHIELD_TRIGGER_ANI_ACTIVE}},
                                       {"idle", SHIELD_IDLE_COLOUR, whole, {FX_SHIELD_TRIGGER_ANI_IDLE}}})));
    r->add(SET_FX_SNOWFLAKE, RES_TYPE_ELEMENT,
           buildElementTree(sceneTree({SNOWFLAKE_IDLE_LENGTH, SNOWFLAKE_COLLECT_LENGTH},
                                      {{"flake", SNOWFLAKE_IDLE_COLOUR, whole, {FX_SNOWFLAKE_IDLE}},
                                       {"burst", SNOWFLAKE_COLLECT_COLOUR, whole, {FX_SNOWFLAKE_COLLECT}}})));
    r->add(SET_FX_HALLOWEEN_PUMPKIN, RES_TYPE_ELEMENT,
           buildElementTree(sceneTree({SNOWFLAKE_IDLE_LENGTH, SNOWFLAKE_COLLECT_LENGTH},
                                      {{"pumpkin", PUMPKIN_IDLE_COLOUR, whole, {FX_HALLOWEEN_PUMPKIN_PUMPKIN_IDLE}},
                                       {"bat", PUMPKIN_COLLECT_COLOUR, whole, {FX_HALLOWEEN_PUMPKIN_PUMPKIN_COLLECT}}})));
    const int packs[3] = {SET_FX_WUMPET_ORIGINAL, SET_FX_WUMPET_HAT, SET_FX_WUMPET_HALLOWEEN_HAT};
    for (int k = 0; k < 3; k++)
        r->add(packs[k], RES_TYPE_ELEMENT, wumpetPack(WUMPET_PACK_COLOURS[k]));

    r->putString((SET_STR_STRINGS << 16) | 55, "Snowflake hunt");
    r->putString((SET_STR_STRINGS << 16) | 57, "Pumpkin hunt");
    r->putString((SET_STR_STRINGS << 16) | 176, "Collect the snowflakes");
    r->putString((SET_STR_STRINGS << 16) | 177, "Collect the pumpkins");
}

// The gadgets' atlases, at the sizes of the 640 × 960 art where the gadgets' geometry follows it
// (spikes 136, 213, 291, 363 × 59; bouncers 133 and 200 × 88; the rocket's quad 10 233 × 115; the
// clock's face 246 × 256 and hand 71 × 151 with quad 2 at y offset 125) and otherwise picked so
// that drawn pieces are easy to tell apart on a 10-unit test canvas. The superpower atlas: 0 the
// pulse ring, 1 the antimagnet's beam tile (88 × 60), 2 its ring, 6 a bounce spark, 7 the bounce
// flash; corner 3 (40 × 40 at (10, 10)) reaches 50 px into a frame, the edges 4 and 5 start where
// it ends, 8 is the glow, 9 to 21 the glow spots, 22 the superpower tip's box.
inline void installGadgets(TestResources* r)
{
    auto same = [](int n, float w, float h) { return std::vector<QuadArt>(static_cast<size_t>(n), QuadArt{w, h}); };

    std::vector<QuadArt> powers = same(23, 10, 10);
    powers[0] = QuadArt{40, 40};
    powers[1] = QuadArt{88, 60};
    powers[2] = QuadArt{40, 40};
    powers[7] = QuadArt{60, 30};
    powers[3] = QuadArt{40, 40, {10, 10}};
    powers[4] = QuadArt{20, 30, {50, 10}};
    powers[5] = QuadArt{30, 20, {10, 50}};
    powers[8] = QuadArt{20, 20};
    for (int i = 0; i < 13; i++)
        powers[static_cast<size_t>(9 + i)] = QuadArt{6, 6, {static_cast<float>(100 + 20 * i), static_cast<float>(200 + 10 * (i % 3))}};
    powers[22] = QuadArt{200, 100, {90, 180}};
    r->add(SET_IMG_SUPER_POWERS, RES_TYPE_IMAGE, makeSizedAtlas(SET_IMG_SUPER_POWERS, powers, Vector{640, 960}));

    r->add(SET_IMG_OBJ_PUMP, RES_TYPE_IMAGE, makeSizedAtlas(SET_IMG_OBJ_PUMP, same(9, 120, 120)));
    std::vector<QuadArt> bomb = same(6, 20, 20);
    bomb[0] = QuadArt{60, 60};
    r->add(SET_IMG_OBJ_BOMB, RES_TYPE_IMAGE, makeSizedAtlas(SET_IMG_OBJ_BOMB, bomb));
    const float spikeWidths[4] = {136, 213, 291, 363};
    for (int size = 1; size <= 4; size++) {
        const int id = SET_IMG_OBJ_SPIKES_01 - 1 + size;
        r->add(id, RES_TYPE_IMAGE, makeSizedAtlas(id, same(1, spikeWidths[size - 1], 59)));
    }
    r->add(SET_IMG_OBJ_BOUNCER_01, RES_TYPE_IMAGE, makeSizedAtlas(SET_IMG_OBJ_BOUNCER_01, same(5, 133, 88)));
    r->add(SET_IMG_OBJ_BOUNCER_02, RES_TYPE_IMAGE, makeSizedAtlas(SET_IMG_OBJ_BOUNCER_02, same(5, 200, 88)));
    // Cones of decreasing width.
    r->add(SET_IMG_OBJ_FAN, RES_TYPE_IMAGE, makeSizedAtlas(SET_IMG_OBJ_FAN, {{120, 80}, {100, 80}, {80, 80}, {60, 80}}));
    // Rim, sock, sock of group 0, pulse, spare.
    r->add(SET_IMG_OBJ_PORTAL, RES_TYPE_IMAGE,
           makeSizedAtlas(SET_IMG_OBJ_PORTAL, {{90, 30}, {125, 115}, {125, 115}, {60, 40}, {10, 10}}));
    // Face, hand, and the piece whose y offset places the hand.
    r->add(SET_IMG_OBJ_CLOCK, RES_TYPE_IMAGE,
           makeSizedAtlas(SET_IMG_OBJ_CLOCK, {{246, 256}, {71, 151, {87, 0}}, {20, 10, {0, 125}}}, Vector{246, 256}));
    std::vector<QuadArt> rocket = same(11, 40, 20);
    rocket[10] = QuadArt{233, 115};
    r->add(SET_IMG_OBJ_ROCKET, RES_TYPE_IMAGE, makeSizedAtlas(SET_IMG_OBJ_ROCKET, rocket));
    // Handle, blade, cap: small, so that a big own quad under them would show.
    r->add(SET_IMG_OBJ_AXE, RES_TYPE_IMAGE, makeSizedAtlas(SET_IMG_OBJ_AXE, {{20, 20}, {20, 20}, {10, 10}}));

    const Rectangle whole{0, 0, 40, 40};
    r->add(SET_FX_PORTAL_GLOW, RES_TYPE_ELEMENT,
           buildElementTree(sceneTree({PORTAL_GLOW_LENGTH}, {{"glow", PORTAL_GLOW_COLOUR, whole, {FX_PORTAL_GLOW_SCENE1}}})));
    r->add(SET_FX_PORTAL_SPIRAL, RES_TYPE_ELEMENT,
           buildElementTree(
               sceneTree({PORTAL_SPIRAL_LENGTH}, {{"spiral", PORTAL_SPIRAL_COLOUR, whole, {FX_PORTAL_SPIRAL_SCENE1}}})));
}

// The quad count of a catalogue row's first file.
inline int catalogueQuads(int id)
{
    return catalogueRow(id)->variants[0].quadsCount;
}

constexpr RGBAColor PAUSE_WAVE_COLOUR{0.4f, 1.0f, 0.6f, 1};
constexpr float PAUSE_WAVE_LENGTH = 0.5f;

// The effects' atlases and trees. Laid out by hand: the water (0 the body and 1 the tint, 64 × 64;
// 2 and 3 the back and front waves, 100 × 40 and 100 × 60, two-tone so that their scrolling
// shows; 4 and 5 bubbles; 6 the light spot and 7 a shaft, 100 and 40 × 300 in a 100 × 300 frame;
// 8 to 10 drops), the blue star (40 × 40 quads at (10, 10) in a 60 × 60 frame), the disco ball
// (0 the beam tile 50 × 20, 2 the ball 92 × 92, 3 its reflection at (20, 30), 4 the ring at
// (100, 15) and 6 the emitter at (90, 0), so that the source ring sits 5 px behind the emitter's
// centre) and the pause switcher (64 × 96, so that its tint scales by whole numbers). The rest
// in 40 × 40 quads. The wave of the pause switcher is one part for 0.5 s.
inline void installEffects(TestResources* r)
{
    auto same = [](int n, float w, float h) { return std::vector<QuadArt>(static_cast<size_t>(n), QuadArt{w, h}); };

    r->add(SET_IMG_WATER_TILE, RES_TYPE_IMAGE,
           makeSizedAtlas(SET_IMG_WATER_TILE,
                          {{64, 64}, {64, 64}, {100, 40, {0, 0}, true}, {100, 60, {0, 0}, true}, {20, 20}, {20, 20},
                           {100, 300}, {40, 300, {30, 0}}, {10, 10}, {10, 10}, {10, 10}},
                          Vector{100, 300}));
    std::vector<QuadArt> star = same(catalogueQuads(SET_IMG_OBJ_BLUE_STAR), 40, 40);
    for (QuadArt& q : star)
        q.offset = Vector{10, 10};
    r->add(SET_IMG_OBJ_BLUE_STAR, RES_TYPE_IMAGE, makeSizedAtlas(SET_IMG_OBJ_BLUE_STAR, star, Vector{60, 60}));
    std::vector<QuadArt> disco = same(catalogueQuads(SET_IMG_OBJ_DISCOBALL), 20, 20);
    disco[0] = QuadArt{50, 20};
    disco[2] = QuadArt{92, 92};
    disco[3] = QuadArt{40, 40, {20, 30}};
    disco[4] = QuadArt{30, 30, {100, 15}};
    disco[6] = QuadArt{60, 60, {90, 0}};
    r->add(SET_IMG_OBJ_DISCOBALL, RES_TYPE_IMAGE, makeSizedAtlas(SET_IMG_OBJ_DISCOBALL, disco, Vector{200, 100}));
    r->add(SET_IMG_OBJ_PAUSE_SWITCHER, RES_TYPE_IMAGE,
           makeAtlas(AtlasDef{SET_IMG_OBJ_PAUSE_SWITCHER, catalogueQuads(SET_IMG_OBJ_PAUSE_SWITCHER), 64, 96}));
    for (int id : {SET_IMG_PACK_SELECTION, SET_IMG_RESULT_SCREEN, SET_IMG_TUTORIAL_SIGNS, SET_IMG_CUT_CHAIN,
                   SET_IMG_SUPPORT_05, SET_IMG_DAILY_REWARD})
        r->add(id, RES_TYPE_IMAGE, makeAtlas(AtlasDef{id, catalogueQuads(id)}));

    r->add(SET_FX_PAUSE_SWITCHER_WAVE, RES_TYPE_ELEMENT,
           buildElementTree(sceneTree({PAUSE_WAVE_LENGTH},
                                      {{"wave", PAUSE_WAVE_COLOUR, {0, 0, 40, 40}, {FX_PAUSE_SWITCHER_WAVE_SCENE1}}})));
}

} // namespace testsupport
