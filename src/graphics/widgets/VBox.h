#pragma once
// Children placed top to bottom with a fixed gap as they are added, aligned to LEFT, HCENTER or RIGHT.
#include "graphics/widgets/LinearBox.h"

class XMLNode;

class VBox : public LinearBox {
public:
    Y_OBJECT_ALLOC(VBox)

    // A new autoreleased box of the attributes "offset", "align" and "width" (which gives the
    // width).
    static VBox* createFromXML(XMLNode* node);

    virtual VBox* initWithOffsetAlignWidth(float offset, int align, float width);
};
