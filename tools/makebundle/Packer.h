#pragma once
// The atlas packer: pieces are trimmed to their visible pixels and packed onto one sheet,
// GUTTER pixels apart, no side above MAX_SIDE. Each quad keeps where its trimmed rectangle sat in
// its frame (its offset), so drawing every quad at its offset restores the frame. The result
// depends only on the pieces and their order: the same input gives the same sheet.
#include <string>
#include <vector>

#include "Picture.h"

namespace bundle {

struct Piece {
    Picture picture; // drawn in its frame: the frame's size, or any picture placed at (x, y)
    int x = 0, y = 0; // where picture's top-left sits in the frame
    bool trim = true; // false: the whole picture is the quad (a box the layout measures)
};

struct PackedQuad {
    Rect rect;       // on the sheet
    int ox = 0, oy = 0; // top-left of the quad inside its frame
};

struct PackedAtlas {
    Picture sheet;
    std::vector<PackedQuad> quads; // in the order of the pieces
};

class Packer {
public:
    static constexpr int GUTTER = 2;
    static constexpr int MAX_SIDE = 4096;

    // Throws BundleError ("what" names the atlas) when a piece or the sheet would pass MAX_SIDE.
    static PackedAtlas pack(const std::vector<Piece>& pieces, const std::string& what);
};

} // namespace bundle
