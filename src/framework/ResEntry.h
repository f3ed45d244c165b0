#pragma once
// One variant of a resource catalogue row as the readers of the catalogue see it, and the image
// part of its loader parameters. The catalogue itself and the manager that loads it are the
// resources library's; graphics and sound read these through ResourceLookup.
#include <cstdint>

class YString;

// Catalogue resource types. 4 has no name and loads as a sound.
enum {
    RES_TYPE_IMAGE = 0,
    RES_TYPE_FONT = 1,
    RES_TYPE_SOUND = 2,
    RES_TYPE_MUSIC = 3,
    RES_TYPE_BINARY = 5,
    RES_TYPE_STRINGS = 6,
    RES_TYPE_ELEMENT = 7,
};

// A screen resolution class, 1 to 5; 0 in a variant means the one variant for every resolution.
using Resolution = int32_t;

// The image part of a catalogue variant. Lengths are pixels of the variant's file.
struct ImageInfo {
    int32_t pixelFormat;        // Texture2DPixelFormat installed as the default for the load
    int32_t imageKind;          // 0 PNG, 1 JPEG, 3 JPEG with its alpha in "<name>_alpha.png", 4 raw
    int32_t antialias;          // bit 0: linear filtering, else nearest
    int32_t useResolutionScale; // 0: the texture takes the screen's aspect ratio as its scale
    float preCutWidth;          // the frame the pieces were trimmed from; -1 without offsets
    float preCutHeight;
    int32_t quadsCount;
    const float* quads;   // x, y, w, h per quad; null while the atlas numbers are missing
    const float* offsets; // x, y per quad, or null
};

struct ResEntry {
    YString* file; // the file name relative to the bundle root; null for no entry
    int32_t type;  // -1 for no entry
    Resolution resolution;
    const void* info; // ImageInfo, the catalogue's FontInfo or ElementInfo, or null
};
