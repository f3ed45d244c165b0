#pragma once
// "atlases.xml", at the root of the bundle: the atlas numbers of every picture and font file, made
// with the art. One `atlas` element per file, its `quad`s in quad order, in pixels of that file:
//
//   <atlases>
//     <atlas file="hud_640_960.raw" preCutWidth="640" preCutHeight="960">
//       <quad x="0" y="0" w="96" h="40" ox="12" oy="8"/>
//     </atlas>
//   </atlases>
//
// Offsets (ox, oy: where the trimmed piece sits in its frame) and the pre-cut frame are there on
// exactly the files whose catalogue row has offsets. DEVELOPERS.md tells the whole format.
#include <cstddef>
#include <string>
#include <vector>

struct CatalogueRow;
struct CatalogueVariant;

struct AtlasQuad {
    float x, y, w, h;
    bool hasOffset;
    float ox, oy;
};

struct Atlas {
    std::string file;
    bool hasPreCut = false;
    float preCutWidth = 0, preCutHeight = 0;
    std::vector<AtlasQuad> quads;
    // What is malformed in the element itself: a number that is not one, an attribute without its
    // partner, a second atlas for the same file. "" when nothing.
    std::string problem;
};

struct AtlasTable {
    std::vector<Atlas> atlases;

    // The atlas of a file; null when none names it.
    const Atlas* find(const std::string& file) const;
};

// Reads the document. False, with why, when it is no XML or its root is not "atlases"; a
// malformed atlas inside it is kept with its problem, and unknown elements are skipped.
bool readAtlases(const void* bytes, size_t length, AtlasTable& table, std::string& why);
// The document of a table: what readAtlases reads back to the same numbers.
std::string writeAtlases(const AtlasTable& table);

// "" when the atlas fits the variant: the variant's number of quads, offsets and a pre-cut frame
// exactly when the row has offsets, no negative position, size or frame, and the numbers the
// game's design fixes. Otherwise what does not fit.
std::string checkAtlas(const CatalogueRow& row, const CatalogueVariant& variant, const Atlas* atlas);

// Atlases of files that are no picture or font variant of the catalogue.
std::vector<std::string> strayAtlases(const AtlasTable& table);
