#pragma once
// A map node built in code, as the level loader hands it to an element: a tag-less node with the
// given attributes. Autoreleased. Header only.
#include <initializer_list>
#include <utility>

#include "framework/XMLNode.h"
#include "framework/YString.h"

namespace testsupport {

inline XMLNode* xmlNode(std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    XMLNode* n = XMLNode::allocAndAutorelease();
    n->init();
    for (const auto& a : attributes)
        n->setAttribute(YString::createWithUtf8(a.first, -1), YString::createWithUtf8(a.second, -1));
    return n;
}

} // namespace testsupport
