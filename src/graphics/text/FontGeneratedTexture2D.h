#pragma once
// A texture whose pixels are one glyph page of a FontGenerator, RGBA 8888, taken when it is made
// and again on rebind(); uploaded at its first draw.
#include "graphics/texture/Texture2D.h"

class FontGenerator;

class FontGeneratedTexture2D : public Texture2D {
public:
    Y_OBJECT_ALLOC(FontGeneratedTexture2D)

    // Retains the generator.
    virtual FontGeneratedTexture2D* initWithFontGeneratorAndIndex(FontGenerator* generator, int page);
    void rebind() override;
    void dealloc() override;

    FontGenerator* fontGenerator;
    int32_t bitmapIndex;
};
