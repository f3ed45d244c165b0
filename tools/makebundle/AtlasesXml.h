#pragma once
// "atlases.xml" at the bundle root: the numbers of every image and font variant, one "atlas"
// element per file, its quads in order, in pixels of that file:
//   <atlases><atlas file="hud_640_960.raw" preCutWidth="640" preCutHeight="960">
//     <quad x="0" y="0" w="96" h="40" ox="12" oy="8"/>…</atlas>…</atlases>
// The pre-cut size and the offsets are written only for the variants that have them.
#include <string>
#include <vector>

#include "Packer.h"

namespace bundle {

struct AtlasRecord {
    std::string file;
    bool hasOffsets = false;
    int preCutWidth = 0, preCutHeight = 0;
    std::vector<PackedQuad> quads;
};

// One atlas element (with its line break), as it goes into the document.
std::string atlasXml(const AtlasRecord& record);
// The document around atlas elements already made, in the order given.
std::string atlasesDocument(const std::vector<std::string>& atlasElements);

} // namespace bundle
