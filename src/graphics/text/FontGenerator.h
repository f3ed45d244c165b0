#pragma once
// FontGenerator: the facade through which the fonts reach the glyph renderer of one font name,
// "FONT_BIG" (id 1) or "FONT_SMALL" (id 2); any other name gets the empty configuration 0.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/YObject.h"

class YString;
class iFontGenerator;
class FontStoreDelegate;

class FontGenerator : public YObject {
public:
    Y_OBJECT_ALLOC(FontGenerator)

    // 2 for "FONT_SMALL", 1 for "FONT_BIG", 0 for anything else.
    static int fontIdForName(YString* name);

    FontGenerator();
    ~FontGenerator() override;
    void dealloc() override;

    virtual FontGenerator* initWithID(YString* id);
    // The pages of the letters drawn (see iFontGenerator::registerLetters).
    virtual std::vector<int> registerLetters(YString* s);
    virtual void unregisterLetters(YString* s);
    // A copy of the page's RGBA pixels, 256 × 256 × 4 bytes; empty for a freed page. (The pixels
    // go to the texture as they are, without an image encoding in between.)
    virtual std::vector<uint8_t> getBitmap(int page);
    virtual int getCharactersNumberOfBitmap(int page);
    virtual std::vector<float> getQuadsOfBitmap(int page);
    virtual float getCharOffset();
    virtual float getLineOffset();
    virtual float getSpaceWidth();

    // -1 for a character the renderer does not hold.
    int getQuadForCharacter(char32_t c);
    int getBitmapForCharacter(char32_t c);
    bool isCharacterStored(char32_t c);
    float getFontHeight();
    // Told when a page is freed.
    void setPageListener(FontStoreDelegate* listener);

    std::unique_ptr<iFontGenerator> generator;
};
