// The "Text" tag of XML element descriptions. It needs the text element; while that is not in the
// tree a "Text" node builds nothing, like a tag the factory does not know, and says so once.
#include <string>
#include <type_traits>
#include <utility>

#include "framework/XMLNode.h"
#include "graphics/element/ActionNames.h"
#include "graphics/factory/ElementFactory.h"

#if __has_include("graphics/text/Text.h")
#include "graphics/text/Text.h"
#else
class Text;
#endif

namespace {

YString* const ATTR_FONT = makePermanentString("font");
YString* const ATTR_STRING = makePermanentString("string");

// Whether T has a static createFromXML(XMLNode*) giving an element.
template <class T, class = void> struct BuildsFromXML : std::false_type {};
template <class T>
struct BuildsFromXML<T, std::void_t<decltype(static_cast<BaseElement*>(T::createFromXML(std::declval<XMLNode*>())))>>
    : std::true_type {};

template <class T> BaseElement* buildFromXML(XMLNode* node)
{
    if constexpr (BuildsFromXML<T>::value)
        return T::createFromXML(node);
    else
        return nullptr;
}

} // namespace

BaseElement* ElementFactory::textFromXML(XMLNode* node)
{
    if (!BuildsFromXML<Text>::value) {
        log.refuse("no text element to build a \"Text\" node from; the node is skipped");
        return nullptr;
    }
    // The text takes its font and its string table from the resource manager by these ids.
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
    return buildFromXML<Text>(node);
}
