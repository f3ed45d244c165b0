#pragma once
// Copies an atlas description (quads, quad offsets, pre-cut size) into a texture, divided by the
// scale between file pixels and logical pixels, so that drawing never scales atlas coordinates.
// The resource manager applies a catalogue entry with it; the system font its glyph pages.
struct ImageInfo;
class Texture2D;

struct AtlasInfo {
    // Pre-cut size unset (NaN, NaN); then the info's quads and, when it has offsets, the offsets
    // and the pre-cut size, which stays unset unless both its sides truncate to non-zero.
    static void apply(Texture2D* texture, const ImageInfo* info, float scaleX, float scaleY);
    // valueCount / 4 quads of (x, y, w, h) divided by (scaleX, scaleY, scaleX, scaleY); replaces
    // the texture's atlas.
    static void setQuads(Texture2D* texture, const float* values, int valueCount, float scaleX, float scaleY);
    // valueCount / 2 offsets (x, y) divided by (scaleX, scaleY) into the atlas's offsets, as far as
    // the atlas reaches.
    static void setOffsets(Texture2D* texture, const float* values, int valueCount, float scaleX, float scaleY);
};
