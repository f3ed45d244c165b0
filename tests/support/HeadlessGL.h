#pragma once
// Headless GL for tests: a canvas of a given physical size on Mesa's surfaceless EGL, with the
// screen mapped as the game maps it at launch (640×960 design space, fit), and the pixels it drew
// read back. Also a counter of the draw calls and program switches the drawing code makes.
#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Drawing.h"
#include "graphics/GLCanvas.h"
#include "graphics/ScreenSizeMgr.h"
#include "platform/gl/GLCalls.h"
#include "platform/gl/GLSurface.h"
#include "support/GlobalServices.h"

namespace testing {
class AssertionResult;
}

namespace testsupport {

struct Pixel {
    int r, g, b, a;
};

// Each channel within `tolerance`; the failure says what was expected and what came.
testing::AssertionResult pixelNear(const Pixel& expected, const Pixel& actual, int tolerance = 1);
std::string describe(const Pixel& p);

// A texture of width × height RGBA pixels (rows top first as GL takes them), nearest filtering,
// clamped; the caller deletes it.
inline GLuint makeTexture(int width, int height, const uint8_t* rgba)
{
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Back to GL's default, which the texture code relies on and its tests check against.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

// llvmpipe settles at a frame's start whether the frame may take its fast path for rectangles,
// from state that only a draw sets: the first frame of the process's context goes without it, a
// unit off here and there. One draw of nothing, once, so that no test's pixels depend on whether
// it drew first.
inline void settleFirstFrame()
{
    static bool settled = false;
    if (settled)
        return;
    settled = true;
    const Vector nowhere[3] = {};
    drawSolidPolygonWOBorder(nowhere, 3, RGBAColor{0, 0, 0, 0}, GL_TRIANGLES);
    glFinish();
}

class HeadlessCanvas {
public:
    // Maps the screen (as the launch does, fit) for as long as the canvas lives, makes the canvas
    // and shows it: its frame buffer is bound, the viewport covers it and the drawing state is at
    // its defaults. Blending and scissor start off.
    explicit HeadlessCanvas(int physicalWidth, int physicalHeight, float contentScale = 1.0f)
        : width_(physicalWidth), height_(physicalHeight)
    {
        services_.mapScreen(physicalWidth, physicalHeight);
        surface_ = platform::createHeadlessSurface(physicalWidth, physicalHeight, contentScale);
        if (!surface_)
            return;
        canvas_ = GLCanvas::alloc()->initWithSurface(surface_.get());
        if (!canvas_)
            return;
        canvas_->show();
        settleFirstFrame();
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }
    ~HeadlessCanvas()
    {
        if (canvas_)
            canvas_->release();
    }
    HeadlessCanvas(const HeadlessCanvas&) = delete;
    HeadlessCanvas& operator=(const HeadlessCanvas&) = delete;

    explicit operator bool() const { return canvas_ != nullptr && canvas_->viewFramebuffer != 0; }
    GLCanvas* canvas() const { return canvas_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void clear(float r, float g, float b, float a)
    {
        glClearColor(r, g, b, a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The pixel at (x, y) of the physical screen, origin top left.
    Pixel pixel(int x, int y) const
    {
        uint8_t p[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Pixel{p[0], p[1], p[2], p[3]};
    }
    std::vector<uint8_t> frame() const { return canvas_->readFrame(); }

private:
    GlobalServices services_; // first made, last gone: the mapping outlives the canvas
    int width_;
    int height_;
    std::unique_ptr<platform::GLSurface> surface_;
    GLCanvas* canvas_ = nullptr;
};

// While alive, counts the draw calls and program switches made through the GL call table.
// Counters nest: an inner one counts for the outer one too.
class GLCallCounter {
public:
    GLCallCounter();
    ~GLCallCounter();
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    int drawArrays() const { return drawArrays_; }
    int drawElements() const { return drawElements_; }
    // Both kinds of draw call.
    int draws() const { return drawArrays_ + drawElements_; }
    int useProgram() const { return useProgram_; }
    // The primitive and the vertex or index count of the last draw call, of either kind.
    GLenum lastMode() const { return lastMode_; }
    GLsizei lastCount() const { return lastCount_; }
    // The index type of the last indexed draw.
    GLenum lastIndexType() const { return lastIndexType_; }

private:
    static void countDrawArrays(GLenum mode, GLint first, GLsizei count);
    static void countDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
    static void countUseProgram(GLuint program);

    GLCallCounter* outer_;
    GLCallTable previous_;
    GlobalServices services_;
    int drawArrays_ = 0;
    int drawElements_ = 0;
    int useProgram_ = 0;
    GLenum lastMode_ = 0;
    GLsizei lastCount_ = 0;
    GLenum lastIndexType_ = 0;
};

// While alive, writes down every draw call made through the GL call table with the blend function
// it ran under (as last set through the table), whether blending was on, the texture bound and the
// program.
class GLDrawLog {
public:
    struct Draw {
        GLenum src;
        GLenum dst;
        bool blending;
        GLuint texture; // bound, whether the program samples it or not
        GLuint program;
        GLenum mode;
    };

    GLDrawLog();
    ~GLDrawLog();
    GLDrawLog(const GLDrawLog&) = delete;
    GLDrawLog& operator=(const GLDrawLog&) = delete;

    const std::vector<Draw>& draws() const { return draws_; }
    // The draws made with the texture bound, in order.
    std::vector<Draw> drawsWith(GLuint texture) const;
    void clear() { draws_.clear(); }

private:
    static void logDrawArrays(GLenum mode, GLint first, GLsizei count);
    static void logDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
    static void logBlendFunc(GLenum src, GLenum dst);
    void note(GLenum mode);

    GLDrawLog* outer_;
    GLCallTable previous_;
    GlobalServices services_;
    GLenum src_ = GL_ONE;
    GLenum dst_ = GL_ZERO;
    std::vector<Draw> draws_;
};

// The blend functions of the scene's layers, as (source, destination) factors.
constexpr GLenum PREMULTIPLIED_BLEND[2] = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
constexpr GLenum STRAIGHT_BLEND[2] = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
constexpr GLenum ADDITIVE_BLEND[2] = {GL_SRC_ALPHA, GL_ONE};

// While alive, the draw entries of the GL call table do nothing: everything up to the draw call
// runs, nothing reaches the frame buffer.
class GLDrawsSwallowed {
public:
    GLDrawsSwallowed();
    ~GLDrawsSwallowed();
    GLDrawsSwallowed(const GLDrawsSwallowed&) = delete;
    GLDrawsSwallowed& operator=(const GLDrawsSwallowed&) = delete;

private:
    GlobalServices services_;
};

} // namespace testsupport
