#pragma once
// What one element build refused (a node, a timeline, a quad) and why. The first reason goes to
// stderr once the build ends, with the number of further ones, so a damaged file is named once
// rather than line after line.
#include <string>

class ElementBuildLog {
public:
    // `source` names the kind of description in the message ("element file", "XML element").
    void begin(const char* source);
    void refuse(const std::string& why);
    void end();

    int problems() const { return problems_; }

private:
    const char* source_ = "";
    std::string first_;
    int problems_ = 0;
};
