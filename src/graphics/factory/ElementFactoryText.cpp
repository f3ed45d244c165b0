// The "Text" tag of XML element descriptions. It needs the text element; until that is in the
// tree a "Text" node builds nothing, like a tag the factory does not know, and says so once.
#include <type_traits>
#include <utility>

#include "framework/XMLNode.h"
#include "graphics/factory/ElementFactory.h"

#if __has_include("graphics/text/Text.h")
#include "graphics/text/Text.h"
#define WUMPET_HAS_TEXT_ELEMENT 1
#else
#define WUMPET_HAS_TEXT_ELEMENT 0
#endif

namespace {

// Whether T has a static createFromXML(XMLNode*) giving an element.
template <class T, class = void> struct BuildsFromXML : std::false_type {};
template <class T>
struct BuildsFromXML<T, std::void_t<decltype(static_cast<BaseElement*>(T::createFromXML(std::declval<XMLNode*>())))>>
    : std::true_type {};

} // namespace

BaseElement* ElementFactory::textFromXML(XMLNode* node)
{
#if WUMPET_HAS_TEXT_ELEMENT
    if constexpr (BuildsFromXML<Text>::value)
        return Text::createFromXML(node);
#endif
    log.refuse("no text element to build a \"Text\" node from; the node is skipped");
    return nullptr;
}
