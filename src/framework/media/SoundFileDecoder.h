#pragma once
// Turns a sound file into what one audio buffer takes: a sample layout, a rate and the samples in
// host byte order (8-bit ones unsigned). Linear PCM of 8 or 16 bits and IMA4, mono or stereo.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/CafFile.h"

struct DecodedSound {
    audio::AudioFormat format = audio::FORMAT_MONO16;
    int32_t frequency = 0;
    std::vector<uint8_t> samples;
};

// False, with the reason, for a layout a buffer cannot take.
bool decodeSoundFile(const audio::CafFile& file, DecodedSound& sound, std::string& reason);
