#pragma once
// BoundsAnimations: a rectangular frame of atlas pieces, four mirrored corners and four stretched
// edges around a given size. It has no behaviour of its own: its users give it blending, a colour
// and timelines. Spikes and axes outline themselves with it while superpowers are on.
#include "graphics/element/BaseElement.h"

class BoundsAnimations : public BaseElement {
public:
    Y_OBJECT_ALLOC(BoundsAnimations)

    // The frame for a width × height element. The edges span the room between the corners'
    // reaches; where there is none (a frame smaller than two corners) they are 0 long.
    BoundsAnimations* initWithWidthHeight(float width, float height);
};
