#include "framework/XMLDocument.h"

#include <algorithm>
#include <cstring>
#include <string>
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
    error.clear();
    errorLine = 0;
    if (!data || !data->bytes || data->length <= 0) {
        error = "empty document";
        return;
    }

    // TinyXML reads up to the first zero byte; what follows it is not part of the text.
    std::size_t length = static_cast<std::size_t>(data->length);
    if (const void* zero = std::memchr(data->bytes, 0, length))
        length = static_cast<std::size_t>(static_cast<const uint8_t*>(zero) - data->bytes);
    std::vector<char> buffer(length + XMLNesting::kPadding, 0);
    std::memcpy(buffer.data(), data->bytes, length);

    std::size_t tooDeepAt = 0;
    const XMLNesting::Verdict verdict = XMLNesting::check(buffer.data(), length, kMaxDepth, nullptr, &tooDeepAt);
    if (verdict == XMLNesting::Verdict::TooDeep) {
        error = "elements nested deeper than " + std::to_string(kMaxDepth) + " levels; document refused";
        errorLine = 1 + static_cast<int32_t>(std::count(buffer.data(), buffer.data() + tooDeepAt, '\n'));
        reportProblem("XMLDocument", "line " + std::to_string(errorLine) + ": " + error);
        return;
    }

    // A malformed text goes to TinyXML too, only to be located: the walk above followed its grammar
    // up to the fault, within the depth limit, so TinyXML stops at the same place.
    keepWhiteSpace();
    TiXmlDocument document;
    document.SetTabSize(1); // rows are counted, for the lines of elements and errors
    document.Parse(buffer.data(), nullptr, TIXML_ENCODING_UNKNOWN);
    // TinyXML takes a DOCTYPE for an unknown tag that ends at its first '>', so an internal subset
    // spills into the document as text and parsing stops there, silently, with no root. Entities
    // are never expanded either way: such a document is refused by name.
    for (TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling()) {
        TiXmlUnknown* unknown = node->ToUnknown();
        const char* value = unknown ? unknown->Value() : nullptr;
        if (value && (std::strncmp(value, "!DOCTYPE", 8) == 0 || std::strncmp(value, "!ENTITY", 7) == 0)) {
            error = "document type declarations are not read";
            errorLine = unknown->Row() > 0 ? unknown->Row() : 0;
            reportProblem("XMLDocument", "line " + std::to_string(errorLine) + ": " + error);
            return;
        }
    }
    if (document.Error() || verdict == XMLNesting::Verdict::Malformed) {
        error = "malformed document";
        if (document.Error() && document.ErrorDesc()) {
            std::string why = document.ErrorDesc();
            if (!why.empty() && why.back() == '.')
                why.pop_back();
            error += ": " + why;
        }
        errorLine = document.Error() && document.ErrorRow() > 0 ? document.ErrorRow() : 0;
        reportProblem("XMLDocument", errorLine > 0 ? "line " + std::to_string(errorLine) + ": " + error : error);
        return;
    }
    root = parseXmlElement(document.RootElement());
    if (!root) {
        error = "the document has no root element";
        reportProblem("XMLDocument", error);
    }
}

XMLNode* parseXmlElement(TiXmlElement* element)
{
    if (!element)
        return nullptr;
    XMLNode* node = XMLNode::alloc();
    node->init();
    node->name = newStringFromUtf8(element->Value());
    node->line = element->Row() > 0 ? element->Row() : 0;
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
