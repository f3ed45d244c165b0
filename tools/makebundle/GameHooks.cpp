/*
 * Turns the game's compiled-in catalogue into the rows a bundle is planned from, and answers the
 * planner's questions about single rows. gameCatalogue copies the table, rowsWithArt then drops or
 * refuses picture rows that have no quads, and gameHooks supplies callbacks keyed by row id that
 * pick a recipe, the required scenes and parts, or a film.
 */
#include "GameHooks.h"

#include "BundleError.h"
#include "ElementRecipes.h"
#include "FilmStories.h"
#include "GameTables.h"
#include "resources/Catalogue.h"

namespace bundle {

std::vector<CatalogueRow> gameCatalogue()
{
    // Every row of the game's catalogue, as the loaders read it: the whole bundle is planned from it.
    std::vector<CatalogueRow> rows;
    for (int id = 0; id < RES_COUNT; ++id) {
        const ::CatalogueRow& game = CATALOGUE[id];
        CatalogueRow row;
        row.id = id;
        row.name = game.name;
        row.type = game.type;
        const bool picture = game.type == RES_TYPE_IMAGE || game.type == RES_TYPE_FONT;
        for (int k = 0; k < game.variantsCount; ++k) {
            const CatalogueVariant& v = game.variants[k];
            row.entries.push_back(CatalogueEntry{v.file, v.resolution, picture ? game.pixelFormat : 0,
                                                 picture ? game.imageKind : 4, v.quadsCount,
                                                 picture && game.hasOffsets});
        }
        if (game.type == RES_TYPE_FONT && game.chars)
            row.chars = game.chars;
        rows.push_back(row);
    }
    return rows;
}

std::vector<CatalogueRow> rowsWithArt(const std::vector<CatalogueRow>& rows, const QuadTable& quads, bool partial,
                                      std::vector<std::string>* skipped)
{
    std::vector<CatalogueRow> kept;
    std::string first;
    int missing = 0;
    for (const CatalogueRow& row : rows) {
        if ((row.type == CAT_IMAGE || row.type == CAT_FONT) && !quads.row(row.id)) {
            if (skipped)
                skipped->push_back(row.describe());
            // Only the first missing row is described in full; the count supplies the rest, so
            // three missing rows give the first one's text plus " and 2 more rows".
            if (missing++ == 0)
                first = quads.file() + ": " + row.describe() + ": no art (the quad table has no row " +
                        std::to_string(row.id) + ")";
            // Without `partial` the loop carries on, so `skipped` and the count cover every
            // missing row before the throw below.
            if (partial)
                continue;
        }
        kept.push_back(row);
    }
    if (missing && !partial)
        throw BundleError(first + (missing > 1 ? " and " + std::to_string(missing - 1) + " more rows" : ""));
    return kept;
}

ElementBuilder placeholderElement(const CatalogueRow& row, const Sources&)
{
    ElementBuilder builder(row.describe());
    builder.addGroup(&builder.root(), "reserved");
    return builder;
}

PlanHooks gameHooks()
{
    // The hooks return pointers to these recipes, so they are static: locals would dangle once
    // this function returns.
    static const ElementRecipe placeholder = placeholderElement;
    static const ElementRecipe recipe = gameElement;
    static const FilmRecipe film = [](const CatalogueRow& row, int width, int height, const Sources& sources) {
        // The film hook below hands this recipe out for rows 333 and 334 only, so "outro" means
        // 334.
        return storyFilm(row.id == 333 ? "intro" : "outro", width, height, sources.dataDir + "/art");
    };
    PlanHooks hooks;
    hooks.element = [](int row) -> const ElementRecipe* {
        // The reserved element rows: loaded with their packs, asked for by nothing.
        if (row == 33 || row == 357 || row == 361)
            return &placeholder;
        return hasGameElement(row) ? &recipe : nullptr;
    };
    // A row with no needs leaves both vectors as the caller passed them.
    hooks.contract = [](int row, std::vector<int>& scenes, std::vector<std::string>& parts) {
        if (const ElementNeeds* needs = elementNeeds(row)) {
            scenes = needs->scenes;
            parts = needs->parts;
        }
    };
    // Gives the texture's smallest quad count over its variants, or -1 unless every batch that
    // loads the element has the texture loaded or queued earlier.
    hooks.textureBefore = textureBefore;
    hooks.film = [](int row) -> const FilmRecipe* { return row == 333 || row == 334 ? &film : nullptr; };
    return hooks;
}

} // namespace bundle
