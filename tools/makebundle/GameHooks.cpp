#include "GameHooks.h"

#include "ElementRecipes.h"
#include "FilmStories.h"
#include "GameTables.h"

namespace bundle {

std::vector<CatalogueRow> gameCatalogue()
{
    // Until the game's catalogue is linked in, the string table is the one row known here.
    CatalogueRow strings;
    strings.id = 363;
    strings.name = "SET_STR_STRINGS";
    strings.type = CAT_STRINGS;
    strings.entries.push_back(CatalogueEntry{"strings.xml", 0, 0, 0, 0, false});
    return {strings};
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
