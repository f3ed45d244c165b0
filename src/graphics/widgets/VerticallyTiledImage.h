#pragma once
// Three quads of one atlas: the top cap, a middle repeated along y and the bottom cap. The
// element's width becomes the widest piece's.
#include "graphics/widgets/ThreeSliceImage.h"

class VerticallyTiledImage : public ThreeSliceImage {
public:
    Y_OBJECT_ALLOC(VerticallyTiledImage)

    static VerticallyTiledImage* create(Texture2D* t, bool batched);
    static VerticallyTiledImage* createWithResID(int resourceId, bool batched);

    using Image::initWithTexture;
    // batched: all pieces in one draw call.
    virtual VerticallyTiledImage* initWithTexture(Texture2D* t, bool batched);
    // Quad indices; only the low 16 bits count.
    virtual void setTileVerticallyTopCenterBottom(int top, int center, int bottom);
};
