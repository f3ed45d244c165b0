#pragma once
// A texture whose pixels a subclass computes; generated and uploaded in its initialiser and again
// on every rebind().
#include "graphics/texture/Texture2D.h"

class GeneratedTexture2d : public Texture2D {
public:
    // Only made through initWithParams.
    YObject* init() override { return nullptr; }
    // A w×h texture (not rounded to even) of `format`, drawn at logical size v.
    virtual GeneratedTexture2d* initWithParams(int w, int h, Vector v, Texture2DPixelFormat format);
    // Fills `buffer`, w·h pixels of `format`.
    virtual void generate(int w, int h, Texture2DPixelFormat format, unsigned char* buffer) = 0;
    void rebind() override;
};
