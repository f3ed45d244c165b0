#pragma once
// XMLNode: one element of a parsed XML document: its tag name, its text, its child elements in
// document order and its attributes, read through typed getters that never fail (an absent
// attribute gives 0, false or null).
#include <cstdint>

#include "framework/YObject.h"

template <class T> class YArray;
class YDictionary;
class YString;

class XMLNode : public YObject {
public:
    Y_OBJECT_ALLOC(XMLNode)

    // Creates the empty children array and attribute dictionary.
    XMLNode* init() override;
    void dealloc() override;

    virtual YArray<XMLNode>* children();
    // Attribute name to value, both YString.
    virtual YDictionary* attributes();
    virtual bool hasAttr(YString* name);
    // The value's intValue(); 0 when absent or not a number.
    virtual int intAttr(YString* name);
    virtual int64_t int64Attr(YString* name);
    // True only for the exact text "true".
    virtual bool boolAttr(YString* name);
    virtual float floatAttr(YString* name);
    // Null when absent.
    virtual YString* stringAttr(YString* name);
    // Depth-first in document order, without testing this node itself: with recursive set, a
    // match deep inside an earlier child wins over a later direct child.
    virtual XMLNode* findChildWithTagNameRecursively(YString* name, bool recursive);
    // Stores copies of both strings, replacing an attribute of the same name.
    virtual void setAttribute(YString* name, YString* value);

    YString* name; // owned
    YString* text; // owned; null when the element holds child elements or no text
    int32_t line;  // 1-based line of the start tag in its document; 0 for a node not parsed

private:
    YArray<XMLNode>* childNodes;
    YDictionary* attributeValues;
};
