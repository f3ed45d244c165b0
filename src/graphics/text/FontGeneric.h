#pragma once
// FontGeneric: what every text asks its font. Per character: can it be drawn, its width, the
// texture page (charmap) and atlas quad that hold it, and the extra advance after it; per font:
// the height and the extra distance between lines. Texts also tell their font when they are
// created, changed and deleted, for fonts that build glyphs on demand.
#include "framework/YObject.h"

class Image;
class Text;
class YString;

// The characters that shape lines and have no glyph quad.
constexpr char32_t CHAR_LINE_BREAK = U'\n';
constexpr char32_t CHAR_SPACE = U' ';
constexpr char32_t CHAR_BREAK_MARK = U'*';         // an invisible break point
constexpr char32_t CHAR_NO_BREAK_SPACE = U'\u00a0'; // as wide as a space, never breaks

// U+0020 and U+00A0.
inline bool isSpaceCharacter(char32_t c)
{
    return (c & ~char32_t(0x80)) == CHAR_SPACE;
}
// '\n' and '*', which have no width.
inline bool isZeroWidthBreak(char32_t c)
{
    return (c & ~char32_t(0x20)) == CHAR_LINE_BREAK;
}
// The characters that never get a glyph quad.
inline bool hasNoGlyph(char32_t c)
{
    return isSpaceCharacter(c) || isZeroWidthBreak(c);
}

class FontGeneric : public YObject {
public:
    // Sum of width plus following advance over the characters, without the advance after the
    // last one; 0 for an empty or null string.
    virtual float stringWidth(YString* s);
    virtual void setCharOffsetLineOffsetSpaceWidth(float charOffset, float lineOffset, float spaceWidth) = 0;
    virtual float fontHeight() = 0;
    virtual bool canDraw(char32_t c) = 0;
    virtual float getCharWidth(char32_t c) = 0;
    virtual int getCharmapIndex(char32_t c) = 0;
    // -1 when the font has no quad for c.
    virtual int getCharQuad(char32_t c) = 0;
    // Extra advance after chars[index] in a string of `length` characters.
    virtual float getCharOffset(const char32_t* chars, int index, int length) = 0;
    virtual float getLineOffset();
    virtual void notifyTextCreated(Text* text) {}
    virtual void notifyTextChanged(Text* text) {}
    virtual void notifyTextDeleted(Text* text) {}
    virtual int totalCharmaps() = 0;
    // Null for an index the font has no page at.
    virtual Image* getCharmap(int index) = 0;

    float charOffset;
    float lineOffset;
    float spaceWidth;
};
