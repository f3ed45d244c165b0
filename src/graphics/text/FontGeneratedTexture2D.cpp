/*
 * Fills a texture from one glyph page, first when it is created and again when rebind finds it
 * without a GL name. The generator is retained because each rebind asks it for the page's current
 * pixels.
 */
#include "graphics/text/FontGeneratedTexture2D.h"

#include <cstring>
#include <vector>

#include "graphics/Drawing.h"
#include "graphics/text/FontGenerator.h"
#include "graphics/text/iFontGenerator.h"

FontGeneratedTexture2D* FontGeneratedTexture2D::initWithFontGeneratorAndIndex(FontGenerator* generator, int page)
{
    retainInto(fontGenerator, generator);
    bitmapIndex = page;
    const std::vector<uint8_t> pixels = generator ? generator->getBitmap(page) : std::vector<uint8_t>();
    initWithData(pixels.empty() ? nullptr : pixels.data(), PIXEL_FORMAT_RGBA8888, TEXTURE_SIZE_WIDTH,
                 TEXTURE_SIZE_HEIGHT, false);
    return this;
}

void FontGeneratedTexture2D::rebind()
{
    if (glName != NO_TEXTURE_NAME || !fontGenerator)
        return;
    const std::vector<uint8_t> page = fontGenerator->getBitmap(bitmapIndex);
    // A page freed in the meantime gives no pixels, and the texture is left as it is.
    if (page.empty())
        return;
    // The vector dies on return, so installPixels gets its own new[] buffer, which is not deleted
    // here.
    unsigned char* copy = new unsigned char[page.size()];
    std::memcpy(copy, page.data(), page.size());
    installPixels(copy, TEXTURE_SIZE_WIDTH, TEXTURE_SIZE_HEIGHT);
}

void FontGeneratedTexture2D::dealloc()
{
    releaseAndClear(fontGenerator);
    Texture2D::dealloc();
}
