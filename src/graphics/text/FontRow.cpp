/*
 * Packs letters into a row from left to right and counts the users of each. readyForDelete is the
 * total width of the entries without users, adjusted whenever a count leaves or reaches zero, and
 * freeSpace relies on it. Dropping entries with clean moves nothing: rightWidth and the remaining
 * drawX values stay as they were.
 */
#include "graphics/text/FontRow.h"

void FontRow::registerLetter(char32_t letter, float glyphWidth, float margin)
{
    const float w = glyphWidth + 2 * margin;
    // With rightWidth 30, a glyph 10 wide and margin 2 get a slot of 14, drawX 32 and a new
    // rightWidth of 44.
    const CharParams params{w, rightWidth + margin, 1};
    if (CharParams* old = find(letter)) {
        // An unused old entry was counted as reclaimable, and overwriting it ends that. The new
        // entry starts at one retain whatever the old count was.
        if (old->retains == 0)
            readyForDelete -= old->w;
        *old = params;
    } else {
        charsX.emplace_back(letter, params);
    }
    rightWidth += w;
}

void FontRow::retainLetter(char32_t letter)
{
    CharParams* p = find(letter);
    if (!p)
        return;
    if (p->retains == 0)
        readyForDelete -= p->w;
    p->retains += 1;
}

void FontRow::releaseLetter(char32_t letter)
{
    CharParams* p = find(letter);
    // An extra release is ignored, which keeps the unsigned count from wrapping round.
    if (!p || p->retains == 0)
        return;
    p->retains -= 1;
    if (p->retains == 0)
        readyForDelete += p->w;
}

std::vector<char32_t> FontRow::clean()
{
    std::vector<char32_t> removed;
    std::vector<std::pair<char32_t, CharParams>> kept;
    for (const auto& entry : charsX) {
        if (entry.second.retains == 0)
            removed.push_back(entry.first);
        else
            kept.push_back(entry);
    }
    charsX.swap(kept);
    readyForDelete = 0;
    return removed;
}

CharParams* FontRow::find(char32_t letter)
{
    for (auto& entry : charsX) {
        if (entry.first == letter)
            return &entry.second;
    }
    return nullptr;
}

const CharParams* FontRow::find(char32_t letter) const
{
    return const_cast<FontRow*>(this)->find(letter);
}

uint32_t FontRow::retainCount() const
{
    uint32_t sum = 0;
    for (const auto& entry : charsX)
        sum += entry.second.retains;
    return sum;
}
