/*
 * Draws the inner part of an atlas quad by shrinking the texture rectangle and the screen
 * rectangle by the same margins, so the remaining picture is neither stretched nor shifted. The
 * margins are read on each draw, so a change through setCutSizes shows the next time the image is
 * drawn.
 */
#include "graphics/widgets/MaskedImage.h"

#include "graphics/element/QuadPlacement.h"
#include "graphics/texture/Texture2D.h"

MaskedImage* MaskedImage::create(Texture2D* t)
{
    MaskedImage* image = alloc();
    image->initWithTexture(t);
    image->autorelease();
    return image;
}

MaskedImage* MaskedImage::createWithResIDQuad(int resourceId, int quad)
{
    MaskedImage* image = create(textureForResource(resourceId));
    image->setDrawQuad(quad & 0xffff);
    return image;
}

void MaskedImage::setDrawQuad(int quad)
{
    // Keeps the low 16 bits, so a full (resource id << 16) | index value works as well as a bare
    // index.
    Image::setDrawQuad(quad & 0xffff);
}

void MaskedImage::setCutSizes(Rectangle cuts)
{
    cutSizes = cuts;
}

Rectangle MaskedImage::getCutSizes()
{
    return cutSizes;
}

void MaskedImage::drawQuad(int quad)
{
    if (!hasQuad(quad))
        return;
    const Rectangle r = texture->quadRects[quad];
    const float left = cutSizes.x, top = cutSizes.y;
    // The w and h of cutSizes are margins, not a size. A quad 100 wide with 10 cut on the left and
    // 20 on the right leaves 70, drawn from drawX + 10.
    const float w = r.w - left - cutSizes.w;
    const float h = r.h - top - cutSizes.h;
    // Margins that meet leave nothing to show.
    if (!(w > 0 && h > 0))
        return;
    Vector p{drawX + left, drawY + top};
    // Adds the quad's stored offset, if the texture has offsets, only when the transparent border
    // is to be kept.
    if (restoreCutTransparency && texture->quadOffsets) {
        p.x += texture->quadOffsets[quad].x;
        p.y += texture->quadOffsets[quad].y;
    }
    const Quad2D texels = texture->getTextureCoordinates(Rectangle{r.x + left, r.y + top, w, h});
    const float x1 = p.x + w, y1 = p.y + h;
    // The corners go top left, top right, bottom left, bottom right.
    texture->drawRectAtRect(texels, Quad2D{p, {x1, p.y}, {p.x, y1}, {x1, y1}}, useMaskShader);
}
