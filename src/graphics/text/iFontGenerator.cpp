/*
 * Renders glyphs into in-memory RGBA pages and keeps their pixels in step with the placements held
 * by a FontStoreSystem. Registering a text counts another use of each letter already stored, and
 * places and draws the new ones; unregistering the same text gives those uses back, so the two
 * calls should be paired. The store works back through this object: regenerateRow repacks and
 * redraws a row, and removeBitmapForIndex drops a page's pixels and passes the news on to the
 * delegate. Registration returns the pages whose pixels changed, so that the caller can rebuild
 * what it made from them.
 */
#include "graphics/text/iFontGenerator.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/text/FontConfig.h"
#include "platform/font/GlyphFont.h"

const int TEXTURE_SIZE_WIDTH = 256;
const int TEXTURE_SIZE_HEIGHT = 256;

namespace {

const size_t PAGE_BYTES = size_t(TEXTURE_SIZE_WIDTH) * size_t(TEXTURE_SIZE_HEIGHT) * 4;

platform::GlyphColor glyphColor(const RGBAColor& c)
{
    return platform::GlyphColor{c.r, c.g, c.b, c.a};
}

// Whitespace inside the text stays and is registered like any letter. Text made only of whitespace
// ends with first equal to end and gives an empty string. Registering and unregistering both trim
// this way, which keeps their use counts matched.
std::u32string trimmed(const std::u32string& text)
{
    size_t first = 0, end = text.size();
    while (first < end && isTrimmedWhitespace(text[first]))
        first++;
    while (end > first && isTrimmedWhitespace(text[end - 1]))
        end--;
    return text.substr(first, end - first);
}

} // namespace

bool isTrimmedWhitespace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) ||
           c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

std::unique_ptr<iFontGenerator> iFontGenerator::createWithFontID(int id)
{
    return std::unique_ptr<iFontGenerator>(new iFontGenerator(FontConfig::getConfig(id)));
}

iFontGenerator::iFontGenerator(FontConfig* cfg) : config(cfg)
{
    if (config)
        config->retain();
    // With size 30, o_top 2 and o_bottom 3 a row is 35 high, and 256 / 35 = 7.3 gives 7 rows per
    // page.
    lineHeight = config ? config->size + config->o_top + config->o_bottom : 0;
    // Rows under a pixel high, or taller than the page, leave nothing to place glyphs in.
    const float perPage = static_cast<float>(TEXTURE_SIZE_HEIGHT) / lineHeight;
    // The tests come before the cast because a line height of 0, as without a configuration, makes
    // the quotient infinite, and that cannot be converted to int.
    rows = lineHeight >= 1 && perPage >= 1 ? static_cast<int>(perPage) : 0;
    if (config && rows == 0 && !config->fontName.empty())
        std::fprintf(stderr, "font \"%s\": a line height of %g leaves no row in a %d-pixel page; no glyph is drawn\n",
                     config->fontName.c_str(), lineHeight, TEXTURE_SIZE_HEIGHT);
    store.reset(new FontStoreSystem(rows, TEXTURE_SIZE_WIDTH, lineHeight, config ? config->o_xTotal : 0, this));
    store->delegate = this;
}

iFontGenerator::~iFontGenerator()
{
    // Cleared first, so that nothing the store does while it is destroyed comes back through the
    // delegate.
    store->delegate = nullptr;
    store.reset();
    bitmaps.clear();
    if (config)
        config->release();
}

float iFontGenerator::getCharOffset() const
{
    return config ? config->charOffset : 0;
}

float iFontGenerator::getLineOffset() const
{
    return config ? config->lineOffset : 0;
}

float iFontGenerator::getSpaceWidth() const
{
    return config ? config->spaceWidth : 0;
}

const uint8_t* iFontGenerator::getBitmap(int page) const
{
    if (page < 0 || page >= static_cast<int>(bitmaps.size()) || !bitmaps[page])
        return nullptr;
    return bitmaps[page]->data();
}

std::vector<int> iFontGenerator::registerLetters(const std::u32string& text)
{
    std::vector<int> pages;
    redrawnPages_.clear();
    platform::GlyphFont* font = config ? config->font.get() : nullptr;
    for (char32_t letter : trimmed(text)) {
        // Also catches repeats within one text: for "aab" the first a is placed and drawn, the
        // second only adds a use, and the result holds one page entry for a and one for b.
        if (store->isCharStored(letter)) {
            store->retainLetter(letter);
            continue;
        }
        // Without a loaded font every new letter is registered with width 0.
        const float width = font ? font->advance(letter) : 0;
        if (!store->registerLetter(letter, width))
            continue;
        const int page = store->getBitmapIndex(letter);
        // Pages are created on first use, zeroed and therefore fully transparent.
        while (static_cast<int>(bitmaps.size()) <= page)
            bitmaps.emplace_back(new std::vector<uint8_t>(PAGE_BYTES, 0));
        pages.push_back(page);
        const float drawX = store->getDrawX(letter);
        // The slot starts charOffset to the left of the drawing position: with an offset of 3, a
        // glyph drawn at 43 has its slot at 40.
        draw(page, letter, drawX, store->getRowIndex(letter), drawX - store->charOffset, store->getDrawWidth(letter));
    }
    // regenerateRow collects its pages in this list when a row is repacked during the loop; they
    // changed too and must reach the caller.
    pages.insert(pages.end(), redrawnPages_.begin(), redrawnPages_.end());
    redrawnPages_.clear();
    return pages;
}

// Releases once per occurrence, mirroring registerLetters; letters that found no room there are
// not stored and are skipped.
void iFontGenerator::unregisterLetters(const std::u32string& text)
{
    for (char32_t letter : trimmed(text)) {
        if (store->isCharStored(letter))
            store->releaseLetter(letter);
    }
}

// Rounds inwards to whole pixel rows so that neighbouring bands never overlap. At a line height of
// 35.5, row 0 covers [0, 35) and row 1 covers [36, 71); pixel row 35 belongs to neither.
void iFontGenerator::bandOf(int r, int& first, int& end) const
{
    first = static_cast<int>(std::ceil(static_cast<float>(r) * lineHeight));
    end = static_cast<int>(std::floor(static_cast<float>(r + 1) * lineHeight));
    if (end > TEXTURE_SIZE_HEIGHT)
        end = TEXTURE_SIZE_HEIGHT;
}

void iFontGenerator::draw(int page, char32_t letter, float drawX, int r, float slotX, float slotWidth)
{
    uint8_t* pixels = const_cast<uint8_t*>(getBitmap(page));
    platform::GlyphFont* font = config ? config->font.get() : nullptr;
    if (!pixels || !font)
        return;
    int top = 0, bottom = 0;
    bandOf(r, top, bottom);
    // Rounded inwards like the band: a slot at 10.4 that is 12.3 wide clips to pixels 11 up to 22,
    // so a glyph cannot spill into its neighbour.
    const int left = static_cast<int>(std::ceil(slotX));
    const int right = static_cast<int>(std::floor(slotX + slotWidth));
    const platform::GlyphPage target{pixels, TEXTURE_SIZE_WIDTH, TEXTURE_SIZE_HEIGHT, TEXTURE_SIZE_WIDTH * 4};
    const platform::GlyphClip slot{left, top, right - left, bottom - top};
    const float y = static_cast<float>(r) * lineHeight + config->o_top;
    // The outline lies under the fill.
    if (config->hasStrokeColor && config->strokeWidth > 0)
        font->draw(target, slot, letter, drawX + config->strokeOffset.x, y + config->strokeOffset.y,
                   glyphColor(config->strokeColor), static_cast<float>(config->strokeWidth));
    font->draw(target, slot, letter, drawX, y, glyphColor(config->letterColor), 0);
}

void iFontGenerator::regenerateRow(FontRow* row)
{
    const int page = store->getBitmapIndexForRow(row);
    const int r = store->getRowIndexForRow(row);
    store->remove(row->clean());
    if (uint8_t* pixels = const_cast<uint8_t*>(getBitmap(page))) {
        int top = 0, bottom = 0;
        bandOf(r, top, bottom);
        const size_t rowBytes = size_t(TEXTURE_SIZE_WIDTH) * 4;
        // The whole band is wiped before redrawing, or pixels of removed and moved letters would
        // remain.
        if (bottom > top)
            std::memset(pixels + size_t(top) * rowBytes, 0, size_t(bottom - top) * rowBytes);
    }
    float x = 0;
    for (auto& entry : row->charsX) {
        CharParams& p = entry.second;
        // Letters are packed without gaps: widths 10, 12 and 8 with an offset of 1 put them at 1,
        // 11 and 23, and rightWidth ends at 30. Storing the new position matters as much as
        // drawing, since it is what getDrawX is meant to match.
        p.drawX = x + store->charOffset;
        draw(page, entry.first, p.drawX, r, x, p.w);
        x += p.w;
    }
    row->rightWidth = x;
    redrawnPages_.push_back(page);
}

void iFontGenerator::removeBitmapForIndex(int page)
{
    if (page >= 0 && page < static_cast<int>(bitmaps.size()))
        bitmaps[page].reset();
    if (delegate)
        delegate->removeBitmapForIndex(page);
}
