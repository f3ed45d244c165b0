/*
 * Keeps its text as UTF-8 bytes and makes a YString only on conversion.
 */
#include "framework/String.h"

#include "framework/YString.h"

// Null becomes empty text, as std::string cannot be built from null.
String::String(const char* text) : text_(text ? text : "") {}

String::String(const std::string& text) : text_(text) {}

String::String(const YString* text) : text_(text->asUtf8()) {}

String::operator YObject*() const
{
    return YString::createWithUtf8(text_.data(), static_cast<int>(text_.size()));
}
