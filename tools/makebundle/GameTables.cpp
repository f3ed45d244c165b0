#include "GameTables.h"

#include <algorithm>
#include <map>
#include <set>

#include "resources/Catalogue.h"
#include "resources/ElementScenes.h"
#include "resources/Packs.h"

namespace bundle {

const std::vector<GamePack>& gamePacks()
{
    static const std::vector<GamePack> packs = {
        {"PACK_STARTUP", PACK_STARTUP, "startup"},
        {"PACK_COPPA", PACK_COPPA, "coppa"},
        {"PACK_MENU", PACK_MENU, "menu"},
        {"PACK_GAME_COMMON", PACK_GAME_COMMON, "game"},
        {"PACK_GAME_OPTIONAL", PACK_GAME_OPTIONAL, "game"},
        {"PACK_GAME_PACK1", PACK_GAME_PACK1, "game"},
        {"PACK_GAME_PACK2", PACK_GAME_PACK2, "game"},
        {"PACK_GAME_PACK3", PACK_GAME_PACK3, "game"},
        {"PACK_GAME_PACK4", PACK_GAME_PACK4, "game"},
        {"PACK_GAME_PACK5", PACK_GAME_PACK5, "game"},
        {"PACK_GAME_PACK6", PACK_GAME_PACK6, "game"},
        {"PACK_GAME_PACK7", PACK_GAME_PACK7, "game"},
        {"PACK_GAME_PACK8", PACK_GAME_PACK8, "game"},
        {"PACK_GAME_PACK9", PACK_GAME_PACK9, "game"},
        {"PACK_GAME_PACK10", PACK_GAME_PACK10, "game"},
        {"PACK_GAME_PACK11", PACK_GAME_PACK11, "game"},
        {"PACK_GAME_PACK12", PACK_GAME_PACK12, "game"},
        {"PACK_COMMON", PACK_COMMON, "common"},
    };
    return packs;
}

namespace {

bool listed(const int* ids, int id)
{
    for (const int* p = ids; p && *p != -1; ++p)
        if (*p == id)
            return true;
    return false;
}

std::vector<int> idsOf(const int* list)
{
    std::vector<int> ids;
    for (const int* p = list; p && *p != -1; ++p)
        ids.push_back(*p);
    return ids;
}

} // namespace

const GamePack* packOf(int row)
{
    for (const GamePack& p : gamePacks())
        if (listed(p.ids, row))
            return &p;
    return nullptr;
}

const std::vector<int>& levelOptional(int pack)
{
    static const std::vector<std::vector<int>> rows = [] {
        std::vector<std::vector<int>> all(LEVEL_PACKS_COUNT);
        for (int p = 0; p < LEVEL_PACKS_COUNT; ++p) {
            std::set<int> ids;
            for (int id : idsOf(LEVEL_RES[p]))
                ids.insert(id);
            for (int id : idsOf(LEVEL_RES_EVERY_PACK))
                ids.insert(id);
            all[size_t(p)].assign(ids.begin(), ids.end());
        }
        return all;
    }();
    static const std::vector<int> none;
    return pack >= 0 && pack < int(rows.size()) ? rows[size_t(pack)] : none;
}

namespace {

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
    b.loaded = idsOf(PACK_COMMON); // the menu pack is freed before this batch starts
    append(b.queue, idsOf(PACK_GAME_COMMON));
    if (pack == 11) {
        for (int k = 0; k < LEVEL_PACKS_COUNT; ++k)
            append(b.queue, idsOf(levelPackList(k)));
    } else {
        append(b.queue, idsOf(levelPackList(pack)));
    }
    const std::vector<int>& wanted = levelOptional(pack);
    for (int id : idsOf(PACK_GAME_OPTIONAL))
        if (std::find(wanted.begin(), wanted.end(), id) != wanted.end())
            b.queue.push_back(id);
    return b;
}

} // namespace

const std::vector<LoadBatch>& loadBatches()
{
    static const std::vector<LoadBatch> batches = [] {
        std::vector<LoadBatch> all;
        all.push_back({"start-up", {}, idsOf(PACK_STARTUP)});
        LoadBatch menu{"first menu", idsOf(PACK_STARTUP), idsOf(PACK_MENU)};
        append(menu.queue, idsOf(PACK_COMMON));
        all.push_back(menu);
        LoadBatch coppa{"age gate", idsOf(PACK_STARTUP), idsOf(PACK_COPPA)};
        append(coppa.loaded, idsOf(PACK_MENU));
        append(coppa.loaded, idsOf(PACK_COMMON));
        all.push_back(coppa);
        for (int pack = 0; pack < LEVEL_PACKS_COUNT; ++pack)
            all.push_back(gameBatch(pack));
        all.push_back({"menu after a game", idsOf(PACK_COMMON), idsOf(PACK_MENU)});
        return all;
    }();
    return batches;
}

int textureQuadCount(int row)
{
    const ::CatalogueRow* r = catalogueRow(row);
    if (!r || (r->type != RES_TYPE_IMAGE && r->type != RES_TYPE_FONT) || r->variantsCount < 1)
        return -1;
    int fewest = r->variants[0].quadsCount;
    for (int k = 1; k < r->variantsCount; ++k)
        fewest = std::min(fewest, r->variants[k].quadsCount);
    return fewest > 0 ? fewest : -1;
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
        // The element constants: the scenes the code plays by name, the parts it looks up.
        for (int k = 0; k < ELEMENT_CONTRACTS_COUNT; ++k) {
            const ElementContract& c = ELEMENT_CONTRACTS[k];
            ElementNeeds& n = m[c.id];
            n.row = c.id;
            for (int i = 0; i < c.scenesCount; ++i)
                n.scenes.push_back(c.scenes[i].index);
            for (int i = 0; i < c.partsCount; ++i)
                n.parts.push_back(c.parts[i].part);
        }
        // What other code reads by number or by a name of its own.
        auto more = [&m](int row, std::vector<int> scenes, std::vector<std::string> parts) {
            ElementNeeds& n = m[row];
            n.row = row;
            for (int s : scenes)
                if (std::find(n.scenes.begin(), n.scenes.end(), s) == n.scenes.end())
                    n.scenes.push_back(s);
            n.parts.insert(n.parts.end(), parts.begin(), parts.end());
        };
        more(25, {}, {"lock2half"});   // the lock's label sits in its lower half
        more(26, {}, {"obj"});         // the coming-soon decorations copy its path
        // The improved-result text; the card's faces that take the buttons, the text and the stars.
        more(74, {}, {"Layer 2", "Display 1", "Display 2"});
        more(75, {}, {"lamp"});        // the unlocked-pack text
        // The hats are the plain creature in costume: the scene plays the same 28 scenes on them.
        more(66, upTo(28), {});
        more(67, upTo(28), {});
        more(71, {0}, {});             // the spiral flash plays its timeline 0
        return m;
    }();
    const auto it = needs.find(row);
    return it == needs.end() ? nullptr : &it->second;
}

const std::vector<int>& elementRows()
{
    static const std::vector<int> rows = [] {
        std::vector<int> all;
        for (int id = 0; id < RES_COUNT; ++id)
            if (catalogueRow(id)->type == RES_TYPE_ELEMENT)
                all.push_back(id);
        return all;
    }();
    return rows;
}

} // namespace bundle
