/*
 * Expands 4-bit ADPCM codes into 16-bit samples. Each block opens with a two-byte header giving
 * the starting predictor and step index, so blocks decode independently of one another. Every code
 * then adjusts the predictor by a fraction of the current step and moves the index for the next
 * code.
 */
#include "framework/media/IMA4Decoder.h"

namespace {

const int16_t kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767,
};

// Indexed by the whole 4-bit code: small magnitudes shrink the step slowly, large ones grow it
// quickly, and the sign bit makes no difference.
const int8_t kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

int clampIndex(int index)
{
    return index < 0 ? 0 : (index > 88 ? 88 : index);
}

} // namespace

void decompressIMAPacket(const uint8_t* source, int16_t* destination, int stride)
{
    // The header is big-endian: the top nine bits are the predictor, the low seven the step index.
    // For example, 0x1234 gives predictor 0x1200 (4608) and index 52, a step of 1060.
    const int header = (source[0] << 8) | source[1];
    int predictor = int16_t(header & 0xff80);
    // Seven bits can name a step past the table's end; a damaged file must not read beyond it.
    int index = clampIndex(header & 0x7f);

    for (int i = 0; i < 64; ++i) {
        const uint8_t byte = source[2 + i / 2];
        // The low nibble of each byte holds the earlier sample.
        const int code = (i & 1) ? (byte >> 4) : (byte & 0x0f);
        const int step = kStepTable[index];
        // The difference starts at an eighth of the step, and the code's bits add the whole, half
        // and quarter step. At step 16, code 5 gives 2 + 16 + 4 = 22 and code 13 gives -22; both
        // raise the index by 4.
        int difference = step >> 3;
        if (code & 4)
            difference += step;
        if (code & 2)
            difference += step >> 1;
        if (code & 1)
            difference += step >> 2;
        if (code & 8)
            difference = -difference;
        predictor += difference;
        // The clamped value carries into the next sample, so the predictor saturates instead of
        // wrapping when cut to 16 bits.
        if (predictor > 32767)
            predictor = 32767;
        else if (predictor < -32768)
            predictor = -32768;
        index = clampIndex(index + kIndexTable[code]);
        destination[size_t(i) * size_t(stride)] = int16_t(predictor);
    }
}

void decompressIMA(size_t count, bool stereo, const uint8_t* source, int16_t* destination)
{
    const size_t channels = stereo ? 2 : 1;
    for (size_t packet = 0; packet < count; ++packet) {
        for (size_t channel = 0; channel < channels; ++channel) {
            // Starting at the channel's own offset with the channel count as stride interleaves
            // the output: a stereo packet reads 68 bytes and writes 128 samples.
            decompressIMAPacket(source, destination + channel, int(channels));
            source += IMA4_BLOCK_BYTES;
        }
        destination += IMA4_FRAMES_PER_PACKET * channels;
    }
}
