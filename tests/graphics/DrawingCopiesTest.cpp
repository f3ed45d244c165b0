// Large pictures drawn again the same way come from a copy painted once: the frame must be the
// one the picture drawn afresh gives, byte for byte, and a picture whose pixels, place or texture
// change must never show its old copy.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/Drawing.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/YGLBatch.h"
#include "support/HeadlessGL.h"

namespace {

constexpr int kWidth = 320, kHeight = 480;
constexpr int kSide = 256;

// Pixels of a picture with a pattern that filtering shows: opaque in the middle, see-through
// (premultiplied) on the right, clear along the top and left.
std::vector<uint8_t> pattern(int seed)
{
    std::vector<uint8_t> rgba(size_t(kSide * kSide * 4), 0);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &rgba[size_t((y * kSide + x) * 4)];
            if (x >= 48 && x < 200 && y >= 40) {
                p[0] = uint8_t(x * 7 + seed), p[1] = uint8_t(y * 3), p[2] = uint8_t((x ^ y) + seed), p[3] = 255;
            } else if (x >= 200) {
                p[0] = uint8_t(60 + seed % 40), p[1] = 0, p[2] = uint8_t(y / 4), p[3] = 100;
            }
        }
    }
    return rgba;
}

std::vector<uint8_t> opaquePattern(int seed)
{
    std::vector<uint8_t> rgba = pattern(seed);
    for (size_t k = 0; k < rgba.size(); k += 4) {
        rgba[k + 1] = uint8_t(rgba[k + 1] + k / 1024);
        rgba[k + 3] = 255;
    }
    return rgba;
}

// A texture told to the drawing as an upload tells it, forgotten and deleted at the end.
class ToldTexture {
public:
    ToldTexture(const std::vector<uint8_t>& rgba, GLint filter, bool opaque) : opaque_(opaque)
    {
        name_ = testsupport::makeTexture(kSide, kSide, rgba.data());
        glBindTexture(GL_TEXTURE_2D, name_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glBindTexture(GL_TEXTURE_2D, 0);
        filter_ = filter;
    }
    ~ToldTexture()
    {
        forget();
        glDeleteTextures(1, &name_);
    }
    void tell()
    {
        noteTextureOpacity(name_, opaque_);
        noteTextureFiltering(name_, kSide, kSide, filter_ == GL_LINEAR);
    }
    void forget()
    {
        noteTextureOpacity(name_, false);
        noteTextureFiltering(name_, 0, 0, false);
    }
    void replacePixels(const std::vector<uint8_t>& rgba)
    {
        glBindTexture(GL_TEXTURE_2D, name_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    GLuint name() const { return name_; }

private:
    GLuint name_ = 0;
    GLint filter_ = GL_LINEAR;
    bool opaque_;
};

// Logical coordinates of a physical pixel position.
float lx(float px)
{
    return px / ScreenSizeMgr::ASPECT_RATIO.x - ScreenSizeMgr::SCREEN_OFFSET.x;
}
float ly(float py)
{
    return py / ScreenSizeMgr::ASPECT_RATIO.y - ScreenSizeMgr::SCREEN_OFFSET.y;
}

struct Placement {
    float x0, y0, x1, y1; // physical pixels
    GLQuad2D texels;
};

const Placement kFullScreen = {0, 0, kWidth, kHeight, {0, 0, 1, 1}};

struct FrameSetup {
    bool blend = true;
    GLenum src = GL_ONE, dst = GL_ONE_MINUS_SRC_ALPHA;
    RGBAColor colour = {1, 1, 1, 1};
    bool batched = false;
    bool scissor = false;
};

// One frame: a coloured clear, a small picture, the large one, another small picture over it.
void drawFrame(GLuint picture, GLuint small, const Placement& at, const FrameSetup& setup)
{
    glClearColor(0.2f, 0.5f, 0.3f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    YGLBatch::setDefaultProjectionAndColor();
    std::unique_ptr<QuadBatchScope> batch(setup.batched ? new QuadBatchScope : nullptr);
    setup.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    glBlendFunc(setup.src, setup.dst);
    if (setup.scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(30, 50, 200, 300);
    }
    drawGLTextureQuadAtQuad(GLQuad2D{0, 0, 1, 1}, GLQuad2D{lx(5), ly(5), lx(45), ly(35)}, small, false);
    YGLBatch::applyAndPushColor(setup.colour);
    drawGLTextureQuadAtQuad(at.texels, GLQuad2D{lx(at.x0), ly(at.y0), lx(at.x1), ly(at.y1)}, picture, false);
    YGLBatch::popColor();
    drawGLTextureQuadAtQuad(GLQuad2D{0, 0, 1, 1}, GLQuad2D{lx(100), ly(200), lx(140), ly(260)}, small, false);
    batch.reset();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

// Bytes that differ between two frames.
size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
        return a.size() + b.size();
    size_t n = 0;
    for (size_t k = 0; k < a.size(); ++k)
        n += a[k] != b[k];
    return n;
}

class DrawingCopies : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
        const std::vector<uint8_t> dots = pattern(99);
        small = testsupport::makeTexture(kSide, kSide, dots.data());
    }
    void TearDown() override
    {
        glDeleteTextures(1, &small);
        // Nothing painted here outlives the test.
        releaseDrawnCopies();
    }

    // The frame drawn with the picture untold (drawn afresh), then told and drawn three times:
    // each of those frames must be the same, and the last one is drawn in `lastCalls` calls.
    void expectCopiesLookTheSame(ToldTexture& picture, const Placement& at, const FrameSetup& setup, int lastCalls)
    {
        picture.forget();
        drawFrame(picture.name(), small, at, setup);
        const std::vector<uint8_t> fresh = gl.frame();
        picture.tell();
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            testsupport::GLCallCounter calls;
            drawFrame(picture.name(), small, at, setup);
            EXPECT_EQ(0u, differing(fresh, gl.frame())) << "bytes that differ from the picture drawn afresh";
            if (frame == 2) {
                EXPECT_EQ(lastCalls + 2, calls.draws()) << "the two small pictures and the large one's calls";
            }
        }
        picture.forget();
    }

    testsupport::HeadlessCanvas gl{kWidth, kHeight};
    GLuint small = 0;
};

TEST_F(DrawingCopies, LargePicturesCopiedLookAsDrawnAfresh)
{
    const Placement shrunk = {0, 0, kWidth, kHeight, {0.1f, 0.05f, 0.9f, 0.95f}};
    const Placement flipped = {kWidth, kHeight, 0, 0, {0, 0, 1, 1}};
    const Placement offEdges = {-20.25f, 10.5f, 300.75f, 470.4f, {0, 0, 1, 1}};
    struct Case {
        const char* name;
        bool opaque;
        GLint filter;
        Placement at;
        FrameSetup setup;
        int lastCalls; // draw calls of the large picture once copied
    } cases[] = {
        {"opaque, unblended, scaled", true, GL_LINEAR, shrunk, {false}, 0},
        {"opaque under premultiplied blending", true, GL_LINEAR, kFullScreen, {}, 0},
        {"opaque, flipped both ways", true, GL_LINEAR, flipped, {}, 0},
        {"opaque, nearest texels", true, GL_NEAREST, shrunk, {}, 0},
        {"opaque in a quad batch", true, GL_LINEAR, shrunk, {true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, {1, 1, 1, 1}, true}, 0},
        {"opaque in a tinted batch", true, GL_LINEAR, shrunk,
         {true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, {0.5f, 0.9f, 1, 1}, true}, 0},
        {"opaque, edges between pixels: drawn afresh", true, GL_LINEAR, offEdges, {}, 1},
        {"opaque under a scissor", true, GL_LINEAR, shrunk,
         {true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, {1, 1, 1, 1}, false, true}, 0},
        // Clear blocks left out, opaque ones copied, the see-through rest blended in one call.
        {"see-through, premultiplied", false, GL_LINEAR, shrunk, {}, 1},
        {"see-through, straight alpha", false, GL_LINEAR, shrunk, {true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, 1},
        {"see-through, edges between pixels", false, GL_LINEAR, offEdges, {}, 1},
        {"see-through, faded: nothing copied", false, GL_LINEAR, shrunk,
         {true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, {0.5f, 0.5f, 0.5f, 0.5f}}, 1},
        {"see-through, additive", false, GL_LINEAR, shrunk, {true, GL_ONE, GL_ONE}, 1},
        {"see-through in a batch under a scissor", false, GL_LINEAR, shrunk,
         {true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, {1, 1, 1, 1}, true, true}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToldTexture picture(c.opaque ? opaquePattern(1) : pattern(1), c.filter, c.opaque);
        expectCopiesLookTheSame(picture, c.at, c.setup, c.lastCalls);
        releaseDrawnCopies();
    }
}

// Drawn into a frame buffer whose colour is a render buffer, there is no texture to copy rows
// into: the copy is drawn texel for pixel instead, the frame still the same.
TEST_F(DrawingCopies, IntoARenderBufferTheCopyIsDrawn)
{
    GLint canvas = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &canvas);
    GLuint framebuffer = 0, colour = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    auto read = [] {
        std::vector<uint8_t> rgba(size_t(kWidth * kHeight * 4));
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    ToldTexture picture(opaquePattern(3), GL_LINEAR, true);
    const Placement shrunk = {0, 0, kWidth, kHeight, {0.1f, 0.05f, 0.9f, 0.95f}};
    drawFrame(picture.name(), small, shrunk, FrameSetup());
    const std::vector<uint8_t> fresh = read();
    picture.tell();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        drawFrame(picture.name(), small, shrunk, FrameSetup());
        EXPECT_EQ(0u, differing(fresh, read()));
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(GLint(framebuffer), bound) << "the frame buffer drawn into stays bound";
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(canvas));
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
}

// What must not show an old copy: new pixels in the texture (told as a film tells its next
// picture, or as an upload), a picture moved each frame, and a texture never told. Each frame is
// compared with the same picture drawn afresh from an untold texture.
TEST_F(DrawingCopies, ChangedPicturesAreNeverShownFromAnOldCopy)
{
    const Placement shrunk = {0, 0, kWidth, kHeight, {0.1f, 0.05f, 0.9f, 0.95f}};
    struct Case {
        const char* name;
        bool told;
        bool newPixels; // each frame's picture is opaquePattern(frame)
        // Between frames: what changes, for the frame coming.
        std::function<void(ToldTexture&, Placement&, int frame)> change;
    } cases[] = {
        {"pixels changed in place", true, true,
         [](ToldTexture& t, Placement&, int frame) {
             t.replacePixels(opaquePattern(frame));
             noteTextureContentChanged(t.name());
         }},
        {"uploaded again", true, true,
         [](ToldTexture& t, Placement&, int frame) {
             t.replacePixels(opaquePattern(frame));
             t.tell();
         }},
        {"moved by a pixel", true, false,
         [](ToldTexture&, Placement& at, int frame) {
             at.x0 = -float(frame);
             at.x1 = kWidth - float(frame);
         }},
        {"never told", false, true,
         [](ToldTexture& t, Placement&, int frame) { t.replacePixels(opaquePattern(frame)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToldTexture picture(opaquePattern(0), GL_LINEAR, true);
        ToldTexture reference(opaquePattern(0), GL_LINEAR, true);
        if (c.told)
            picture.tell();
        Placement at = shrunk;
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE(frame);
            if (frame > 0)
                c.change(picture, at, frame);
            reference.replacePixels(opaquePattern(c.newPixels ? frame : 0));
            drawFrame(reference.name(), small, at, FrameSetup());
            const std::vector<uint8_t> fresh = gl.frame();
            // Twice: a copy is painted on the second sighting, and must be right on the first
            // draw after a change.
            for (int draw = 0; draw < 2; ++draw) {
                drawFrame(picture.name(), small, at, FrameSetup());
                EXPECT_EQ(0u, differing(fresh, gl.frame())) << "draw " << draw;
            }
        }
        releaseDrawnCopies();
    }
}

// Copies pay only where the software rasteriser paints alone; several threads or a GPU draw the
// picture afresh.
TEST(DrawingCopiesChoice, OnlyASingleThreadedSoftwareRendererCopies)
{
    struct Case {
        const char* renderer;
        const char* threads;
        unsigned cores;
        bool pays;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "0", 8, true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "1", 8, true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "8", 1, false},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", nullptr, 8, false},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "", 1, true},
        {"Mesa Intel(R) UHD Graphics 620", "0", 1, false},
        {nullptr, "0", 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drawnCopiesPay(c.renderer, c.threads, c.cores), c.pays)
            << (c.renderer ? c.renderer : "(none)") << " threads " << (c.threads ? c.threads : "(unset)") << " cores "
            << c.cores;
    }
}

} // namespace
