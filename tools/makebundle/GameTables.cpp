#include "GameTables.h"

#include <algorithm>
#include <map>
#include <set>

namespace bundle {

const std::vector<GamePack>& gamePacks()
{
    static const std::vector<GamePack> packs = {
        {"PACK_STARTUP", 0, 4, "startup"},
        {"PACK_COPPA", 5, 6, "coppa"},
        {"PACK_MENU", 7, 33, "menu"},
        {"PACK_GAME_COMMON", 34, 114, "game"},
        {"PACK_GAME_OPTIONAL", 115, 182, "game"},
        {"PACK_GAME_PACK1", 183, 194, "game"},
        {"PACK_GAME_PACK2", 195, 206, "game"},
        {"PACK_GAME_PACK3", 207, 220, "game"},
        {"PACK_GAME_PACK4", 221, 232, "game"},
        {"PACK_GAME_PACK5", 233, 245, "game"},
        {"PACK_GAME_PACK6", 246, 258, "game"},
        {"PACK_GAME_PACK7", 259, 270, "game"},
        {"PACK_GAME_PACK8", 271, 283, "game"},
        {"PACK_GAME_PACK9", 284, 295, "game"},
        {"PACK_GAME_PACK10", 296, 312, "game"},
        {"PACK_GAME_PACK11", 313, 330, "game"},
        {"PACK_GAME_PACK12", 331, 332, "game"},
        {"PACK_COMMON", 335, 367, "common"},
    };
    return packs;
}

const GamePack* packOf(int row)
{
    for (const GamePack& p : gamePacks())
        if (row >= p.first && row <= p.last)
            return &p;
    return nullptr;
}

const std::vector<int>& levelOptional(int pack)
{
    // The optional resources each level pack's levels use.
    static const std::vector<std::vector<int>> rows = {
        {115, 116, 117, 118, 119, 121, 122, 123, 141, 146, 153, 160, 161, 179},
        {115, 116, 117, 118, 119, 121, 122, 123, 124, 126, 127, 128, 135, 140, 141, 142, 146, 147, 151, 153, 160,
         161, 162, 163, 164, 165, 167, 168, 179},
        {115, 116, 117, 118, 119, 121, 122, 123, 124, 125, 131, 135, 137, 140, 141, 142, 146, 147, 150, 151, 153,
         155, 159, 160, 161, 162, 163, 164, 165, 167, 168, 179},
        {115, 116, 117, 118, 119, 121, 122, 123, 124, 125, 126, 127, 128, 129, 131, 135, 137, 138, 140, 142, 146,
         147, 150, 151, 153, 155, 156, 157, 159, 160, 161, 162, 163, 164, 165, 167, 168, 169, 170, 171, 179},
        {115, 116, 117, 118, 119, 121, 122, 123, 124, 126, 127, 129, 131, 133, 134, 138, 141, 142, 146, 148, 149,
         152, 153, 156, 157, 159, 160, 161, 162, 163, 164, 165, 166, 169, 170, 171, 172, 173, 179},
        {115, 116, 117, 118, 119, 121, 122, 123, 124, 125, 127, 128, 129, 130, 131, 133, 135, 136, 137, 138, 140,
         141, 142, 146, 147, 148, 149, 150, 151, 153, 155, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168,
         169, 170, 171, 179},
        {115, 116, 117, 118, 119, 121, 122, 123, 124, 125, 130, 131, 133, 135, 136, 137, 138, 140, 141, 142, 143,
         146, 147, 148, 149, 150, 151, 153, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168,
         169, 170, 171, 176, 177, 178, 179},
        {115, 116, 117, 118, 119, 121, 122, 123, 124, 125, 127, 128, 130, 131, 133, 135, 136, 137, 138, 140, 141,
         142, 146, 147, 148, 149, 150, 151, 153, 155, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169,
         170, 171, 179},
        {115, 116, 117, 118, 119, 121, 122, 123, 124, 125, 126, 130, 132, 133, 135, 136, 137, 138, 140, 141, 142,
         146, 147, 148, 149, 150, 151, 153, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168,
         169, 170, 171, 180, 181, 182},
        {115, 116, 117, 118, 119, 121, 122, 123, 124, 125, 126, 127, 130, 131, 133, 137, 138, 141, 142, 143, 144,
         145, 146, 148, 149, 150, 153, 155, 159, 160, 161, 162, 163, 164, 165, 166, 169, 170, 171, 177, 178},
        {115, 116, 117, 118, 119, 121, 122, 123, 124, 125, 126, 130, 131, 133, 135, 136, 137, 138, 140, 141, 142,
         143, 146, 147, 148, 149, 150, 151, 153, 155, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169,
         170, 171, 176, 177, 178},
        {115, 116, 117, 118, 119, 121, 122, 123, 124, 125, 129, 130, 131, 132, 133, 135, 136, 137, 138, 140, 141,
         142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 153, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164,
         165, 166, 167, 168, 169, 170, 171, 176, 177, 178, 180, 181, 182},
    };
    static const std::vector<int> none;
    return pack >= 0 && pack < int(rows.size()) ? rows[size_t(pack)] : none;
}

namespace {

std::vector<int> idsOf(const char* packName)
{
    std::vector<int> ids;
    for (const GamePack& p : gamePacks())
        if (std::string(p.name) == packName)
            for (int id = p.first; id <= p.last; ++id)
                ids.push_back(id);
    return ids;
}

void append(std::vector<int>& to, const std::vector<int>& ids)
{
    to.insert(to.end(), ids.begin(), ids.end());
}

// The batch that leaves the menu for level pack `pack`: the common game resources, the pack's own
// list (every list for the last pack), then its optional resources in catalogue order.
LoadBatch gameBatch(int pack)
{
    LoadBatch b;
    b.what = "level pack " + std::to_string(pack);
    b.loaded = idsOf("PACK_COMMON"); // the menu pack is freed before this batch starts
    append(b.queue, idsOf("PACK_GAME_COMMON"));
    if (pack == 11) {
        for (int k = 1; k <= 12; ++k)
            append(b.queue, idsOf(("PACK_GAME_PACK" + std::to_string(k)).c_str()));
    } else {
        append(b.queue, idsOf(("PACK_GAME_PACK" + std::to_string(pack + 1)).c_str()));
    }
    const std::vector<int>& wanted = levelOptional(pack);
    for (int id : idsOf("PACK_GAME_OPTIONAL"))
        if (std::find(wanted.begin(), wanted.end(), id) != wanted.end())
            b.queue.push_back(id);
    return b;
}

} // namespace

const std::vector<LoadBatch>& loadBatches()
{
    static const std::vector<LoadBatch> batches = [] {
        std::vector<LoadBatch> all;
        all.push_back({"start-up", {}, idsOf("PACK_STARTUP")});
        LoadBatch menu{"first menu", idsOf("PACK_STARTUP"), idsOf("PACK_MENU")};
        append(menu.queue, idsOf("PACK_COMMON"));
        all.push_back(menu);
        LoadBatch coppa{"age gate", idsOf("PACK_STARTUP"), idsOf("PACK_COPPA")};
        append(coppa.loaded, idsOf("PACK_MENU"));
        append(coppa.loaded, idsOf("PACK_COMMON"));
        all.push_back(coppa);
        for (int pack = 0; pack < 12; ++pack)
            all.push_back(gameBatch(pack));
        all.push_back({"menu after a game", idsOf("PACK_COMMON"), idsOf("PACK_MENU")});
        return all;
    }();
    return batches;
}

int textureQuadCount(int row)
{
    // Image and font rows with their quad counts (the fewer where the variants differ). The
    // reserved image rows 344, 349 and 352 are left to their placeholders and named by no file.
    static const std::map<int, int> counts = {
        {0, 1},    {1, 1},    {2, 7},    {5, 12},   {6, 1},    {7, 28},   {8, 27},   {9, 1},    {10, 1},
        {11, 46},  {12, 16},  {13, 15},  {14, 6},   {15, 6},   {16, 9},   {17, 4},   {18, 2},   {19, 19},
        {20, 15},  {21, 2},   {22, 16},  {23, 14},  {34, 5},   {35, 2},   {36, 2},   {37, 2},   {38, 1},
        {39, 18},  {40, 45},  {41, 56},  {42, 30},  {43, 2},   {44, 13},  {45, 1},   {46, 21},  {47, 4},
        {48, 1},   {49, 23},  {50, 128}, {51, 5},   {52, 4},   {53, 4},   {54, 2},   {55, 10},  {56, 20},
        {57, 1},   {58, 4},   {59, 7},   {60, 10},  {61, 5},   {62, 10},  {63, 3},   {115, 1},  {116, 1},
        {117, 6},  {118, 2},  {119, 2},  {120, 11}, {121, 4},  {122, 12}, {123, 14}, {124, 9},  {125, 6},
        {126, 1},  {127, 1},  {128, 1},  {129, 1},  {130, 5},  {131, 5},  {132, 4},  {133, 5},  {134, 4},
        {135, 5},  {136, 3},  {137, 7},  {138, 11}, {139, 9},  {140, 1},  {141, 3},  {142, 5},  {143, 8},
        {144, 4},  {183, 1},  {184, 1},  {195, 1},  {196, 1},  {207, 1},  {208, 1},  {209, 2},  {221, 1},
        {222, 1},  {233, 1},  {234, 9},  {246, 1},  {247, 1},  {248, 83}, {259, 1},  {260, 1},  {271, 1},
        {272, 1},  {284, 1},  {285, 1},  {296, 1},  {297, 1},  {298, 41}, {313, 1},  {314, 1},  {315, 4},
        {316, 3},  {331, 1},  {332, 1},  {335, 42}, {336, 3},  {337, 12}, {338, 17}, {339, 4},  {340, 18},
        {341, 11}, {342, 1},  {343, 15}, {345, 50}, {346, 2},  {347, 33}, {348, 13}, {350, 2},  {351, 12},
        {353, 232}, {354, 232}, {355, 36},
    };
    const auto it = counts.find(row);
    return it == counts.end() ? -1 : it->second;
}

int textureBefore(int element, int texture)
{
    const int count = textureQuadCount(texture);
    const GamePack* ep = packOf(element);
    const GamePack* tp = packOf(texture);
    if (count < 0 || !ep || !tp)
        return -1;
    // A texture freed before the file would leave its images without a picture.
    if (std::string(tp->lifetime) != ep->lifetime && std::string(tp->lifetime) != "common")
        return -1;
    bool loadedSomewhere = false;
    for (const LoadBatch& b : loadBatches()) {
        const auto at = std::find(b.queue.begin(), b.queue.end(), element);
        if (at == b.queue.end())
            continue;
        loadedSomewhere = true;
        const bool already = std::find(b.loaded.begin(), b.loaded.end(), texture) != b.loaded.end();
        if (!already && std::find(b.queue.begin(), at, texture) == at)
            return -1;
    }
    return loadedSomewhere ? count : -1;
}

namespace {

std::vector<int> upTo(int n)
{
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(i);
    return v;
}

} // namespace

const ElementNeeds* elementNeeds(int row)
{
    static const std::map<int, ElementNeeds> needs = [] {
        std::map<int, ElementNeeds> m;
        auto add = [&m](int row, std::vector<int> scenes, std::vector<std::string> parts = {}) {
            m[row] = ElementNeeds{row, std::move(scenes), std::move(parts)};
        };
        add(4, {0});
        add(24, {0});
        add(25, {0}, {"lock2half"});
        add(26, {0}, {"obj"});
        add(27, {0, 1});
        add(28, {0});
        add(31, {0}, {"button_unlock"});
        add(32, upTo(4), {"spiral_5", "_paradox", "candy", "button_unlock"});
        add(64, upTo(6), {"fx_spiral", "container", "add_glow"});
        // The hats are the plain creature in costume: the scene plays the same 28 scenes on them.
        for (int creature : {65, 66, 67})
            add(creature, upTo(28));
        for (int one : {68, 69, 70, 71, 72, 73, 76, 77, 78, 79, 82, 83})
            add(one, {0});
        add(74, upTo(4), {"Layer 2"});
        add(75, {0, 1}, {"lamp"});
        add(80, {0, 1});
        add(81, {0, 1});
        add(145, {1, 2});
        for (int one : {146, 147, 148, 149, 150, 211, 300, 317, 318})
            add(one, {0});
        m[300].parts = {"magnet_fx_glow"};
        add(151, {0, 1});
        add(152, {0, 1});
        add(235, {0, 1});
        for (int ancestor : {185, 197, 210, 223, 236, 261, 273, 286, 299, 319})
            add(ancestor, upTo(10));
        add(249, upTo(13));
        add(364, upTo(3));
        add(365, upTo(8), {"_item", "_number_small", "_number_big"});
        return m;
    }();
    const auto it = needs.find(row);
    return it == needs.end() ? nullptr : &it->second;
}

const std::vector<int>& elementRows()
{
    static const std::vector<int> rows = {4,   24,  25,  26,  27,  28,  30,  31,  32,  33,  64,  65,  66,  67,  68,
                                          69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,
                                          145, 146, 147, 148, 149, 150, 151, 152, 185, 197, 210, 211, 223, 235, 236,
                                          249, 261, 273, 286, 299, 300, 317, 318, 319, 356, 357, 358, 361, 364, 365};
    return rows;
}

} // namespace bundle
