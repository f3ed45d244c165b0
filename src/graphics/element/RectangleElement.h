#pragma once
// A rectangle in the colour on top of the stack: filled, or outlined when solid is false.
#include "graphics/element/BaseElement.h"

class RectangleElement : public BaseElement {
public:
    Y_OBJECT_ALLOC(RectangleElement)

    static RectangleElement* create();

    RectangleElement* init() override;
    void draw() override;
    BaseElement* clone() override;
    using BaseElement::cloneIvarsFor;
    // Copies solid, then the base's fields and children.
    virtual void cloneIvarsFor(RectangleElement* target);

    bool solid;
};
