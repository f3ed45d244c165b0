#pragma once
// Where the canvas's frames go: a GL ES 2.0 context and a picture of a size fixed at launch.
// The SDL window shows each frame scaled into the window; the headless surface keeps it for
// reading back. The canvas draws into a frame buffer of its own in both cases.
#include <memory>

namespace platform {

class GLSurface {
public:
    virtual ~GLSurface() {}
    // Makes the surface's context current on the calling thread.
    virtual bool makeCurrent() = 0;
    // The picture's size in pixels.
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    // Pixels per point when the picture was sized.
    virtual float contentScale() const = 0;
    // Shows the finished frame, the colour texture (pixelWidth × pixelHeight) the canvas drew
    // into. GL state the canvas relies on is as it was afterwards.
    virtual void present(unsigned colorTexture) = 0;
};

// A surface without any display, on Mesa's surfaceless EGL platform; null with the reason on
// stderr when EGL cannot give a GL ES 2.0 context. Every headless surface of the process shares
// one context, so programs and textures outlive the surface that made them.
std::unique_ptr<GLSurface> createHeadlessSurface(int width, int height, float contentScale = 1.0f);

} // namespace platform
