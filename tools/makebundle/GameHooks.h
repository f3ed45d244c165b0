#pragma once
// The game's side of the plan: the catalogue rows to make, and the element and film recipes.
#include <string>
#include <vector>

#include "BundlePlan.h"

namespace bundle {

// Every row of the game's catalogue.
std::vector<CatalogueRow> gameCatalogue();
// The rows whose art the quad table has. An image or font row it lacks is a fault naming the row
// and its file (with how many more lack theirs), unless `partial`: then the row is left out and
// named in `skipped`. Partial bundles are for development only; they never pass the data check.
std::vector<CatalogueRow> rowsWithArt(const std::vector<CatalogueRow>& rows, const QuadTable& quads, bool partial,
                                      std::vector<std::string>* skipped = nullptr);
PlanHooks gameHooks();

// A reserved element row's file: a FLASH_ANIMATION root with one empty group, small and valid.
ElementBuilder placeholderElement(const CatalogueRow& row, const Sources& sources);

} // namespace bundle
