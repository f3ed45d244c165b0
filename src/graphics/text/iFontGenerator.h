#pragma once
// iFontGenerator: renders the glyphs of one system-font configuration into 256 × 256 RGBA pages
// (premultiplied, rows top to bottom) and keeps them placed through a FontStoreSystem. A row of a
// page is o_top + size + o_bottom high; each glyph is drawn in its slot only, first the outline
// pass (when the configuration has a stroke colour), then the fill pass over it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/text/FontStoreSystem.h"

class FontConfig;

extern const int TEXTURE_SIZE_WIDTH;
extern const int TEXTURE_SIZE_HEIGHT;

// The platform's whitespace-and-newline set without U+00A0: what registration trims off both ends.
bool isTrimmedWhitespace(char32_t c);

class iFontGenerator : public FontRowRegenerator, public FontStoreDelegate {
public:
    // The configuration of font id 0 to 3 (its defaults when none was defined).
    static std::unique_ptr<iFontGenerator> createWithFontID(int id);
    // Retains the configuration. A line height that leaves no row in a page makes a generator
    // that stores nothing (said on stderr).
    explicit iFontGenerator(FontConfig* config);
    ~iFontGenerator() override;
    iFontGenerator(const iFontGenerator&) = delete;
    iFontGenerator& operator=(const iFontGenerator&) = delete;

    // Trims whitespace off both ends, then retains each letter already stored and places and
    // draws each new one. Returns the page of every letter drawn, in order, duplicates included,
    // and every page a compaction redrew. A letter that fits no row is left out.
    std::vector<int> registerLetters(const std::u32string& text);
    // Releases each stored letter of the trimmed text.
    void unregisterLetters(const std::u32string& text);

    // The page's pixels, TEXTURE_SIZE_WIDTH × TEXTURE_SIZE_HEIGHT × 4 bytes; null for a freed page.
    const uint8_t* getBitmap(int page) const;
    int getCharactersNumberOfBitmap(int page) const { return store->getCharactersNumberOfBitmap(page); }
    std::vector<float> getQuadsOfBitmap(int page) const { return store->getQuadsOfBitmap(page); }
    int getQuadForCharacter(char32_t c) const { return store->getQuadIndex(c); }
    int getBitmapForCharacter(char32_t c) const { return store->getBitmapIndex(c); }
    bool isCharacterStored(char32_t c) const { return store->isCharStored(c); }
    float getCharWidth(char32_t c) const { return store->getDrawWidth(c); }
    float getFontHeight() const { return lineHeight; }
    float getCharOffset() const;
    float getLineOffset() const;
    float getSpaceWidth() const;

    void regenerateRow(FontRow* row) override;
    void removeBitmapForIndex(int page) override;

    FontConfig* config;
    float lineHeight;
    int rows;
    std::unique_ptr<FontStoreSystem> store;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> bitmaps;
    FontStoreDelegate* delegate = nullptr; // not owned; told of freed pages

private:
    // Draws the letter at drawX in row r of the page, clipped to its slot.
    void draw(int page, char32_t letter, float drawX, int r, float slotX, float slotWidth);
    // The pixel rows of row r: [first, end).
    void bandOf(int r, int& first, int& end) const;

    std::vector<int> redrawnPages_;
};
