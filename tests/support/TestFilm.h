#pragma once
// Short films written by the tests themselves: MPEG-4 pictures of known colours and an AAC tone
// in an .mp4, made with FFmpeg's own encoders.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct Rgb {
    uint8_t r, g, b;
};

struct FilmRecipe {
    int width = 64;
    int height = 48;
    int framesPerSecond = 10;
    // 0: a film with sound only.
    int frames = 10;
    // The colour of pixel (x, y) of picture `frame`, rows top first.
    std::function<Rgb(int frame, int x, int y)> pixel;
    // A sine tone over the whole film at half of full scale; 0: no sound track.
    double toneHz = 0;
    // Length of the sound when the film has no pictures.
    double soundSeconds = 0;
    int soundRate = 44100;
};

// False, with the reason in `why`, when the film cannot be written.
bool writeFilm(const std::string& path, const FilmRecipe& recipe, std::string* why = nullptr);

// One solid colour per picture.
FilmRecipe solidColourFilm(const std::vector<Rgb>& colours, int framesPerSecond);

} // namespace testsupport
