/*
 * Maps a font name to an id and passes glyph requests on to the iFontGenerator created for that
 * id. On the way it unwraps YString into its characters and copies raw page pixels into vectors,
 * answering null strings and absent pages with empty results. initWithID has to come first,
 * because the other calls go straight to the renderer it creates.
 */
#include "graphics/text/FontGenerator.h"

#include "framework/YString.h"
#include "graphics/text/iFontGenerator.h"

int FontGenerator::fontIdForName(YString* name)
{
    if (!name)
        return 0;
    if (name->isEqualToString(YString::createWithAscii("FONT_SMALL", -1)))
        return 2;
    if (name->isEqualToString(YString::createWithAscii("FONT_BIG", -1)))
        return 1;
    return 0;
}

FontGenerator* FontGenerator::initWithID(YString* id)
{
    generator = iFontGenerator::createWithFontID(fontIdForName(id));
    return this;
}

FontGenerator::FontGenerator() {}
FontGenerator::~FontGenerator() {}

void FontGenerator::dealloc()
{
    // Page textures retain this object too, so the renderer can outlive the SystemFont that
    // created it.
    generator.reset();
    YObject::dealloc();
}

std::vector<int> FontGenerator::registerLetters(YString* s)
{
    return s ? generator->registerLetters(s->getUnits()) : std::vector<int>();
}

// Has to be given the same letters as the matching registerLetters call, or the use counts drift;
// SystemFont stores the registered string for this.
void FontGenerator::unregisterLetters(YString* s)
{
    if (s)
        generator->unregisterLetters(s->getUnits());
}

std::vector<uint8_t> FontGenerator::getBitmap(int page)
{
    const uint8_t* pixels = generator->getBitmap(page);
    if (!pixels)
        return std::vector<uint8_t>();
    // 256 × 256 × 4 is 262144 bytes. The copy stays valid when the renderer later redraws or frees
    // the page.
    return std::vector<uint8_t>(pixels, pixels + size_t(TEXTURE_SIZE_WIDTH) * TEXTURE_SIZE_HEIGHT * 4);
}

int FontGenerator::getCharactersNumberOfBitmap(int page)
{
    return generator->getCharactersNumberOfBitmap(page);
}

std::vector<float> FontGenerator::getQuadsOfBitmap(int page)
{
    return generator->getQuadsOfBitmap(page);
}

float FontGenerator::getCharOffset()
{
    return generator->getCharOffset();
}

float FontGenerator::getLineOffset()
{
    return generator->getLineOffset();
}

float FontGenerator::getSpaceWidth()
{
    return generator->getSpaceWidth();
}

int FontGenerator::getQuadForCharacter(char32_t c)
{
    return generator->getQuadForCharacter(c);
}

int FontGenerator::getBitmapForCharacter(char32_t c)
{
    return generator->getBitmapForCharacter(c);
}

bool FontGenerator::isCharacterStored(char32_t c)
{
    return generator->isCharacterStored(c);
}

float FontGenerator::getFontHeight()
{
    return generator->getFontHeight();
}

void FontGenerator::setPageListener(FontStoreDelegate* listener)
{
    // Nothing is retained here, so a listener has to pass null before it goes away, as
    // SystemFont::dealloc does.
    generator->delegate = listener;
}
