/*
 * Pins down the two ways YString builds text from a pattern. stringWithFormat takes printf-like
 * conversions and a list of typed arguments, which it uses up from left to right; format and
 * _format take numbered placeholders such as %1, which may repeat or come in any order. Most tests
 * are tables of pattern, arguments and expected UTF-8, so a new rule is usually one more row. Both
 * formatters leave in the text what they cannot fill, and stringWithFormat also reports a
 * conversion without a fitting argument on stderr.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <variant>
#include <vector>

#include "framework/YString.h"

namespace {

YString* text(const char32_t* units)
{
    return YString::createWithUtf32(units, -1);
}

// One argument per consuming conversion: a number, or a text that goes in as a YString.
using Arg = std::variant<long, const char32_t*>;

// Turns each Arg into the matching FormatArg, then passes pointer and count, so the number of
// arguments is known to the formatter and an empty list is valid.
std::string formatted(const char32_t* format, const std::vector<Arg>& args)
{
    std::vector<YString::FormatArg> typed;
    for (const Arg& arg : args) {
        if (const long* n = std::get_if<long>(&arg))
            typed.emplace_back(*n);
        else
            typed.emplace_back(text(std::get<const char32_t*>(arg)));
    }
    return YString::stringWithFormat(text(format), typed.data(), typed.size())->asUtf8();
}

TEST(StringWithFormat, Conversions)
{
    // The padding differs from printf. A plain width counts digits, not the sign, and fills with
    // zeros even without a leading zero: %3d of -5 is "-005". A left-justified width is the number
    // of fill characters added after the number, whatever its length: %-3d of 5 is "5" and three
    // spaces, and of -42 is "-42" and three spaces. Numbers are cut to 32 bits, so 0x100000005
    // gives 5. %f gives no text and takes no argument, which leaves the 4 in the %f%d row for %d.
    const struct {
        const char32_t* format;
        std::vector<Arg> args;
        const char* want;
    } cases[] = {
        {U"plain text", {}, "plain text"},
        {U"%d:%02d", {3L, 7L}, "3:07"},
        {U"%d/%d", {12L, 40L}, "12/40"},
        {U"%d-%2d", {1L, 5L}, "1-05"},
        {U"%d.%d.%d", {24L, 12L, 2013L}, "24.12.2013"},
        {U"%3d", {-5L}, "-005"},
        {U"%2d", {123L}, "123"},
        {U"%10d", {7L}, "0000000007"},
        {U"%-3d", {5L}, "5   "},
        {U"%-3d", {0L}, "0   "},
        {U"%-3d|", {-42L}, "-42   |"},
        {U"%0-3d", {5L}, "5000"}, // a leading zero pads the left-justified field with zeros
        {U"%-03d", {5L}, "5   "}, // a zero after the '-' is only a digit of the width
        {U"%d", {0L}, "0"},
        {U"%d", {-1L}, "-1"},
        {U"%d", {static_cast<long>(INT_MIN)}, "-2147483648"},
        {U"%d", {static_cast<long>(INT_MAX)}, "2147483647"},
        {U"%d", {0x100000005L}, "5"},
        {U"%@_%@", {U"KEY", U"x"}, "KEY_x"},
        {U"%@_%d_%d", {U"LEVEL", 2L, 14L}, "LEVEL_2_14"},
        {U"KEY_CURRENT_WEIGHT_%d_%d", {1L, 3L}, "KEY_CURRENT_WEIGHT_1_3"},
        {U"bannerimage_%d", {3L}, "bannerimage_3"},
        {U"%f%d", {4L}, "4"},
        {U"%c%c", {0x41L, 0x56L}, "AV"},
        {U"%c", {0x1F600L}, "\xF0\x9F\x98\x80"},
        {U"\u00E9t\u00E9 %@!", {U"\u00E0"}, "\xC3\xA9t\xC3\xA9 \xC3\xA0!"},
        // Outside the known conversions the text is kept and no slot is read.
        {U"100%", {}, "100%"},
        {U"%%d", {}, "%d"},
        {U"%s %x %.2f", {}, "%s %x %.2f"},
        {U"%5x", {}, "%5x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, formatted(c.format, c.args)) << "format " << text(c.format)->asUtf8();
}

TEST(StringWithFormat, ZeroUnitsEndTheFormatAndTheInsertedText)
{
    // The explicit length of 4 carries the zero into the YString; formatting still stops there, so
    // the x is dropped.
    const char32_t format[] = {U'%', U'd', 0, U'x'};
    EXPECT_EQ(U"4", YString::stringWithFormat(YString::createWithUtf32(format, 4), {4})->getUnits());

    const char32_t inserted[] = {U'a', 0, U'b'};
    EXPECT_EQ(U"[a]", YString::stringWithFormat(text(U"[%@]"), {YString::createWithUtf32(inserted, 3)})->getUnits());
}

// A translated format may hold a conversion its caller never gave an argument for, or one that
// wants another kind: it stays in the text as written and is reported once for that format.
TEST(StringWithFormat, ConversionsWithoutAFittingArgumentStayAsWritten)
{
    // A null text counts as a misfit here and leaves %@ standing, whereas the positional formatter
    // inserts nothing for it.
    const YString* none = nullptr;
    // Kept conversions appear exactly as written, flags and width included, as in "%02d:%-3d|". An
    // argument is used up even when its kind is wrong: for "%d-%d" with a text and 5, the first %d
    // stays and the second still gets the 5, not the text.
    const struct {
        const char32_t* format;
        std::vector<YString::FormatArg> args;
        const char* want;
    } cases[] = {
        {U"%d/%d of %d", {3, 40}, "3/40 of %d"},
        {U"%@ %@", {text(U"a")}, "a %@"},
        {U"%c%c", {0x41}, "A%c"},
        {U"%02d:%-3d|", {}, "%02d:%-3d|"},
        {U"%f%d%%", {}, "%d%"},
        {U"%@!", {7}, "%@!"},                    // a number is never read as a text
        {U"%@!", {none}, "%@!"},
        {U"%d-%d", {text(U"x"), 5}, "%d-5"},     // the misfit still uses up its argument
        {U"[%5d]", {text(U"x")}, "[%5d]"},
        {U"%d", {1, 2, 3}, "1"},                 // arguments left over are fine
    };
    // These rows cause reports by design. The captured output is not checked, because a format
    // that was reported before in this process stays silent.
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        YString* got = YString::stringWithFormat(text(c.format), c.args.data(), c.args.size());
        EXPECT_EQ(c.want, got->asUtf8()) << "format " << text(c.format)->asUtf8();
    }
    testing::internal::GetCapturedStderr();
}

TEST(StringWithFormat, AFormatWithAConversionTooManyIsReportedOnce)
{
    // Formats are reported once per process: make this run's own.
    static int run = 0;
    // The counter makes the format new on every repetition of the test in one process; a fixed
    // format would be silent from the second run on. Two arguments fill the two %d and leave none
    // for %@.
    const std::string format = "LEVEL %d-%d (%@) #" + std::to_string(++run);
    YString* pattern = YString::createWithUtf8(format.c_str(), -1);
    const std::string shown = "LEVEL 1-2 (%@) #" + std::to_string(run);

    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shown, YString::stringWithFormat(pattern, {1, 2})->asUtf8());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find(format)) << said;
    // One newline after three calls means that one report was written, not three.
    EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << said;

    testing::internal::CaptureStderr();
    YString::stringWithFormat(text(U"%d:%02d"), {3, 7});
    EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "a format whose arguments fit is reported";
}

TEST(PositionalFormat, ArgumentTexts)
{
    // The variables cover the kinds of argument that format has to accept: values, references,
    // constants, pointers and a char array. big is 2 to the power 40, which would be lost if
    // integers were cut to 32 bits. Doubles come out with six significant digits and an exponent
    // where that is shorter: 3.14159265 becomes "3.14159", 1000000.0 "1e+06" and 0.00001 "1e-05".
    int i = -7;
    const int& ci = i;
    long long big = 1LL << 40;
    const double half = 0.5;
    YString* word = text(U"caf\u00E9");
    const YString* constWord = word;
    // Sixteen characters and the terminating zero; the zero must not show up in the output.
    const char(&key)[17] = "KEY_SHOW_COUNTUP";
    const char* chars = "abc";
    const struct {
        const char* name;
        YString* got;
        const char* want;
    } cases[] = {
        {"int", YString::format("%1", -7), "-7"},
        {"int&", YString::format("%1", i), "-7"},
        {"const int&", YString::format("%1", ci), "-7"},
        {"long long", YString::format("%1", big), "1099511627776"},
        {"negative long long", YString::format("%1", -big), "-1099511627776"},
        {"double 2.5", YString::format("%1", 2.5), "2.5"},
        {"double 1e6", YString::format("%1", 1000000.0), "1e+06"},
        {"double 100000", YString::format("%1", 100000.0), "100000"},
        {"double six digits", YString::format("%1", 3.14159265), "3.14159"},
        {"double small", YString::format("%1", 0.0001), "0.0001"},
        {"double smaller", YString::format("%1", 0.00001), "1e-05"},
        {"const double&", YString::format("%1", half), "0.5"},
        {"YString*", YString::format("%1", word), "caf\xC3\xA9"},
        {"const YString*", YString::format("%1", constWord), "caf\xC3\xA9"},
        {"char array", YString::format("%1=%2", key, word), "KEY_SHOW_COUNTUP=caf\xC3\xA9"},
        {"const char*", YString::format("%1", chars), "abc"},
        {"YString pattern", YString::format(text(U"Scheduler_%1_started_at"), word), "Scheduler_caf\xC3\xA9_started_at"},
        {"three long longs", YString::format("%1-%2-%3", 1LL, 2LL, 3LL), "1-2-3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, c.got->asUtf8()) << c.name;

    EXPECT_EQ("-5", YString::createFromInt(-5)->asUtf8());
    EXPECT_EQ("2147483647", YString::createFromInt(INT_MAX)->asUtf8());
}

TEST(PositionalFormat, Placeholders)
{
    // The whole run of digits is the placeholder's number: %10 is the tenth argument, not the
    // first followed by a 0, and %01 is the first. A number without an argument stays as written,
    // so %12 with two arguments is kept and not read as %1 and a 2. Substitution is a single pass:
    // "%1%2" with "%2" and "b" gives "%2b", because inserted text is not searched again.
    const struct {
        const char* name;
        std::string got;
        const char* want;
    } cases[] = {
        {"order", YString::_format("%2/%1", "a", "b"), "b/a"},
        {"used twice", YString::_format("%1%1", 3), "33"},
        {"unused argument", YString::_format("x", 3), "x"},
        {"missing argument", YString::_format("%3", 1), "%3"},
        {"zero", YString::_format("%0", 1), "%0"},
        {"leading zero", YString::_format("%01", 9), "9"},
        {"two digits, too few arguments", YString::_format("%12", 1, 2), "%12"},
        {"two digits", YString::_format("%10", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10), "10"},
        {"bare percent", YString::_format("100%", 1), "100%"},
        {"percent before a letter", YString::_format("%a%1", 1), "%a1"},
        {"no second pass", YString::_format("%1", "%1"), "%1"},
        {"inserted text not rescanned", YString::_format("%1%2", "%2", "b"), "%2b"},
        {"query fragments", YString::_format("%1&age=%2", "&seq=5", 30), "&seq=5&age=30"},
        {"non-ASCII around", YString::_format("\xC3\xA9%1\xC3\xA9", 7), "\xC3\xA9" "7\xC3\xA9"},
        {"huge number", YString::_format("%99999999999999999999999", 1), "%99999999999999999999999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, c.got) << c.name;
}

TEST(PositionalFormat, StringArgumentsEndAtAZeroAndNullIsEmpty)
{
    const char32_t units[] = {U'a', 0, U'b'};
    YString* withZero = YString::createWithUtf32(units, 3);
    EXPECT_EQ("[a]", YString::_format("[%1]", withZero));
    // The pointer is typed so that the overload for YString arguments is chosen.
    YString* none = nullptr;
    EXPECT_EQ("[]", YString::_format("[%1]", none));
}

} // namespace
