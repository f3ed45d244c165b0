/*
 * Flattens the static catalogue into arrays that point into one another, then fills in the atlas
 * numbers. The constructor lays out records, entries and info records, and gives each picture or
 * font variant a slot that remembers its info record. installAtlases goes through the slots,
 * copies the numbers that fit and points the info records at the copies. The lookups at the end go
 * the other way, from a loader's info pointer back to its slot.
 */
#include "resources/ResData.h"

#include "framework/YString.h"
#include "resources/AtlasFile.h"

// One picture or font variant: where its info record is, and its atlas numbers when they fit.
struct ResData::Slot {
    int row;
    const CatalogueVariant* variant;
    ImageInfo* image; // one of the two
    FontInfo* font;
    // Four floats per quad: x, y, width, height. The info record points into this buffer, so it
    // may change only together with that pointer.
    std::vector<float> quads;
    // Two floats for each quad that has an offset; a font's record is given no pointer to them.
    std::vector<float> offsets;
    // Empty once the atlas is installed, otherwise the reason it is not.
    std::string problem;
};

namespace {

const char NO_ATLAS_YET[] = "no atlas numbers were read";

} // namespace

ResData::ResData()
{
    // The first pass only counts, so that the arrays get their final size before any pointer into
    // them is taken.
    int entries = 0, images = 0, fonts = 0, elements = 0;
    for (const CatalogueRow& row : CATALOGUE) {
        entries += row.variantsCount;
        images += row.type == RES_TYPE_IMAGE ? row.variantsCount : 0;
        fonts += row.type == RES_TYPE_FONT ? row.variantsCount : 0;
        elements += row.type == RES_TYPE_ELEMENT ? row.variantsCount : 0;
    }
    // Sized once: the records point into these.
    records_.resize(RES_COUNT);
    entries_.resize(size_t(entries));
    images_.resize(size_t(images));
    fonts_.resize(size_t(fonts));
    elements_.resize(size_t(elements));
    slots_.reserve(size_t(images + fonts));
    // strings_ holds the one reference made here and the destructor releases it; entries and font
    // records only borrow the string.
    auto keep = [this](const char* text) {
        YString* s = YString::alloc()->initWithUtf8(text, -1);
        strings_.push_back(s);
        return s;
    };

    ResEntry* entry = entries_.data();
    ImageInfo* image = images_.data();
    FontInfo* font = fonts_.data();
    ElementInfo* element = elements_.data();
    for (int id = 0; id < RES_COUNT; ++id) {
        const CatalogueRow& row = CATALOGUE[id];
        // The record points at the row's first entry, and the inner loop moves on by one per
        // variant. If id 0 has 3 variants, id 1 starts at entries_[3]. A row without variants
        // would point at its successor's entry, so count must be checked before use.
        records_[size_t(id)] = ResRecord{entry, row.variantsCount, row.name};
        // Made once per row and shared by the font records of all its variants.
        YString* chars = row.chars ? keep(row.chars) : nullptr;
        YString* kerning = row.kerning ? keep(row.kerning) : nullptr;
        for (int v = 0; v < row.variantsCount; ++v, ++entry) {
            const CatalogueVariant& variant = row.variants[v];
            *entry = ResEntry{keep(variant.file), row.type, variant.resolution, nullptr};
            if (row.type == RES_TYPE_IMAGE) {
                ImageInfo* info = image++;
                *info = ImageInfo{row.pixelFormat, row.imageKind, row.antialias ? 1 : 0,
                                  row.useResolutionScale ? 1 : 0, -1, -1, variant.quadsCount, nullptr, nullptr};
                entry->info = info;
                slots_.push_back(Slot{id, &variant, info, nullptr, {}, {}, NO_ATLAS_YET});
            } else if (row.type == RES_TYPE_FONT) {
                FontInfo* info = font++;
                *info = FontInfo{row.pixelFormat, row.imageKind, row.antialias ? 1 : 0,
                                 row.useResolutionScale ? 1.0f : 0.0f, row.charOffset, row.lineOffset,
                                 row.spaceWidth, variant.quadsCount, nullptr, chars, kerning};
                entry->info = info;
                slots_.push_back(Slot{id, &variant, nullptr, info, {}, {}, NO_ATLAS_YET});
            } else if (row.type == RES_TYPE_ELEMENT) {
                element->isXml = row.isXml ? 1 : 0;
                entry->info = element++;
            }
        }
    }
}

ResData::~ResData()
{
    for (YString* s : strings_)
        s->release();
}

const ResData::Slot* ResData::slotOf(const void* info) const
{
    for (const Slot& slot : slots_) {
        // The null check matters: a picture's slot has a null font and a font's slot a null image,
        // so a null info would otherwise match the first slot.
        if (info && (slot.image == info || slot.font == info))
            return &slot;
    }
    return nullptr;
}

void ResData::installAtlases(const AtlasTable* table, const std::string& why)
{
    for (Slot& slot : slots_) {
        const Atlas* atlas = table ? table->find(slot.variant->file) : nullptr;
        // checkAtlas also gets the null atlas of a file the table does not name, and must answer
        // it with a reason, since an empty answer lets the code below dereference the atlas.
        const std::string problem = table ? checkAtlas(CATALOGUE[slot.row], *slot.variant, atlas) : why;
        slot.problem = problem;
        // Old numbers and pointers go before the check is acted on, so a variant that fails now
        // keeps nothing from an earlier install.
        slot.quads.clear();
        slot.offsets.clear();
        if (slot.image) {
            slot.image->quads = nullptr;
            slot.image->offsets = nullptr;
            slot.image->preCutWidth = slot.image->preCutHeight = -1;
        } else {
            slot.font->quads = nullptr;
        }
        if (!problem.empty())
            continue;
        // The buffers are filled completely before data() is taken, as an insert may move them.
        // Three quads with offsets make 12 floats here and 6 in offsets.
        for (const AtlasQuad& q : atlas->quads) {
            slot.quads.insert(slot.quads.end(), {q.x, q.y, q.w, q.h});
            if (q.hasOffset)
                slot.offsets.insert(slot.offsets.end(), {q.ox, q.oy});
        }
        if (slot.image) {
            slot.image->quads = slot.quads.data();
            // Offsets reach the picture's record only together with a pre-cut size; otherwise the
            // record keeps null and -1.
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

const char* ResData::atlasProblem(const void* info) const
{
    const Slot* slot = slotOf(info);
    // The text belongs to the slot and holds until the next installAtlases or the end of the
    // table.
    return slot && !slot->problem.empty() ? slot->problem.c_str() : nullptr;
}

const CatalogueVariant* ResData::catalogueVariantOf(const void* info) const
{
    const Slot* slot = slotOf(info);
    return slot ? slot->variant : nullptr;
}
