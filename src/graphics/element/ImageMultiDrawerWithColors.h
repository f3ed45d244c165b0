#pragma once
// The multi-quad drawer with one colour per slot (white at first). Each quad is tinted by its own
// colour instead of the colour stack; drawn per quad, the quads go through the texture one by
// one (and join an open single-texture batch) and the colours are not used.
#include "graphics/element/ImageMultiDrawer.h"

class ImageMultiDrawerWithColors : public ImageMultiDrawer {
public:
    Y_OBJECT_ALLOC(ImageMultiDrawerWithColors)

    void dealloc() override;
    ImageMultiDrawer* initWithTextureandCapacity(Texture2D* texture, int capacity) override;
    void drawNumberOfQuadsStartingFrom(int end, int start, bool perQuad) override;
    // Every colour goes back to white, also when the capacity stays.
    void resizeCapacity(int n) override;

    std::vector<RGBAColor> colors;
};
