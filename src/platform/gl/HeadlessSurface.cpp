// Headless GL: EGL on Mesa's surfaceless platform, one context for the whole process.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>

#include "platform/gl/GLSurface.h"

namespace platform {
namespace {

struct HeadlessContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    bool ok = false;
};

// Kept until the process ends: the drawing code's programs live as long.
const HeadlessContext& headlessContext()
{
    static const HeadlessContext shared = [] {
        HeadlessContext c;
        c.display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (c.display == EGL_NO_DISPLAY || !eglInitialize(c.display, nullptr, nullptr)) {
            std::fprintf(stderr, "headless GL: no surfaceless EGL display (error 0x%x)\n", eglGetError());
            return c;
        }
        const EGLint config[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                 EGL_DEPTH_SIZE, 16, EGL_NONE};
        EGLConfig chosen = nullptr;
        EGLint found = 0;
        if (!eglChooseConfig(c.display, config, &chosen, 1, &found) || found < 1 || !eglBindAPI(EGL_OPENGL_ES_API)) {
            std::fprintf(stderr, "headless GL: no EGL configuration for GL ES 2.0 (error 0x%x)\n", eglGetError());
            return c;
        }
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        c.context = eglCreateContext(c.display, chosen, EGL_NO_CONTEXT, attributes);
        if (c.context == EGL_NO_CONTEXT) {
            std::fprintf(stderr, "headless GL: no GL ES 2.0 context (error 0x%x)\n", eglGetError());
            return c;
        }
        c.ok = true;
        return c;
    }();
    return shared;
}

class HeadlessSurface : public GLSurface {
public:
    HeadlessSurface(int width, int height, float scale) : width_(width), height_(height), scale_(scale) {}

    bool makeCurrent() override
    {
        const HeadlessContext& c = headlessContext();
        return c.ok && eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context);
    }
    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    float contentScale() const override { return scale_; }
    // Nothing shows the frame, but it is painted whole before the next one starts, as a window's
    // swap waits for it: llvmpipe keeps every command of frames never flushed until its scene
    // fills, and with its painting threads a loop that never waits queues frames ahead of them,
    // each holding its commands and textures (30-40 MB more at the peak of a level's play).
    void present(unsigned colorTexture) override { glFinish(); }

private:
    int width_;
    int height_;
    float scale_;
};

} // namespace

std::unique_ptr<GLSurface> createHeadlessSurface(int width, int height, float contentScale)
{
    if (width <= 0 || height <= 0 || !headlessContext().ok)
        return nullptr;
    return std::make_unique<HeadlessSurface>(width, height, contentScale);
}

} // namespace platform
