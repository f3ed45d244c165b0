// The string table: one set of texts per declared language, the interface language with the
// default language behind it, and documents the table cannot be made of.
#include <gtest/gtest.h>

#include <string>

#include "ResourceTestSupport.h"
#include "framework/XMLDocument.h"
#include "framework/YData.h"
#include "framework/YDictionary.h"
#include "resources/Strings.h"

namespace {

using restest::LanguageScope;
using restest::str;

// The table of the document, autoreleased; null when none can be made.
Strings* table(const std::string& xml)
{
    // Parses the text and builds a table from its root. Text that is not a document still goes
    // through initWithXML(), which must cope with having no root.
    XMLDocument* document = XMLDocument::create();
    document->parseData(YData::dataWithBytes(xml.data(), int(xml.size())));
    // The allocated object is kept under a name of its own, because a failed initWithXML() returns
    // null and the reference would otherwise be lost.
    Strings* made = Strings::alloc();
    Strings* strings = made->initWithXML(document->root);
    if (!strings) {
        made->release();
        return nullptr;
    }
    strings->autorelease();
    return strings;
}

std::string text(YString* s)
{
    return s ? s->asUtf8() : "(null)";
}

// The rows in turn have both languages, only en, only ru, nothing, and ru twice next to the
// undeclared de. A row without text still takes up an index.
const char EN_RU[] = "<strings locales=\"en,ru\">"
                     "<s><en>Play</en><ru>Играть</ru></s>"
                     "<s><en>Back</en></s>"
                     "<s><ru>Назад</ru></s>"
                     "<s/>"
                     "<s><ru>Раз</ru><ru>Два</ru><de>Zwei</de></s>"
                     "</strings>";

TEST(Strings, InterfaceLanguageWithTheDefaultBehindIt)
{
    LanguageScope language("ru");
    Strings* strings = table(EN_RU);
    ASSERT_NE(nullptr, strings);
    struct Case {
        const char* language;
        int index;
        const char* text;
    };
    // Falling back goes one way: ru at 1 gives the English "Back", but en at 2 does not borrow the
    // Russian text. Of two texts in one language the later one wins, so ru at 4 gives "Два". The
    // undeclared de takes the default, and has nothing where en has nothing.
    const Case cases[] = {
        {"ru", 0, "Играть"}, {"ru", 1, "Back"},   {"ru", 2, "Назад"},  {"ru", 3, "(null)"},
        {"ru", 4, "Два"},    {"en", 0, "Play"},   {"en", 2, "(null)"}, {"de", 0, "Play"},
        {"de", 2, "(null)"}, {"de", 4, "(null)"}, {"ru", 5, "(null)"}, {"ru", -1, "(null)"},
        {"ru", 99999, "(null)"},
    };
    for (const Case& c : cases) {
        // Setting 8 is read at every lookup: the table is not made again.
        language.set(c.language);
        EXPECT_EQ(c.text, text(strings->getString(c.index))) << c.language << " " << c.index;
    }
    EXPECT_EQ("(null)", text(strings->getStringforLocale(1, str("ru")))) << "no fallback for one language";
    EXPECT_EQ("Назад", text(strings->getStringforLocale(2, str("ru"))));
    EXPECT_EQ("(null)", text(strings->getStringforLocale(0, str("de")))) << "de is not declared";
    // The de text in the last row does not add a set: only the languages named in the attribute
    // get one.
    EXPECT_EQ(2u, strings->localeSets->count());
}

TEST(Strings, OneLanguageAnswersWhateverTheSettingsSay)
{
    LanguageScope language("ru");
    // Rows are counted by position, and their element names play no part: a is row 0 and b is row
    // 1.
    Strings* strings = table("<t locales=\"ru\"><a><ru>Один</ru></a><b><en>One</en></b></t>");
    ASSERT_NE(nullptr, strings);
    EXPECT_EQ("Один", text(strings->getString(0)));
    EXPECT_EQ("(null)", text(strings->getString(1))) << "en is not declared: its text is skipped";
    language.set("en");
    EXPECT_EQ("Один", text(strings->getString(0)));
}

TEST(Strings, WithoutEnglishThereIsNoDefault)
{
    LanguageScope language("de");
    // With en not declared there is no default set, so a setting of de finds nothing at all, and
    // the lookup has to manage without a default.
    Strings* strings = table("<t locales=\"ru,fr\"><s><ru>Да</ru><fr>Oui</fr></s></t>");
    ASSERT_NE(nullptr, strings);
    EXPECT_EQ(nullptr, strings->defaultLocale);
    EXPECT_EQ("(null)", text(strings->getString(0)));
    language.set("fr");
    EXPECT_EQ("Oui", text(strings->getString(0)));
}

TEST(Strings, LanguageListsAsWritten)
{
    LanguageScope language("en");
    // A repeated code replaces the earlier set; an empty code between two commas is a code.
    Strings* strings = table("<t locales=\"en,,en\"><s><en>Hi</en></s></t>");
    ASSERT_NE(nullptr, strings);
    EXPECT_EQ(2u, strings->localeSets->count());
    EXPECT_EQ("Hi", text(strings->getString(0)));
    // The default must be the set now in the dictionary. If it still pointed to the one the
    // repeated code replaced, it would be a different object.
    EXPECT_EQ(strings->defaultLocale, strings->localeSets->objectForKey(str("en")));
}

TEST(Strings, DocumentsWithoutATable)
{
    // One capture spans all three documents, since their messages are looked for together at the
    // end.
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, table("<strings><s><en>Play</en></s></strings>"));
    EXPECT_EQ(nullptr, table("<strings locales=\"\"><s><en>Play</en></s></strings>"));
    EXPECT_EQ(nullptr, table("not a document"));
    const std::string said = testing::internal::GetCapturedStderr();
    // Searched for instead of compared whole, so other output around the two messages does not
    // matter.
    EXPECT_NE(std::string::npos, said.find("strings: the root element declares no languages (\"locales\")\n"));
    EXPECT_NE(std::string::npos, said.find("strings: the document has no root element\n"));
}

} // namespace
