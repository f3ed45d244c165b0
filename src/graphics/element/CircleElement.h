#pragma once
// A filled ellipse that fills the element's rectangle, or, when solid is false, a circle outline
// of radius min(width, height) / 2 whose bounding square sits at the top-left corner.
#include "graphics/element/BaseElement.h"

class CircleElement : public BaseElement {
public:
    Y_OBJECT_ALLOC(CircleElement)

    static CircleElement* create();

    CircleElement* init() override;
    void draw() override;
    BaseElement* clone() override;
    using BaseElement::cloneIvarsFor;
    // Copies solid and vertexCount, then the base's fields and children.
    virtual void cloneIvarsFor(CircleElement* target);

    bool solid;
    int32_t vertexCount;
};
