/*
 * Turns the XML attributes shared by the box widgets into plain numbers, with the alignment words
 * parsed into bits.
 */
#include "graphics/widgets/BoxAttributes.h"

#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/BaseElement.h"

namespace {
YString* const OFFSET_ATTR = makePermanentString("offset");
YString* const ALIGN_ATTR = makePermanentString("align");
YString* const WIDTH_ATTR = makePermanentString("width");
} // namespace

BoxAttributes readBoxAttributes(XMLNode* node)
{
    BoxAttributes a{0, 0, 0};
    if (!node)
        return a;
    a.offset = node->floatAttr(OFFSET_ATTR);
    a.width = node->floatAttr(WIDTH_ATTR);
    // Parsing is skipped when the attribute is absent, so align keeps the 0 from the initialiser.
    if (YString* words = node->stringAttr(ALIGN_ATTR))
        a.align = BaseElement::parseAlignmentString(words);
    return a;
}
