#pragma once
// How deep TinyXML will nest the elements of a text, found before TinyXML sees it.
//
// TinyXML parses an element's content by recursing into each child element, so a text of a few
// hundred kilobytes of "<a>" runs it off the end of the stack. This walk follows TinyXML's own
// grammar step for step (the same white space, names, attribute values, entities, comments,
// CDATA, unknown tags, declarations and UTF-8 lead bytes) without recursing, and stops as soon as
// the nesting passes a limit.
#include <cstddef>

namespace XMLNesting {

enum class Verdict {
    Fine,      // TinyXML stays within the limit
    TooDeep,   // an element would open past the limit
    Malformed, // an element is broken, so TinyXML would report an error
};

// Bytes TinyXML may step past the end of the text while it takes a UTF-8 lead byte with the bytes
// that should follow it: the buffer handed to TinyXML must hold this many zero bytes after it.
constexpr std::size_t kPadding = 8;

// text holds length bytes without a zero byte among them. deepest, when given, receives the
// deepest nesting seen (a document's root is 1); tooDeepAt, when given and the verdict is TooDeep,
// the offset of the name of the element that would open past the limit.
Verdict check(const char* text, std::size_t length, int maxDepth, int* deepest = nullptr,
              std::size_t* tooDeepAt = nullptr);

} // namespace XMLNesting
