// XML documents (feeds, element descriptions, the bundle's lists): the parse into XMLNode trees,
// then every node, attribute and typed getter.
#include "FuzzSupport.h"

#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"

namespace {

// Walks the parsed tree depth first from the root, reading each node's name, text and attributes
// and searching below it for a "url" tag. The values read are dropped, since the aim is only to
// run the getters on whatever the parser accepted.
void visit(XMLNode* node)
{
    node->name->asUtf8();
    // A node may have no text, while its name is used unchecked.
    if (node->text)
        node->text->asUtf8();
    YArray<YObject>* keys = node->attributes()->allKeys();
    // Every typed getter gets every attribute whatever it holds, so "main_menu,pause_menu" is read
    // as a number too.
    for (int i = 0; i < keys->count(); ++i) {
        YString* key = static_cast<YString*>(keys->objectAtIndex(i));
        node->intAttr(key);
        node->int64Attr(key);
        node->boolAttr(key);
        node->floatAttr(key);
        node->stringAttr(key)->asUtf8();
    }
    node->findChildWithTagNameRecursively(YString::createWithAscii("url", -1), true);
    YArray<XMLNode>* children = node->children();
    // The recursion goes as deep as the elements nest: the last seed, a to e, takes five levels.
    for (int i = 0; i < children->count(); ++i)
        visit(children->objectAtIndex(i));
}

} // namespace

void fuzzSeeds(std::vector<std::string>& seeds)
{
    seeds = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<banners>\n  <banner type=\"curtain\" location=\"main_menu,pause_menu\" "
        "id=\"3\" weight=\"10\" image_id=\"-1\">\n    <url>http://127.0.0.1/x?a=1&amp;b=2</url>\n"
        "    <text><en>Play &lt;now&gt;</en><ru>\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0</ru></text>\n  </banner>\n</banners>\n",
        "<root update=\"true\"><hash value=\"-1\"/><episode id=\"EP#1_WD\" number=\"1\" image_id=\"\">"
        "<![CDATA[ some <text> ]]></episode><!-- a comment --></root>",
        "<a x='1.5e3' y=\"0x10\" z=\"true\">  spaced  text  </a>",
        "<a><b><c><d><e/></d></c></b></a>",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    XMLDocument* document = fuzz::parseXml(data, size);
    if (!document)
        return 0;
    // A document can come back without a root, which visit would dereference.
    if (document->root)
        visit(document->root);
    fuzz::endOfInput();
    return 0;
}
