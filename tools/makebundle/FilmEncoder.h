#pragma once
// The films: pictures drawn by the art code in portrait, turned a quarter counter-clockwise into
// the landscape picture of the file (the player turns it back by a quarter clockwise), encoded as
// MPEG-4 Part 2 video and AAC sound in an .mp4 by FFmpeg on one thread with its bit-exact flags,
// so the same film gives the same bytes.
#include <functional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace bundle {

struct FilmDef {
    int width = 960;  // the file's landscape picture
    int height = 640;
    int framesPerSecond = 24;
    int frames = 24;
    // Draws picture `frame` upright on a portrait canvas of `height` × `width` (cairo's user
    // space is pixels of that canvas, already cleared to black).
    std::function<void(cairo_t*, int frame)> drawPortrait;
    std::vector<float> sound; // mono, 44.1 kHz; empty: no sound track
};

// Writes the film; throws BundleError naming the path when FFmpeg refuses.
void encodeFilm(const std::string& path, const FilmDef& def);

} // namespace bundle
