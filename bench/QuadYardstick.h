#pragma once
// The yardstick the painted-frame benchmarks measure against: one blended full-screen textured
// quad (a 256×256 grey texture stretched over the screen), drawn through the game's drawing code
// into the current target and waited for. A frame told as a number of them reads the same on a
// fast machine and a slow one. Made and used in the context the frames are drawn in.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "graphics/Drawing.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/YGLBatch.h"
#include "support/HeadlessGL.h"

namespace benchsupport {

class QuadYardstick {
public:
    QuadYardstick()
    {
        std::vector<uint8_t> texels(256 * 256 * 4, 0xC0);
        texture_ = testsupport::makeTexture(256, 256, texels.data());
        if (takesBlueFirstTextures()) {
            // Stored blue-first as the game's pictures are (one grey, so the bytes need no swap):
            // the quad then takes the rasteriser's path that theirs take.
            glBindTexture(GL_TEXTURE_2D, texture_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, 256, 256, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, texels.data());
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    ~QuadYardstick() { glDeleteTextures(1, &texture_); }
    QuadYardstick(const QuadYardstick&) = delete;
    QuadYardstick& operator=(const QuadYardstick&) = delete;

    // The mean wall time of one quad, over `draws` of them.
    double seconds(int draws = 20) const
    {
        const GLQuad2D everywhere{0, 0, 1, 1};
        const GLQuad2D screen{-ScreenSizeMgr::SCREEN_OFFSET.x, -ScreenSizeMgr::SCREEN_OFFSET.y,
                              ScreenSizeMgr::FULL_SCREEN.x - ScreenSizeMgr::SCREEN_OFFSET.x,
                              ScreenSizeMgr::FULL_SCREEN.y - ScreenSizeMgr::SCREEN_OFFSET.y};
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < draws; ++i) {
            YGLBatch::setDefaultProjectionAndColor();
            glEnable(GL_BLEND);
            drawGLTextureQuadAtQuad(everywhere, screen, texture_, false);
            glFinish();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / draws;
    }

private:
    GLuint texture_ = 0;
};

} // namespace benchsupport
