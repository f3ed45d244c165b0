/*
 * Exercises a byte buffer: its Base64 text, copies by range, conversion to and from the platform's
 * data type, and files. The helpers dataOf and textOf go by length and not by a terminator, so
 * zero bytes survive the trip. Objects made with alloc are released by the test, while those from
 * the dataWith factories are not.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/YData.h"
#include "framework/YString.h"
#include "support/TempDir.h"
#include "support/YStrings.h"

namespace {

YData* dataOf(const std::string& text)
{
    return YData::dataWithBytes(text.data(), static_cast<int>(text.size()));
}

std::string textOf(YData* data)
{
    return std::string(reinterpret_cast<const char*>(data->bytes), static_cast<size_t>(data->length));
}

using testsupport::str;

TEST(YData, Base64OfEveryTailLength)
{
    struct Case {
        std::string bytes;
        const char* encoded;
    };
    // Three bytes become four characters; a tail of one byte is padded with "==" and a tail of two
    // with "=". The last case has a zero byte in the middle and bytes above 0x7F, which would
    // encode wrongly if they were read as signed.
    const Case cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"abcd", "YWJjZA=="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00\x3e\x3f", 5), "//4APj8="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.encoded, dataOf(c.bytes)->getBase64String()->asUtf8()) << "bytes \"" << c.bytes << "\"";
        NativeData native(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(c.encoded, YData::base64encode(&native));
    }
    EXPECT_EQ("", YData::base64encode(nullptr));
}

TEST(YData, CopiesAndRanges)
{
    const char source[] = "0123456789";
    YData* data = YData::dataWithBytes(source, 10);
    ASSERT_EQ(10, data->length);
    EXPECT_NE(static_cast<const void*>(source), static_cast<const void*>(data->bytes)) << "the bytes must be copied";

    // Copying out adds no terminator. The extra zero byte, and the zeros filled in before a
    // shorter copy, make each result a C string.
    char out[11] = {};
    data->getBytesrange(out, YRange{3, 4});
    EXPECT_STREQ("3456", out);
    std::memset(out, 0, sizeof out);
    data->getByteslength(out, 2);
    EXPECT_STREQ("01", out);
    data->getBytes(out);
    EXPECT_STREQ("0123456789", out);

    // Ranges that leave the buffer copy nothing.
    std::memset(out, '-', 10);
    for (YRange r : {YRange{8, 3}, YRange{-1, 2}, YRange{0, 0}, YRange{11, 1}, YRange{2, -5}})
        data->getBytesrange(out, r);
    EXPECT_EQ(std::string(10, '-'), std::string(out, 10));

    YData* copy = YData::alloc()->initWithData(data);
    EXPECT_EQ("0123456789", textOf(copy));
    EXPECT_FALSE(copy->isEqualToData(data)) << "equal bytes in another object are not equal data";
    EXPECT_TRUE(data->isEqualToData(data));
    copy->release();

    YData* sized = YData::alloc()->initWithSize(4);
    EXPECT_EQ(4, sized->length);
    // A second init on the same object must replace the four bytes with an empty buffer, whose
    // pointer is null.
    sized->initWithSize(0);
    EXPECT_EQ(0, sized->length);
    EXPECT_EQ(nullptr, sized->bytes);
    sized->release();

    YData* empty = YData::dataWithBytes(nullptr, 0);
    EXPECT_EQ(0, empty->length);
    // There are no bytes to copy and the pointer may be null, so the call only has to return.
    empty->getBytes(out);
}

TEST(YData, PlatformDataBridge)
{
    NativeData native = {1, 2, 0, 255};
    YData* data = YData::dataWithNSData(&native);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(4, data->length);
    EXPECT_EQ(native, data->getNSSData());
    // Null and empty differ here: no platform data gives no object, while an empty one gives an
    // object of length 0.
    EXPECT_EQ(nullptr, YData::dataWithNSData(nullptr));
    NativeData none;
    EXPECT_EQ(0, YData::dataWithNSData(&none)->length);
    EXPECT_TRUE(YData::dataWithNSData(&none)->getNSSData().empty());
}

TEST(YData, FilesReadWholeAndMissingOrEmptyGiveNull)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("full.bin"), std::string("a\0b", 3)));
    ASSERT_TRUE(testsupport::writeFile(dir.file("empty.bin"), ""));

    YData* full = YData::dataWithContentsOfFile(str(dir.file("full.bin")));
    ASSERT_NE(nullptr, full) << "an existing file must be read";
    EXPECT_EQ(std::string("a\0b", 3), textOf(full));

    // An empty file gives null just like a missing one or a directory, so a caller can't tell
    // these apart by the result.
    EXPECT_EQ(nullptr, YData::dataWithContentsOfFile(str(dir.file("empty.bin"))));
    EXPECT_EQ(nullptr, YData::dataWithContentsOfFile(str(dir.file("missing.bin"))));
    EXPECT_EQ(nullptr, YData::dataWithContentsOfFile(str(dir.path())));

    EXPECT_TRUE(dataOf("written")->doWriteToFile(str(dir.file("out.bin")), true));
    EXPECT_EQ("written", testsupport::readFile(dir.file("out.bin")));
    YData* back = YData::dataWithContentsOfFile(str(dir.file("out.bin")));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ("written", textOf(back));
}

} // namespace
