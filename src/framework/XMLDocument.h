#pragma once
// XMLDocument: turns the bytes of a YData into a tree of XMLNode (through TinyXML, of which
// nothing is kept). White space in text is kept exactly as written.
//
// A document that does not parse leaves root null: never a partial tree. Neither does a document
// nested deeper than kMaxDepth elements, which is refused before TinyXML, whose parser recurses
// once per level, could run out of stack. A document type declaration is refused too (entities
// are not read). Either way the reason and, where it is known, its line are kept for readers that
// point authors at their mistake.
#include <string>

#include "framework/YObject.h"

class TiXmlElement;
class XMLNode;
class YData;

class XMLDocument : public YObject {
public:
    Y_OBJECT_ALLOC(XMLDocument)

    static constexpr int kMaxDepth = 256;

    static XMLDocument* create();

    void dealloc() override;
    // Releases the previous tree first; root is the new document element, or null.
    virtual void parseData(YData* data);

    XMLNode* root; // owned
    // Why the last parse gave no root ("" when it gave one), and the 1-based line the parser
    // stopped at (0 when not known).
    std::string error;
    int32_t errorLine;
};

// A new node (count 1, owned by the caller) for element and everything inside it; null for null.
XMLNode* parseXmlElement(TiXmlElement* element);
