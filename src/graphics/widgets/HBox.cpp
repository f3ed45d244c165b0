/*
 * Sets up a LinearBox that runs along x; the "width" attribute becomes the box's height, its size
 * across the row.
 */
#include "graphics/widgets/HBox.h"

#include "graphics/widgets/BoxAttributes.h"

HBox* HBox::createFromXML(XMLNode* node)
{
    const BoxAttributes a = readBoxAttributes(node);
    HBox* box = allocAndAutorelease();
    box->initWithOffsetAlignHeight(a.offset, a.align, a.width);
    return box;
}

HBox* HBox::initWithOffsetAlignHeight(float gap, int alignment, float height)
{
    return initBox(gap, alignment, height, false) ? this : nullptr;
}
