/*
 * Checks YNumber in its two stored kinds, integer and double, through conversion, equality and
 * text. Booleans are stored as integers. Equality converts the other number to the kind of the one
 * being asked, so swapping the sides of a mixed comparison can change the answer. Most checks are
 * table rows, and the array search at the end of the equality test shows which side a search asks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "framework/YArray.h"
#include "framework/YNumber.h"
#include "framework/YString.h"

namespace {

TEST(YNumber, ConversionsOfEachKind)
{
    struct Case {
        const char* name;
        YNumber* number;
        long long int64;
        int int32;
        double real;
        bool truth;
        bool integer;
    };
    // A double reaches 32 bits by way of the 64-bit value. 1e300 saturates to the largest 64-bit
    // integer, whose low 32 bits are all ones, hence -1; -1e300 gives the smallest, whose low bits
    // are zero, hence 0. Likewise 2^40 has nothing in its low 32 bits. NaN converts to 0 yet
    // counts as true, since it does not compare equal to zero.
    const Case cases[] = {
        {"int -1", YNumber::numberWithInt(-1), -1, -1, -1.0, true, true},
        {"int64 2^40", YNumber::numberWithInt64(1LL << 40), 1LL << 40, 0, 1099511627776.0, true, true},
        {"int64 2^32+5 cut to 32 bits", YNumber::numberWithInt64((1LL << 32) + 5), (1LL << 32) + 5, 5,
         4294967301.0, true, true},
        {"bool true", YNumber::numberWithBool(true), 1, 1, 1.0, true, true},
        {"bool false", YNumber::numberWithBool(false), 0, 0, 0.0, false, true},
        {"double -2.7", YNumber::numberWithDouble(-2.7), -2, -2, -2.7, true, false},
        {"double 0.0", YNumber::numberWithDouble(0.0), 0, 0, 0.0, false, false},
        {"double -0.0", YNumber::numberWithDouble(-0.0), 0, 0, -0.0, false, false},
        {"double NaN", YNumber::numberWithDouble(std::nan("")), 0, 0, std::nan(""), true, false},
        {"double 1e300 saturates", YNumber::numberWithDouble(1e300), std::numeric_limits<long long>::max(), -1,
         1e300, true, false},
        {"double -1e300 saturates", YNumber::numberWithDouble(-1e300), std::numeric_limits<long long>::min(), 0,
         -1e300, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.int64, c.number->int64Value());
        EXPECT_EQ(c.int32, c.number->intValue());
        // NaN is unequal even to itself, so it needs its own check. The -0.0 row passes for either
        // sign of zero, because the two compare equal.
        if (std::isnan(c.real))
            EXPECT_TRUE(std::isnan(c.number->doubleValue()));
        else
            EXPECT_EQ(c.real, c.number->doubleValue());
        EXPECT_EQ(c.truth, c.number->boolValue());
        EXPECT_EQ(c.integer, c.number->isInteger());
        EXPECT_EQ(c.integer ? YVALUABLE_INTEGER : YVALUABLE_DOUBLE, c.number->kind);
    }
    // A number that was allocated but given no value reads as integer zero.
    YNumber* blank = YNumber::allocAndAutorelease();
    EXPECT_EQ(YVALUABLE_INTEGER, blank->kind);
    EXPECT_EQ(0, blank->int64Value());
}

TEST(YNumber, EqualityAcrossKindsIsOneSided)
{
    YNumber* i3 = YNumber::numberWithInt(3);
    YNumber* d37 = YNumber::numberWithDouble(3.7);
    YNumber* d30 = YNumber::numberWithDouble(3.0);
    YNumber* dm37 = YNumber::numberWithDouble(-3.7);
    YNumber* im3 = YNumber::numberWithInt(-3);
    // 2^53 + 1 has no exact double and rounds to 2^53. The double therefore sees an equal number,
    // while the integer compares exactly and sees a difference of one.
    YNumber* big = YNumber::numberWithInt64((1LL << 53) + 1);
    YNumber* bigAsDouble = YNumber::numberWithDouble(static_cast<double>(1LL << 53));
    struct Case {
        const char* name;
        YNumber* self;
        YObject* other;
        bool expected;
    };
    // An integer cuts the other number toward zero, so 3 accepts 3.7. A double widens the other
    // number, so 3.7 is compared with 3.0 and refuses it.
    const Case cases[] = {
        {"int 3 == double 3.7", i3, d37, true},
        {"double 3.7 == int 3", d37, i3, false},
        {"double 3.0 == int 3", d30, i3, true},
        {"int 3 == double 3.0", i3, d30, true},
        {"int -3 == double -3.7 (truncated toward zero)", im3, dm37, true},
        {"int 3 == int 3 (another object)", i3, YNumber::numberWithInt64(3), true},
        {"int 3 == int 4", i3, YNumber::numberWithInt(4), false},
        {"double 3.7 == double 3.7", d37, YNumber::numberWithDouble(3.7), true},
        {"double 2^53 == int 2^53+1 (converted to double)", bigAsDouble, big, true},
        {"int 2^53+1 == double 2^53", big, bigAsDouble, false},
        {"int 3 == string \"3\"", i3, YString::createWithUtf8("3", 1), false},
        {"int 3 == null", i3, nullptr, false},
        {"int 3 == a plain object", i3, YObject::allocAndAutorelease(), false},
        {"double NaN == another NaN", YNumber::numberWithDouble(std::nan("")),
         YNumber::numberWithDouble(std::nan("")), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.self->isEquals(c.other)) << c.name;
    EXPECT_TRUE(d37->isEquals(d37)) << "the same object is always equal";
    // Equal numbers can have different hashes, so a hash must not be used to find a number by
    // value.
    EXPECT_NE(i3->hash(), YNumber::numberWithInt(3)->hash()) << "hash stays the object's address";

    // Searches in arrays pass empty slots as null.
    YArray<YNumber>* numbers = YArray<YNumber>::create();
    // Writing to index 4 leaves slots 0 to 3 empty, and the search has to pass them before it
    // reaches the number.
    numbers->setObjectAt(i3, 4);
    EXPECT_TRUE(numbers->containsObject(YNumber::numberWithInt(3)));
    // The sought number is asked, not the stored one: 3.5 against 3.0 fails, whereas the stored
    // int 3 would have cut 3.5 to 3 and matched. Dictionary lookups ask the stored key instead.
    EXPECT_FALSE(numbers->containsObject(YNumber::numberWithDouble(3.5)));
}

TEST(YNumber, TextAndValuableConversions)
{
    struct Case {
        YNumber* number;
        const char* text;
    };
    // Doubles print with six significant digits, and switch to an exponent once the value reaches
    // a million. The text can lose digits, so it cannot be relied on to restore the number.
    const Case cases[] = {
        {YNumber::numberWithInt(42), "42"},
        {YNumber::numberWithInt(-7), "-7"},
        {YNumber::numberWithInt64(1LL << 40), "1099511627776"},
        {YNumber::numberWithDouble(0.1), "0.1"},
        {YNumber::numberWithDouble(0.5), "0.5"},
        {YNumber::numberWithDouble(3.14159265), "3.14159"},
        {YNumber::numberWithDouble(1234567.0), "1.23457e+06"},
        {YNumber::numberWithDouble(1e6), "1e+06"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.number->YStringValue()->asUtf8());

    YNumber* d = YNumber::numberWithDouble(-2.7);
    YNumber* asInt = d->YIntValue();
    EXPECT_TRUE(asInt->isInteger());
    EXPECT_EQ(-2, asInt->int64Value());
    YNumber* asDouble = YNumber::numberWithInt(5)->YDoubleValue();
    EXPECT_FALSE(asDouble->isInteger());
    EXPECT_EQ(5.0, asDouble->doubleValue());
    EXPECT_NE(d, d->YDoubleValue()) << "a conversion gives a new object";
}

} // namespace
