#pragma once
// A container that clips its subtree to its rectangle. The rectangle is the layout of the
// previous frame and ignores the element's own transform; clipping does not nest (an inner
// scissor's end switches clipping off for the rest of the outer one's subtree).
#include "graphics/element/BaseElement.h"

class ScissorElement : public BaseElement {
public:
    Y_OBJECT_ALLOC(ScissorElement)

    static ScissorElement* create();

    void draw() override;
    // A scissor element again, so that a cloned tree still clips.
    BaseElement* clone() override;
};
