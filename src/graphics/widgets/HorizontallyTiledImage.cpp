/*
 * Binds the three-slice image to the x axis: the set-up passes false for initThreeSlice's last
 * argument, and the left, centre and right quads go to setPieces in that order.
 */
#include "graphics/widgets/HorizontallyTiledImage.h"

#include "graphics/element/QuadPlacement.h"

HorizontallyTiledImage* HorizontallyTiledImage::create(Texture2D* t, bool batched)
{
    HorizontallyTiledImage* image = alloc();
    image->initWithTexture(t, batched);
    image->autorelease();
    return image;
}

HorizontallyTiledImage* HorizontallyTiledImage::createWithResID(int resourceId, bool batched)
{
    return create(textureForResource(resourceId), batched);
}

// Gives null when the three-slice set-up fails.
HorizontallyTiledImage* HorizontallyTiledImage::initWithTexture(Texture2D* t, bool b)
{
    return initThreeSlice(t, b, false) ? this : nullptr;
}

void HorizontallyTiledImage::setTileHorizontallyLeftCenterRight(int left, int center, int right)
{
    setPieces(left, center, right);
}
