#pragma once
// The resource manager as the framework and the graphics see it: objects and catalogue entries by
// id. The loading machinery and the game's catalogue come with the resources subsystem; until then
// this base answers "nothing loaded", and tests give their own subclass.
#include "framework/YObject.h"

class YString;
class Texture2D;

// Catalogue resource types.
enum {
    RES_TYPE_IMAGE = 0,
    RES_TYPE_FONT = 1,
    RES_TYPE_SOUND = 2,
    RES_TYPE_MUSIC = 3,
    RES_TYPE_BINARY = 5,
    RES_TYPE_STRINGS = 6,
    RES_TYPE_ELEMENT = 7,
};

// The image part of a catalogue entry.
struct ImageInfo {
    int pixelFormat;        // Texture2DPixelFormat installed as the default for the load
    int imageKind;          // 3: a JPEG whose alpha comes from "<name>_alpha.png"
    int antialias;          // bit 0: linear filtering, else nearest
    int useResolutionScale; // 0: the texture takes the screen's aspect ratio as its scale
    float preCutWidth;      // texture pixels; -1 when there are no offsets
    float preCutHeight;
    int quadsCount;
    const float* quads;   // x, y, w, h per quad, texture pixels
    const float* offsets; // x, y per quad, texture pixels; may be null
};

// One variant of a catalogue row.
struct ResEntry {
    YString* file; // path of the chosen variant
    int type;
    int resolution;
    const void* info;
};

class ResourceMgr : public YObject {
public:
    Y_OBJECT_ALLOC(ResourceMgr)

    // The object loaded under a catalogue id, not retained for the caller; null when none.
    virtual YObject* getResource(int id) { return nullptr; }
    virtual bool hasResource(int id) { return getResource(id) != nullptr; }
    // Entry (stringId & 0xffff) of the string table resource (stringId >> 16).
    virtual YString* getString(int stringId) { return nullptr; }
    virtual ResEntry getResourceEntry(int id) { return ResEntry{nullptr, -1, 0, nullptr}; }

    // Atlas quads, offsets and pre-cut size of a catalogue texture, in logical units (defined with
    // the textures). setTextureInfo divides x values by sx and y values by sy.
    static void setTextureInfo(Texture2D* texture, const ImageInfo* info, float sx, float sy);
    // floatCount / 4 quads of (x, y, w, h) divided by (scaleX, scaleY, scaleX, scaleY).
    static void setQuadsInfo(Texture2D* texture, const float* rects, int floatCount, float scaleX, float scaleY);

    int currentResolution;
    float scales[6];
};

// The process's resource manager; set once at launch (tests set their own).
extern ResourceMgr* resourceMgr;
