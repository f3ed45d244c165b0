#pragma once
// An .mp4 of MPEG-4 Part 2 pictures and a mono AAC sound track, made with FFmpeg's own encoders.
// The bundle's films are written through it, and so are the films the tests make for the game's
// film reader. Its own library (mp4writer), so that the tests link it without the generator.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bundle {

struct Mp4Film {
    int width = 0;
    int height = 0;
    int framesPerSecond = 24;
    // 0: a film with sound only.
    int frames = 0;
    // Fills picture `frame`: width × height RGB pixels, rows top first.
    std::function<void(int frame, uint8_t* rgb)> picture;
    // Pictures from one key picture to the next.
    int keyInterval = 1;
    // The encoder's fixed quantiser: 2 is near-lossless, larger is smaller and coarser.
    int quantiser = 2;
    // Bilinear colour conversion with accurate rounding instead of the nearest sample.
    bool smoothConversion = false;
    // One encoder thread and FFmpeg's bit-exact flags: the same film gives the same bytes.
    bool bitExact = false;
    // Mono samples at soundRate; empty: no sound track.
    std::vector<float> sound;
    int soundRate = 44100;
};

// False, with the reason in `why`, when FFmpeg refuses or the file cannot be written.
bool writeMp4(const std::string& path, const Mp4Film& film, std::string& why);

} // namespace bundle
