#pragma once
// A test on a 64 × 96 headless canvas for the 640 × 960 design space: one pixel is 10 logical
// units, pixel (i, j) samples the logical point (10 i + 5, 10 j + 5). Header only: the test
// support is linked into test programs that have no graphics library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/HeadlessGL.h"

namespace testsupport {

class CanvasTest : public ::testing::Test {
protected:
    enum Blending { NO_BLENDING, VIEW_BLENDING };

    // The canvas is cleared to the opaque grey `background` before each test; VIEW_BLENDING
    // blends premultiplied, as a view draws its tree.
    explicit CanvasTest(float background = 0, Blending blending = VIEW_BLENDING)
        : background_(background), blending_(blending)
    {
    }

    // Fails the test when there is no canvas.
    void SetUp() override
    {
        ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
        gl.clear(background_, background_, background_, 1);
        if (blending_ == VIEW_BLENDING) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
    }
    // Blending and scissor off; the screen mapping goes with the canvas.
    void TearDown() override
    {
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }

    // Pixel (i, j) within 1 of `expected` in each colour channel; alpha is not compared.
    void expectPixel(Pixel expected, int i, int j, const std::string& what)
    {
        const Pixel p = gl.pixel(i, j);
        const bool near = std::abs(p.r - expected.r) <= 1 && std::abs(p.g - expected.g) <= 1 &&
                          std::abs(p.b - expected.b) <= 1;
        EXPECT_TRUE(near) << what << ", pixel (" << i << ", " << j << "): expected " << describe(expected)
                          << ", got " << describe(p);
    }

    HeadlessCanvas gl{64, 96};

private:
    float background_;
    Blending blending_;
};

} // namespace testsupport
