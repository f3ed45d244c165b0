#pragma once
// Font: the bitmap font, one texture atlas whose quad i is the glyph of character i of a list.
// Made by the resource manager from a font entry and never changed afterwards.
#include <vector>

#include "graphics/text/FontGeneric.h"

class Texture2D;
class YDictionary;

class Font : public FontGeneric {
public:
    Y_OBJECT_ALLOC(Font)

    void dealloc() override;

    void setCharOffsetLineOffsetSpaceWidth(float charOffset, float lineOffset, float spaceWidth) override;
    float fontHeight() override;
    // Spaces always; otherwise characters of the list that have a quad.
    bool canDraw(char32_t c) override;
    // 0 for '\n', '*' and characters without a quad; spaceWidth for the two spaces.
    float getCharWidth(char32_t c) override;
    int getCharmapIndex(char32_t c) override { return 0; }
    // The first position of c in the list; -1 when absent or beyond the atlas.
    int getCharQuad(char32_t c) override;
    // The kerning value of the pair when there is one, else charOffset; 0 after the last one.
    float getCharOffset(const char32_t* chars, int index, int length) override;
    int totalCharmaps() override { return 1; }
    Image* getCharmap(int index) override { return charmap; }

    // Character i of `chars` is drawn with atlas quad i. Kerning maps a two-character string to
    // the decimal advance between that pair; an empty dictionary is dropped.
    virtual Font* initWithVariableSizeCharscharMapFileKerning(YString* chars, Texture2D* texture, YDictionary* kerning);

    YString* chars;
    // The characters that have a quad, sorted ascending, for bisection.
    std::vector<char32_t> sortedChars;
    YDictionary* kerning;
    int quadCount;
    float height;
    Image* charmap;

private:
    // Characters of the list that have a quad: a list longer than the atlas has its tail ignored.
    int usableChars() const;
};
