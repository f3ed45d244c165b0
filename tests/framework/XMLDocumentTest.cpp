/*
 * Checks how XMLDocument turns bytes into a tree of XMLNode objects and how the nodes are read. A
 * document is created, given its bytes through parseData and then read from root, which is null
 * after a failed parse; error and errorLine tell what went wrong and where. The tests cover the
 * text rules, typed attributes, child search, the release of replaced trees, the nesting limit and
 * parsing on several threads. The nodes belong to their document, so a tree is read while its
 * document is alive.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "support/Repeat.h"
#include "support/YStrings.h"

namespace {

using testsupport::str;

std::string utf8(const YString* s)
{
    // "(null)" keeps a missing text apart from an empty one in comparisons and failure messages.
    return s ? s->asUtf8() : std::string("(null)");
}

YData* bytes(const std::string& text)
{
    // The size is passed along, so zero bytes inside the text reach the parser's input instead of
    // ending it here.
    return YData::dataWithBytes(text.data(), static_cast<int>(text.size()));
}

// A parsed document that stays alive (autoreleased) for the rest of the test.
XMLDocument* parse(const std::string& text)
{
    XMLDocument* document = XMLDocument::create();
    document->parseData(bytes(text));
    return document;
}

using testsupport::repeat;

TEST(XMLDocument, TextOfAnElementFollowsTheTextRules)
{
    struct Case {
        const char* what;
        std::string xml;
        const char* text; // null: no text
        int children;
    };
    // An element has either child elements or text: one child is enough to drop the text on both
    // sides of it. Text pieces are not joined, so with a comment between "one" and "two" only
    // "two" remains. White space is kept exactly as long as something else stands with it; an
    // element of spaces only has no text at all, not an empty one.
    const Case cases[] = {
        {"text beside child elements is dropped", "<a x=\"1\" y=\"true\"><b/><b/>some text</a>", nullptr, 2},
        {"text before a child is dropped too", "<a>text<b/>more</a>", nullptr, 1},
        {"spaces around and between words are kept", "<a>  two   words  </a>", "  two   words  ", 0},
        {"line breaks and tabs are kept", "<a>\n\tline one\r\n  line two\n</a>", "\n\tline one\r\n  line two\n", 0},
        {"the last of several texts wins", "<a>one<!-- note -->two</a>", "two", 0},
        {"CDATA is text", "<a><![CDATA[<raw> & \"quoted\"]]></a>", "<raw> & \"quoted\"", 0},
        {"references are decoded", "<a>x &amp; y &lt;&#65;&#x42;&gt;</a>", "x & y <AB>", 0},
        {"an empty element has no text", "<a/>", nullptr, 0},
        {"an element of spaces only has no text", "<a>   </a>", nullptr, 0},
    };
    for (const Case& c : cases) {
        XMLDocument* document = parse(c.xml);
        ASSERT_NE(nullptr, document->root) << c.what;
        EXPECT_EQ("a", utf8(document->root->name)) << c.what;
        EXPECT_EQ(c.text ? c.text : "(null)", utf8(document->root->text)) << c.what;
        EXPECT_EQ(c.children, document->root->children()->count()) << c.what;
    }
}

TEST(XMLDocument, ChildrenAttributesAndUtf8Names)
{
    XMLDocument* document = parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<map v=\"2\">\n"
                                  "  <!-- a comment between elements -->\n"
                                  "  <caf\xC3\xA9 label=\"\xE2\x82\xAC 5\"/>\n"
                                  "  <b first=\"1\" second=\"2\" third=\"3\">inner</b>\n"
                                  "</map>\n");
    XMLNode* root = document->root;
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(nullptr, root->text);
    // The comment is not a node of the tree, so only the two elements are counted.
    ASSERT_EQ(2, root->children()->count());
    XMLNode* cafe = root->children()->objectAtIndex(0);
    XMLNode* b = root->children()->objectAtIndex(1);
    // Five bytes make four characters, since C3 A9 decodes to a single one.
    ASSERT_EQ(4, cafe->name->length());
    EXPECT_EQ(U'\u00e9', cafe->name->characterAtIndex(3)) << "names are decoded from UTF-8";
    EXPECT_EQ(U'\u20ac', cafe->stringAttr(str("label"))->characterAtIndex(0)) << "values are decoded from UTF-8";
    EXPECT_EQ("inner", utf8(b->text));

    // The dictionary lists the attributes newest first.
    ASSERT_EQ(3u, b->attributes()->count());
    EXPECT_EQ("third", utf8(static_cast<YString*>(b->attributes()->firstPair()->key)));
    EXPECT_EQ("1", utf8(b->stringAttr(str("first"))));
}

TEST(XMLDocument, TypedAttributeGetters)
{
    struct Case {
        const char* value; // null: attribute absent
        int asInt;
        long long asInt64;
        bool asBool;
        float asFloat;
    };
    // The number getters read as far as the text looks like a number and give 0 if it does not
    // start as one, so "1.5abc" is 1 as an int and 1.5 as a float. An int stops at its largest
    // value, 2147483647, where int64Attr still returns 9000000000. A bool is true for exactly
    // "true"; neither "1" nor "True" counts. An absent attribute reads like an empty one through
    // the typed getters, and only hasAttr and stringAttr tell the two apart.
    const Case cases[] = {
        {"1", 1, 1, false, 1.0f},
        {"true", 0, 0, true, 0.0f},
        {"True", 0, 0, false, 0.0f},
        {"TRUE", 0, 0, false, 0.0f},
        {"-42", -42, -42, false, -42.0f},
        {" 7", 7, 7, false, 7.0f},
        {"1.5abc", 1, 1, false, 1.5f},
        {"x42", 0, 0, false, 0.0f},
        {"9000000000", 2147483647, 9000000000LL, false, 9e9f},
        {"", 0, 0, false, 0.0f},
        {nullptr, 0, 0, false, 0.0f},
    };
    for (const Case& c : cases) {
        std::string xml = c.value ? std::string("<a v=\"") + c.value + "\"/>" : "<a/>";
        XMLNode* node = parse(xml)->root;
        ASSERT_NE(nullptr, node) << xml;
        YString* v = str("v");
        EXPECT_EQ(c.value != nullptr, node->hasAttr(v)) << xml;
        EXPECT_EQ(c.value ? c.value : "(null)", utf8(node->stringAttr(v))) << xml;
        EXPECT_EQ(c.asInt, node->intAttr(v)) << xml;
        EXPECT_EQ(c.asInt64, node->int64Attr(v)) << xml;
        EXPECT_EQ(c.asBool, node->boolAttr(v)) << xml;
        EXPECT_FLOAT_EQ(c.asFloat, node->floatAttr(v)) << xml;
    }
}

TEST(XMLDocument, SetAttributeStoresCopiesAndReplaces)
{
    XMLNode* node = parse("<a k=\"old\" other=\"x\"/>")->root;
    ASSERT_NE(nullptr, node);
    YString* key = str("k");
    YString* value = str("new");
    node->setAttribute(key, value);
    // The lookup uses a new key object, which shows that keys are matched by their text and not by
    // their address.
    EXPECT_EQ("new", utf8(node->stringAttr(str("k"))));
    EXPECT_NE(value, node->stringAttr(key)) << "the node keeps its own copy";
    EXPECT_EQ(2u, node->attributes()->count()) << "the old value of k is replaced, not kept beside";
    node->setAttribute(str("added"), str("1"));
    EXPECT_EQ(1, node->intAttr(str("added")));
}

TEST(XMLDocument, FindChildSearchesDepthFirstInDocumentOrder)
{
    XMLDocument* document = parse("<root>"
                                  "<a><x id=\"deep\"/></a>"
                                  "<x id=\"direct\"/>"
                                  "<c><d><y id=\"deeper\"/></d></c>"
                                  "</root>");
    XMLNode* root = document->root;
    ASSERT_NE(nullptr, root);
    struct Case {
        const char* tag;
        bool recursive;
        const char* id; // null: nothing found
    };
    // The recursive search finishes one child's subtree before it moves to the next sibling, so
    // "deep" inside <a> is found before "direct". The node the search starts from is not a
    // candidate itself, which is why "root" finds nothing.
    const Case cases[] = {
        {"x", false, "direct"}, {"x", true, "deep"}, {"y", false, nullptr},
        {"y", true, "deeper"},  {"root", true, nullptr}, {"missing", true, nullptr},
    };
    for (const Case& c : cases) {
        XMLNode* found = root->findChildWithTagNameRecursively(str(c.tag), c.recursive);
        std::string what = std::string(c.tag) + (c.recursive ? " recursive" : " direct");
        if (!c.id) {
            EXPECT_EQ(nullptr, found) << what;
            continue;
        }
        ASSERT_NE(nullptr, found) << what;
        EXPECT_EQ(c.id, utf8(found->stringAttr(str("id")))) << what;
    }
}

TEST(XMLDocument, AnythingThatDoesNotParseLeavesNoRootAtAll)
{
    struct Case {
        const char* what;
        std::string xml;
    };
    // Success depends on the whole input: in "<a/><b" the root is already complete, and it is
    // still thrown away. The zero byte row needs its explicit length of 12, or the std::string
    // would end at the zero; the parser sees the element cut off after "te" and so never closed.
    const Case cases[] = {
        {"empty", ""},
        {"white space only", "  \n "},
        {"not XML", "just some words"},
        {"a comment only", "<!-- nothing -->"},
        {"unclosed root", "<a><b/><c x=\"1\">"},
        {"mismatched end tag", "<a><b></a>"},
        {"broken attribute", "<a x=\"1/>"},
        {"repeated attribute", "<a x=\"1\" x=\"2\"/>"},
        {"broken second element after a whole root", "<a/><b"},
        {"zero byte inside the root", std::string("<a>te\0xt</a>", 12)},
    };
    for (const Case& c : cases) {
        XMLDocument* document = parse(c.xml);
        EXPECT_EQ(nullptr, document->root) << c.what << ": a partial tree must not be handed out";
    }

    XMLDocument* document = XMLDocument::create();
    // Null data is accepted and ends like a failed parse, without a root.
    document->parseData(nullptr);
    EXPECT_EQ(nullptr, document->root);
}

// Authors of documents are pointed at their lines: each element's start tag, and where a parse
// stopped.
TEST(XMLDocument, ElementsAndParseErrorsKnowTheirLines)
{
    XMLDocument* document = parse("<?xml version=\"1.0\"?>\n<map>\n  <layer>\r\n    <a/><b\n  x=\"1\"/>\n  </layer>\n</map>");
    ASSERT_NE(nullptr, document->root);
    EXPECT_EQ("", document->error);
    EXPECT_EQ(2, document->root->line);
    XMLNode* layer = document->root->children()->objectAtIndex(0);
    EXPECT_EQ(3, layer->line);
    EXPECT_EQ(4, layer->children()->objectAtIndex(0)->line);
    EXPECT_EQ(4, layer->children()->objectAtIndex(1)->line) << "the line its tag opens on";

    struct Case {
        const char* what;
        std::string xml;
        int line;
        const char* error;
    };
    const Case cases[] = {
        {"a mismatched end tag", "<a>\n<b>\n</a>", 3, "malformed document"},
        {"a broken attribute", "<a>\n\n<b x=\"1/>", 3, "malformed document"},
        {"too deep", "<a>\n" + repeat("<a>", XMLDocument::kMaxDepth) + "\n", 2, "nested deeper than 256"},
        {"empty", "", 0, "empty document"},
        {"a comment only", "<!-- nothing -->\n", 0, "the document has no root element"},
        {"a DOCTYPE with nested entities",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ENTITY x \"xx\">\n<!ENTITY y \"&x;&x;\">\n]>\n<a>&y;</a>", 2,
         "document type declarations are not read"},
        {"a plain DOCTYPE", "<!DOCTYPE a>\n<a/>", 1, "document type declarations are not read"},
        {"an entity declaration alone", "\n<!ENTITY x \"xx\">\n<a/>", 2, "document type declarations are not read"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        document = parse(c.xml);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(nullptr, document->root) << c.what;
        EXPECT_EQ(c.line, document->errorLine) << c.what;
        EXPECT_NE(std::string::npos, document->error.find(c.error)) << c.what << ": " << document->error;
    }
    document = parse("<ok/>");
    EXPECT_EQ("", document->error) << "a good parse forgets the last error";
    EXPECT_EQ(0, document->errorLine);
}

TEST(XMLDocument, TextAfterAZeroByteIsNotRead)
{
    // The 16 bytes are the 11 of the element, the zero, the three of "<b>" and the literal's own
    // terminator. If "<b>" were read, the unclosed tag would fail the parse and leave no root.
    XMLDocument* document = parse(std::string("<a>text</a>\0<b>", 16));
    ASSERT_NE(nullptr, document->root);
    EXPECT_EQ("text", utf8(document->root->text));
}

TEST(XMLDocument, ParsingAgainReleasesTheEarlierTree)
{
    XMLDocument* document = XMLDocument::create();
    document->parseData(bytes("<first/>"));
    XMLNode* first = document->root;
    ASSERT_NE(nullptr, first);
    // The extra reference keeps the node alive after the document drops it, so that its count can
    // still be read. Two stands for the document and the test, one for the test alone.
    first->retain();
    ASSERT_EQ(2u, first->getRetainCount());

    document->parseData(bytes("<second/>"));
    EXPECT_EQ(1u, first->getRetainCount()) << "the document must let go of its earlier root";
    ASSERT_NE(nullptr, document->root);
    EXPECT_EQ("second", utf8(document->root->name));
    first->release();

    document->parseData(bytes("<broken"));
    EXPECT_EQ(nullptr, document->root) << "a failed parse leaves no trace of the tree before";
}

// TinyXML recurses once per level: these would overflow the stack if they reached it.
TEST(XMLDocument, RefusesDeepNestingInsteadOfOverflowingTheStack)
{
    struct Case {
        const char* what;
        std::string xml;
    };
    const int levels = 200000;
    // Depth has to be judged without trusting what looks like a close tag. In the second and third
    // rows each <a> is followed by a </a>, so a simple count would never get past 1. But there the
    // </a> sits inside an unfinished character reference, or behind E0, a byte that announces a
    // three-byte sequence and can swallow the "</" after it. To a parser that reads them so, the
    // elements stay open and nest.
    const Case cases[] = {
        {"well-formed", repeat("<a>", levels) + repeat("</a>", levels)},
        {"close tags hidden in character references", repeat("<a>&#x</a>x;", levels)},
        {"close tags hidden behind UTF-8 lead bytes",
         "<?xml version=\"1.0\"?>" + repeat("<a>\xE0</a>", levels) + repeat("</a>", levels)},
        {"just past the limit",
         repeat("<a>", XMLDocument::kMaxDepth + 1) + repeat("</a>", XMLDocument::kMaxDepth + 1)},
    };
    for (const Case& c : cases) {
        XMLDocument* document = parse(c.xml);
        EXPECT_EQ(nullptr, document->root) << c.what;
    }

    // The limit itself still parses, whole.
    XMLDocument* document =
        parse(repeat("<a>", XMLDocument::kMaxDepth - 1) + "<leaf>x</leaf>" + repeat("</a>", XMLDocument::kMaxDepth - 1));
    // The kMaxDepth - 1 outer elements and the leaf make exactly kMaxDepth levels, so refusing
    // this document would mean the limit is off by one.
    ASSERT_NE(nullptr, document->root);
    XMLNode* leaf = document->root->findChildWithTagNameRecursively(str("leaf"), true);
    ASSERT_NE(nullptr, leaf);
    EXPECT_EQ("x", utf8(leaf->text));
}

// The loader thread parses while the main thread does. Under ctest this is the first parse of
// its process, so it also shows that the very first parses already keep white space.
TEST(XMLDocument, ParsesOnSeveralThreadsAtOnceKeepSpaces)
{
    const std::string xml = "<a><t>  spaced   out  </t><t> x </t></a>";
    const int threads = 4;
    // Sized before the threads start, and each thread writes only its own element, so no lock is
    // needed. Failures are counted here and checked on the main thread after the join.
    std::vector<int> wrong(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++) {
        workers.emplace_back([&xml, &wrong, t] {
            for (int i = 0; i < 200; i++) {
                // The document is owned by this pass and released by hand, so its end does not
                // wait for the pool, which is drained after it on each pass.
                XMLDocument* document = XMLDocument::alloc();
                document->init();
                document->parseData(YData::dataWithBytes(xml.data(), static_cast<int>(xml.size())));
                XMLNode* root = document->root;
                // The order matters: the root and the number of children are checked before the
                // children are fetched by index.
                if (!root || root->children()->count() != 2 ||
                    root->children()->objectAtIndex(0)->text->asUtf8() != "  spaced   out  " ||
                    root->children()->objectAtIndex(1)->text->asUtf8() != " x ")
                    wrong[t]++;
                document->release();
                YAutoReleasePool::instance()->performAutorelease();
            }
        });
    }
    // The workers hold references to xml and wrong, so they must have ended before the results are
    // read and the locals go away.
    for (std::thread& worker : workers)
        worker.join();
    for (int t = 0; t < threads; t++)
        EXPECT_EQ(0, wrong[t]) << "thread " << t << " got documents without their spaces";
}

} // namespace
