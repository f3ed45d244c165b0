#pragma once
// From the catalogue and the sources in data/ to the list of jobs that make every file of the
// bundle: one job per image or font variant (its texture and its "atlases.xml" element), per
// sound, per film file, per element file, and one for "strings.xml".
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BundleWriter.h"
#include "CatalogueView.h"
#include "ElementBuilder.h"
#include "FilmEncoder.h"
#include "QuadTable.h"
#include "SoundSynth.h"
#include "StringsSource.h"

namespace bundle {

// The text sources of data/, read once.
struct Sources {
    std::string dataDir;
    QuadTable quads;
    SoundTable sounds;
    StringsSource strings;
    std::string artHash; // of every SVG under data/art, for cache keys

    // data/quads/ (and quads.txt), data/sounds.txt, data/strings.txt, data/art/. Throws BundleError.
    static std::shared_ptr<const Sources> load(const std::string& dataDir);
};

// Builds the element file of a row: `textures` answers which textures are loaded before it.
using ElementRecipe = std::function<ElementBuilder(const CatalogueRow& row, const Sources& sources)>;
// A film of a row at a picture size.
using FilmRecipe = std::function<FilmDef(const CatalogueRow& row, int width, int height, const Sources& sources)>;

struct PlanHooks {
    // The element recipe of a row; null: none.
    std::function<const ElementRecipe*(int row)> element;
    // The scenes and parts the game reads of an element row.
    std::function<void(int row, std::vector<int>& scenes, std::vector<std::string>& parts)> contract;
    // The quad counts of the textures loaded before element row `row` in every batch that loads
    // it (-1 when one is not).
    std::function<int(int elementRow, int textureRow)> textureBefore;
    std::function<const FilmRecipe*(int row)> film;
};

// Throws BundleError for a row the sources do not cover (no quad table row, no sound recipe, a
// quad count other than the catalogue's).
std::vector<Job> planBundle(const std::vector<CatalogueRow>& rows, std::shared_ptr<const Sources> sources,
                            const PlanHooks& hooks);

} // namespace bundle
