// The nesting walk must never count fewer levels than TinyXML reaches, and must not refuse what
// TinyXML parses cleanly. Both are checked against TinyXML itself, on hand-picked texts that
// exercise each place where TinyXML skips input and on many small random texts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "framework/XMLNesting.h"
#include "support/Repeat.h"

namespace {

using XMLNesting::Verdict;

// What TinyXML made of a text. Both fields matter even for a failed parse, because the partial
// tree stays linked: "<a><b>" gives an error and still a depth of 2.
struct TinyResult {
    bool error;
    int depth;
};

int elementDepth(const TiXmlNode* node)
{
    // Only an element adds a level. The document, text, comments and declarations just pass on the
    // deepest of their children, so for "<a><b/></a>" b gives 1, a gives 2 and the document stays
    // at 2.
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        int d = elementDepth(child);
        if (d > deepest)
            deepest = d;
    }
    return node->ToElement() ? deepest + 1 : deepest;
}

// TinyXML links every element it starts, even one it fails to finish, so the tree's depth is the
// depth its parser went to. Only shallow texts are given to it here.
TinyResult tinyXml(const std::string& text)
{
    TiXmlBase::SetCondenseWhiteSpace(false);
    std::vector<char> buffer(text.begin(), text.end());
    // Parse is given no length and reads up to a zero byte. The zero padding supplies that byte,
    // and room for a multi-byte character that is cut off at the very end of the text.
    buffer.resize(text.size() + XMLNesting::kPadding, 0);
    TiXmlDocument document;
    // A tab size of zero turns off TinyXML's tracking of rows and columns.
    document.SetTabSize(0);
    // With the encoding unknown, TinyXML picks it from a byte order mark or the declaration, which
    // the encoding cases depend on.
    document.Parse(buffer.data(), nullptr, TIXML_ENCODING_UNKNOWN);
    return TinyResult{document.Error(), elementDepth(&document)};
}

Verdict walk(const std::string& text, int maxDepth, int* deepest)
{
    return XMLNesting::check(text.data(), text.size(), maxDepth, deepest);
}

using testsupport::repeat;

const std::string kUtf8Declaration = "<?xml version='1.0' encoding='UTF-8'?>";

TEST(XMLNesting, AgreesWithTinyXmlWhereItSkipsInput)
{
    struct Case {
        const char* what;
        std::string text;
        Verdict verdict;
        int depth;
    };
    // In UTF-8 the lead byte E0 takes two more bytes with it, here "</", so the close tag turns
    // into text and b opens at level 2. Without UTF-8, E0 is one byte and the tag closes a at
    // level 1. A reference swallows everything up to its semicolon in the same way.
    const Case cases[] = {
        {"plain nesting", "<a><b><c/></b><b/></a>", Verdict::Fine, 3},
        {"attributes and text", "<a x='1' y=\"2\">t<b z=3/>u</a>", Verdict::Fine, 2},
        {"tags inside a comment", "<a><!-- <b><b><b> --></a>", Verdict::Fine, 1},
        {"tags inside CDATA", "<a><![CDATA[<b><b>]]></a>", Verdict::Fine, 1},
        {"a close tag inside an attribute", "<a x='</a>'><b/></a>", Verdict::Fine, 2},
        {"an empty-tag mark inside an attribute", "<a x=\"/>\"><b x=\"/>\"></b></a>", Verdict::Fine, 2},
        {"a doctype before the root", "<!DOCTYPE a><a><b/></a>", Verdict::Fine, 2},
        {"a close tag swallowed by a hex reference", "<a>&#x</a>x41;<b/></a>", Verdict::Fine, 2},
        {"a close tag swallowed by a decimal reference", "<a>&#</a>#65;<b/></a>", Verdict::Fine, 2},
        {"a close tag swallowed by a UTF-8 lead byte", kUtf8Declaration + "<a>\xE0</a><b/></a>", Verdict::Fine, 2},
        {"the same bytes without a UTF-8 declaration", "<a>\xE0</a>", Verdict::Fine, 1},
        {"a byte order mark switches to UTF-8", "\xEF\xBB\xBF<a>\xE0</a><b/></a>", Verdict::Fine, 2},
        {"a Latin-1 declaration keeps single bytes", "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>", Verdict::Fine, 1},
        {"an encoding given by reference", "<?xml version='1.0' encoding='UTF&#45;8'?><a>\xE0</a><b/></a>", Verdict::Fine, 2},
        {"UTF-8 text", kUtf8Declaration + "<a>caf\xC3\xA9<b>\xE2\x82\xAC</b></a>", Verdict::Fine, 2},
        {"text after the root ends the document", "<a/>tail<b><b>", Verdict::Fine, 1},
        {"an unclosed element", "<a><b>", Verdict::Malformed, 2},
        {"a mismatched close tag", "<a><b></a></b>", Verdict::Malformed, 2},
        {"an empty text", "", Verdict::Malformed, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a walk that never writes the depth fails even for the empty text,
        // where 0 is expected.
        int deepest = -1;
        // The deepest case has 3 levels, so the limit of 64 plays no part in these verdicts.
        Verdict verdict = walk(c.text, 64, &deepest);
        TinyResult tiny = tinyXml(c.text);
        EXPECT_EQ(c.verdict, verdict) << c.what;
        EXPECT_EQ(c.depth, deepest) << c.what;
        // The depth written by hand is held against TinyXML too, so a wrong entry in the table
        // can't pass just because the walk makes the same mistake.
        EXPECT_EQ(c.depth, tiny.depth) << c.what << ": TinyXML reached another depth";
        EXPECT_EQ(verdict != Verdict::Fine, tiny.error) << c.what << ": TinyXML disagrees on the error";
    }
}

TEST(XMLNesting, StopsAtTheLimitWhateverHidesTheCloseTags)
{
    struct Case {
        const char* what;
        std::string text;
    };
    // TinyXML recurses once per level and could run out of stack on these texts, so only the walk
    // reads them.
    const int levels = 100000;
    const Case cases[] = {
        {"well-formed nesting", repeat("<a>", levels) + repeat("</a>", levels)},
        {"unclosed nesting", repeat("<a>", levels)},
        {"close tags hidden in references", repeat("<a>&#x</a>x;", levels)},
        {"close tags hidden behind UTF-8 lead bytes", kUtf8Declaration + repeat("<a>\xE0</a>", levels)},
        {"close tags hidden behind a byte order mark's UTF-8", "\xEF\xBB\xBF" + repeat("<a>\xF0</a>", levels)},
    };
    for (const Case& c : cases) {
        int deepest = 0;
        EXPECT_EQ(Verdict::TooDeep, walk(c.text, 256, &deepest)) << c.what;
        // The level that is refused is not counted: the walk stops on the 257th open element and
        // reports 256. It also stops before the end of the text, so the unclosed nesting is
        // TooDeep and not Malformed.
        EXPECT_EQ(256, deepest) << c.what;
    }

    // The limit itself is allowed: 256 levels pass and 257 do not.
    int deepest = 0;
    EXPECT_EQ(Verdict::Fine, walk(repeat("<a>", 256) + repeat("</a>", 256), 256, &deepest));
    EXPECT_EQ(256, deepest);
    EXPECT_EQ(Verdict::TooDeep, walk(repeat("<a>", 257) + repeat("</a>", 257), 256, &deepest));
}

// Random texts built from the pieces where the two readers could part ways.
TEST(XMLNesting, NeverCountsFewerLevelsThanTinyXmlOnRandomTexts)
{
    // Many pieces are only halves, such as an open quote or "&#x", so a construct can begin in one
    // piece and swallow the tags of the next ones.
    const std::vector<std::string> pieces = {
        "<a>", "</a>", "<b x='1'>", "</b>", "<a/>", "<b/>", "<", ">", "/", "/>", "</", "=", "'", "\"",
        " ", "\n", "x", "t", "<!--", "-->", "<![CDATA[", "]]>", "<!DOCTYPE d>", "<!", "<?xml version='1.0'?>",
        "<?xml encoding='latin1'?>", "<?", "?>", "&#x", "&#", "41;", "x;", "#6;", ";", "&amp;", "&", "\xC3\xA9",
        "\xE0", "\xF0", "\xC3", "\xEF", "\xEF\xBB\xBF", "\xBF", "<a x=\"", "<b y=", "_", "<_c>", "</_c>",
    };
    // The fixed seed repeats the same texts on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> count(1, 40);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    // Of six equally likely starts, one declares UTF-8, one is a byte order mark and four add
    // nothing.
    std::uniform_int_distribution<int> start(0, 5);
    int parsedCleanly = 0;
    for (int round = 0; round < 20000; round++) {
        std::string text;
        switch (start(random)) {
        case 0:
            text = kUtf8Declaration;
            break;
        case 1:
            text = "\xEF\xBB\xBF";
            break;
        default:
            break;
        }
        int n = count(random);
        for (int i = 0; i < n; i++)
            text += pieces[pick(random)];

        int deepest = 0;
        // No piece holds more than one "<", so 40 pieces can't come near 1000 levels and TooDeep
        // can't occur.
        Verdict verdict = walk(text, 1000, &deepest);
        TinyResult tiny = tinyXml(text);
        // Only a Fine verdict promises a depth. A refusal is judged by the next check, which
        // accepts it only where TinyXML reports an error or finds no element.
        if (verdict == Verdict::Fine) {
            ASSERT_LE(tiny.depth, deepest) << "the walk counted too few levels in [" << text << "]";
        }
        if (!tiny.error && tiny.depth > 0) {
            parsedCleanly++;
            ASSERT_EQ(Verdict::Fine, verdict) << "TinyXML parses [" << text << "] cleanly";
            ASSERT_EQ(tiny.depth, deepest) << "in [" << text << "]";
        }
    }
    // Guards against a change to the pieces that leaves almost no valid text, when the check for
    // equal depth would pass without testing anything.
    EXPECT_GT(parsedCleanly, 100) << "too few random texts parse to exercise the walk";
}

} // namespace
