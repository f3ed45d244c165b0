// The string source and the "strings.xml" made from it, read back by the game's XML reader.
#include <gtest/gtest.h>

#include "BundleError.h"
#include "StringsSource.h"
#include "framework/XMLDocument.h"
#include "framework/YArray.h"
#include "framework/XMLNode.h"
#include "framework/YData.h"
#include "framework/YString.h"

namespace {

using bundle::StringsSource;

// In this raw string the \n of string 3 is a backslash and a letter, which the parser must turn
// into a line break. Index 1 is skipped, and strings 2 and 3 each lack a language: only English is
// required.
const char* const SOURCE = R"(# texts
locales en ru de
@0 PLAY
en Play
ru Играть
de Spielen
@2 STARS
en %d of %d stars & "more"
de %d von %d Sternen & "mehr"
@3 WHO
en %1$@ beat %2$d\nlevels
ru %2$d уровней: %1$@
)";

// An empty result means the source parsed, and then no expected message is found in it.
std::string parseErrorOf(const std::string& source)
{
    try {
        StringsSource::parse(source, "strings.txt");
    } catch (const bundle::BundleError& e) {
        return e.what();
    }
    return "";
}

TEST(StringsSource, TheTableHoldsEveryIndexInEveryLanguageGiven)
{
    const StringsSource s = StringsSource::parse(SOURCE, "strings.txt");
    const std::string xml = s.toXml();
    XMLDocument* doc = XMLDocument::create();
    doc->parseData(YData::dataWithBytes(xml.data(), int(xml.size())));
    ASSERT_TRUE(doc->root) << xml;
    XMLNode* root = doc->root;
    EXPECT_EQ("en,ru,de", root->stringAttr(YString::createWithAscii("locales", -1))->asUtf8());
    YArray<XMLNode>* strings = root->children();
    // Three strings are defined but four written: the skipped index 1 keeps an empty place, so
    // that a string's position equals its index.
    ASSERT_EQ(4, strings->count());
    // The texts follow the order of the locales line, so Russian is child 1.
    EXPECT_EQ("Играть", strings->objectAtIndex(0)->children()->objectAtIndex(1)->text->asUtf8());
    // An empty place may have no list of children or an empty one; both count as 0.
    EXPECT_EQ(0, strings->objectAtIndex(1)->children() ? strings->objectAtIndex(1)->children()->count() : 0);
    EXPECT_EQ("%d of %d stars & \"more\"", strings->objectAtIndex(2)->children()->objectAtIndex(0)->text->asUtf8());
    EXPECT_EQ("%1$@ beat %2$d\nlevels", strings->objectAtIndex(3)->children()->objectAtIndex(0)->text->asUtf8());
}

// Numbered specifiers are sorted by argument and lose their number, so "%2$d then %1$@" equals "%@
// ... %d". A doubled percent takes no argument, while flags, widths and precision are kept.
TEST(StringsSource, SpecifiersInTheOrderTheirArgumentsAreTaken)
{
    struct Case {
        const char* text;
        std::vector<std::string> specifiers;
    };
    const Case cases[] = {
        {"plain", {}},
        {"100%% sure", {}},
        {"%@ has %d", {"%@", "%d"}},
        {"%2$d then %1$@", {"%@", "%d"}},
        {"%05d and %.1f and %-3d", {"%05d", "%.1f", "%-3d"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.specifiers, bundle::formatSpecifiers(c.text)) << c.text;
}

TEST(StringsSource, FaultsNameTheLine)
{
    struct Case {
        const char* source;
        const char* message;
    };
    // Specifiers are compared in argument order, so "%d %@" does not match English "%@ %d"; a
    // translation that reorders them has to number them, as string 3 of SOURCE does. Faults of a
    // whole string, such as a mismatch or a lacking English text, name its @ line, the others the
    // line they stand on.
    const Case cases[] = {
        {"locales en ru\n@0 A\nen a\nfr b\n", "strings.txt:4: language \"fr\" is not declared"},
        {"locales en ru\n@0 A\nen %d stars\nru звёзды\n", "strings.txt:2: string 0 (ru) has the specifiers none, the English text %d"},
        {"locales en ru\n@0 A\nen %@ %d\nru %d %@\n", "string 0 (ru) has the specifiers %d %@"},
        {"locales en\n@0 A\nen a\n@0 B\n", "strings.txt:4: string 0 is defined twice"},
        {"locales en\n@0 A\nen a\nen b\n", "strings.txt:4: string 0 has two en texts"},
        {"locales en ru\n@0 A\nru a\n", "strings.txt:2: string 0 has no English text"},
        {"locales ru en\n", "strings.txt:1: the locales must start with en"},
        {"@0 A\nen a\n", "strings.txt:2: texts before the \"locales\" line"},
        {"locales en\n@70000 A\n", "strings.txt:2: expected \"@INDEX KEY\""},
        {"locales en\n@0 A\nen a\\q\n", "strings.txt:3: unknown escape"},
    };
    for (const Case& c : cases)
        EXPECT_NE(std::string::npos, parseErrorOf(c.source).find(c.message)) << c.source << " gave: " << parseErrorOf(c.source);
}

} // namespace
