/*
 * Finds glyphs in one atlas by a character's place in a list, and gives text layout their widths,
 * quads and spacing. The initialiser fills the list and its sorted copy;
 * setCharOffsetLineOffsetSpaceWidth must come after it, because the initialiser sets charOffset
 * back to 0.
 */
#include "graphics/text/Font.h"

#include <algorithm>
#include <string>

#include "framework/ProblemReport.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "graphics/element/Image.h"
#include "graphics/texture/Texture2D.h"

Font* Font::initWithVariableSizeCharscharMapFileKerning(YString* list, Texture2D* texture, YDictionary* pairs)
{
    charmap = Image::alloc()->initWithTexture(texture);
    quadCount = texture ? texture->quadsCount : 0;
    height = quadCount > 0 ? texture->quadRects[0].h : 0;
    chars = list ? list->copy() : YString::alloc()->initWithUtf32(U"", 0);
    if (chars->length() > quadCount)
        reportProblem("font", std::to_string(chars->length()) + " characters for " + std::to_string(quadCount) +
                                  " atlas quads; the characters past the atlas are not drawn");
    const char32_t* units = chars->getUnits().data();
    // Only characters with a quad are sorted in, so canDraw agrees with getCharQuad about the tail
    // of a long list.
    sortedChars.assign(units, units + usableChars());
    std::sort(sortedChars.begin(), sortedChars.end());
    if (pairs && pairs->count() != 0)
        retainInto(kerning, pairs);
    charOffset = 0;
    return this;
}

void Font::dealloc()
{
    releaseAndClear(chars);
    // Swapping with an empty vector frees the storage, which clear need not do.
    std::vector<char32_t>().swap(sortedChars);
    releaseAndClear(charmap);
    releaseAndClear(kerning);
    FontGeneric::dealloc();
}

int Font::usableChars() const
{
    return chars ? std::min(chars->length(), quadCount) : 0;
}

void Font::setCharOffsetLineOffsetSpaceWidth(float c, float l, float s)
{
    charOffset = c;
    lineOffset = l;
    spaceWidth = s;
}

float Font::fontHeight()
{
    return height;
}

bool Font::canDraw(char32_t c)
{
    return isSpaceCharacter(c) || std::binary_search(sortedChars.begin(), sortedChars.end(), c);
}

float Font::getCharWidth(char32_t c)
{
    if (isZeroWidthBreak(c))
        return 0;
    if (isSpaceCharacter(c))
        return spaceWidth;
    const int q = getCharQuad(c);
    Texture2D* texture = charmap ? charmap->texture : nullptr;
    if (q < 0 || !texture || q >= texture->quadsCount)
        return 0;
    return texture->quadRects[q].w;
}

int Font::getCharQuad(char32_t c)
{
    const int n = usableChars();
    const std::u32string& units = chars->getUnits();
    // Searches the list itself, since sortedChars no longer tells the quad numbers. In the list
    // ABA, A gives quad 0.
    for (int i = 0; i < n; i++) {
        if (units[i] == c)
            return i;
    }
    return -1;
}

float Font::getCharOffset(const char32_t* s, int i, int n)
{
    // The last character has no partner, and s + i + 1 would lie past the text.
    if (i == n - 1)
        return 0;
    if (kerning && i >= 0 && i + 1 < n) {
        YString* key = YString::alloc()->initWithUtf32(s + i, 2);
        YString* value = kerning->stringForKey(key);
        key->release();
        // The pair's value replaces charOffset and is not added to it: with -2 for the pair and a
        // charOffset of 1, the result is -2.
        if (value)
            return static_cast<float>(value->intValue());
    }
    return charOffset;
}
