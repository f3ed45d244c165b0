#pragma once
// An image with margins cut off its quad; what remains stays exactly where it would be inside the
// uncut quad.
#include "graphics/element/Image.h"

class MaskedImage : public Image {
public:
    Y_OBJECT_ALLOC(MaskedImage)

    static MaskedImage* create(Texture2D* t);
    static MaskedImage* createWithResIDQuad(int resourceId, int quad);

    void setDrawQuad(int quad) override;
    void drawQuad(int quad) override;

    // x = left, y = top, w = right, h = bottom margin.
    virtual void setCutSizes(Rectangle cuts);
    virtual Rectangle getCutSizes();

    Rectangle cutSizes;
};
