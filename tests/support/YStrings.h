#pragma once
// The game's own strings made from a test's text, autoreleased as the game's calls take them.
#include <string>

#include "framework/YString.h"

namespace testsupport {

inline YString* S(const char* text)
{
    return YString::createWithUtf8(text, -1);
}

inline YString* str(const std::string& text)
{
    return YString::createWithUtf8(text.data(), int(text.size()));
}

} // namespace testsupport
