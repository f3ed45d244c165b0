/*
 * Checks YString, which stores text as 32-bit units and converts it to and from bytes, UTF-8,
 * numbers and platform strings. Small helpers build strings from literals, and most tests run
 * tables of input and wanted output. The hash is cached in the string and takes part in equality,
 * so every change in place has to discard it. Ownership tests compare the pool's pending count
 * before and after a call to tell owned results from autoreleased ones. Several operations treat a
 * zero unit as the end of the text, which has tests of its own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "framework/String.h"
#include "framework/YArray.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "framework/YNumber.h"
#include "framework/YString.h"

namespace {

// A length of -1 reads up to the zero terminator. Tests that need a zero inside the text call
// createWithUtf32 with an explicit length instead.
YString* text(const char32_t* units)
{
    return YString::createWithUtf32(units, -1);
}

// Passes the exact byte count, so the length does not depend on a terminator.
YString* utf8(const std::string& bytes)
{
    return YString::createWithUtf8(bytes.data(), static_cast<int>(bytes.size()));
}

// Every slot is dereferenced, so the array must not contain holes.
std::vector<std::string> partsOf(YArray<YString>* parts)
{
    std::vector<std::string> out;
    for (int i = 0; i < parts->count(); ++i)
        out.push_back(parts->objectAtIndex(i)->asUtf8());
    return out;
}

// The difference between two readings tells how many objects a call autoreleased. Strings made by
// the helper above also count, so create them before taking the first reading.
int pending()
{
    return YAutoReleasePool::instance()->pendingCount();
}

TEST(YString, HashIsFnv1aOverWholeUnits)
{
    // Each unit is mixed in as one 32-bit value, not byte by byte. Empty text gives the FNV-1a
    // starting value. For "a", 0x811c9dc5 xor 0x61 is 0x811c9da4, which multiplied by the FNV
    // prime 0x01000193 gives 0xE40C292C in 32 bits. 0xE9 and 0xFFFFFFE9 share a low byte but must
    // hash differently.
    const struct {
        std::u32string units;
        uint32_t hash;
    } cases[] = {
        {U"", 0x811c9dc5u},
        {U"a", 0xE40C292Cu},
        {U"ab", 0x4D2505CAu},
        {{0xE9}, 0x6C0B6C44u},
        {{0x1F600}, 0x0650A71Fu},
        {{0xFFFFFFE9}, 0xEBF38B44u},
    };
    for (const auto& c : cases) {
        YString* s = YString::createWithUtf32(c.units.data(), static_cast<int>(c.units.size()));
        EXPECT_EQ(c.hash, s->hash()) << "units of length " << c.units.size();
        EXPECT_EQ(c.hash, s->hash()) << "second call, from the cache";
    }
}

TEST(YString, InPlaceChangesDoNotLeaveAStaleHash)
{
    YString* s = text(U"abcd");
    // Fills the cache first; otherwise the uppercase change would have no old hash to leave
    // behind, and a missed reset would go unnoticed.
    s->hash();
    s->toUppercase();
    EXPECT_TRUE(s->isEqualToString(text(U"ABCD")));
    s->toLowercase();
    EXPECT_TRUE(s->isEqualToString(text(U"abcd")));
    s->deleteCharactersInRange(YRange{1, 2});
    EXPECT_TRUE(s->isEqualToString(text(U"ad")));
}

TEST(YString, EqualityByHashLengthAndUnits)
{
    YString* abc = text(U"abc");
    EXPECT_TRUE(abc->isEqualToString(abc));
    EXPECT_TRUE(abc->isEqualToString(text(U"abc")));
    EXPECT_FALSE(abc->isEqualToString(text(U"abd")));
    EXPECT_FALSE(abc->isEqualToString(text(U"abcd")));
    EXPECT_FALSE(abc->isEqualToString(nullptr));
    // Same units whatever the source encoding.
    EXPECT_TRUE(utf8("\xC3\xA9")->isEqualToString(text(U"\u00E9")));

    EXPECT_TRUE(abc->isEquals(text(U"abc")));
    EXPECT_FALSE(abc->isEquals(nullptr));
    // The type matters as well as the text: the string "1" is not equal to the number 1.
    EXPECT_FALSE(text(U"1")->isEquals(YNumber::numberWithInt(1)));
    YObject* plain = YObject::alloc();
    EXPECT_FALSE(abc->isEquals(plain));
    plain->release();
}

TEST(YString, CreationFromBytesAndUnits)
{
    // The byte 0xE9 is widened with its sign to 0xFFFFFFE9, not to U+00E9. Narrowing to the low
    // byte restores it, but the unit is no valid code point, so the UTF-8 form is empty. Use the
    // UTF-8 constructor for accented text.
    YString* latin = YString::createWithAscii("\xE9", -1);
    ASSERT_EQ(1, latin->length());
    EXPECT_EQ(char32_t(0xFFFFFFE9), latin->characterAtIndex(0));
    EXPECT_EQ("\xE9", latin->getStdString());
    EXPECT_EQ("", latin->asUtf8());
    EXPECT_EQ(uint32_t(YVALUABLE_STRING), latin->kind);

    EXPECT_EQ(3, YString::createWithAscii("a\0b", 3)->length()) << "an explicit length keeps zero bytes";
    EXPECT_EQ(1, YString::createWithAscii("a\0b", -1)->length());
    EXPECT_EQ(2, YString::createWithUtf32(U"abc", 2)->length());
    EXPECT_EQ(3, YString::createWithUtf32(U"abc", -1)->length());
    EXPECT_EQ(U"\u00E9x", utf8("\xC3\xA9x")->getUnits());
    EXPECT_EQ("-5", YString::createFromInt(-5)->asUtf8());
    // This constructor stops at the zero byte even though the std::string knows its full size of
    // 5.
    EXPECT_EQ("ab", YString::createFromStdString(std::string("ab\0cd", 5))->asUtf8());
    EXPECT_EQ(nullptr, YString::fromNSString(nullptr));
    std::string native = "\xC3\xA9t\xC3\xA9";
    EXPECT_EQ(U"\u00E9t\u00E9", YString::fromNSString(&native)->getUnits());

    YString* reused = YString::allocAndAutorelease();
    reused->initWithUtf8("abc", -1);
    reused->hash();
    reused->initWithUtf8("xyz", -1);
    EXPECT_TRUE(reused->isEqualToString(text(U"xyz"))) << "re-initialising must drop the old hash";
}

TEST(YString, CopiesAreOwnedAndIndependent)
{
    YString* original = text(U"abc");
    // Read after the original exists, since creating that string adds to the count itself.
    int before = pending();
    YString* copy = original->copy();
    YString* joined = YString::newConcat(original, copy);
    EXPECT_EQ(before, pending()) << "copy and newConcat must not autorelease";
    EXPECT_EQ(1u, copy->getRetainCount());
    EXPECT_NE(original, copy);
    // Changing the copy shows that neither the original nor the joined string shares its units.
    copy->toUppercase();
    EXPECT_EQ("abc", original->asUtf8());
    EXPECT_EQ("abcabc", joined->asUtf8());
    copy->release();
    joined->release();

    YString* again = YString::stringWithString(original);
    EXPECT_NE(original, again);
    EXPECT_TRUE(original->isEqualToString(again));
    // stringWithString leaves its result to the pool, whereas copy and newConcat results must be
    // released by the caller.
    EXPECT_EQ(before + 1, pending());
}

TEST(YString, GetCharactersCopiesTheTerminator)
{
    // The 9s mark untouched slots. A buffer needs length + 1 units, here 4, and the fifth shows
    // that the copy stops there.
    char32_t buffer[5] = {9, 9, 9, 9, 9};
    text(U"abc")->getCharacters(buffer);
    EXPECT_EQ(std::u32string(U"abc"), std::u32string(buffer, 3));
    EXPECT_EQ(char32_t(0), buffer[3]);
    EXPECT_EQ(char32_t(9), buffer[4]) << "nothing past the terminator is written";
}

TEST(YString, Substrings)
{
    YString* abcde = text(U"abcde");
    YString* abc = text(U"abc");
    // Negative indexes count back from the end: for "abc", from -2 starts at 3 - 2 = 1, and to -1
    // keeps 3 - 1 = 2 units. A start equal to the length is allowed and gives empty text. A range
    // that runs too far is shortened, so {3, 10} on five units yields two.
    const struct {
        const char* name;
        YString* got;
        const char* want;
    } cases[] = {
        {"range", abcde->substringWithRange(YRange{1, 2}), "bc"},
        {"empty range", abcde->substringWithRange(YRange{5, 0}), ""},
        {"negative length runs to the end", abcde->substringWithRange(YRange{2, -1}), "cde"},
        {"from index", abc->substringFromIndex(1), "bc"},
        {"from negative index", abc->substringFromIndex(-2), "bc"},
        {"to index", abc->substringToIndex(2), "ab"},
        {"to -1 drops the last", abc->substringToIndex(-1), "ab"},
        {"to 0", abc->substringToIndex(0), ""},
        {"range past the end is cut", abcde->substringWithRange(YRange{3, 10}), "de"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, c.got->asUtf8()) << c.name;
}

TEST(YString, SearchAndAffixes)
{
    YString* abc = text(U"abc");
    // A miss returns {0, 0}, the same as an empty needle, and a match at the start also has
    // location 0. Callers must test the length, not the location, to learn whether something was
    // found.
    const struct {
        const char32_t* needle;
        int location;
        int length;
    } ranges[] = {
        {U"", 0, 0}, {U"bc", 1, 2}, {U"a", 0, 1}, {U"c", 2, 1}, {U"x", 0, 0}, {U"abcd", 0, 0}, {U"abc", 0, 3},
    };
    for (const auto& r : ranges) {
        YRange got = abc->rangeOfString(text(r.needle));
        EXPECT_EQ(r.location, got.location) << "location of " << text(r.needle)->asUtf8();
        EXPECT_EQ(r.length, got.length) << "length of " << text(r.needle)->asUtf8();
    }
    EXPECT_EQ(2, text(U"xxabab")->rangeOfString(text(U"ab")).location) << "the first occurrence";

    const struct {
        const char32_t* affix;
        bool prefix;
        bool suffix;
    } affixes[] = {
        {U"", true, true}, {U"a", true, false}, {U"ab", true, false}, {U"bc", false, true},
        {U"abc", true, true}, {U"abcd", false, false}, {U"b", false, false},
    };
    for (const auto& a : affixes) {
        EXPECT_EQ(a.prefix, abc->hasPrefix(text(a.affix))) << "hasPrefix " << text(a.affix)->asUtf8();
        EXPECT_EQ(a.suffix, abc->hasSuffix(text(a.affix))) << "hasSuffix " << text(a.affix)->asUtf8();
    }
}

TEST(YString, ConcatenationStopsAtAZeroUnit)
{
    YString* a = text(U"ab");
    YString* b = text(U"cd");
    // The operands may be objects or pointers, but at least one has to be dereferenced, because
    // C++ does not allow an overloaded + on two plain pointers.
    EXPECT_EQ("abcd", (*a + *b)->asUtf8());
    EXPECT_EQ("abcd", (*a + b)->asUtf8());
    EXPECT_EQ("abcd", (a + *b)->asUtf8());

    // The result ends at the first zero of the joined text. With this string on the left,
    // everything after "x" is lost, including the whole right operand; on the right, "ab" and "x"
    // survive.
    const char32_t withZero[] = {U'x', 0, U'y'};
    YString* z = YString::createWithUtf32(withZero, 3);
    EXPECT_EQ(U"x", (*z + *b)->getUnits());
    EXPECT_EQ(U"abx", (*a + *z)->getUnits());
}

TEST(YString, SplittingKeepsInnerEmptyPartsButNoTrailingOne)
{
    // Just one empty part is dropped at the end: ",," gives two empty parts, not three. Empty text
    // gives no parts, and an empty separator leaves the text whole. The row with twelve parts goes
    // beyond the ten slots the array starts with, so it also makes the array grow.
    const struct {
        const char32_t* text;
        const char32_t* separator;
        std::vector<std::string> parts;
    } cases[] = {
        {U"", U",", {}},
        {U"a", U",", {"a"}},
        {U"a,b", U",", {"a", "b"}},
        {U"a,,b", U",", {"a", "", "b"}},
        {U",a", U",", {"", "a"}},
        {U"a,b,", U",", {"a", "b"}},
        {U",", U",", {""}},
        {U",,", U",", {"", ""}},
        {U"a::b::", U"::", {"a", "b"}},
        {U"a:b", U"::", {"a:b"}},
        {U"1,2,3,4,5,6,7,8,9,10,11,12", U",", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
        {U"no separator", U"", {"no separator"}},
    };
    for (const auto& c : cases) {
        YArray<YString>* parts = text(c.text)->componentsSeparatedByString(text(c.separator));
        EXPECT_EQ(c.parts, partsOf(parts)) << "splitting \"" << text(c.text)->asUtf8() << "\"";
    }

    int before = pending();
    YArray<YString>* owned = text(U"a,b")->newComponentsSeparatedByString(text(U","));
    EXPECT_EQ(before + 2, pending()) << "only the two argument strings are autoreleased";
    EXPECT_EQ(1u, owned->getRetainCount());
    EXPECT_EQ(10, owned->capacity());
    EXPECT_EQ(1u, owned->objectAtIndex(0)->getRetainCount()) << "the array holds the only reference";
    // Frees the parts as well, as the array holds the last reference to each.
    owned->release();
}

TEST(YString, SplittingCutsPartsAtAZeroUnit)
{
    // The search for separators covers all five units, so the comma after the zero is still found.
    // The first part, 'a' 0 'b', is then cut to "a".
    const char32_t units[] = {U'a', 0, U'b', U',', U'c'};
    YArray<YString>* parts = YString::createWithUtf32(units, 5)->componentsSeparatedByString(text(U","));
    ASSERT_EQ(2, parts->count());
    EXPECT_EQ(U"a", parts->objectAtIndex(0)->getUnits());
    EXPECT_EQ(U"c", parts->objectAtIndex(1)->getUnits());
}

TEST(YString, JoiningComponents)
{
    YString* dash = text(U"-");
    // Joining no parts gives null, not an empty string, so callers must check the result.
    EXPECT_EQ(nullptr, YString::stringFromComponents(YArray<YString>::create(), dash));

    YArray<YString>* one = YArray<YString>::create();
    YString* only = text(U"only");
    one->addObject(only);
    // Since the result is the array's own element, changing it in place would change the array's
    // content too.
    EXPECT_EQ(only, YString::stringFromComponents(one, dash)) << "a single part is returned itself";

    YArray<YString>* three = text(U"a,b,c")->componentsSeparatedByString(text(U","));
    EXPECT_EQ("a-b-c", YString::stringFromComponents(three, dash)->asUtf8());
    EXPECT_EQ("abc", YString::stringFromComponents(three, text(U""))->asUtf8());

    // The slot is emptied without shifting the others. The separator goes between parts that
    // exist, so the result is "a-c" and not "a--c".
    three->unsetObjectAtIndex(1);
    EXPECT_EQ("a-c", YString::stringFromComponents(three, dash)->asUtf8()) << "holes are skipped";
}

TEST(YString, CaseMappingIsAsciiOnlyAndInPlace)
{
    // The accented letters pass through unchanged in both directions. Each call returns the string
    // itself, so the receiver is altered and no new text is made.
    YString* s = text(U"Mix\u00E9\u00C9 42");
    EXPECT_EQ(s, s->toUppercase());
    EXPECT_EQ(U"MIX\u00E9\u00C9 42", s->getUnits());
    EXPECT_EQ(s, s->toLowercase());
    EXPECT_EQ(U"mix\u00E9\u00C9 42", s->getUnits());
}

TEST(YString, DeleteCharactersInRange)
{
    const struct {
        int location;
        int length;
        // {4, 10} reaches past the six units and is shortened to the last two. A length of zero
        // removes nothing.
        const char* want;
    } cases[] = {
        {1, 2, "adef"}, {0, 6, ""}, {5, 1, "abcde"}, {2, 0, "abcdef"}, {4, 10, "abcd"},
    };
    for (const auto& c : cases) {
        YString* s = text(U"abcdef");
        s->deleteCharactersInRange(YRange{c.location, c.length});
        EXPECT_EQ(c.want, s->asUtf8()) << "deleting {" << c.location << ", " << c.length << "}";
    }
}

TEST(YString, NumberConversions)
{
    const struct {
        const char* text;
        int intValue;
        int hexValue;
        // The three readers differ in where they begin. The decimal and hexadecimal ones skip
        // leading blanks, accept a sign and stop at the first character that does not fit, so
        // "x42" gives 0. The scanner jumps to the first digit and ignores any sign before it, so
        // "-17" gives 17 and "level-12" gives 12. Values out of range are held at the int limits:
        // FFFFFFFF becomes INT_MAX, not -1.
        int scanned;
    } ints[] = {
        {"42", 42, 0x42, 42},
        {" 42x", 42, 0x42, 42},
        {"x42", 0, 0, 42},
        {"-17", -17, -0x17, 17},
        {"+5", 5, 5, 5},
        {"", 0, 0, 0},
        {"abc", 0, 0xabc, 0},
        {"level-12", 0, 0, 12},
        {"99999999999", INT_MAX, INT_MAX, INT_MAX},
        {"-99999999999", INT_MIN, INT_MIN, INT_MAX},
        {"ff", 0, 255, 0},
        {"0x1A", 0, 26, 0},
        {"FFFFFFFF", 0, INT_MAX, 0},
        {"\xC3\xA9 7", 0, 0, 7},
    };
    for (const auto& c : ints) {
        YString* s = utf8(c.text);
        EXPECT_EQ(c.intValue, s->intValue()) << "intValue of \"" << c.text << "\"";
        EXPECT_EQ(c.hexValue, s->getValueFromHex()) << "getValueFromHex of \"" << c.text << "\"";
        EXPECT_EQ(c.scanned, s->scanForIntValue()) << "scanForIntValue of \"" << c.text << "\"";
    }

    const struct {
        const char* text;
        // Reading stops at the first character that cannot continue the number, and text with no
        // number gives zero, which cannot be told from a real "0".
        double value;
    } reals[] = {
        {"1.5abc", 1.5}, {" 2.25", 2.25}, {"-0.5", -0.5}, {"1e3", 1000.0}, {"abc", 0.0}, {"", 0.0}, {"7", 7.0},
    };
    for (const auto& c : reals) {
        EXPECT_EQ(c.value, utf8(c.text)->doubleValue()) << "doubleValue of \"" << c.text << "\"";
        EXPECT_EQ(static_cast<float>(c.value), utf8(c.text)->floatValue()) << "floatValue of \"" << c.text << "\"";
    }

    // Lowercase "true", with or without a leading blank, is the accepted spelling. "1" and "yes"
    // are false, so this is not a test for a nonzero number.
    const struct {
        const char* text;
        bool value;
    } bools[] = {
        {"true", true}, {" true", true}, {"false", false}, {"TRUE", false}, {"1", false}, {"yes", false}, {"", false},
    };
    for (const auto& c : bools)
        EXPECT_EQ(c.value, utf8(c.text)->boolValue()) << "boolValue of \"" << c.text << "\"";

    // The fallback is for a null string; the text "3" is parsed and the 9 ignored.
    EXPECT_EQ(9, YString::toInt(nullptr, 9));
    EXPECT_EQ(3, YString::toInt(text(U"3"), 9));
}

TEST(YString, ValuableConversions)
{
    YString* s = text(U"12.75");
    YString* same = s->YStringValue();
    EXPECT_NE(s, same);
    EXPECT_TRUE(s->isEqualToString(same));

    // Reading "12.75" as an integer stops at the point, so the fraction is dropped and not
    // rounded.
    YNumber* i = s->YIntValue();
    ASSERT_NE(nullptr, i);
    EXPECT_EQ(uint32_t(YVALUABLE_INTEGER), i->kind);
    EXPECT_EQ(12, i->intValue());

    YNumber* d = s->YDoubleValue();
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(uint32_t(YVALUABLE_DOUBLE), d->kind);
    EXPECT_EQ(12.75, d->doubleValue());
}

TEST(YString, NarrowForms)
{
    // The same unit narrows in two ways: getStdString keeps the low byte, while asUtf8 and
    // getNSString encode it as two bytes.
    YString* e = text(U"\u00E9");
    EXPECT_EQ("\xE9", e->getStdString());
    EXPECT_EQ("\xC3\xA9", e->asUtf8());
    EXPECT_EQ("\xC3\xA9", e->getNSString());

    YData* data = text(U"a\u00E9")->dataUsingUtf8();
    ASSERT_NE(nullptr, data);
    // The length must be given because no terminator follows the three bytes, one for "a" and two
    // for the accented letter.
    EXPECT_EQ(std::string("a\xC3\xA9"), std::string(reinterpret_cast<char*>(data->bytes), data->length))
        << "UTF-8 bytes without a terminator";

    // U+0100 has a low byte of zero, so narrowing puts a zero in the middle. The std::string still
    // has all four bytes.
    YString* cut = text(U"ab\u0100c");
    EXPECT_EQ(std::string("ab\0c", 4), cut->getStdString());
    char* copy = cut->getAsciiCopy();
    EXPECT_STREQ("ab", copy) << "a unit whose low byte is zero ends the copy";
    // Copying goes on past the inner zero, and the real terminator follows at index 4. The buffer
    // belongs to the caller, who frees it with delete[].
    EXPECT_EQ('c', copy[3]);
    EXPECT_EQ('\0', copy[4]);
    delete[] copy;
}

TEST(String, BecomesAnAutoreleasedYString)
{
    YString* source = text(U"caf\u00E9");
    // The same text from UTF-8 bytes, from a std::string and from an existing YString; all three
    // must yield equal strings.
    const String values[] = {String("caf\xC3\xA9"), String(std::string("caf\xC3\xA9")), String(source)};
    for (const String& value : values) {
        int before = pending();
        // The assignment converts implicitly and creates one autoreleased object, also when the
        // value was built from an existing YString. The baseline is therefore read anew on each
        // pass.
        YObject* object = value;
        EXPECT_EQ(before + 1, pending());
        YString* s = dynamic_cast<YString*>(object);
        ASSERT_NE(nullptr, s);
        EXPECT_TRUE(s->isEqualToString(source)) << "got " << s->asUtf8();
    }
}

} // namespace
