// Drawing under the level's states ahead of its first frame paints nothing, leaves the GL state
// as it found it, ends, and starts over in a new context.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/DrawWarmUp.h"
#include "graphics/Drawing.h"
#include "graphics/Shaders.h"
#include "support/CanvasTest.h"

namespace {

class DrawWarmUpTest : public testsupport::CanvasTest {
protected:
    DrawWarmUpTest() : CanvasTest(0.5f) {}

    // Takes every third pixel in both directions, a sample that keeps the number of reads down.
    std::vector<testsupport::Pixel> frame()
    {
        std::vector<testsupport::Pixel> pixels;
        for (int j = 0; j < gl.height(); j += 3)
            for (int i = 0; i < gl.width(); i += 3)
                pixels.push_back(gl.pixel(i, j));
        return pixels;
    }

    static bool same(const std::vector<testsupport::Pixel>& a, const std::vector<testsupport::Pixel>& b)
    {
        for (size_t k = 0; k < a.size(); ++k)
            if (a[k].r != b[k].r || a[k].g != b[k].g || a[k].b != b[k].b || a[k].a != b[k].a)
                return false;
        return a.size() == b.size();
    }
};

TEST_F(DrawWarmUpTest, PaintsNothingLeavesTheStateAndEndsUntilTheNextContext)
{
    // Whatever a frame was in the middle of: a program, a texture, straight blending, a stencil.
    const unsigned char texel[4] = {255, 0, 0, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    SolidShader::instance()->use();
    // These factors differ from GL's defaults (one, zero), so a warm-up that put back the defaults
    // instead of the caller's state would fail below.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_STENCIL_TEST);
    glActiveTexture(GL_TEXTURE0);
    const std::vector<testsupport::Pixel> before = frame();

    int steps = 0;
    // The loop may go one past the count: a warm-up that never ends stops at count + 1 and fails
    // the comparison instead of hanging the test, and one that ends early comes out short.
    while (steps <= drawWarmUpCount() && warmUpNextDrawState())
        ++steps;
    EXPECT_EQ(drawWarmUpCount(), steps);
    EXPECT_FALSE(warmUpNextDrawState()) << "once gone through, a context needs no more";

    GLint program = 0, bound = 0, source = 0, destination = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // glBlendFunc gives colour and alpha the same factors, so one query for the source and one for
    // the destination cover the pair set above.
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &destination);
    EXPECT_EQ(GLint(SolidShader::instance()->program), program);
    EXPECT_EQ(GLint(texture), bound);
    EXPECT_EQ(GL_SRC_ALPHA, source);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, destination);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    // Turned off only once it has been checked, so that the rectangle drawn below is not subject
    // to it.
    glDisable(GL_STENCIL_TEST);
    // An array left enabled would be read by the next draw from whatever pointer it last had.
    for (GLuint attribute = 0; attribute < 3; ++attribute) {
        GLint enabled = 0;
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(0, enabled) << "attribute " << attribute;
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EXPECT_TRUE(same(before, frame())) << "nothing of it shows";

    // Drawing goes on as before.
    drawSolidRectWOBorder(0, 0, 320, 480, RGBAColor{1, 1, 1, 1});
    expectPixel({255, 255, 255, 255}, 10, 10, "a rectangle drawn after it");
    glDeleteTextures(1, &texture);

    // Releasing the programs stands in for a new context: they have to be compiled again, so the
    // warm-up must start over.
    releaseBuiltInPrograms();
    EXPECT_TRUE(warmUpNextDrawState()) << "a new context has compiled nothing yet";
}

} // namespace
