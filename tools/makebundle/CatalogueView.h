#pragma once
// What the generator needs to know of the game's resource catalogue: for every row its type and
// its entries (file, resolution, format, kind, quad count, offsets), for a font its characters.
// The catalogue itself lives in src/resources; this is the generator's read of it, so that the
// stages can be tested on small hand-made catalogues.
#include <string>
#include <vector>

namespace bundle {

enum CatalogueType {
    CAT_IMAGE = 0,
    CAT_FONT = 1,
    CAT_SOUND = 2,
    CAT_MUSIC = 3,
    CAT_BINARY = 5,
    CAT_STRINGS = 6,
    CAT_ELEMENT = 7,
};

struct CatalogueEntry {
    std::string file;
    int resolution = 0;
    int pixelFormat = 0; // images and fonts
    int imageKind = 4;   // 0 PNG, 1 JPEG, 3 JPEG with mask, 4 .raw (or the loader-bar PNGs)
    int quadsCount = 0;
    bool hasOffsets = false;
};

struct CatalogueRow {
    int id = -1;
    std::string name; // SET_…
    int type = CAT_IMAGE;
    std::vector<CatalogueEntry> entries;
    std::string chars; // fonts: the glyphs in quad order (UTF-8)

    // "row 39 SET_IMG_HUD (hud_640_960.raw)".
    std::string describe(size_t entry = 0) const;
};

} // namespace bundle
