// The "Text" tag of XML element descriptions. A text reads its font and its string table from the
// resource manager by the ids the node names; a node whose font or table is not loaded builds
// nothing, like a tag the factory does not know, and says so once.
#include <string>

#include "framework/XMLNode.h"
#include "graphics/element/ActionNames.h"
#include "graphics/factory/ElementFactory.h"
#include "graphics/text/Text.h"

namespace {

YString* const ATTR_FONT = makePermanentString("font");
YString* const ATTR_STRING = makePermanentString("string");

} // namespace

BaseElement* ElementFactory::textFromXML(XMLNode* node)
{
    const int font = node->intAttr(ATTR_FONT);
    if (!resourceLoaded(font)) {
        log.refuse("font " + std::to_string(font) + " is not loaded; the \"Text\" node is skipped");
        return nullptr;
    }
    if (node->hasAttr(ATTR_STRING)) {
        const int table = node->intAttr(ATTR_STRING) >> 16;
        if (!resourceLoaded(table)) {
            log.refuse("string table " + std::to_string(table) + " is not loaded; the \"Text\" node is skipped");
            return nullptr;
        }
    }
    return Text::createFromXML(node);
}
