#pragma once
// FontStoreSystem: places letters in the rows of the glyph pages and counts their users. Row k of
// fontRows is row k mod rows of page k / rows. A page whose letters no text uses any more is
// freed: its rows and letter list become null and are never used again, and new pages get new
// indices. A page's letter list is the order of its atlas quads.
#include <memory>
#include <unordered_map>
#include <vector>

#include "graphics/text/FontRow.h"

// Told when a page is freed.
class FontStoreDelegate {
public:
    virtual ~FontStoreDelegate() {}
    virtual void removeBitmapForIndex(int page) = 0;
};

class FontStoreSystem {
public:
    // Page 0 exists from the start.
    FontStoreSystem(int rows, int rowWidth, float rowHeight, float charOffset, FontRowRegenerator* regenerator);
    FontStoreSystem(const FontStoreSystem&) = delete;
    FontStoreSystem& operator=(const FontStoreSystem&) = delete;

    // A new page: an empty letter list and `rows` empty rows.
    void addFontRows();
    bool isCharStored(char32_t letter) const;
    void retainLetter(char32_t letter);
    // First fit over all rows, else the compacted row with the most room, else a new page. False,
    // and nothing stored, when no row can ever hold the letter (a page without rows, or a slot as
    // wide as a row).
    bool registerLetter(char32_t letter, float width);
    void registerLetterTo(int rowIndex, char32_t letter, float width);
    // Frees the letter's page when no letter of it has a retain left.
    void releaseLetter(char32_t letter);

    int getBitmapIndex(char32_t letter) const;
    int getBitmapIndexForRow(const FontRow* row) const;
    int getRowIndex(char32_t letter) const;
    int getRowIndexForRow(const FontRow* row) const;
    float getDrawX(char32_t letter) const;
    float getDrawWidth(char32_t letter) const;
    // The letters leave their page's letter list and the letter-to-row map.
    void remove(const std::vector<char32_t>& letters);
    int getCharactersNumberOfBitmap(int page) const;
    // x, y, width, height per letter of the page, in its letter order: the slot start, the row's
    // top, the slot width and the row height.
    std::vector<float> getQuadsOfBitmap(int page) const;
    // Position of the letter in its page's letter list; -1 when it is not stored.
    int getQuadIndex(char32_t letter) const;
    // Pages ever made, freed ones included.
    int getBitmapCount() const { return static_cast<int>(bitmapChars.size()); }
    // Null for a freed page's rows and indices outside the list.
    FontRow* rowAt(int index) const;

    int rows;
    int rowWidth;
    float rowHeight;
    float charOffset;
    FontRowRegenerator* rowRegenerator; // not owned
    std::vector<std::unique_ptr<FontRow>> fontRows;
    std::unordered_map<char32_t, int> charRow; // letter to index in fontRows
    std::vector<std::unique_ptr<std::vector<char32_t>>> bitmapChars;
    FontStoreDelegate* delegate = nullptr; // not owned

private:
    int rowIndexOf(const FontRow* row) const;
    std::vector<char32_t>* lettersOf(int page) const;
};
