/*
 * Gives each letter a row and, through the row's index, a page: charRow maps the letter to k,
 * where k / rows is the page and k % rows the row within it. registerLetter finds or makes room,
 * releaseLetter frees a page once the retains of all its rows add up to zero, and the getters work
 * out positions and quads from the row entries. Freed rows and pages are set to null, not erased,
 * so the indices of later ones do not shift.
 */
#include "graphics/text/FontStoreSystem.h"

#include <algorithm>

// A negative row count is stored as 0, and registerLetter then refuses every letter.
FontStoreSystem::FontStoreSystem(int rows_, int rowWidth_, float rowHeight_, float charOffset_,
                                 FontRowRegenerator* regenerator)
    : rows(rows_ > 0 ? rows_ : 0), rowWidth(rowWidth_), rowHeight(rowHeight_), charOffset(charOffset_),
      rowRegenerator(regenerator)
{
    addFontRows();
}

void FontStoreSystem::addFontRows()
{
    // One letter list is added for every `rows` rows, which keeps k / rows correct. With 4 rows
    // per page, the third call adds page 2 with rows 8 to 11.
    bitmapChars.emplace_back(new std::vector<char32_t>());
    for (int i = 0; i < rows; i++)
        fontRows.emplace_back(new FontRow(static_cast<float>(rowWidth)));
}

FontRow* FontStoreSystem::rowAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(fontRows.size()))
        return nullptr;
    return fontRows[index].get();
}

std::vector<char32_t>* FontStoreSystem::lettersOf(int page) const
{
    if (page < 0 || page >= getBitmapCount())
        return nullptr;
    return bitmapChars[page].get();
}

int FontStoreSystem::rowIndexOf(const FontRow* row) const
{
    // Freed rows are null in fontRows, so a null argument would otherwise match the first of them.
    if (!row)
        return -1;
    for (size_t k = 0; k < fontRows.size(); k++) {
        if (fontRows[k].get() == row)
            return static_cast<int>(k);
    }
    return -1;
}

bool FontStoreSystem::isCharStored(char32_t letter) const
{
    return charRow.count(letter) != 0;
}

void FontStoreSystem::retainLetter(char32_t letter)
{
    auto found = charRow.find(letter);
    if (found != charRow.end())
        if (FontRow* row = rowAt(found->second))
            row->retainLetter(letter);
}

bool FontStoreSystem::registerLetter(char32_t letter, float width)
{
    // The same sum as the slot width in FontRow::registerLetter; the two have to agree, or a row
    // that passed the test could overflow. The negated comparison below also turns away a NaN
    // width.
    const float needed = width + 2 * charOffset;
    // Anything else would add pages for ever.
    if (rows <= 0 || !(needed < static_cast<float>(rowWidth)))
        return false;
    // A second pass happens only after a page was added, and it ends at one of the new empty rows
    // at the latest.
    for (;;) {
        int roomiest = -1;
        float mostFree = 0;
        for (size_t k = 0; k < fontRows.size(); k++) {
            FontRow* row = fontRows[k].get();
            if (!row)
                continue;
            if (row->isEnough(needed)) {
                registerLetterTo(static_cast<int>(k), letter, width);
                return true;
            }
            // Only reached by rows too full as they stand. A row 256 wide with rightWidth 250 and
            // 30 reclaimable has 6 left, too little for a slot of 24, but would have 36 after
            // compaction.
            if (row->freeSpace() > mostFree) {
                mostFree = row->freeSpace();
                roomiest = static_cast<int>(k);
            }
        }
        if (roomiest >= 0 && mostFree > needed) {
            FontRow* row = fontRows[roomiest].get();
            if (rowRegenerator)
                rowRegenerator->regenerateRow(row);
            // Tested again because the room exists only if the regenerator really compacted the
            // row. Without a regenerator the loop goes on to a new page.
            if (row->isEnough(needed)) {
                registerLetterTo(roomiest, letter, width);
                return true;
            }
        }
        // A new page's first row always takes the letter: needed is below the row width.
        addFontRows();
    }
}

// The letter is appended to the page's list with no look for an earlier entry, so one that is
// already stored has to leave through remove first, or it is listed twice.
void FontStoreSystem::registerLetterTo(int rowIndex, char32_t letter, float width)
{
    FontRow* row = rowAt(rowIndex);
    if (!row)
        return;
    row->registerLetter(letter, width, charOffset);
    charRow[letter] = rowIndex;
    if (std::vector<char32_t>* letters = lettersOf(rowIndex / rows))
        letters->push_back(letter);
}

void FontStoreSystem::releaseLetter(char32_t letter)
{
    auto found = charRow.find(letter);
    if (found == charRow.end())
        return;
    FontRow* row = rowAt(found->second);
    if (!row)
        return;
    // A letter whose count reaches zero stays stored and can be retained again until its row is
    // compacted or its page freed.
    row->releaseLetter(letter);
    const int page = found->second / rows;
    uint32_t used = 0;
    // The whole page is summed, not just the letter's row: with 4 rows per page, a letter in row 6
    // checks rows 4 to 7.
    for (int k = page * rows; k < (page + 1) * rows; k++) {
        if (FontRow* r = rowAt(k))
            used += r->retainCount();
    }
    if (used != 0)
        return;
    // The delegate is told while the page's letters and rows still exist.
    if (delegate)
        delegate->removeBitmapForIndex(page);
    // The list names the letters to drop from charRow, so it has to be read before it is freed.
    // Entries left behind would make isCharStored report letters whose row is null.
    if (std::vector<char32_t>* letters = lettersOf(page)) {
        for (char32_t l : *letters)
            charRow.erase(l);
    }
    bitmapChars[page].reset();
    for (int k = page * rows; k < (page + 1) * rows; k++)
        fontRows[k].reset();
}

int FontStoreSystem::getBitmapIndexForRow(const FontRow* row) const
{
    const int k = rowIndexOf(row);
    if (k < 0 || rows == 0)
        return 0;
    return k / rows;
}

// A letter that is not stored also gives 0, the same as one on page 0; isCharStored tells them
// apart.
int FontStoreSystem::getBitmapIndex(char32_t letter) const
{
    auto found = charRow.find(letter);
    return found == charRow.end() || rows == 0 ? 0 : found->second / rows;
}

int FontStoreSystem::getRowIndexForRow(const FontRow* row) const
{
    const int k = rowIndexOf(row);
    if (k < 0 || rows == 0)
        return 0;
    return k % rows;
}

int FontStoreSystem::getRowIndex(char32_t letter) const
{
    auto found = charRow.find(letter);
    // With 4 rows per page, row 6 of fontRows is row 2 of its page.
    return found == charRow.end() || rows == 0 ? 0 : found->second % rows;
}

float FontStoreSystem::getDrawX(char32_t letter) const
{
    auto found = charRow.find(letter);
    const FontRow* row = found == charRow.end() ? nullptr : rowAt(found->second);
    const CharParams* p = row ? row->find(letter) : nullptr;
    return p ? p->drawX : 0;
}

// This is the slot width, with the margin on both sides, not the width of the glyph alone.
float FontStoreSystem::getDrawWidth(char32_t letter) const
{
    auto found = charRow.find(letter);
    const FontRow* row = found == charRow.end() ? nullptr : rowAt(found->second);
    const CharParams* p = row ? row->find(letter) : nullptr;
    return p ? p->w : 0;
}

// Leaves the FontRow entries alone; it is the counterpart to FontRow::clean, which drops those and
// returns the letters.
void FontStoreSystem::remove(const std::vector<char32_t>& letters)
{
    for (char32_t letter : letters) {
        auto found = charRow.find(letter);
        if (found == charRow.end())
            continue;
        if (std::vector<char32_t>* list = lettersOf(found->second / rows)) {
            auto at = std::find(list->begin(), list->end(), letter);
            if (at != list->end())
                list->erase(at);
        }
        charRow.erase(found);
    }
}

int FontStoreSystem::getCharactersNumberOfBitmap(int page) const
{
    const std::vector<char32_t>* letters = lettersOf(page);
    return letters ? static_cast<int>(letters->size()) : 0;
}

std::vector<float> FontStoreSystem::getQuadsOfBitmap(int page) const
{
    std::vector<float> quads;
    const std::vector<char32_t>* letters = lettersOf(page);
    if (!letters)
        return quads;
    quads.reserve(letters->size() * 4);
    // Four floats are pushed even for a letter without a row entry, so quad n stays at offset 4n
    // and matches getQuadIndex.
    for (char32_t letter : *letters) {
        auto found = charRow.find(letter);
        const FontRow* row = found == charRow.end() ? nullptr : rowAt(found->second);
        const CharParams* p = row ? row->find(letter) : nullptr;
        // drawX lies one margin inside the slot: drawX 32 with a margin of 2 gives x 30.
        quads.push_back(p ? p->drawX - charOffset : 0);
        quads.push_back(row ? static_cast<float>(found->second % rows) * rowHeight : 0);
        quads.push_back(p ? p->w : 0);
        quads.push_back(rowHeight);
    }
    return quads;
}

int FontStoreSystem::getQuadIndex(char32_t letter) const
{
    auto found = charRow.find(letter);
    if (found == charRow.end())
        return -1;
    const std::vector<char32_t>* letters = lettersOf(found->second / rows);
    if (!letters)
        return -1;
    auto at = std::find(letters->begin(), letters->end(), letter);
    return at == letters->end() ? -1 : static_cast<int>(at - letters->begin());
}
