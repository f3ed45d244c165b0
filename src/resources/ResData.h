#pragma once
// ResData: the catalogue (Catalogue.h) in the form a resource manager reads: per id a row of
// ResEntry variants whose file names are YStrings and whose info records are the loaders'.
//
// Each resource manager builds its own, and puts the atlas numbers of its bundle's picture and font
// variants in once, from "atlases.xml" (installAtlases), before anything loads; after that the
// table is read-only and the main thread and the loader thread read it without a lock. No table is
// shared between managers, so two bundles never write each other's numbers.
#include <cstdint>
#include <string>
#include <vector>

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

class ResData {
public:
    // Every row of the catalogue, no atlas numbers yet.
    ResData();
    ~ResData();
    ResData(const ResData&) = delete;
    ResData& operator=(const ResData&) = delete;

    // RES_COUNT rows, by id.
    const ResRecord* records() const { return records_.data(); }
    const ResRecord& operator[](int id) const { return records_[size_t(id)]; }

    // Puts each picture and font variant's atlas from the table, when it fits the catalogue (see
    // checkAtlas); a variant whose atlas does not fit keeps no quads, and the reason. A null table
    // gives every such variant `why` as its reason.
    void installAtlases(const AtlasTable* table, const std::string& why);

    // What keeps the variant whose info record this is from having its atlas; null when it has
    // it, or when the record is not one of this table's pictures or fonts.
    const char* atlasProblem(const void* info) const;
    // The catalogue variant of an info record of this table; null for any other pointer.
    const CatalogueVariant* catalogueVariantOf(const void* info) const;

private:
    struct Slot;
    const Slot* slotOf(const void* info) const;

    std::vector<ResRecord> records_;
    std::vector<ResEntry> entries_;
    std::vector<ImageInfo> images_;
    std::vector<FontInfo> fonts_;
    std::vector<ElementInfo> elements_;
    std::vector<Slot> slots_;
    std::vector<YString*> strings_; // retained
};
