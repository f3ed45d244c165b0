#pragma once
// What the promotion feeds' readers share: finding an element of a feed, and a value made fit for
// a query.
#include <string>

#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "platform/net/PercentEncoding.h"

// The first element of that name anywhere below node; none for a missing node.
inline XMLNode* feedChild(XMLNode* node, const char* name)
{
    return node ? node->findChildWithTagNameRecursively(ascii(name), false) : nullptr;
}

inline std::string queryEncode(const std::string& value)
{
    return platform::net::percentEncode(value, platform::net::isUnreservedUrlCharacter);
}
