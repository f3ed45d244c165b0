/*
 * Builds and queries one element of an XML tree. init makes the two containers, and dealloc lets
 * go of them together with the name and the text. The typed getters take their text from
 * stringAttr, whose null for an absent attribute each of them turns into its own zero value, while
 * hasAttr asks the dictionary directly. Searches and attribute access also accept a node whose
 * containers are null.
 */
#include "framework/XMLNode.h"

#include <locale>
#include <sstream>

#include "framework/YArray.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"

XMLNode* XMLNode::init()
{
    childNodes = YArray<XMLNode>::alloc();
    // Ten slots at first and ten spare at each growth: the eleventh child asks for 11 slots and
    // the array gets 21.
    childNodes->initWithCapacityandOverReallocValue(10, 10);
    attributeValues = YDictionary::alloc();
    attributeValues->init();
    return this;
}

void XMLNode::dealloc()
{
    releaseAndClear(childNodes);
    releaseAndClear(attributeValues);
    releaseAndClear(name);
    releaseAndClear(text);
    YObject::dealloc();
}

YArray<XMLNode>* XMLNode::children()
{
    return childNodes;
}

YDictionary* XMLNode::attributes()
{
    return attributeValues;
}

bool XMLNode::hasAttr(YString* attribute)
{
    return attributeValues && attributeValues->objectForKey(attribute) != nullptr;
}

int XMLNode::intAttr(YString* attribute)
{
    YString* value = stringAttr(attribute);
    return value ? value->intValue() : 0;
}

int64_t XMLNode::int64Attr(YString* attribute)
{
    YString* value = stringAttr(attribute);
    if (!value)
        return 0;
    // The classic locale keeps another locale's digit grouping out of the parse. Reading stops at
    // the first character that does not fit, so "12px" gives 12; a number out of range gives the
    // nearest limit of long long, and empty text leaves the initial 0.
    std::istringstream in(value->getStdString());
    in.imbue(std::locale::classic());
    long long number = 0;
    in >> number;
    return number;
}

bool XMLNode::boolAttr(YString* attribute)
{
    // Made once and kept: parsing runs on the loader thread too, and the static's first
    // construction is thread-safe.
    static YString* const kTrue = YString::alloc()->initWithUtf8("true", 4);
    YString* value = stringAttr(attribute);
    return value && value->isEqualToString(kTrue);
}

float XMLNode::floatAttr(YString* attribute)
{
    YString* value = stringAttr(attribute);
    return value ? value->floatValue() : 0.0f;
}

YString* XMLNode::stringAttr(YString* attribute)
{
    return attributeValues ? attributeValues->stringForKey(attribute) : nullptr;
}

XMLNode* XMLNode::findChildWithTagNameRecursively(YString* tag, bool recursive)
{
    if (!childNodes)
        return nullptr;
    int count = childNodes->count();
    for (int i = 0; i < count; i++) {
        XMLNode* child = childNodes->objectAtIndex(i);
        // count() includes holes, and a hole comes back as null.
        if (!child)
            continue;
        if (child->name && child->name->isEqualToString(tag))
            return child;
        if (recursive && child->children()) {
            if (XMLNode* found = child->findChildWithTagNameRecursively(tag, true))
                return found;
        }
    }
    return nullptr;
}

void XMLNode::setAttribute(YString* attribute, YString* value)
{
    if (!attribute || !attributeValues)
        return;
    // Copies keep later changes to the caller's strings out of the dictionary. autorelease gives
    // up the references made here, so the entry lasts only through the dictionary's own hold.
    YObject* key = attribute->copy()->autorelease();
    YObject* stored = value ? value->copy()->autorelease() : nullptr;
    attributeValues->setObjectforKey(stored, key);
}
