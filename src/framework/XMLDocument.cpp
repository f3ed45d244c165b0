#include "framework/XMLDocument.h"

#include <string>
#include <cstring>
#include <mutex>
#include <vector>

#include <tinyxml.h>

#include "framework/ProblemReport.h"
#include "framework/XMLNesting.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YData.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"

namespace {

// TinyXML keeps the setting in one process-wide flag that nothing else in the program writes, so
// it is written once, before the first parse, instead of racing with the loader thread's parses.
void keepWhiteSpace()
{
    static std::once_flag once;
    std::call_once(once, [] { TiXmlBase::SetCondenseWhiteSpace(false); });
}

YString* newStringFromUtf8(const char* text)
{
    return YString::alloc()->initWithUtf8(text, -1);
}

} // namespace

XMLDocument* XMLDocument::create()
{
    XMLDocument* document = alloc();
    document->init();
    document->autorelease();
    return document;
}

void XMLDocument::dealloc()
{
    releaseAndClear(root);
    YObject::dealloc();
}

void XMLDocument::parseData(YData* data)
{
    releaseAndClear(root);
    if (!data || !data->bytes || data->length <= 0)
        return;

    // TinyXML reads up to the first zero byte; what follows it is not part of the text.
    std::size_t length = static_cast<std::size_t>(data->length);
    if (const void* zero = std::memchr(data->bytes, 0, length))
        length = static_cast<std::size_t>(static_cast<const uint8_t*>(zero) - data->bytes);
    std::vector<char> buffer(length + XMLNesting::kPadding, 0);
    std::memcpy(buffer.data(), data->bytes, length);

    switch (XMLNesting::check(buffer.data(), length, kMaxDepth)) {
    case XMLNesting::Verdict::Fine:
        break;
    case XMLNesting::Verdict::TooDeep:
        reportProblem("XMLDocument",
                      "elements nested deeper than " + std::to_string(kMaxDepth) + " levels; document refused");
        return;
    case XMLNesting::Verdict::Malformed:
        reportProblem("XMLDocument", "malformed document");
        return;
    }

    keepWhiteSpace();
    TiXmlDocument document;
    document.SetTabSize(0); // no row and column bookkeeping: errors are not located
    document.Parse(buffer.data(), nullptr, TIXML_ENCODING_UNKNOWN);
    if (document.Error()) {
        reportProblem("XMLDocument", document.ErrorDesc());
        return;
    }
    root = parseXmlElement(document.RootElement());
}

XMLNode* parseXmlElement(TiXmlElement* element)
{
    if (!element)
        return nullptr;
    XMLNode* node = XMLNode::alloc();
    node->init();
    node->name = newStringFromUtf8(element->Value());
    for (TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
        node->attributes()->setObjectforKey(YString::createWithUtf8(attribute->Value(), -1),
                                            YString::createWithUtf8(attribute->Name(), -1));

    if (TiXmlElement* first = element->FirstChildElement()) {
        // Text, comments and the like between child elements are dropped.
        for (TiXmlElement* child = first; child; child = child->NextSiblingElement()) {
            XMLNode* childNode = parseXmlElement(child);
            node->children()->addObject(childNode);
            childNode->release();
        }
    } else {
        // CDATA is text too; of several pieces (split by comments) the last one is kept.
        for (TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling()) {
            if (TiXmlText* text = child->ToText()) {
                releaseAndClear(node->text);
                node->text = newStringFromUtf8(text->Value());
            }
        }
    }
    return node;
}
