/*
 * Draws one quad of a texture stretched to the element's own width and height.
 */
#include "graphics/widgets/StretchableImage.h"

#include "graphics/element/QuadPlacement.h"
#include "graphics/texture/Texture2D.h"

StretchableImage* StretchableImage::create(Texture2D* t)
{
    StretchableImage* image = alloc();
    image->initWithTexture(t);
    image->autorelease();
    return image;
}

StretchableImage* StretchableImage::createWithQuad(int quadId)
{
    // The high 16 bits name the texture resource and the low 16 the quad: (346 << 16) | 1 gives
    // quad 1 of resource 346.
    StretchableImage* image = create(textureForResource(quadId >> 16));
    image->setDrawQuad(quadId & 0xffff);
    return image;
}

void StretchableImage::drawQuad(int quad)
{
    quad &= 0xffff;
    if (!hasQuad(quad))
        return;
    const Quad2D texels = texture->getTextureCoordinates(texture->quadRects[quad]);
    const float x1 = drawX + width, y1 = drawY + height;
    texture->drawRectAtRect(texels, Quad2D{{drawX, drawY}, {x1, drawY}, {drawX, y1}, {x1, y1}}, useMaskShader);
}
