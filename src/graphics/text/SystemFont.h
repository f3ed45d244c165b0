#pragma once
// SystemFont: the font of the game's two main text styles. Characters its first-place bitmap font
// can draw come from that font's charmaps; every other character is rendered at run time into the
// glyph pages of its FontGenerator, each page a charmap after the first-place font's. The font
// keeps, per text that uses it, the letters registered for that text, so glyphs stay stored as
// long as some text shows them; a page no text uses any more is freed along with its charmap.
#include "framework/YArray.h"
#include "graphics/text/FontGeneric.h"
#include "graphics/text/FontStoreSystem.h"

class FontGenerator;
class YWeakDictionary;

class SystemFont : public FontGeneric, public FontStoreDelegate {
public:
    Y_OBJECT_ALLOC(SystemFont)

    void dealloc() override;

    void setCharOffsetLineOffsetSpaceWidth(float charOffset, float lineOffset, float spaceWidth) override;
    float fontHeight() override;
    bool canDraw(char32_t c) override { return true; }
    // A character neither font holds (whitespace trimmed off a text's ends) has width 0 and no quad.
    float getCharWidth(char32_t c) override;
    int getCharmapIndex(char32_t c) override;
    int getCharQuad(char32_t c) override;
    float getCharOffset(const char32_t* chars, int index, int length) override;
    float getLineOffset() override;
    // Registers the letters of the text's new string and rebuilds the pages they landed on; every
    // other text of the font then lays its glyphs out again.
    void notifyTextChanged(Text* text) override;
    void notifyTextDeleted(Text* text) override;
    int totalCharmaps() override;
    Image* getCharmap(int index) override;

    // "FONT_BIG" or "FONT_SMALL": the renderer of font id 1 or 2.
    virtual SystemFont* initWithID(YString* id);
    // The bitmap font is asked first (retained; not null).
    virtual SystemFont* initWithIDandFirstPlaceFont(YString* id, FontGeneric* font);

    // Releases the letters registered for the text and forgets it.
    void removeLinkedText(Text* text);
    // A freed page's charmap goes: no text refers to its quads any more.
    void removeBitmapForIndex(int page) override;

    FontGenerator* generator;
    YArray<Image>* charmaps;
    YWeakDictionary* linkedTexts; // Text (not retained) to the YString of its registered letters
    FontGeneric* firstPlaceFont;
    int firstPlaceCharmaps;

private:
    bool firstPlaceDraws(char32_t c);
    // A new charmap for the page from its current pixels and quads.
    void rebuildPage(int page);
};
