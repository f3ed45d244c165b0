/*
 * Sets up the shared LinearBox as a vertical one, either from XML attributes or from direct
 * values, and returns null from the initializer if that fails.
 */
#include "graphics/widgets/VBox.h"

#include "graphics/widgets/BoxAttributes.h"

VBox* VBox::createFromXML(XMLNode* node)
{
    const BoxAttributes a = readBoxAttributes(node);
    VBox* box = allocAndAutorelease();
    box->initWithOffsetAlignWidth(a.offset, a.align, a.width);
    return box;
}

VBox* VBox::initWithOffsetAlignWidth(float gap, int alignment, float width)
{
    return initBox(gap, alignment, width, true) ? this : nullptr;
}
