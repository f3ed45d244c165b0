#pragma once
// The game's side of the plan: the catalogue rows to make, and the element and film recipes.
#include <vector>

#include "BundlePlan.h"

namespace bundle {

// The rows of the game's catalogue that the generator makes.
std::vector<CatalogueRow> gameCatalogue();
PlanHooks gameHooks();

// A reserved element row's file: a FLASH_ANIMATION root with one empty group, small and valid.
ElementBuilder placeholderElement(const CatalogueRow& row, const Sources& sources);

} // namespace bundle
