#pragma once
// Draws the pieces of one variant of an image or font row and packs them into its atlas: the
// quad table says what each quad shows, the SVG sources and the painters draw it, the packer
// places it.
#include <string>

#include "Packer.h"
#include "QuadTable.h"

namespace bundle {

// File pixels per design pixel of a variant: 1 at resolutions 2 and 3 (the latter laid out for
// 768 × 1024), 2 at resolution 5.
double artScale(int resolution);

struct RenderedAtlas {
    PackedAtlas atlas;
    int preCutWidth = 0, preCutHeight = 0; // the frame in file pixels
};

class ArtRenderer {
public:
    // artDir: the folder of the SVG sources (data/art).
    ArtRenderer(const QuadTable& table, const std::string& artDir) : table_(table), artDir_(artDir) {}

    // The image row's variant at `resolution`, `what` naming it in errors ("row 39 SET_IMG_HUD
    // (hud_640_960.raw)"). Throws BundleError for a missing row, art, element or painter, or an
    // atlas that does not fit.
    RenderedAtlas renderImage(int row, int resolution, const std::string& what) const;

private:
    const QuadTable& table_;
    std::string artDir_;
};

} // namespace bundle
