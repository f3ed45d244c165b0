/*
 * Fills the element's box with repeats of a quad through drawImageTiled, reading the box and the
 * tile offsets at each draw, so changes show in the next frame. Batching only wraps the drawing in
 * a start and finish pair, which must stay matched.
 */
#include "graphics/widgets/TiledImage.h"

#include "graphics/Drawing.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/widgets/ImageTiling.h"

TiledImage* TiledImage::create(Texture2D* t, bool batched)
{
    TiledImage* image = alloc();
    image->initWithTexture(t, batched);
    image->autorelease();
    return image;
}

// Splits the packed id: (343 << 16) | 1 takes the texture of resource 343 and its quad 1.
TiledImage* TiledImage::createWithQuad(int quadId, bool batched)
{
    TiledImage* image = create(textureForResource(quadId >> 16), batched);
    image->setDrawQuad(quadId & 0xffff);
    return image;
}

TiledImage* TiledImage::initWithTexture(Texture2D* t, bool b)
{
    Image::initWithTexture(t);
    batched = b;
    return this;
}

void TiledImage::draw()
{
    if (batched)
        startBatchSingleTextureDrawing();
    preDraw();
    drawImageTiled(texture, quadToDraw, drawX, drawY, width, height, tileOffsetX, tileOffsetY);
    postDraw();
    if (batched)
        finishBatchSingleTextureDrawing();
}
