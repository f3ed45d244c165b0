#pragma once
// IMA4, Apple's IMA ADPCM: 34-byte blocks of 64 samples each, one block per channel per packet
// (a stereo packet is a left block followed by a right block). Decoded to 16-bit samples.
#include <cstddef>
#include <cstdint>

constexpr size_t IMA4_BLOCK_BYTES = 34;
constexpr size_t IMA4_FRAMES_PER_PACKET = 64;

// Decodes one block into 64 samples, written every `stride` samples from destination on.
void decompressIMAPacket(const uint8_t* source, int16_t* destination, int stride);

// Decodes `count` packets; stereo output interleaves left and right sample by sample, so the
// destination holds count × 64 × (stereo ? 2 : 1) samples.
void decompressIMA(size_t count, bool stereo, const uint8_t* source, int16_t* destination);
