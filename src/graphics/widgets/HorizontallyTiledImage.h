#pragma once
// Three quads of one atlas: the left cap, a middle repeated along x and the right cap. The
// element's height becomes the tallest piece's.
#include "graphics/widgets/ThreeSliceImage.h"

class HorizontallyTiledImage : public ThreeSliceImage {
public:
    Y_OBJECT_ALLOC(HorizontallyTiledImage)

    static HorizontallyTiledImage* create(Texture2D* t, bool batched);
    static HorizontallyTiledImage* createWithResID(int resourceId, bool batched);

    using Image::initWithTexture;
    // batched: all pieces in one draw call.
    virtual HorizontallyTiledImage* initWithTexture(Texture2D* t, bool batched);
    // Quad indices; only the low 16 bits count.
    virtual void setTileHorizontallyLeftCenterRight(int left, int center, int right);
};
