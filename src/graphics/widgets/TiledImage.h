#pragma once
// An image whose quad (or whole picture) is repeated over the element's box. Owners scroll the
// tiling by changing the tile offsets between frames.
#include "graphics/element/Image.h"

class TiledImage : public Image {
public:
    Y_OBJECT_ALLOC(TiledImage)

    static TiledImage* create(Texture2D* t, bool batched);
    // (resource id << 16) | quad index.
    static TiledImage* createWithQuad(int quadId, bool batched);

    void draw() override;
    using Image::initWithTexture;
    // batched: all tiles in one draw call.
    virtual TiledImage* initWithTexture(Texture2D* t, bool batched);

    float tileOffsetX;
    float tileOffsetY;
    bool batched;
};
