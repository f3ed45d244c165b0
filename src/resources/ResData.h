#pragma once
// RES_DATA: the catalogue (Catalogue.h) in the form the resource manager reads: per id a row of
// ResEntry variants whose file names are YStrings and whose info records are the loaders'.
//
// Built before main and never freed; its strings live for the whole process. The atlas numbers of
// picture and font variants are put in once from "atlases.xml" (installAtlases), before anything
// loads; after that the table is read-only and the main thread and the loader thread read it
// without a lock.
#include <cstdint>
#include <string>

#include "framework/ResEntry.h"
#include "resources/Catalogue.h"

class YString;
struct AtlasTable;

struct FontInfo {
    int32_t pixelFormat;
    int32_t imageKind;
    int32_t antialias;
    float useResolutionScale; // truncated to the texture's flag
    float charOffset;         // logical pixels, truncated before use
    float lineOffset;
    float spaceWidth;
    int32_t quadsCount;
    const float* quads; // one per glyph; null while the atlas numbers are missing
    YString* chars;     // the glyphs' characters in quad order
    YString* kerning;   // "key,value,key,value…"; empty in every font
};

struct ElementInfo {
    uint8_t isXml;
};

// The other loaders take no parameters; the catalogue stores null for them.
struct SoundInfo {};
struct BinaryInfo {};
struct StringsInfo {};

struct ResRecord {
    ResEntry* entries; // the first is the default variant
    int32_t count;
    const char* name; // for messages: "SET_IMG_HUD"
};

extern ResRecord RES_DATA[RES_COUNT];

// Puts each picture and font variant's atlas from the table, when it fits the catalogue (see
// checkAtlas); a variant whose atlas does not fit keeps no quads, and the reason. A null table
// gives every such variant `why` as its reason.
void installAtlases(const AtlasTable* table, const std::string& why);

// What keeps the variant whose info record this is from having its atlas; null when it has it,
// or when the record is not one of the catalogue's pictures or fonts.
const char* atlasProblem(const void* info);
// The catalogue variant of an info record of RES_DATA; null for any other pointer.
const CatalogueVariant* catalogueVariantOf(const void* info);
