#pragma once
// A narrow UTF-8 text that becomes an autoreleased YString when it is used as an object, as the
// values of the Dict builder are.
#include <string>

class YObject;
class YString;

class String {
public:
    String(const char* text);
    String(const std::string& text);
    String(const YString* text);

    operator YObject*() const;
    const std::string& text() const { return text_; }

private:
    std::string text_;
};
