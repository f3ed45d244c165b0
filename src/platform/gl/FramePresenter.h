#pragma once
// Draws a finished frame's colour texture into the window's own frame buffer, scaled into a
// letterbox, and leaves the GL state as it found it (the drawing code caches the current program).
#include <GLES2/gl2.h>

namespace platform {

class FramePresenter {
public:
    // The program is left to die with the context.
    FramePresenter() = default;
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    // The box is in pixels of the drawable (areaWidth × areaHeight), origin top left; the bars
    // around it are black. False when the presenting program cannot be built.
    bool present(GLuint texture, int boxX, int boxY, int boxWidth, int boxHeight, int areaWidth, int areaHeight);

private:
    GLuint program_ = 0;
    GLint position_ = -1;
    GLint sampler_ = -1;
    bool failed_ = false;
};

} // namespace platform
