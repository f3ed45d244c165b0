/*
 * Checks the IMA4 decoder against samples worked by hand. A block has a 16-bit header holding the
 * starting predictor and step index, then four-bit codes that give 64 samples. Single blocks test
 * the arithmetic and its limits; whole runs of blocks test how mono and stereo output is laid out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/media/IMA4Decoder.h"
#include "platform/audio/CafTestFiles.h"

using caftest::imaBlock;

namespace {

std::vector<int16_t> decodeBlock(const std::string& block)
{
    std::vector<int16_t> out(64);
    decompressIMAPacket(caftest::bytes(block), out.data(), 1);
    return out;
}

} // namespace

TEST(IMA4Decoder, DecodesBlocksStepByStep)
{
    // Expected values worked by hand from the step and index tables.
    struct Case {
        const char* name;
        uint16_t header;
        // May list fewer than 64 codes; only the samples in expected are compared.
        std::vector<uint8_t> codes;
        std::vector<int16_t> expected;
    };
    // In the first row, step 7 with code 7 adds 0 + 7 + 3 + 1 = 11 and moves the index up 8 to
    // step 16, so the next 7 adds 2 + 16 + 8 + 4 = 30 and gives 41. Header 0x1234 splits into
    // predictor 0x1200 = 4608 and index 52 with step 1060; code 4 adds 132 + 1060, giving 5800.
    const Case cases[] = {
        {"steps grow and shrink from silence", 0x0000, {7, 7, 0, 8, 15}, {11, 41, 45, 42, -10}},
        {"predictor in the top nine bits, index in the low seven", 0x1234, {4}, {5800}},
        {"negative starting predictor", 0xff80, {0}, {-128}},
        {"clamped at the top, index held at 88", 0x7fd8, {7, 15}, {32767, -28669}},
        {"clamped at the bottom", 0x8058, {15}, {-32768}},
        {"an index past the table is held at its end", 0x007f, {1}, {12286}},
        {"the index does not fall below 0", 0x0000, {0, 0, 7}, {0, 0, 11}},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> out = decodeBlock(imaBlock(c.header, c.codes));
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(c.expected[i], out[i]) << c.name << ", sample " << i;
    }
}

TEST(IMA4Decoder, StereoInterleavesAndEachBlockStartsAfresh)
{
    std::string left = imaBlock(0x0000, std::vector<uint8_t>(64, 7));
    std::string right = imaBlock(0x1234, {4});
    std::vector<int16_t> l = decodeBlock(left);
    std::vector<int16_t> r = decodeBlock(right);

    // Two stereo packets: left, right, left, right.
    std::string data = left + right + left + right;
    std::vector<int16_t> out(2 * 64 * 2, 0x5555);
    decompressIMA(2, true, caftest::bytes(data), out.data());
    for (size_t frame = 0; frame < 128; ++frame) {
        // The second packet repeats the first, so frame 64 must equal frame 0; state carried over
        // between blocks would break this.
        ASSERT_EQ(l[frame % 64], out[2 * frame]) << "left of frame " << frame;
        ASSERT_EQ(r[frame % 64], out[2 * frame + 1]) << "right of frame " << frame;
    }

    // Mono: blocks one after another, each from its own header.
    std::vector<int16_t> mono(128);
    std::string twoBlocks = right + left;
    decompressIMA(2, false, caftest::bytes(twoBlocks), mono.data());
    EXPECT_EQ(5800, mono[0]);
    EXPECT_EQ(11, mono[64]);
    EXPECT_EQ(l[63], mono[127]);
}
