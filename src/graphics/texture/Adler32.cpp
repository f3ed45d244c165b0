#include "graphics/texture/Adler32.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace adler {

namespace {

constexpr uint32_t BASE = 65521;
// The most bytes whose sums cannot overflow 32 bits before they are reduced (zlib's NMAX).
constexpr size_t NMAX = 5552;

#if defined(__SSE2__)
uint32_t sumLanes(__m128i v)
{
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return uint32_t(_mm_cvtsi128_si32(v));
}
#endif

} // namespace

uint32_t update(uint32_t adler, const unsigned char* data, size_t length)
{
    uint32_t a = adler & 0xffff;
    uint32_t b = adler >> 16;
#if defined(__SSE2__)
    // Blocks of 16 bytes: a gains each block's sum; b gains 16 × a before the block for every
    // block, plus the block's bytes weighted 16 down to 1.
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (length >= 16) {
        const size_t blocks = std::min(length, NMAX) / 16;
        length -= blocks * 16;
        __m128i sums = zero;       // the blocks' byte sums so far
        __m128i sumsBefore = zero; // for every block, the sums of the blocks before it
        __m128i weighted = zero;
        for (size_t k = 0; k < blocks; ++k, data += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
            sumsBefore = _mm_add_epi32(sumsBefore, sums);
            sums = _mm_add_epi32(sums, _mm_sad_epu8(bytes, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), weightsLow));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weightsHigh));
        }
        const uint64_t bigB = uint64_t(b) + uint64_t(a) * blocks * 16 + 16 * uint64_t(sumLanes(sumsBefore)) +
                              uint64_t(sumLanes(weighted));
        a = uint32_t((uint64_t(a) + sumLanes(sums)) % BASE);
        b = uint32_t(bigB % BASE);
    }
#endif
    while (length > 0) {
        const size_t n = std::min(length, NMAX);
        length -= n;
        for (size_t i = 0; i < n; ++i) {
            a += data[i];
            b += a;
        }
        data += n;
        a %= BASE;
        b %= BASE;
    }
    return b << 16 | a;
}

} // namespace adler
