/*
 * Translates a film definition into the settings and the picture callback that writeMp4 takes. The
 * callback draws each picture on one shared portrait canvas and copies it, turned, into the RGB
 * buffer it is given. It holds the canvas and the definition by reference, so both must live until
 * writeMp4 returns, and pictures must be drawn one at a time.
 */
#include "FilmEncoder.h"

#include <cairo.h>

#include "BundleError.h"
#include "Mp4Writer.h"
#include "Picture.h"
#include "SoundSynth.h"

namespace bundle {

void encodeFilm(const std::string& path, const FilmDef& def)
{
    if (def.width <= 0 || def.height <= 0 || def.width % 2 || def.height % 2 || def.frames <= 0 ||
        def.framesPerSecond <= 0)
        fail(path, 0, "a film needs even positive sides, frames and a frame rate");
    const int w = def.width, h = def.height;
    // The portrait canvas is the landscape picture stood on its side.
    Picture portrait(h, w);

    Mp4Film film;
    film.width = w;
    film.height = h;
    film.framesPerSecond = def.framesPerSecond;
    film.frames = def.frames;
    film.picture = [&](int n, uint8_t* rgb) {
        cairo_t* cr = portrait.newContext();
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        if (def.drawPortrait)
            def.drawPortrait(cr, n);
        cairo_destroy(cr);
        portrait.flush();
        // A quarter counter-clockwise: the portrait's top edge becomes the picture's left edge.
        for (int py = 0; py < portrait.height(); ++py) {
            const uint32_t* row = portrait.row(py);
            for (int px = 0; px < portrait.width(); ++px) {
                // With w = 960 and h = 640, portrait pixel (0, 0) lands on (0, 639) and pixel
                // (639, 0) on (0, 0).
                const int x = py, y = h - 1 - px;
                uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
                p[0] = uint8_t(row[px] >> 16);
                p[1] = uint8_t(row[px] >> 8);
                p[2] = uint8_t(row[px]);
            }
        }
    };
    // Counted in pictures: at 24 per second it is 48.
    film.keyInterval = def.framesPerSecond * 2;
    film.quantiser = 4;
    film.smoothConversion = true;
    film.bitExact = true;
    film.sound = def.sound;
    film.soundRate = SOUND_RATE;

    std::string why;
    if (!writeMp4(path, film, why))
        fail(path, 0, why);
}

} // namespace bundle
