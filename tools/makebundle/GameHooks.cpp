#include "GameHooks.h"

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
    PlanHooks hooks;
    hooks.element = [](int) -> const ElementRecipe* { return nullptr; };
    hooks.film = [](int) -> const FilmRecipe* { return nullptr; };
    return hooks;
}

} // namespace bundle
