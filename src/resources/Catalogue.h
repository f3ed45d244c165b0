#pragma once
// The game's resource catalogue as plain data: every resource by id with its name, its type, the
// files of its variants and what its loader needs. It takes no framework object to read, so the
// bundle's tools use it as it is. ResData (ResData.h) is a resource manager's form of it.
//
// File names are the stem, the resolution suffix ("_640_960", "_768_1024", "_1536_2048") and the
// extension for pictures, fonts and films, the stem and the extension otherwise. The atlas numbers
// of picture and font files are not here: they come with the art in "atlases.xml" (AtlasFile.h);
// what binds is the number of rectangles of each file and the few numbers below.
#include "framework/ResEntry.h"

constexpr int RES_COUNT = 368;

// Ids the code names: the resources library's own, and the art and fonts that many screens share.
enum {
    RES_ID_MENU_PLAYER = 22,
    RES_ID_HUD = 39,
    RES_ID_RESULT_SCREEN = 40,
    RES_ID_INTRO = 333,
    RES_ID_OUTRO = 334,
    RES_ID_MENU_BUTTON_BIG = 339,
    RES_ID_MENU_POPUP = 343,
    RES_ID_BIG_FONT = 353,
    RES_ID_SMALL_FONT = 354,
    RES_ID_STRINGS = 363,
};

// ImageInfo::imageKind. The loader recognises the format by the content; only the kind with an
// alpha companion changes what it reads.
enum {
    IMAGE_KIND_PNG = 0,
    IMAGE_KIND_JPEG = 1,
    IMAGE_KIND_JPEG_WITH_ALPHA = 3, // alpha from "<name>_alpha.png" beside "<name>.jpeg"
    IMAGE_KIND_RAW = 4,
};

struct CatalogueVariant {
    const char* file;
    Resolution resolution; // 2, 3 or 5; 0 for the one file of every resolution
    int quadsCount;        // atlas rectangles of this file; 0 for files without an atlas
    // Numbers of the atlas the game's design fixes; 0 where the art decides.
    float frameWidth, frameHeight;     // the pre-cut frame
    float pictureWidth, pictureHeight; // the picture, which the atlas's one rectangle covers
};

struct CatalogueRow {
    const char* name; // "SET_IMG_HUD"
    int type;         // RES_TYPE_…
    int variantsCount;
    const CatalogueVariant* variants; // resolution 2 first; pictures and fonts in rising resolution
    // Pictures and fonts.
    int pixelFormat; // Texture2DPixelFormat
    int imageKind;
    bool antialias;
    bool useResolutionScale; // false: the picture stretches with the screen's aspect ratio
    bool hasOffsets;         // the atlas has quad offsets and a pre-cut frame
    // Fonts: the glyphs' characters (UTF-8) in quad order, advances in logical pixels, and the
    // comma-separated kerning pairs.
    const char* chars;
    float charOffset, lineOffset, spaceWidth;
    const char* kerning;
    // Element files: an XML description instead of a .pb file.
    bool isXml;
};

extern const CatalogueRow CATALOGUE[RES_COUNT];

// Null outside 0 to RES_COUNT - 1.
const CatalogueRow* catalogueRow(int id);
// Whether the files of the row carry an atlas in "atlases.xml" (pictures and fonts).
bool hasAtlas(const CatalogueRow& row);
