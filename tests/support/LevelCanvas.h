#pragma once
// Drawing tests of level elements on the 64 × 96 headless canvas (one pixel 10 logical units):
// the element fixture on a black canvas, drawn as a view draws, read back at logical points.
// Header only; game tests only.
#include "graphics/YGLBatch.h"
#include "support/CanvasTest.h"
#include "support/LevelFixture.h"

namespace testsupport {

template <class Fixture> class LevelCanvasTestOf : public Fixture {
protected:
    // The drawing state as a frame starts.
    void startFrame() { YGLBatch::setDefaultProjectionAndColor(); }
    // The pixel that samples the logical point (x, y).
    Pixel at(float x, float y) { return this->gl.pixel(static_cast<int>(x / 10), static_cast<int>(y / 10)); }
    Pixel background() { return Pixel{0, 0, 0, 255}; }
    static Pixel pixelOf(RGBAColor c)
    {
        auto byte = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
        return Pixel{byte(c.r), byte(c.g), byte(c.b), 255};
    }
};

using LevelCanvasTest = LevelCanvasTestOf<LevelElementTestOn<CanvasTest>>;
// The effects drawn.
using EffectsCanvasTest = LevelCanvasTestOf<EffectsTestOn<CanvasTest>>;

} // namespace testsupport
