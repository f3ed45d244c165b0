#include "GameHooks.h"

#include "ElementRecipes.h"
#include "FilmStories.h"
#include "GameTables.h"
#include "resources/Catalogue.h"

namespace bundle {

std::vector<CatalogueRow> gameCatalogue()
{
    // The rows whose sources are complete: sounds and music, element files and the string table.
    std::vector<CatalogueRow> rows;
    for (int id = 0; id < RES_COUNT; ++id) {
        const ::CatalogueRow& game = CATALOGUE[id];
        if (game.type != RES_TYPE_SOUND && game.type != RES_TYPE_MUSIC && game.type != RES_TYPE_ELEMENT &&
            game.type != RES_TYPE_STRINGS)
            continue;
        CatalogueRow row;
        row.id = id;
        row.name = game.name;
        row.type = game.type;
        for (int k = 0; k < game.variantsCount; ++k) {
            const CatalogueVariant& v = game.variants[k];
            row.entries.push_back(CatalogueEntry{v.file, v.resolution, 0, 4, v.quadsCount, false});
        }
        rows.push_back(row);
    }
    return rows;
}

ElementBuilder placeholderElement(const CatalogueRow& row, const Sources&)
{
    ElementBuilder builder(row.describe());
    builder.addGroup(&builder.root(), "reserved");
    return builder;
}

PlanHooks gameHooks()
{
    static const ElementRecipe placeholder = placeholderElement;
    static const ElementRecipe recipe = gameElement;
    static const FilmRecipe film = [](const CatalogueRow& row, int width, int height, const Sources& sources) {
        return storyFilm(row.id == 333 ? "intro" : "outro", width, height, sources.dataDir + "/art");
    };
    PlanHooks hooks;
    hooks.element = [](int row) -> const ElementRecipe* {
        // The reserved element rows: loaded with their packs, asked for by nothing.
        if (row == 33 || row == 357 || row == 361)
            return &placeholder;
        return hasGameElement(row) ? &recipe : nullptr;
    };
    hooks.contract = [](int row, std::vector<int>& scenes, std::vector<std::string>& parts) {
        if (const ElementNeeds* needs = elementNeeds(row)) {
            scenes = needs->scenes;
            parts = needs->parts;
        }
    };
    hooks.textureBefore = textureBefore;
    hooks.film = [](int row) -> const FilmRecipe* { return row == 333 || row == 334 ? &film : nullptr; };
    return hooks;
}

} // namespace bundle
