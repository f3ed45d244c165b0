/*
 * Fills a film description for the bundle generator's MP4 writer from a recipe, then has it
 * written in one call. Pictures are asked for through a callback, while the tone is worked out
 * beforehand.
 */
#include "support/TestFilm.h"

#include <cmath>

#include "Mp4Writer.h"

namespace testsupport {

bool writeFilm(const std::string& path, const FilmRecipe& recipe, std::string* why)
{
    bundle::Mp4Film film;
    film.width = recipe.width;
    film.height = recipe.height;
    film.framesPerSecond = recipe.framesPerSecond;
    film.frames = recipe.frames;
    // Borrows the recipe by reference, which holds because the film is local to this call.
    film.picture = [&](int n, uint8_t* rgb) {
        for (int y = 0; y < recipe.height; ++y) {
            for (int x = 0; x < recipe.width; ++x) {
                const Rgb c = recipe.pixel(n, x, y);
                // Rows are packed without padding: at width 64, pixel (1, 2) starts at byte (2 *
                // 64 + 1) * 3 = 387.
                uint8_t* p = &rgb[(size_t(y) * size_t(recipe.width) + size_t(x)) * 3];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        }
    };
    // Every picture a key picture, near-lossless, so that solid colours come back as they went in.
    film.keyInterval = 1;
    film.quantiser = 2;
    film.soundRate = recipe.soundRate;
    if (recipe.toneHz > 0) {
        // Pictures, if any, set the length: 10 at 10 a second give 1 s, or 44100 samples.
        const double seconds =
            recipe.frames > 0 ? double(recipe.frames) / recipe.framesPerSecond : recipe.soundSeconds;
        const int64_t total = int64_t(seconds * recipe.soundRate);
        film.sound.resize(size_t(total));
        for (int64_t k = 0; k < total; ++k)
            film.sound[size_t(k)] = float(0.5 * std::sin(2 * M_PI * recipe.toneHz * double(k) / recipe.soundRate));
    }
    std::string reason;
    const bool ok = bundle::writeMp4(path, film, reason);
    if (!ok && why)
        *why = reason;
    return ok;
}

FilmRecipe solidColourFilm(const std::vector<Rgb>& colours, int framesPerSecond)
{
    FilmRecipe recipe;
    recipe.framesPerSecond = framesPerSecond;
    recipe.frames = int(colours.size());
    // The closure keeps its own copy of the colours, since the recipe outlives this call.
    recipe.pixel = [colours](int frame, int, int) { return colours[size_t(frame)]; };
    return recipe;
}

} // namespace testsupport
