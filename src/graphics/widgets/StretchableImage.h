#pragma once
// An image whose quad is stretched over the element's box instead of drawn at its own size.
#include "graphics/element/Image.h"

class StretchableImage : public Image {
public:
    Y_OBJECT_ALLOC(StretchableImage)

    static StretchableImage* create(Texture2D* t);
    // (resource id << 16) | quad index.
    static StretchableImage* createWithQuad(int quadId);

    void drawQuad(int quad) override;
};
