#include "resources/AtlasFile.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include <tinyxml.h>

#include "framework/ProblemReport.h"
#include "framework/XMLDocument.h"
#include "framework/XMLNesting.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "resources/Catalogue.h"

namespace {

// A whole attribute value as a finite number: no blanks, no trailing text, no NaN or infinity.
// `text` ends with a NUL at `length` (or earlier, when the value holds one, which then fails).
bool parseNumber(const char* text, std::size_t length, float& out)
{
    if (length == 0 || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    // The bundle's numbers are whole: up to seven digits a float holds exactly, so converting
    // them here gives what strtof would, at a fraction of its cost.
    const std::size_t first = text[0] == '-' ? 1 : 0;
    if (length > first && length - first <= 7) {
        std::int32_t whole = 0;
        std::size_t i = first;
        for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
            whole = whole * 10 + (text[i] - '0');
        if (i == length) {
            const float value = float(whole);
            out = first ? -value : value;
            return true;
        }
    }
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    if (end != text + length || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// An attribute's text, if the element has it: of the generic document's nodes, and of TinyXML's
// own elements, which the bundle's table is read from (readAtlasesDirectly).
bool attrText(XMLNode* node, const char* name, std::string& text)
{
    YString* value = node->stringAttr(ascii(name));
    if (value)
        text = value->asUtf8();
    return value != nullptr;
}

// TinyXML's lookup by name makes a string of the name each time; the table reads six names from
// each of thousands of quads.
const char* attribute(const TiXmlElement* element, const char* name)
{
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        if (std::strcmp(a->Name(), name) == 0)
            return a->Value();
    }
    return nullptr;
}

bool attrText(const TiXmlElement* element, const char* name, std::string& text)
{
    const char* value = attribute(element, name);
    if (value)
        text = value;
    return value != nullptr;
}

// An attribute's characters, NUL-ended: TinyXML's own, or a copy of the generic node's kept here.
struct AttrView {
    const char* text = nullptr;
    std::size_t length = 0;
    std::string held;

    AttrView() = default;
    AttrView(const AttrView&) = delete;
    AttrView& operator=(const AttrView&) = delete;
};

bool attrView(XMLNode* node, const char* name, AttrView& view)
{
    if (!attrText(node, name, view.held))
        return false;
    view.text = view.held.c_str();
    view.length = view.held.size();
    return true;
}

bool attrView(const TiXmlElement* element, const char* name, AttrView& view)
{
    view.text = attribute(element, name);
    view.length = view.text ? std::strlen(view.text) : 0;
    return view.text != nullptr;
}

// Reads the attribute pair (a, b) of the node: false with `problem` set when only one is there or
// one is no number; `present` tells whether the pair is there.
template <class Node>
bool readPair(Node* node, const char* a, const char* b, bool& present, float& va, float& vb, std::string& problem)
{
    AttrView ta, tb;
    const bool hasA = attrView(node, a, ta);
    const bool hasB = attrView(node, b, tb);
    present = hasA && hasB;
    if (!hasA && !hasB)
        return true;
    if (!present) {
        problem = std::string("\"") + (hasA ? a : b) + "\" without \"" + (hasA ? b : a) + "\"";
        return false;
    }
    auto number = [&problem](const char* name, const AttrView& text, float& value) {
        if (parseNumber(text.text, text.length, value))
            return true;
        problem = std::string("\"") + name + "\" is \"" + std::string(text.text, text.length) + "\", not a number";
        return false;
    };
    return number(a, ta, va) && number(b, tb, vb);
}

std::string quadText(int i, const AtlasQuad& q)
{
    char text[160];
    std::snprintf(text, sizeof text, "quad %d (%g, %g, %g, %g)", i, q.x, q.y, q.w, q.h);
    return text;
}

std::string sizeText(float w, float h)
{
    char text[64];
    std::snprintf(text, sizeof text, "%gx%g", w, h);
    return text;
}

std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string tagOf(XMLNode* node)
{
    return node->name ? node->name->asUtf8() : "";
}

std::string tagOf(const TiXmlElement* element)
{
    return element->Value();
}

// The child elements of a node, in order.
std::vector<XMLNode*> childrenOf(XMLNode* node)
{
    std::vector<XMLNode*> out;
    YArray<XMLNode>* children = node->children();
    for (int i = 0; i < children->count(); ++i)
        out.push_back(children->objectAtIndex(i));
    return out;
}

std::vector<const TiXmlElement*> childrenOf(const TiXmlElement* element)
{
    std::vector<const TiXmlElement*> out;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        out.push_back(child);
    return out;
}

template <class Node>
Atlas readAtlas(Node* node)
{
    Atlas atlas;
    attrText(node, "file", atlas.file);
    // The text decoder reads C0 80 as a NUL: no file has such a name, and no document can hold it.
    if (atlas.file.find('\0') != std::string::npos) {
        atlas.problem = "the file name holds a NUL character";
        return atlas;
    }
    bool present = false;
    if (!readPair(node, "preCutWidth", "preCutHeight", present, atlas.preCutWidth, atlas.preCutHeight,
                  atlas.problem))
        return atlas;
    atlas.hasPreCut = present;
    for (Node* child : childrenOf(node)) {
        const std::string tag = tagOf(child);
        if (tag != "quad") {
            atlas.problem = "<" + tag + "> where a <quad> belongs";
            return atlas;
        }
        AtlasQuad q{};
        std::string problem;
        bool hasXY = false, hasWH = false;
        if (!readPair(child, "x", "y", hasXY, q.x, q.y, problem) ||
            !readPair(child, "w", "h", hasWH, q.w, q.h, problem) ||
            !readPair(child, "ox", "oy", q.hasOffset, q.ox, q.oy, problem)) {
            atlas.problem = "quad " + std::to_string(atlas.quads.size()) + ": " + problem;
            return atlas;
        }
        if (!hasXY || !hasWH) {
            atlas.problem = "quad " + std::to_string(atlas.quads.size()) + " lacks its position or size";
            return atlas;
        }
        atlas.quads.push_back(q);
    }
    return atlas;
}

// Adds the atlas of an <atlas> element; one without a file is passed over, and every atlas of a
// file named twice is marked.
void addAtlas(AtlasTable& table, Atlas atlas)
{
    if (atlas.file.empty())
        return;
    for (Atlas& earlier : table.atlases) {
        if (earlier.file == atlas.file)
            earlier.problem = "more than one atlas names the file";
    }
    if (!table.find(atlas.file))
        table.atlases.push_back(std::move(atlas));
}

// The bundle's table read straight from TinyXML's elements, without the generic document's nodes,
// dictionaries and strings, which took most of a launch's reading of it. Only a plain document
// goes this way: a zero byte, a byte beyond ASCII, nesting past the document's limit, anything
// TinyXML refuses, a type declaration or another root gives false, and the generic reading then
// says what is wrong (or reads it as before).
bool readAtlasesDirectly(const void* bytes, size_t length, AtlasTable& table)
{
    const unsigned char* text = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == 0 || text[i] >= 0x80)
            return false;
    }
    std::vector<char> buffer(length + XMLNesting::kPadding, 0);
    std::memcpy(buffer.data(), bytes, length);
    if (XMLNesting::check(buffer.data(), length, XMLDocument::kMaxDepth) != XMLNesting::Verdict::Fine)
        return false;
    // Only attributes are read, and TinyXML keeps their white space whatever its process-wide
    // condensing setting (which the generic document sets, for element text).
    TiXmlDocument document;
    document.Parse(buffer.data(), nullptr, TIXML_ENCODING_UNKNOWN);
    if (document.Error())
        return false;
    for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling()) {
        if (node->ToUnknown())
            return false;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || std::strcmp(root->Value(), "atlases") != 0)
        return false;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Value(), "atlas") == 0)
            addAtlas(table, readAtlas(child));
    }
    return true;
}

} // namespace

const Atlas* AtlasTable::find(const std::string& file) const
{
    for (const Atlas& atlas : atlases) {
        if (atlas.file == file)
            return &atlas;
    }
    return nullptr;
}

bool readAtlases(const void* bytes, size_t length, AtlasTable& table, std::string& why)
{
    table.atlases.clear();
    if (!bytes || length == 0) {
        why = "file is missing or empty";
        return false;
    }
    if (readAtlasesDirectly(bytes, length, table)) {
        why.clear();
        return true;
    }
    table.atlases.clear();
    XMLDocument* document = XMLDocument::alloc();
    {
        // The document's own complaint becomes the reason given here.
        ProblemCollector problems;
        document->parseData(YData::dataWithBytes(bytes, static_cast<int>(length)));
        why = problems.summary();
    }
    XMLNode* root = document->root;
    bool ok = false;
    if (!root) {
        why = why.empty() ? "no XML document" : "not XML: " + why;
    } else if (!root->name || root->name->asUtf8() != "atlases") {
        why = "the root element is not <atlases>";
    } else {
        ok = true;
        YArray<XMLNode>* children = root->children();
        for (int i = 0; i < children->count(); ++i) {
            XMLNode* child = children->objectAtIndex(i);
            if (child->name && child->name->asUtf8() == "atlas")
                addAtlas(table, readAtlas(child));
        }
    }
    document->release();
    return ok;
}

std::string writeAtlases(const AtlasTable& table)
{
    std::string out = "<atlases>\n";
    char number[32];
    auto attr = [&](const char* name, float value) {
        std::snprintf(number, sizeof number, "%.9g", value);
        out += std::string(" ") + name + "=\"" + number + "\"";
    };
    for (const Atlas& atlas : table.atlases) {
        out += "  <atlas file=\"" + escaped(atlas.file) + "\"";
        if (atlas.hasPreCut) {
            attr("preCutWidth", atlas.preCutWidth);
            attr("preCutHeight", atlas.preCutHeight);
        }
        out += ">\n";
        for (const AtlasQuad& q : atlas.quads) {
            out += "    <quad";
            attr("x", q.x);
            attr("y", q.y);
            attr("w", q.w);
            attr("h", q.h);
            if (q.hasOffset) {
                attr("ox", q.ox);
                attr("oy", q.oy);
            }
            out += "/>\n";
        }
        out += "  </atlas>\n";
    }
    return out + "</atlases>\n";
}

std::string checkAtlas(const CatalogueRow& row, const CatalogueVariant& variant, const Atlas* atlas)
{
    if (!atlas)
        return "atlases.xml has no atlas for the file";
    if (!atlas->problem.empty())
        return "atlases.xml: " + atlas->problem;
    const int count = static_cast<int>(atlas->quads.size());
    if (count != variant.quadsCount)
        return "atlases.xml has " + std::to_string(count) + " quads for the file, the game " +
               std::to_string(variant.quadsCount);
    if (atlas->hasPreCut != row.hasOffsets)
        return row.hasOffsets ? "atlases.xml gives no pre-cut frame for the file"
                              : "atlases.xml gives a pre-cut frame to a file that has none";
    if (atlas->hasPreCut && (atlas->preCutWidth < 0 || atlas->preCutHeight < 0))
        return "atlases.xml gives a negative pre-cut frame " + sizeText(atlas->preCutWidth, atlas->preCutHeight);
    for (int i = 0; i < count; ++i) {
        const AtlasQuad& q = atlas->quads[i];
        if (q.hasOffset != row.hasOffsets)
            return "atlases.xml: quad " + std::to_string(i) +
                   (row.hasOffsets ? " has no offset" : " has an offset, which the file has none of");
        if (q.x < 0 || q.y < 0 || q.w < 0 || q.h < 0)
            return "atlases.xml: " + quadText(i, q) + " has a negative number";
    }
    if (variant.frameWidth > 0 &&
        (atlas->preCutWidth != variant.frameWidth || atlas->preCutHeight != variant.frameHeight))
        return "atlases.xml gives the pre-cut frame " + sizeText(atlas->preCutWidth, atlas->preCutHeight) +
               ", the game's design " + sizeText(variant.frameWidth, variant.frameHeight);
    if (variant.pictureWidth > 0) {
        const AtlasQuad& q = atlas->quads[0];
        if (q.x != 0 || q.y != 0 || q.w != variant.pictureWidth || q.h != variant.pictureHeight)
            return "atlases.xml: " + quadText(0, q) + " does not cover the whole " +
                   sizeText(variant.pictureWidth, variant.pictureHeight) + " picture";
        if (q.hasOffset && (q.ox != 0 || q.oy != 0))
            return "atlases.xml: quad 0 of a whole picture has an offset";
    }
    return "";
}

std::vector<std::string> strayAtlases(const AtlasTable& table)
{
    std::set<std::string> files;
    for (const CatalogueRow& row : CATALOGUE) {
        for (int v = 0; hasAtlas(row) && v < row.variantsCount; ++v)
            files.insert(row.variants[v].file);
    }
    std::vector<std::string> stray;
    for (const Atlas& atlas : table.atlases) {
        if (!files.count(atlas.file))
            stray.push_back(atlas.file);
    }
    return stray;
}
