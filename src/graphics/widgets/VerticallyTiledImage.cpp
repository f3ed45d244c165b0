/*
 * Fixes the three-piece bar to the vertical direction and adds the factories; all drawing and
 * measuring stays in ThreeSliceImage. A new image draws none of its pieces until
 * setTileVerticallyTopCenterBottom has been called.
 */
#include "graphics/widgets/VerticallyTiledImage.h"

#include "graphics/element/QuadPlacement.h"

VerticallyTiledImage* VerticallyTiledImage::create(Texture2D* t, bool batched)
{
    VerticallyTiledImage* image = alloc();
    image->initWithTexture(t, batched);
    image->autorelease();
    return image;
}

VerticallyTiledImage* VerticallyTiledImage::createWithResID(int resourceId, bool batched)
{
    return create(textureForResource(resourceId), batched);
}

VerticallyTiledImage* VerticallyTiledImage::initWithTexture(Texture2D* t, bool b)
{
    // The `true` selects the vertical layout, so the pieces stack along y and their widths decide
    // the element's width.
    return initThreeSlice(t, b, true) ? this : nullptr;
}

void VerticallyTiledImage::setTileVerticallyTopCenterBottom(int top, int center, int bottom)
{
    setPieces(top, center, bottom);
}
