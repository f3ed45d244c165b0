#pragma once
// The recipes of the game's element files, one per element row of the catalogue: what each file
// shows, which textures and quads it draws with, its scenes and how long they run.
#include "BundlePlan.h"

namespace bundle {

// The file of element row `row.id`. Throws BundleError for a row without a recipe.
ElementBuilder gameElement(const CatalogueRow& row, const Sources& sources);
bool hasGameElement(int row);

} // namespace bundle
