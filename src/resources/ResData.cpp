#include "resources/ResData.h"

#include <vector>

#include "framework/YString.h"
#include "resources/AtlasFile.h"

ResRecord RES_DATA[RES_COUNT];

namespace {

// One picture or font variant: where its info record is, and its atlas numbers when they fit.
struct AtlasSlot {
    int row;
    const CatalogueVariant* variant;
    ImageInfo* image; // one of the two
    FontInfo* font;
    std::vector<float> quads;
    std::vector<float> offsets;
    std::string problem;
};

// Allocated once and never freed, like the strings they point to.
AtlasSlot* slots = nullptr;
int slotCount = 0;
ImageInfo* imageInfos = nullptr;
int imageInfoCount = 0;
FontInfo* fontInfos = nullptr;
int fontInfoCount = 0;

YString* keep(const char* text)
{
    return YString::alloc()->initWithUtf8(text, -1);
}

const char NO_ATLAS_YET[] = "no atlas numbers were read";

// Runs before main: nothing reads the table earlier.
struct Builder {
    Builder()
    {
        int entries = 0, images = 0, fonts = 0, elements = 0;
        for (const CatalogueRow& row : CATALOGUE) {
            entries += row.variantsCount;
            images += row.type == RES_TYPE_IMAGE ? row.variantsCount : 0;
            fonts += row.type == RES_TYPE_FONT ? row.variantsCount : 0;
            elements += row.type == RES_TYPE_ELEMENT ? row.variantsCount : 0;
        }
        ResEntry* entry = new ResEntry[entries]();
        imageInfos = new ImageInfo[images]();
        fontInfos = new FontInfo[fonts]();
        ElementInfo* elementInfo = new ElementInfo[elements]();
        slots = new AtlasSlot[images + fonts]();

        for (int id = 0; id < RES_COUNT; ++id) {
            const CatalogueRow& row = CATALOGUE[id];
            RES_DATA[id] = ResRecord{entry, row.variantsCount, row.name};
            YString* chars = row.chars ? keep(row.chars) : nullptr;
            YString* kerning = row.kerning ? keep(row.kerning) : nullptr;
            for (int v = 0; v < row.variantsCount; ++v, ++entry) {
                const CatalogueVariant& variant = row.variants[v];
                *entry = ResEntry{keep(variant.file), row.type, variant.resolution, nullptr};
                if (row.type == RES_TYPE_IMAGE) {
                    ImageInfo* info = &imageInfos[imageInfoCount++];
                    *info = ImageInfo{row.pixelFormat, row.imageKind, row.antialias ? 1 : 0,
                                      row.useResolutionScale ? 1 : 0, -1, -1, variant.quadsCount, nullptr, nullptr};
                    entry->info = info;
                    slots[slotCount++] = AtlasSlot{id, &variant, info, nullptr, {}, {}, NO_ATLAS_YET};
                } else if (row.type == RES_TYPE_FONT) {
                    FontInfo* info = &fontInfos[fontInfoCount++];
                    *info = FontInfo{row.pixelFormat, row.imageKind, row.antialias ? 1 : 0,
                                     row.useResolutionScale ? 1.0f : 0.0f, row.charOffset, row.lineOffset,
                                     row.spaceWidth, variant.quadsCount, nullptr, chars, kerning};
                    entry->info = info;
                    slots[slotCount++] = AtlasSlot{id, &variant, nullptr, info, {}, {}, NO_ATLAS_YET};
                } else if (row.type == RES_TYPE_ELEMENT) {
                    elementInfo->isXml = row.isXml ? 1 : 0;
                    entry->info = elementInfo++;
                }
            }
        }
    }
};

Builder builder;

AtlasSlot* slotOf(const void* info)
{
    for (int i = 0; info && i < slotCount; ++i) {
        if (slots[i].image == info || slots[i].font == info)
            return &slots[i];
    }
    return nullptr;
}

void clearAtlas(AtlasSlot& slot, const std::string& why)
{
    slot.problem = why;
    slot.quads.clear();
    slot.offsets.clear();
    if (slot.image) {
        slot.image->quads = nullptr;
        slot.image->offsets = nullptr;
        slot.image->preCutWidth = slot.image->preCutHeight = -1;
    } else {
        slot.font->quads = nullptr;
    }
}

} // namespace

void installAtlases(const AtlasTable* table, const std::string& why)
{
    for (int i = 0; i < slotCount; ++i) {
        AtlasSlot& slot = slots[i];
        const Atlas* atlas = table ? table->find(slot.variant->file) : nullptr;
        const std::string problem = table ? checkAtlas(CATALOGUE[slot.row], *slot.variant, atlas) : why;
        clearAtlas(slot, problem);
        if (!problem.empty())
            continue;
        for (const AtlasQuad& q : atlas->quads) {
            slot.quads.insert(slot.quads.end(), {q.x, q.y, q.w, q.h});
            if (q.hasOffset)
                slot.offsets.insert(slot.offsets.end(), {q.ox, q.oy});
        }
        if (slot.image) {
            slot.image->quads = slot.quads.data();
            if (atlas->hasPreCut) {
                slot.image->offsets = slot.offsets.data();
                slot.image->preCutWidth = atlas->preCutWidth;
                slot.image->preCutHeight = atlas->preCutHeight;
            }
        } else {
            slot.font->quads = slot.quads.data();
        }
    }
}

const char* atlasProblem(const void* info)
{
    const AtlasSlot* slot = slotOf(info);
    return slot && !slot->problem.empty() ? slot->problem.c_str() : nullptr;
}

const CatalogueVariant* catalogueVariantOf(const void* info)
{
    const AtlasSlot* slot = slotOf(info);
    return slot ? slot->variant : nullptr;
}
