#pragma once
// One horizontal band of a glyph page: letters packed from x = 0 to rightWidth, each in a slot of
// its glyph's width plus a margin on both sides, with a count of the texts that use it. Letters
// that no text uses keep their slot until the row is compacted.
#include <cstdint>
#include <utility>
#include <vector>

struct CharParams {
    float w;          // slot width: glyph width + 2 × margin
    float drawX;      // where the glyph is drawn: slot start + margin
    uint32_t retains; // registrations outstanding
};

class FontRow {
public:
    explicit FontRow(float width) : width(width) {}

    // Strict: a row with exactly w left does not fit w.
    bool isEnough(float w) const { return width - rightWidth > w; }
    // What the row would have free after compaction.
    float freeSpace() const { return width - rightWidth + readyForDelete; }

    // A new slot at the right end with one retain, replacing any earlier entry of the letter.
    void registerLetter(char32_t letter, float glyphWidth, float margin);
    void retainLetter(char32_t letter);
    void releaseLetter(char32_t letter);
    // Removes the letters no text uses and returns them.
    std::vector<char32_t> clean();
    // Null when the row does not hold the letter.
    CharParams* find(char32_t letter);
    const CharParams* find(char32_t letter) const;
    // Sum of the retains of the row's letters.
    uint32_t retainCount() const;

    float width;
    float rightWidth = 0;
    float readyForDelete = 0;
    // In the order the letters were placed, which is also the order compaction repacks them in.
    std::vector<std::pair<char32_t, CharParams>> charsX;
};

// Compacts and redraws a row; the glyph renderer is one.
class FontRowRegenerator {
public:
    virtual ~FontRowRegenerator() {}
    virtual void regenerateRow(FontRow* row) {}
};
