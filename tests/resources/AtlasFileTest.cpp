// "atlases.xml": reading and writing the document, what makes a whole document or one atlas
// unusable, and the check of an atlas against its catalogue row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "FixtureBundle.h"
#include "resources/AtlasFile.h"
#include "resources/Catalogue.h"

namespace {

bool read(const std::string& text, AtlasTable& table, std::string& why)
{
    return readAtlases(text.data(), text.size(), table, why);
}

// The problem of the one atlas of a document, or "(read failed: why)".
std::string problemOf(const std::string& atlasXml)
{
    AtlasTable table;
    std::string why;
    if (!read("<atlases>" + atlasXml + "</atlases>", table, why))
        return "(read failed: " + why + ")";
    // Asks the first atlas alone. When two atlases name one file, the first one carries the
    // problem too, which the case with two atlases "a" counts on.
    return table.atlases.empty() ? "(no atlas)" : table.atlases[0].problem;
}

// Goes from table to text to table and then to text again. The two texts being equal shows that
// the reader keeps what the writer puts down, without comparing field by field.
TEST(AtlasFile, ReadsWhatItWrites)
{
    const AtlasTable written = fixture::bundleAtlases();
    const std::string text = writeAtlases(written);
    AtlasTable table;
    std::string why;
    ASSERT_TRUE(read(text, table, why)) << why;
    ASSERT_EQ(written.atlases.size(), table.atlases.size());
    const Atlas* hud = table.find("hud_640_960.raw");
    ASSERT_NE(nullptr, hud);
    EXPECT_TRUE(hud->hasPreCut);
    EXPECT_EQ(640, hud->preCutWidth);
    EXPECT_EQ(18u, hud->quads.size());
    EXPECT_TRUE(hud->quads[5].hasOffset);
    EXPECT_EQ("", hud->problem);
    EXPECT_FALSE(table.find("font_big_640_960.raw")->hasPreCut);
    EXPECT_EQ(nullptr, table.find("korvo_splash.pb"));
    EXPECT_TRUE(strayAtlases(table).empty());
    EXPECT_EQ(text, writeAtlases(table));

    // Numbers that are no whole pixels, and negative offsets, come back as they were.
    const std::string odd = "<atlases><atlas file=\"a.raw\" preCutWidth=\"10.5\" preCutHeight=\"3\">"
                            "<quad x=\"0.25\" y=\"1\" w=\"2\" h=\"3\" ox=\"-4\" oy=\"-0.5\"/></atlas></atlases>";
    // The same table is read into again, and the checks below find the new atlas first and no
    // other stray, so a read has to replace what the table held.
    ASSERT_TRUE(read(odd, table, why));
    const AtlasQuad& q = table.atlases[0].quads[0];
    // These fractions are exact in binary, so plain equality holds and no tolerance is needed.
    EXPECT_EQ(0.25f, q.x);
    EXPECT_EQ(-0.5f, q.oy);
    EXPECT_EQ(10.5f, table.atlases[0].preCutWidth);
    EXPECT_EQ((std::vector<std::string>{"a.raw"}), strayAtlases(table));

    // With an XML declaration before the root, as the bundle's tool writes it.
    ASSERT_TRUE(read("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + text, table, why)) << why;
    EXPECT_EQ(written.atlases.size(), table.atlases.size());
}

// The text is built by cutting the closing tag, 10 characters long, from where writeAtlases put it
// and adding it again at the end, so that the extra atlases stand inside the root. They cover an
// escaped ampersand, a comment, loose text, an unknown element, a half-given size, a file named
// twice and an atlas without a file.
TEST(AtlasFile, APlainDocumentAndOneWithBytesBeyondAsciiReadTheSame)
{
    // The bundle's own table is read straight from TinyXML; a byte beyond ASCII (here in a comment)
    // sends a document the generic way. Both give the same atlases, problems included.
    const std::string atlases =
        writeAtlases(fixture::bundleAtlases()) +
        "<atlas file=\"a&amp;b.raw\"><!-- a note --><quad x=\"1\" y=\"2\" w=\"3\" h=\"4\" ox=\"5\" oy=\"6\"/>"
        "</atlas>text between<atlas file=\"c.raw\"><quad x=\"0\" y=\"0\" w=\"1\"/></atlas>"
        "<atlas file=\"c.raw\" preCutWidth=\"2\" preCutHeight=\"3\"/><other/><atlas><quad/></atlas>";
    // writeAtlases closes its root: the extra atlases go inside it.
    const std::string plain = atlases.substr(0, atlases.find("</atlases>")) +
                              atlases.substr(atlases.find("</atlases>") + 10) + "</atlases>";
    const std::string beyond = "<!-- caf\xc3\xa9 -->" + plain;
    AtlasTable a, b;
    std::string whyA, whyB;
    ASSERT_TRUE(read(plain, a, whyA)) << whyA;
    ASSERT_TRUE(read(beyond, b, whyB)) << whyB;
    EXPECT_EQ(whyA, whyB);
    EXPECT_EQ(writeAtlases(a), writeAtlases(b));
    ASSERT_EQ(a.atlases.size(), b.atlases.size());
    for (size_t i = 0; i < a.atlases.size(); ++i)
        EXPECT_EQ(a.atlases[i].problem, b.atlases[i].problem) << a.atlases[i].file;
    // The escaped ampersand is decoded by the reader, so the lookup takes the plain name.
    ASSERT_NE(nullptr, a.find("a&b.raw"));
    EXPECT_EQ(6.0f, a.find("a&b.raw")->quads[0].oy);
    // The first atlas for c.raw also has a "w" without an "h", yet the lookup reports the name
    // given twice.
    EXPECT_EQ("more than one atlas names the file", a.find("c.raw")->problem);
}

TEST(AtlasFile, DocumentsThatCannotBeRead)
{
    struct Case {
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"", "file is missing or empty"},
        {"<atlases><atlas file=\"a\">", "not XML"},
        {"just words", "not XML"},
        {"<atlas file=\"a.raw\"></atlas>", "the root element is not <atlases>"},
    };
    for (const Case& c : cases) {
        AtlasTable table;
        std::string why;
        EXPECT_FALSE(read(c.text, table, why)) << c.text;
        // A result of 0 means the message starts with the expected words; the rest may hold
        // details that the test leaves open.
        EXPECT_EQ(0u, why.find(c.why)) << c.text << ": " << why;
        // A failed read leaves no half-filled table behind.
        EXPECT_TRUE(table.atlases.empty());
    }
    AtlasTable table;
    std::string why;
    // No data at all is a failed read like an empty file, and the null pointer is allowed with
    // size 0.
    EXPECT_FALSE(readAtlases(nullptr, 0, table, why));
    // Elements it does not know, and atlases without a file, are passed over.
    EXPECT_TRUE(read("<atlases><note/><atlas><quad x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></atlas></atlases>", table, why));
    EXPECT_TRUE(table.atlases.empty());
}

// A fault in one atlas does not fail the read: it is kept in that atlas's problem, which stays
// empty for a usable one. Quads are counted from 0 in the messages. A number has to fill its whole
// attribute and be finite, so "1px", a leading space, "inf" and the overflowing "1e999" are
// refused with their text quoted.
TEST(AtlasFile, MalformedAtlases)
{
    struct Case {
        const char* xml;
        const char* problem;
    };
    const Case cases[] = {
        {"<atlas file=\"a\"><quad x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></atlas>", ""},
        {"<atlas file=\"a\"><quad x=\"abc\" y=\"0\" w=\"1\" h=\"1\"/></atlas>",
         "quad 0: \"x\" is \"abc\", not a number"},
        {"<atlas file=\"a\"><quad x=\"0\" y=\"nan\" w=\"1\" h=\"1\"/></atlas>",
         "quad 0: \"y\" is \"nan\", not a number"},
        {"<atlas file=\"a\"><quad x=\"0\" y=\"0\" w=\"inf\" h=\"1\"/></atlas>",
         "quad 0: \"w\" is \"inf\", not a number"},
        {"<atlas file=\"a\"><quad x=\"0\" y=\"0\" w=\"1\" h=\"1e999\"/></atlas>",
         "quad 0: \"h\" is \"1e999\", not a number"},
        {"<atlas file=\"a\"><quad x=\" 1\" y=\"0\" w=\"1\" h=\"1\"/></atlas>",
         "quad 0: \"x\" is \" 1\", not a number"},
        {"<atlas file=\"a\"><quad x=\"1px\" y=\"0\" w=\"1\" h=\"1\"/></atlas>",
         "quad 0: \"x\" is \"1px\", not a number"},
        {"<atlas file=\"a\"><quad x=\"0\" y=\"0\" w=\"1\"/></atlas>", "quad 0: \"w\" without \"h\""},
        {"<atlas file=\"a\"><quad w=\"1\" h=\"1\"/></atlas>", "quad 0 lacks its position or size"},
        {"<atlas file=\"a\"><quad x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>"
         "<quad x=\"0\" y=\"0\" w=\"1\" h=\"1\" oy=\"2\"/></atlas>",
         "quad 1: \"oy\" without \"ox\""},
        {"<atlas file=\"a\" preCutWidth=\"5\"></atlas>", "\"preCutWidth\" without \"preCutHeight\""},
        {"<atlas file=\"a\" preCutWidth=\"5\" preCutHeight=\"x\"></atlas>",
         "\"preCutHeight\" is \"x\", not a number"},
        {"<atlas file=\"a\"><rect/></atlas>", "<rect> where a <quad> belongs"},
        {"<atlas file=\"a\"></atlas><atlas file=\"a\"></atlas>", "more than one atlas names the file"},
        // C0 80, a NUL spelt long, which a written table could not hold.
        {"<atlas file=\"a\xC0\x80.png\"><quad x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></atlas>",
         "the file name holds a NUL character"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.problem, problemOf(c.xml)) << c.xml;
}

// The texts sit at the edges of a conversion by hand. -16777217 is one past 2^24 in size, where
// float no longer holds each whole number, so it must round to -16777216 as strtof does. "007" is
// 7 and "0x10" is 16, because strtof takes leading zeros as decimal and reads hexadecimal.
TEST(AtlasFile, NumbersReadAsStrtofReadsThem)
{
    // Whole numbers are converted without strtof: every text must give strtof's value, bit for
    // bit, or fail as before, on TinyXML's path and on the generic one (a byte beyond ASCII).
    const char* const texts[] = {"0",     "-0",       "7",       "007",     "1234567", "-9999999", "12345678",
                                 "-16777217", "+5",   "1e3",     "0x10",    "2.5",     "-",        "--1",
                                 "1-",    "",         "1 ",      "\xC0\x80"};
    for (const char* text : texts) {
        for (const std::string& before : {std::string(), std::string("<!-- caf\xc3\xa9 -->")}) {
            const std::string xml = before + "<atlases><atlas file=\"a\"><quad x=\"" + text +
                                    "\" y=\"0\" w=\"1\" h=\"1\"/></atlas></atlases>";
            AtlasTable table;
            std::string why;
            ASSERT_TRUE(read(xml, table, why)) << why;
            // The read itself succeeds for a bad number as well; the fault shows in the atlas's
            // problem.
            ASSERT_EQ(1u, table.atlases.size());
            const Atlas& atlas = table.atlases[0];
            // C0 80 sends either document the generic way, which reads it as a NUL inside the value.
            const std::string value = std::string(text) == "\xC0\x80" ? std::string(1, '\0') : text;
            char* end = nullptr;
            const float expected = std::strtof(value.c_str(), &end);
            // strtof must have used the whole text: for "1 " it stops after one character of two.
            // The empty text needs its own test, as there the end equals the size trivially, and
            // the space needs one because strtof skips leading blanks that the reader refuses.
            const bool number = !value.empty() && value[0] != ' ' && end == value.c_str() + value.size();
            if (!number) {
                EXPECT_NE("", atlas.problem) << text << before;
                continue;
            }
            ASSERT_EQ("", atlas.problem) << text << before;
            ASSERT_EQ(1u, atlas.quads.size());
            // Compares the bytes, because -0 and 0 are equal as floats and differ in the sign bit.
            EXPECT_EQ(0, std::memcmp(&expected, &atlas.quads[0].x, sizeof expected)) << text << before;
        }
    }
}

// Each case takes the fixture's atlas for one variant of a row, damages a copy in one place and
// expects the message for that damage. The first two cases are undamaged and give an empty text.
TEST(AtlasFile, AnAtlasAgainstItsRow)
{
    const AtlasTable good = fixture::bundleAtlases();
    struct Case {
        int id;
        int variant;
        void (*damage)(Atlas&);
        const char* problem;
    };
    // The messages quote the damaged numbers. Row 41's quad 2 stands at x 2 and is 1 by 1 in the
    // fixture, so a width of -1 reads (2, 0, -1, 1). Variant 1 of row 2 is the doubled picture, so
    // the small variant's width of 491 is wrong there and 982 is wanted.
    const Case cases[] = {
        {39, 0, [](Atlas&) {}, ""},
        {60, 1, [](Atlas&) {}, ""},
        {39, 0, [](Atlas& a) { a.quads.pop_back(); }, "atlases.xml has 17 quads for the file, the game 18"},
        {39, 1, [](Atlas& a) { a.quads.push_back(a.quads[0]); },
         "atlases.xml has 19 quads for the file, the game 18"},
        {39, 0, [](Atlas& a) { a.hasPreCut = false; }, "atlases.xml gives no pre-cut frame for the file"},
        {0, 0, [](Atlas& a) { a.hasPreCut = true; }, "atlases.xml gives a pre-cut frame to a file that has none"},
        {41, 0, [](Atlas& a) { a.quads[3].hasOffset = false; }, "atlases.xml: quad 3 has no offset"},
        {60, 0, [](Atlas& a) { a.quads[9].hasOffset = true; },
         "atlases.xml: quad 9 has an offset, which the file has none of"},
        {41, 0, [](Atlas& a) { a.quads[2].w = -1; }, "atlases.xml: quad 2 (2, 0, -1, 1) has a negative number"},
        {41, 0, [](Atlas& a) { a.quads[0].y = -3; }, "atlases.xml: quad 0 (0, -3, 1, 1) has a negative number"},
        {41, 0, [](Atlas& a) { a.preCutHeight = -8; }, "atlases.xml gives a negative pre-cut frame 8x-8"},
        {41, 0, [](Atlas& a) { a.quads[2].ox = -5; }, ""}, // offsets may point left of or above the frame
        {39, 0, [](Atlas& a) { a.preCutHeight = 900; },
         "atlases.xml gives the pre-cut frame 640x900, the game's design 640x960"},
        {20, 1, [](Atlas& a) { a.preCutWidth = 640; },
         "atlases.xml gives the pre-cut frame 640x1024, the game's design 768x1024"},
        {2, 1, [](Atlas& a) { a.preCutWidth = 491; },
         "atlases.xml gives the pre-cut frame 491x1100, the game's design 982x1100"},
        {0, 0, [](Atlas& a) { a.quads[0].w = 177; },
         "atlases.xml: quad 0 (0, 0, 177, 200) does not cover the whole 178x200 picture"},
        {195, 1, [](Atlas& a) { a.quads[0].ox = 3; }, "atlases.xml: quad 0 of a whole picture has an offset"},
        {39, 0, [](Atlas& a) { a.problem = "quad 0 lacks its position or size"; },
         "atlases.xml: quad 0 lacks its position or size"},
    };
    for (const Case& c : cases) {
        const CatalogueVariant& variant = CATALOGUE[c.id].variants[c.variant];
        // A copy, so the damage of one case does not reach the next. A file added to the table
        // needs an atlas in the fixture, as the lookup is dereferenced at once.
        Atlas atlas = *good.find(variant.file);
        c.damage(atlas);
        EXPECT_EQ(c.problem, checkAtlas(CATALOGUE[c.id], variant, &atlas)) << variant.file;
    }
    EXPECT_EQ("atlases.xml has no atlas for the file", checkAtlas(CATALOGUE[39], CATALOGUE[39].variants[0], nullptr));
}

} // namespace
