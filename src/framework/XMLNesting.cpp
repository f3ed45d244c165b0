#include "framework/XMLNesting.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <tinyxml.h>

// Each step below does what the TinyXML function of the same role does, down to where it stops
// reading, because a walk that took a close tag TinyXML does not see (say, one hidden in an entity
// such as "&#x</a>x41;", which TinyXML skips as a whole) would count too few levels.
// Positions are indexes; past the end of the text every byte reads as zero, as in TinyXML's
// zero-filled buffer.

namespace XMLNesting {

namespace {

const std::size_t kFail = SIZE_MAX;

enum class Encoding { Unknown, Utf8, Legacy };
enum class NodeKind { None, Declaration, Comment, CData, Unknown, Element };

bool isWhite(unsigned char c)
{
    return std::isspace(c) || c == '\n' || c == '\r';
}

// Every byte from 127 up counts as a letter.
bool isAlpha(unsigned char c)
{
    return c >= 127 || std::isalpha(c);
}

bool isAlphaNum(unsigned char c)
{
    return c >= 127 || std::isalnum(c);
}

unsigned char lower(unsigned char c)
{
    return c < 128 ? static_cast<unsigned char>(std::tolower(c)) : c;
}

bool isHexDigit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool startsWithIgnoringCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (!*text || lower(static_cast<unsigned char>(*text)) != lower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

class Walker {
public:
    Walker(const char* text, std::size_t length, int maxDepth)
        : text_(text), length_(length), maxDepth_(maxDepth > 0 ? static_cast<std::size_t>(maxDepth) : 0)
    {
    }

    Verdict run();
    int deepest() const { return deepest_; }
    std::size_t tooDeepAt() const { return tooDeepAt_; }

private:
    struct Open {
        std::size_t nameStart;
        std::size_t nameLength;
    };

    unsigned char at(std::size_t i) const { return i < length_ ? static_cast<unsigned char>(text_[i]) : 0; }
    bool atEnd(std::size_t p) const { return at(p) == 0; }

    std::size_t skipWhite(std::size_t p) const;
    bool stringEqual(std::size_t p, const char* tag, bool ignoreCase) const;
    std::size_t readName(std::size_t p) const;
    std::size_t getEntity(std::size_t p) const;
    std::size_t getChar(std::size_t p) const;
    std::size_t readText(std::size_t p, const char* endTag) const;
    std::size_t parseAttribute(std::size_t p) const;
    NodeKind identify(std::size_t p) const;
    std::size_t parseDeclaration(std::size_t p) const;
    std::size_t parseComment(std::size_t p) const;
    std::size_t parseCData(std::size_t p) const;
    std::size_t parseUnknown(std::size_t p) const;
    std::size_t parseText(std::size_t p) const;
    std::size_t parseOther(NodeKind kind, std::size_t p) const;
    Encoding declaredEncoding(std::size_t start, std::size_t end) const;

    std::size_t startTag(std::size_t p, bool* empty);
    std::size_t endTag(std::size_t p);
    std::size_t parseElement(std::size_t p);

    const char* text_;
    std::size_t length_;
    std::size_t maxDepth_;
    Encoding encoding_ = Encoding::Unknown;
    std::vector<Open> open_;
    int deepest_ = 0;
    bool tooDeep_ = false;
    std::size_t tooDeepAt_ = 0;
};

// In UTF-8 the byte order mark and the two non-characters EF BF BE and EF BF BF count as space.
std::size_t Walker::skipWhite(std::size_t p) const
{
    if (atEnd(p))
        return kFail;
    if (encoding_ == Encoding::Utf8) {
        while (at(p)) {
            if (at(p) == 0xEF && ((at(p + 1) == 0xBB && at(p + 2) == 0xBF) ||
                                  (at(p + 1) == 0xBF && (at(p + 2) == 0xBE || at(p + 2) == 0xBF)))) {
                p += 3;
                continue;
            }
            if (!isWhite(at(p)))
                break;
            ++p;
        }
    } else {
        while (at(p) && isWhite(at(p)))
            ++p;
    }
    return p;
}

// A prefix test.
bool Walker::stringEqual(std::size_t p, const char* tag, bool ignoreCase) const
{
    if (atEnd(p))
        return false;
    for (; *tag; ++tag, ++p) {
        unsigned char c = at(p);
        unsigned char t = static_cast<unsigned char>(*tag);
        if (!c || (ignoreCase ? lower(c) != lower(t) : c != t))
            return false;
    }
    return true;
}

std::size_t Walker::readName(std::size_t p) const
{
    if (atEnd(p) || !(isAlpha(at(p)) || at(p) == '_'))
        return kFail;
    while (at(p) && (isAlphaNum(at(p)) || std::strchr("_-.:", at(p))))
        ++p;
    return p;
}

// A numeric reference runs to the next ';' anywhere later in the text and is checked backwards
// only as far as the last 'x' (or '#'): whatever lies before that is skipped unread.
std::size_t Walker::getEntity(std::size_t p) const
{
    if (at(p + 1) == '#' && at(p + 2)) {
        bool hex = at(p + 2) == 'x';
        if (hex && !at(p + 3))
            return kFail;
        std::size_t from = hex ? p + 3 : p + 2;
        const void* found = std::memchr(text_ + from, ';', length_ - from);
        if (!found)
            return kFail;
        std::size_t semicolon = static_cast<std::size_t>(static_cast<const char*>(found) - text_);
        unsigned char marker = hex ? 'x' : '#';
        for (std::size_t q = semicolon - 1; at(q) != marker; --q) {
            if (hex ? !isHexDigit(at(q)) : !(at(q) >= '0' && at(q) <= '9'))
                return kFail;
        }
        return semicolon + 1;
    }
    static const char* const named[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
    for (const char* entity : named)
        if (stringEqual(p, entity, false))
            return p + std::strlen(entity);
    return p + 1;
}

// In UTF-8 a lead byte takes the bytes its sequence should have, whatever they are.
std::size_t Walker::getChar(std::size_t p) const
{
    int length = encoding_ == Encoding::Utf8 ? TiXmlBase::utf8ByteTable[at(p)] : 1;
    if (length == 1)
        return at(p) == '&' ? getEntity(p) : p + 1;
    return length > 0 ? p + static_cast<std::size_t>(length) : kFail;
}

std::size_t Walker::readText(std::size_t p, const char* endTag) const
{
    // A run of plain ASCII up to a one-character end (an attribute's quote) is stepped over a byte
    // at a time, as the general loop below would, without its calls.
    if (endTag[0] && !endTag[1]) {
        const unsigned char end = static_cast<unsigned char>(endTag[0]);
        while (p < length_) {
            const unsigned char c = static_cast<unsigned char>(text_[p]);
            if (c == 0 || c >= 0x80 || c == '&' || c == end)
                break;
            ++p;
        }
    }
    while (!atEnd(p) && !stringEqual(p, endTag, false))
        p = getChar(p);
    if (atEnd(p))
        return kFail;
    p += std::strlen(endTag);
    return atEnd(p) ? kFail : p;
}

std::size_t Walker::parseAttribute(std::size_t p) const
{
    p = skipWhite(p);
    if (atEnd(p))
        return kFail;
    p = readName(p);
    if (atEnd(p))
        return kFail;
    p = skipWhite(p);
    if (atEnd(p) || at(p) != '=')
        return kFail;
    p = skipWhite(p + 1);
    if (atEnd(p))
        return kFail;
    if (at(p) == '\'')
        return readText(p + 1, "'");
    if (at(p) == '"')
        return readText(p + 1, "\"");
    while (!atEnd(p) && !isWhite(at(p)) && at(p) != '/' && at(p) != '>') {
        if (at(p) == '\'' || at(p) == '"')
            return kFail;
        ++p;
    }
    return p;
}

NodeKind Walker::identify(std::size_t p) const
{
    p = skipWhite(p);
    if (atEnd(p) || at(p) != '<')
        return NodeKind::None;
    if (stringEqual(p, "<?xml", true))
        return NodeKind::Declaration;
    if (stringEqual(p, "<!--", false))
        return NodeKind::Comment;
    if (stringEqual(p, "<![CDATA[", false))
        return NodeKind::CData;
    if (stringEqual(p, "<!", false))
        return NodeKind::Unknown;
    if (isAlpha(at(p + 1)) || at(p + 1) == '_')
        return NodeKind::Element;
    return NodeKind::Unknown;
}

std::size_t Walker::parseDeclaration(std::size_t p) const
{
    p = skipWhite(p);
    if (!stringEqual(p, "<?xml", true))
        return kFail;
    p += 5;
    while (!atEnd(p)) {
        if (at(p) == '>')
            return p + 1;
        p = skipWhite(p);
        if (stringEqual(p, "version", true) || stringEqual(p, "encoding", true) || stringEqual(p, "standalone", true)) {
            p = parseAttribute(p);
        } else {
            while (!atEnd(p) && at(p) != '>' && !isWhite(at(p)))
                ++p;
        }
    }
    return kFail;
}

std::size_t Walker::parseComment(std::size_t p) const
{
    p = skipWhite(p);
    if (!stringEqual(p, "<!--", false))
        return kFail;
    p += 4;
    while (!atEnd(p) && !stringEqual(p, "-->", false))
        ++p;
    return atEnd(p) ? p : p + 3;
}

std::size_t Walker::parseCData(std::size_t p) const
{
    if (!stringEqual(p, "<![CDATA[", false))
        return kFail;
    p += 9;
    while (!atEnd(p) && !stringEqual(p, "]]>", false))
        ++p;
    return readText(p, "]]>");
}

std::size_t Walker::parseUnknown(std::size_t p) const
{
    p = skipWhite(p);
    if (atEnd(p) || at(p) != '<')
        return kFail;
    ++p;
    while (!atEnd(p) && at(p) != '>')
        ++p;
    return at(p) == '>' ? p + 1 : p;
}

// Text keeps its leading white space, so it is read from where the space began.
std::size_t Walker::parseText(std::size_t p) const
{
    p = readText(p, "<");
    return p == kFail ? kFail : p - 1;
}

std::size_t Walker::parseOther(NodeKind kind, std::size_t p) const
{
    switch (kind) {
    case NodeKind::Declaration:
        return parseDeclaration(p);
    case NodeKind::Comment:
        return parseComment(p);
    case NodeKind::CData:
        return parseCData(p);
    case NodeKind::Unknown:
        return parseUnknown(p);
    default:
        return kFail;
    }
}

// The declaration's own attribute reader decodes entities in the encoding's name, so the value
// is taken from TinyXML itself; a declaration holds no elements, so this parse cannot go deep.
Encoding Walker::declaredEncoding(std::size_t start, std::size_t end) const
{
    if (end == kFail || end > length_)
        return Encoding::Unknown;
    std::string copy(text_ + start, end - start);
    TiXmlDeclaration declaration;
    declaration.Parse(copy.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    const char* name = declaration.Encoding();
    if (!*name || startsWithIgnoringCase(name, "UTF-8") || startsWithIgnoringCase(name, "UTF8"))
        return Encoding::Utf8;
    return Encoding::Legacy;
}

// The start tag up to its '>' (content follows) or "/>" (empty).
std::size_t Walker::startTag(std::size_t p, bool* empty)
{
    p = skipWhite(p);
    if (atEnd(p) || at(p) != '<')
        return kFail;
    p = skipWhite(p + 1);
    std::size_t nameStart = p;
    p = readName(p);
    if (atEnd(p))
        return kFail;
    if (open_.size() >= maxDepth_) {
        tooDeep_ = true;
        tooDeepAt_ = nameStart;
        return kFail;
    }
    open_.push_back(Open{nameStart, p - nameStart});
    if (static_cast<int>(open_.size()) > deepest_)
        deepest_ = static_cast<int>(open_.size());
    for (;;) {
        p = skipWhite(p);
        if (atEnd(p))
            return kFail;
        if (at(p) == '/') {
            if (at(p + 1) != '>')
                return kFail;
            *empty = true;
            return p + 2;
        }
        if (at(p) == '>') {
            *empty = false;
            return p + 1;
        }
        p = parseAttribute(p);
        if (atEnd(p))
            return kFail;
    }
}

std::size_t Walker::endTag(std::size_t p)
{
    if (atEnd(p) || !stringEqual(p, "</", false))
        return kFail;
    const Open& open = open_.back();
    for (std::size_t i = 0; i < open.nameLength; ++i)
        if (at(p + 2 + i) != at(open.nameStart + i))
            return kFail;
    p = skipWhite(p + 2 + open.nameLength);
    if (atEnd(p) || at(p) != '>')
        return kFail;
    open_.pop_back();
    return p + 1;
}

// One top-level element with everything inside it; the open elements live in open_ instead of on
// the call stack.
std::size_t Walker::parseElement(std::size_t p)
{
    bool enterChild = true;
    for (;;) {
        if (enterChild) {
            bool empty = false;
            p = startTag(p, &empty);
            if (p == kFail)
                return kFail;
            if (empty) {
                open_.pop_back();
                if (open_.empty())
                    return p;
            }
        }
        // Inside the innermost open element: its content up to its end tag or a child element.
        enterChild = false;
        std::size_t textStart = p;
        p = skipWhite(p);
        while (!atEnd(p)) {
            if (at(p) != '<') {
                p = parseText(textStart);
            } else if (stringEqual(p, "</", false)) {
                break;
            } else {
                NodeKind kind = identify(p);
                if (kind == NodeKind::Element) {
                    enterChild = true;
                    break;
                }
                p = parseOther(kind, p);
            }
            textStart = p;
            p = skipWhite(p);
        }
        if (enterChild)
            continue;
        p = endTag(p);
        if (p == kFail)
            return kFail;
        if (open_.empty())
            return p;
    }
}

Verdict Walker::run()
{
    if (length_ == 0)
        return Verdict::Malformed;
    if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        encoding_ = Encoding::Utf8;
    std::size_t p = skipWhite(0);
    while (!atEnd(p)) {
        NodeKind kind = identify(p);
        if (kind == NodeKind::None)
            break; // text after the elements ends the document
        std::size_t start = p;
        if (kind == NodeKind::Element) {
            p = parseElement(p);
            if (p == kFail)
                return tooDeep_ ? Verdict::TooDeep : Verdict::Malformed;
        } else {
            p = parseOther(kind, p);
            if (kind == NodeKind::Declaration && encoding_ == Encoding::Unknown)
                encoding_ = declaredEncoding(start, p);
        }
        p = skipWhite(p);
    }
    return Verdict::Fine;
}

} // namespace

Verdict check(const char* text, std::size_t length, int maxDepth, int* deepest, std::size_t* tooDeepAt)
{
    Walker walker(text, length, maxDepth);
    Verdict verdict = walker.run();
    if (deepest)
        *deepest = walker.deepest();
    if (tooDeepAt && verdict == Verdict::TooDeep)
        *tooDeepAt = walker.tooDeepAt();
    return verdict;
}

} // namespace XMLNesting
