#pragma once
// Where an element's box lands for a scissor rectangle: its top-left corner through the current
// matrix, and its size times the product of its own and every ancestor's scale. Called between
// the element's preDraw and postDraw.
#include "math/ValueTypes.h"

class BaseElement;

struct ElementScissorBox {
    float x;
    float y;
    double scaleX; // accumulated over the element and its ancestors
    double scaleY;
};

ElementScissorBox elementScissorBox(BaseElement* e);
