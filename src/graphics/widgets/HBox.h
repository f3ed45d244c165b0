#pragma once
// Children placed left to right with a fixed gap as they are added, aligned to TOP, VCENTER or BOTTOM.
#include "graphics/widgets/LinearBox.h"

class XMLNode;

class HBox : public LinearBox {
public:
    Y_OBJECT_ALLOC(HBox)

    // A new autoreleased box of the attributes "offset", "align" and "width" (which gives the
    // height).
    static HBox* createFromXML(XMLNode* node);

    virtual HBox* initWithOffsetAlignHeight(float offset, int align, float height);
};
