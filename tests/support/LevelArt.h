/*
 * Builds a table of image rows once, on first use, and derives everything else from it. The colour
 * of a quad is not stored but computed from its position in the table, so the atlas painter and a
 * test that asks for an expected colour must agree through the same function. The installer first
 * fills the resources with the smaller hand-made art and then adds the table's atlases under their
 * ids. The order of rows and of quads within a row is therefore part of the data: an insertion
 * shifts the colours of everything behind it, so tests should ask for colours and not write them
 * down.
 */
#pragma once
// The art of a whole level at the sizes and offsets of the 640 × 960 art, for drawing tests and
// benchmarks of the scene: every image row a level draws, each quad a solid colour of its own,
// distinct over the whole set (levelArtColour says which), so that a pixel read back tells which
// quad of which row was drawn there. A few quads are half transparent, stored premultiplied as the
// game's textures are: the bubble's front and the path dot. installLevelArt puts them over the
// level elements' art (LevelElementArt.h), whose element trees it keeps. Header only; no test
// framework needed.
#include <initializer_list>
#include <vector>

#include "game/ResourceIds.h"
#include "support/LevelElementArt.h"
#include "support/TestAtlases.h"
#include "support/TestResources.h"

namespace testsupport {

// One image resource of the table. Each id may stand in only one row, because the colour lookup
// stops at the first row with a matching id and a second one would be painted with the first one's
// colours.
struct ArtRow {
    int id;
    Vector frame; // the pre-cut frame; (0, 0) where the quads are whole pictures
    // The position in this vector is the quad number that drawing code and the lookups below use,
    // so a quad that is missing or out of order renumbers the ones after it.
    std::vector<QuadArt> quads;
};

namespace levelart {

// Wraps a single quad in a vector so that it can stand beside the runs of same() in a join() list,
// which takes vectors only.
inline std::vector<QuadArt> one(QuadArt q)
{
    return {q};
}

// A run of n quads with equal size and offset, as in animations that hold a picture. The copies
// still get different colours, since colour follows the quad number: same(2, ...) at the head of
// row 41 gives quads 0 and 1, which a test can tell apart.
inline std::vector<QuadArt> same(int n, QuadArt q)
{
    // n must not be negative: the cast would turn it into a huge count and the vector's
    // constructor would throw.
    return std::vector<QuadArt>(static_cast<size_t>(n), q);
}

// Lays the runs end to end in the order given, which fixes the quad numbers. In row 121, one(...)
// followed by same(3, ...) gives quad 0 and then quads 1 to 3. An empty run adds nothing and
// shifts nothing.
inline std::vector<QuadArt> join(std::initializer_list<std::vector<QuadArt>> runs)
{
    std::vector<QuadArt> all;
    for (const std::vector<QuadArt>& r : runs)
        all.insert(all.end(), r.begin(), r.end());
    return all;
}

} // namespace levelart

// The alpha written into the first quad of the two half-transparent rows. The table hands it on
// both to the atlas builder and to levelArtAlpha, so the painted picture and the expected value
// come from one place.
constexpr float LEVEL_ART_HALF = 0.5f;
// The path dot's picture.
constexpr int LEVEL_ART_POLLEN = 45;

// The rows by catalogue id, their quads as the 640 × 960 atlases lay them out.
inline const std::vector<ArtRow>& levelArtRows()
{
    using namespace levelart;
    // Built on the first call and kept until the process ends, so references to rows stay valid.
    // The initialiser must not call levelArtColour or levelArtAlpha: both come back to this
    // function, and entering a static's initialisation again from within itself is undefined.
    static const std::vector<ArtRow> rows = [] {
        // A row reads id, frame size, quads, and a quad reads width, height, offset in the frame.
        // The first quad of row 35 is 58 × 58 at (11, 11) in an 80 × 80 frame, which leaves 11 px
        // on every side.
        std::vector<ArtRow> r = {
        {35, {80, 80}, join({one({58, 58, {11, 11}}), one({16, 16, {32, 32}})})}, // OBJ_HOOK_01
        {37, {80, 80}, join({one({58, 58, {11, 11}}), one({16, 16, {32, 32}})})}, // OBJ_HOOK_AUTO
        {38, {220, 80}, join({one({200, 44, {10, 18}})})}, // OBJ_SUPPORT_SHADOW
        // HUD
        {39, {640, 960}, join({one({88, 88, {546, 8}}), one({88, 83, {546, 13}}), one({88, 88, {452, 8}}),
                  one({88, 83, {452, 13}}), one({88, 88, {358, 8}}), one({88, 83, {358, 13}}),
                  one({54, 51, {17, 18}}), one({52, 51, {18, 18}}), one({50, 50, {35, 5}}),
                  one({320, 50, {24, 880}}), one({110, 110, {380, 500}}), one({110, 110, {265, 680}}),
                  one({110, 110, {150, 500}}), one({150, 150, {245, 300}}), one({486, 651, {77, 197}}),
                  one({110, 90, {265, 820}}), one({89, 90, {0, 1}}), one({340, 56, {14, 877}})})},
        // STAR_IDLE
        {41, {144, 136}, join({same(2, {80, 77, {32, 26}}), one({76, 77, {34, 26}}), one({62, 77, {41, 26}}),
                  one({42, 77, {51, 26}}), same(2, {18, 77, {63, 26}}), one({42, 77, {51, 26}}),
                  one({62, 77, {41, 26}}), one({76, 77, {34, 26}}), one({80, 77, {32, 26}}), one({76, 77, {34, 26}}),
                  one({62, 77, {41, 26}}), one({42, 77, {51, 26}}), same(2, {18, 77, {63, 26}}),
                  one({42, 77, {51, 26}}), one({62, 77, {41, 26}}), one({76, 77, {34, 26}}),
                  same(37, {116, 116, {14, 10}})})},
        // OBJ_CANDY_01
        {42, {140, 140}, join({one({96, 36, {22, 52}}), one({33, 58, {41, 41}}), one({33, 58, {66, 41}}),
                  one({14, 14, {63, 63}}), same(2, {12, 12, {64, 64}}), same(2, {10, 10, {65, 65}}),
                  same(10, {58, 58, {41, 41}}), one({60, 60, {22, 20}}), one({136, 136, {2, 2}}),
                  one({80, 20, {30, 108}}), same(4, {126, 126, {7, 7}}), one({24, 38, {58, 51}}),
                  same(2, {24, 34, {58, 53}}), one({51, 40, {0, 30}}), one({51, 40, {89, 30}})})},
        {43, {160, 160}, join({one({148, 118, {6, 21}}), one({18, 18, {71, 121}})})}, // OBJ_LASSO
        // OBJ_STAR_DISAPPEAR
        {44, {200, 200}, join({one({59, 59, {70, 69}}), one({72, 72, {64, 64}}), one({88, 88, {56, 56}}),
                  one({104, 104, {48, 48}}), one({118, 118, {41, 41}}), one({99, 104, {51, 47}}),
                  one({109, 113, {46, 42}}), one({118, 122, {42, 38}}), one({127, 131, {38, 34}}),
                  one({137, 140, {33, 29}}), one({146, 149, {29, 25}}), one({156, 158, {24, 21}}),
                  one({165, 167, {20, 16}})})},
        {45, {24, 24}, join({one({12, 12, {6, 6}})})}, // OBJ_POLLEN
        // OBJ_BLUE_STAR
        {46, {140, 140}, join({one({136, 136, {2, 2}}), one({78, 74, {31, 29}}), one({68, 74, {36, 29}}),
                  one({60, 74, {40, 29}}), one({50, 74, {45, 29}}), one({42, 74, {49, 29}}), one({32, 74, {54, 29}}),
                  one({24, 74, {58, 29}}), one({14, 74, {63, 29}}), same(2, {6, 74, {67, 29}}),
                  one({14, 74, {63, 29}}), one({24, 74, {58, 29}}), one({32, 74, {54, 29}}), one({42, 74, {49, 29}}),
                  one({50, 74, {45, 29}}), one({60, 74, {40, 29}}), one({68, 74, {36, 29}}), one({78, 74, {31, 29}}),
                  one({136, 136, {2, 2}}), one({40, 40, {50, 50}})})},
        // SUPER_POWERS
        {49, {640, 960}, join({one({200, 200, {220, 100}}), one({88, 64, {76, 448}}), one({162, 162, {239, 339}}),
                  one({32, 32, {0, 0}}), one({32, 32, {32, 0}}), one({32, 32, {0, 32}}), one({48, 48, {476, 396}}),
                  one({160, 160, {420, 120}}), one({60, 60, {170, 610}}), one({34, 34, {83, 743}}),
                  one({33, 32, {120, 744}}), one({32, 32, {157, 744}}), one({30, 30, {195, 745}}),
                  one({30, 30, {232, 745}}), one({29, 28, {269, 746}}), one({28, 28, {306, 746}}),
                  one({27, 26, {343, 747}}), one({26, 26, {380, 747}}), one({24, 24, {418, 748}}),
                  one({24, 24, {455, 748}}), one({23, 22, {492, 749}}), one({22, 22, {529, 749}}),
                  one({444, 132, {98, 703}})})},
        // FX_FLASH
        {53, {200, 200}, join({one({196, 196, {2, 2}}), one({160, 160, {20, 20}}), one({196, 196, {2, 2}}),
                  one({60, 60, {70, 70}})})},
        {54, {200, 200}, join({one({191, 184, {8, 14}}), one({196, 196, {2, 2}})})}, // FX_SPIRAL
        // TUTORIAL_SIGNS
        {55, {200, 200}, join({one({61, 80, {70, 62}}), one({55, 79, {69, 61}}), one({116, 51, {43, 77}}),
                  one({114, 114, {43, 43}}), one({121, 42, {41, 79}}), one({108, 104, {46, 43}}),
                  one({98, 98, {51, 51}}), one({102, 83, {49, 68}}), one({96, 84, {49, 61}}),
                  one({64, 92, {68, 57}})})},
        // CUT_CHAIN
        {115, {40, 40}, join({one({20, 38, {10, 1}})})}, // EXP_CHAIN
        {116, {40, 40}, join({one({10, 38, {15, 1}})})}, // EXP_CHAIN_2
        {117, {80, 80}, join({one({60, 60, {10, 10}}), one({40, 40, {20, 20}}), one({54, 54, {13, 13}}),
                  one({70, 70, {5, 5}}), one({20, 20, {30, 21}}), one({20, 20, {30, 39}})})},
        {118, {80, 80}, join({one({58, 58, {11, 11}}), one({16, 16, {32, 32}})})}, // OBJ_HOOK_03
        {119, {80, 80}, join({one({58, 58, {11, 11}}), one({16, 16, {32, 32}})})}, // OBJ_HOOK_AUTO_2
        // WATER_TILE
        {120, {160, 200}, join({same(2, {132, 38, {14, 12}}), one({128, 64, {16, 58}}), one({128, 64, {16, 118}}),
                  one({22, 22, {69, 89}}), one({14, 14, {73, 93}}), one({49, 51, {56, 75}}), one({60, 18, {50, 91}}),
                  one({12, 18, {74, 91}}), one({10, 16, {75, 92}}), one({8, 12, {76, 94}})})},
        {121, {164, 164}, join({one({132, 132, {16, 16}}), same(3, {140, 140, {12, 12}})})}, // OBJ_BUBBLE_ATTACHED
        // OBJ_BUBBLE_POP
        {122, {200, 200}, join({one({136, 136, {32, 32}}), one({138, 138, {31, 31}}), one({142, 142, {29, 29}}),
                  one({146, 146, {27, 27}}), one({148, 148, {26, 26}}), one({152, 152, {24, 24}}),
                  one({156, 156, {22, 22}}), one({158, 158, {21, 21}}), one({162, 162, {19, 19}}),
                  one({166, 166, {17, 17}}), one({1, 1, {0, 0}}), one({12, 16, {94, 92}})})},
        // OBJ_BUBBLE_FLIGHT
        {123, {180, 180}, join({one({142, 142, {19, 19}}), one({144, 140, {18, 20}}), one({146, 140, {17, 20}}),
                  one({146, 138, {17, 21}}), one({148, 136, {16, 22}}), one({150, 136, {15, 22}}),
                  one({150, 134, {15, 23}}), one({150, 136, {15, 22}}), one({148, 136, {16, 22}}),
                  one({146, 138, {17, 21}}), one({146, 140, {17, 20}}), one({144, 140, {18, 20}}),
                  same(2, {142, 142, {19, 19}})})},
        // OBJ_PUMP
        {124, {490, 490}, join({one({166, 104, {170, 195}}), one({188, 100, {170, 197}}), one({212, 96, {170, 199}}),
                  one({235, 92, {170, 201}}), one({259, 106, {170, 192}}), one({283, 127, {170, 181}}),
                  one({16, 16, {237, 237}}), one({14, 14, {238, 238}}), one({10, 10, {240, 240}})})},
        // OBJ_BOMB
        {125, {120, 120}, join({one({82, 96, {23, 1}}), one({18, 12, {51, 54}}), one({18, 18, {51, 51}}),
                  one({12, 16, {54, 52}}), one({14, 12, {53, 54}}), one({12, 10, {54, 55}})})},
        {126, {380, 80}, join({one({136, 59, {122, 10}})})}, // OBJ_SPIKES_01
        {127, {380, 80}, join({one({213, 59, {84, 10}})})}, // OBJ_SPIKES_02
        {128, {380, 80}, join({one({291, 59, {45, 10}})})}, // OBJ_SPIKES_03
        {129, {380, 80}, join({one({363, 59, {9, 10}})})}, // OBJ_SPIKES_04
        {130, {240, 120}, join({same(5, {133, 88, {54, 16}})})}, // OBJ_BOUNCER_01
        {131, {240, 120}, join({same(5, {200, 88, {20, 16}})})}, // OBJ_BOUNCER_02
        // OBJ_FAN
        {132, {200, 180}, join({one({150, 152, {25, 15}}), one({120, 151, {40, 16}}), one({90, 151, {55, 16}}),
                  one({60, 150, {70, 16}})})},
        // OBJ_PORTAL
        {133, {200, 220}, join({one({112, 28, {44, 26}}), same(2, {124, 110, {64, 27}}), one({120, 120, {40, 10}}),
                  one({111, 43, {47, 20}})})},
        {134, {140, 140}, join({same(2, {98, 98, {21, 21}}), same(2, {136, 136, {2, 2}})})}, // OBJ_SHIELD_TRIGGER
        // OBJ_PAUSE_SWITCHER
        {135, {140, 140}, join({same(2, {104, 104, {18, 22}}), one({32, 32, {54, 54}}), one({136, 136, {2, 2}}),
                  one({130, 130, {5, 5}})})},
        // OBJ_CLOCK
        {136, {160, 160}, join({one({134, 139, {13, 8}}), one({6, 62, {77, 19}}), one({10, 10, {75, 65}})})},
        // BOMB_EXPLOSION
        {137, {260, 260}, join({one({124, 124, {68, 68}}), one({146, 146, {57, 57}}), one({166, 166, {47, 47}}),
                  one({186, 186, {37, 37}}), one({206, 206, {27, 27}}), one({226, 226, {17, 17}}),
                  one({231, 210, {26, 21}})})},
        // OBJ_ROCKET
        {138, {300, 160}, join({one({148, 148, {76, 6}}), one({72, 40, {23, 60}}), one({90, 40, {5, 60}}),
                  one({72, 40, {23, 60}}), one({54, 40, {41, 60}}), one({41, 41, {129, 59}}),
                  one({24, 24, {138, 68}}), one({20, 20, {140, 70}}), one({16, 16, {142, 72}}),
                  one({12, 12, {144, 74}}), one({233, 115, {34, 23}})})},
        // OBJ_SNAIL
        {139, {200, 160}, join({one({50, 50, {53, 35}}), one({105, 106, {33, 24}}), one({42, 8, {125, 58}}),
                  one({16, 6, {138, 59}}), one({16, 12, {138, 56}}), one({16, 16, {138, 54}}),
                  one({18, 12, {129, 56}}), one({18, 12, {147, 56}}), one({172, 89, {17, 56}})})},
        // OBJ_AXE
        {141, {220, 220}, join({one({60, 60, {80, 80}}), one({114, 197, {98, 8}}), one({36, 36, {92, 92}})})},
        // OBJ_HOOK_MOVABLE
        {142, {80, 80}, join({one({58, 58, {11, 11}}), one({16, 16, {32, 32}}), one({18, 18, {31, 31}}),
                  one({32, 12, {24, 34}}), one({76, 76, {2, 2}})})},
        // OBJ_DISCOBALL
        {143, {300, 300}, join({one({64, 14, {8, 13}}), one({280, 276, {10, 12}}), one({104, 104, {98, 98}}),
                  one({220, 30, {40, 135}}), one({58, 58, {121, 233}}), one({60, 60, {230, 10}}),
                  one({46, 32, {127, 246}}), one({50, 50, {165, 87}})})},
        // OBJ_MAGNET_SWITCHER
        {144, {140, 140}, join({same(2, {98, 98, {21, 21}}), one({130, 130, {5, 5}}), one({136, 136, {2, 2}})})},
        {183, {800, 1280}, join({one({800, 1280, {0, 0}})})}, // BGR01
        {184, {200, 140}, join({one({176, 114, {12, 13}})})}, // SUPPORT_01
        };
        // Alpha is set after the table is laid out, which keeps the entries down to sizes and
        // offsets. It changes quad 0 only, so both rows must keep at least one quad and the
        // see-through picture must stay first.
        for (ArtRow& row : r) {
            if (row.id == SET_IMG_OBJ_BUBBLE_ATTACHED || row.id == LEVEL_ART_POLLEN)
                row.quads[0].alpha = LEVEL_ART_HALF;
        }
        return r;
    }();
    return rows;
}

// The opaque colour of a quad, before any alpha: distinct for every quad of every row.
inline Pixel levelArtColour(int id, int quad)
{
    // Becomes the quad's number over the whole table: the sizes of the rows before this one, plus
    // the quad's own number.
    int index = 0;
    for (const ArtRow& row : levelArtRows()) {
        // Stops before the row's own quads are counted. An id without a row runs through to the
        // end and gets a number past the last quad, not an error.
        if (row.id == id)
            break;
        index += static_cast<int>(row.quads.size());
    }
    // The quad number is not checked against the row's size: one past the end gives the colour of
    // the next row's first quad.
    index += quad;
    // Writes the index in base 8, one digit to a channel, in steps of 32 from 16 to 240. Row 42
    // has 79 quads before it, so its quad 0 is index 79, with digits 7, 1, 1, and comes out as
    // (240, 48, 48). Colours repeat after 512 quads, so the table must stay within that. The
    // lowest value of 16 keeps every quad apart from a black background, and the wide steps leave
    // room for rounding when pixels are read back.
    return Pixel{16 + (index % 8) * 32, 16 + ((index / 8) % 8) * 32, 16 + ((index / 64) % 8) * 32, 255};
}

// The alpha of a quad: 1 but for the few half-transparent ones.
inline float levelArtAlpha(int id, int quad)
{
    // Unlike the colour lookup, this one checks the quad's range, as it reads the row's vector
    // directly.
    for (const ArtRow& row : levelArtRows())
        if (row.id == id && quad >= 0 && quad < static_cast<int>(row.quads.size()))
            return row.quads[static_cast<size_t>(quad)].alpha;
    // Reached for an id without a row and for a quad out of range, so both count as opaque.
    return 1;
}

// The level elements', gadgets' and effects' art, then every row's atlas in place of theirs.
inline void installLevelArt(TestResources* r)
{
    // These three come first because they fill some of the same ids. Run after the loop, they
    // would put their small test atlases back over the level's art. Ids without a row here, and
    // the element trees, keep what these calls put there.
    installLevelElements(r);
    installGadgets(r);
    installEffects(r);
    for (const ArtRow& row : levelArtRows()) {
        const int id = row.id;
        // The colour function returns the opaque colour, while the alpha travels separately in
        // row.quads. For the path dot, index 124, the opaque colour is (144, 240, 48), and a test
        // has to apply levelArtAlpha to it before comparing pixels. The id is captured by value,
        // so the function does not depend on the loop's variables.
        r->add(id, RES_TYPE_IMAGE,
               makeSizedAtlas(id, row.quads, row.frame, [id](int quad) { return levelArtColour(id, quad); }));
    }
}

} // namespace testsupport
