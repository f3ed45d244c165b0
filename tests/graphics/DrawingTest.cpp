/*
 * Draws small scenes into a headless GL canvas and checks what comes out: single pixels, whole
 * frames read back, GL state left behind, and the number of draw calls made. On the fixture's
 * canvas one pixel spans 10 of the 640 × 960 logical units, so a draw at logical 200 is probed at
 * pixel 20. Tests of the drawing shortcuts (batching, skipping, clears, alpha cells, covers,
 * nearest sampling) render a scene the plain way first, keep that frame as the reference, then
 * render it again with the shortcut open to use and compare. The tests share global state, namely
 * the GL state, the YGLBatch stacks, the open batch and the notes kept for a texture name, so a
 * case that changes it puts it back before the next one draws. The geometry tests at the middle
 * need no canvas and compare computed points with worked values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Drawing.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/YGLBatch.h"
#include "graphics/texture/FanCover.h"
#include "graphics/texture/PictureFixtures.h"
#include "graphics/texture/PixelPacking.h"
#include "graphics/texture/Texture2DPixelFormat.h"
#include "platform/gl/GLCalls.h"
#include "support/CanvasTest.h"

namespace {

using testsupport::Pixel;

// Black, and blending stays off until a test turns it on.
class DrawingTest : public testsupport::CanvasTest {
protected:
    DrawingTest() : CanvasTest(0, NO_BLENDING) {}

    void TearDown() override
    {
        // The textures go before the base teardown, because glDeleteTextures needs a current
        // context and what the base leaves of it is not this class's concern.
        for (GLuint t : textures_)
            glDeleteTextures(1, &t);
        CanvasTest::TearDown();
    }

    // A 1×1 texture made directly through GL, deleted after the test.
    GLuint texture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        const uint8_t rgba[4] = {r, g, b, a};
        // Recorded before the name is handed out, so a test that ends early at a failed ASSERT
        // still has its texture deleted in TearDown.
        textures_.push_back(testsupport::makeTexture(1, 1, rgba));
        return textures_.back();
    }

    // Takes canvas pixels, not logical units, with y counted from the top. The default tolerance
    // of 1 absorbs rounding: half strength is 127.5 of 255 and may be stored as 127 or 128.
    void expectPixel(Pixel expected, int x, int y, int tolerance = 1)
    {
        // The position goes into the message because one test often probes several pixels through
        // this helper. A miss does not end the test.
        EXPECT_TRUE(testsupport::pixelNear(expected, gl.pixel(x, y), tolerance)) << "pixel (" << x << ", " << y << ")";
    }

private:
    std::vector<GLuint> textures_;
};

const RGBAColor kRed = {1, 0, 0, 1};
const RGBAColor kGreen = {0, 1, 0, 1};
const Pixel kRedPixel = {255, 0, 0, 255};
const Pixel kGreenPixel = {0, 255, 0, 255};
const Pixel kBlackPixel = {0, 0, 0, 255};
// Texture coordinates are normalised, so 0 to 1 on both axes takes in the whole picture whatever
// its size.
const GLQuad2D kWholeTexture = {0, 0, 1, 1};

TEST_F(DrawingTest, HalfTransparentColourBlendsAsTheEquationSays)
{
    // The background differs in every colour channel, so each one checks its own sum. As bytes it
    // is (51, 102, 204), which the second probe expects unchanged outside the rectangle.
    gl.clear(0.2f, 0.4f, 0.8f, 1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Passed as it is: not premultiplied by the drawing code.
    drawSolidRectWOBorder(100, 100, 200, 200, MakeRGBA(0.6f, 0.2f, 0.0f, 0.5f));
    // src·1 + dst·(1 − 0.5): (0.6 + 0.1, 0.2 + 0.2, 0 + 0.4, 0.5 + 0.5).
    expectPixel({179, 102, 102, 255}, 20, 20);
    expectPixel({51, 102, 204, 255}, 5, 5);
}

TEST_F(DrawingTest, ScissorRectangleClips)
{
    // The test must be enabled for the box to have an effect; setScissorRectangle is relied on
    // here for the box alone. The fill then covers the whole screen, so whatever stays black was
    // clipped.
    glEnable(GL_SCISSOR_TEST);
    setScissorRectangle(100, 200, 320, 480); // pixels x 10..41, y 20..67
    drawSolidRectWOBorder(0, 0, 640, 960, kRed);
    glDisable(GL_SCISSOR_TEST);
    // The first two probes are opposite corners inside the box. The four black ones each step one
    // pixel out over a different edge: left, top, right and bottom.
    expectPixel(kRedPixel, 10, 20);
    expectPixel(kRedPixel, 41, 67);
    expectPixel(kBlackPixel, 9, 20);
    expectPixel(kBlackPixel, 10, 19);
    expectPixel(kBlackPixel, 42, 67);
    expectPixel(kBlackPixel, 41, 68);
}

// One screen size with a rectangle in logical units, measured from the top left, and the box GL
// should hold for it in physical pixels.
struct ScissorCase {
    const char* name;
    int width, height;
    GLQuad2D logical; // x, y, w, h
    // In GL's order x, y, width, height, with y counted up from the bottom of the screen.
    GLint box[4];
};

TEST_F(DrawingTest, ScissorBoxFollowsTheScreenMapping)
{
    // The design area is scaled to fit and centred. On 768 × 1024 the scale is 1024 / 960 =
    // 1.0667, the width 682.67 and the side margin 42.67, cut to 682 and 42. For the retina case
    // the scale is 2.1333: x is 85.33 + 21.33 = 106.67, and y, turned bottom up, is 2048 − 53.33 −
    // 85.33 = 1909.33, giving 106 and 1909.
    const ScissorCase cases[] = {
        {"design-size screen", 640, 960, {0, 0, 640, 960}, {0, 0, 640, 960}},
        {"tall screen: margins above and below", 640, 1136, {0, 0, 640, 960}, {0, 88, 640, 960}},
        {"tall screen, top margin included", 640, 1136, {0, -88, 640, 100}, {0, 1036, 640, 100}},
        {"wide screen: truncated towards zero", 768, 1024, {0, 0, 640, 960}, {42, 0, 682, 1024}},
        {"retina", 1536, 2048, {10, 25, 30, 40}, {106, 1909, 64, 85}},
    };
    for (const ScissorCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::GlobalServices screen;
        // Must come before setScissorRectangle, which converts with the mapping in force at the
        // time of the call.
        screen.mapScreen(c.width, c.height);
        // The last two numbers of the quad are a width and a height in this table, although the
        // fields are called x1 and y1.
        setScissorRectangle(c.logical.x0, c.logical.y0, c.logical.x1, c.logical.y1);
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        // Compared as vectors so that a failure prints all four numbers of both boxes at once.
        EXPECT_EQ((std::vector<GLint>(c.box, c.box + 4)), (std::vector<GLint>(box, box + 4)));
    }
}

struct ColourCase {
    const char* name;
    // The lambdas that use the arrays of the test capture them by reference, so a case must be run
    // while that test's locals are alive.
    std::function<void()> draw;
    int x, y;
    Pixel expected;
};

// Pins down which colour each drawing function obeys: its argument, the top of the colour stack,
// or the product of the two.
TEST_F(DrawingTest, ColourArgumentsIgnoreTheStackWhileFillsAndTexturesUseIt)
{
    const GLuint white = texture(255, 255, 255, 255);
    // Logical 100 to 300 is pixels 10 to 29, so the probe at (20, 20) lies well inside, off every
    // edge.
    const Vector square[4] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
    const RGBAColor reds[4] = {kRed, kRed, kRed, kRed};
    const Vector texels[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vector outline[4] = {{5, 485}, {635, 485}, {635, 685}, {5, 685}};
    const ColourCase cases[] = {
        {"solid polygon", [&] { drawSolidPolygonWOBorder(square, 4, kRed, GL_TRIANGLE_FAN); }, 20, 20, kRedPixel},
        {"solid ellipse", [] { drawSolidEllipseWOBorder(320, 480, 100, 50, 32, kRed); }, 32, 48, kRedPixel},
        // A horizontal line through the middle of pixel row 48.
        {"segment", [] { drawSegment(0, 485, 640, 485, kRed); }, 20, 48, kRedPixel},
        {"rectangle outline", [] { drawRect(5, 485, 630, 200, kRed); }, 30, 48, kRedPixel},
        {"polygon outline", [&] { drawPolygon(outline, 4, kRed); }, 30, 48, kRedPixel},
        // The top of the circle runs through pixel row 48 near x = 320.
        {"circle outline", [] { drawCircle(320, 685, 200, 64, kRed); }, 31, 48, kRedPixel},
        {"coloured polygon", [&] { drawColoredPolygonWOBorder(square, reds, 4, GL_TRIANGLE_FAN); }, 20, 20,
         kRedPixel},
        {"quad fill", [] { drawGLColorAtQuad(GLQuad2D{100, 100, 300, 300}, true); }, 20, 20, kGreenPixel},
        {"rectangle fill: argument times stack", [] { drawSolidRectWOBorder(100, 100, 200, 200, kRed); }, 20, 20,
         {0, 0, 0, 255}},
        {"textured polygon", [&] { drawTexturedPolygon(square, texels, 4, GL_TRIANGLE_FAN, white, false); }, 20,
         20, kGreenPixel},
        {"textured quad", [&] { drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{100, 100, 300, 300}, white, false); },
         20, 20, kGreenPixel},
        {"coloured textured polygon: texel times vertex colour",
         [&] { drawColoredTexturedPolygonWOBorder(square, reds, texels, 4, white, GL_TRIANGLE_FAN); }, 20, 20,
         kRedPixel},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Blue is a background none of the cases can produce, so an undrawn pixel is told apart
        // from a black one.
        gl.clear(0, 0, 1, 1);
        YGLBatch::setDefaultProjectionAndColor();
        // With green on the stack and red as the argument, the pixel names the source: red is the
        // argument, green the stack. Black is their product, since (1, 0, 0) · (0, 1, 0) leaves no
        // channel.
        YGLBatch::applyAndPushColor(kGreen);
        c.draw();
        expectPixel(c.expected, c.x, c.y);
    }
}

// The filled rectangle multiplies its argument by the stack, alpha included, while the outline
// takes its argument alone. With blending off the alpha is written as it is, so 1 · 0.5 shows up
// as 128 in the frame.
TEST_F(DrawingTest, RectangleFillTakesTheStacksAlpha)
{
    YGLBatch::applyAndPushColor(MakeRGBA(1, 1, 1, 0.5f));
    drawSolidRectWOBorder(0, 0, 640, 960, kRed);
    expectPixel({255, 0, 0, 128}, 10, 10);
    // The fill covered the whole canvas, so it is cleared away before the outline is drawn and
    // probed.
    gl.clear(0, 0, 0, 1);
    drawRect(5, 485, 630, 200, kRed);
    expectPixel(kRedPixel, 30, 48);
}

TEST_F(DrawingTest, NoTextureNameBindsNoTexture)
{
    drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{0, 0, 640, 960}, NO_TEXTURE_NAME, false);
    // Starts at −1 so that a query that wrote nothing could not pass for texture 0.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(0, bound) << "expected texture 0 bound for a texture that has no GL name";
    // In GL ES 2.0 binding an unused name creates a texture object for it, and glIsTexture then
    // says true for that name.
    EXPECT_FALSE(glIsTexture(NO_TEXTURE_NAME)) << "binding the marker would have made it a texture";
}

TEST_F(DrawingTest, MaskedTexturesDiscardTransparentTexels)
{
    // Fully clear, so with blending off the two modes differ plainly: the masked draw discards the
    // fragments and leaves the blue, the unmasked one overwrites it with (0, 0, 0, 0).
    const GLuint clear = texture(0, 0, 0, 0);
    const GLQuad2D quad = {0, 0, 640, 960};
    gl.clear(0, 0, 1, 1);
    drawGLTextureQuadAtQuad(kWholeTexture, quad, clear, true);
    expectPixel({0, 0, 255, 255}, 30, 30);
    drawGLTextureQuadAtQuad(kWholeTexture, quad, clear, false);
    expectPixel({0, 0, 0, 0}, 30, 30);
}

// This kind of batch holds one texture for all its quads, the one given last. Callers must
// therefore keep to a single texture between start and finish; two different ones are used here
// just to make the rule visible.
TEST_F(DrawingTest, BatchDrawsEveryQuadWithTheLastTextureInOneCall)
{
    const GLuint red = texture(255, 0, 0, 255);
    const GLuint blue = texture(0, 0, 255, 255);
    testsupport::GLCallCounter calls;
    startBatchSingleTextureDrawing();
    drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{0, 0, 320, 960}, red, false);
    drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{320, 0, 640, 960}, blue, false);
    EXPECT_EQ(0, calls.drawArrays()) << "nothing is drawn while the batch is open";
    finishBatchSingleTextureDrawing();
    EXPECT_EQ(1, calls.drawArrays());
    // Separate triangles, not a strip, because the quads of a batch need not touch. Two quads of
    // two triangles with three corners each make the 12 vertices.
    EXPECT_EQ(static_cast<GLenum>(GL_TRIANGLES), calls.lastMode());
    EXPECT_EQ(12, calls.lastCount());
    // Pixel 10 lies in the left quad, which was given the red texture and still comes out blue.
    expectPixel({0, 0, 255, 255}, 10, 40);
    expectPixel({0, 0, 255, 255}, 50, 40);
    // Finishing must also leave batch mode and forget the texture, or later quads would be
    // collected instead of drawn.
    EXPECT_FALSE(batchDrawModeOn);
    EXPECT_EQ(NO_TEXTURE_NAME, batchTextureName);
}

// Vertices are transformed and coloured when a quad is added, not when the batch is drawn. That is
// why the matrix and colour can be popped before the finish without moving or recolouring quads
// already collected.
TEST_F(DrawingTest, BatchedQuadsCarryTheirOwnMatrixAndColour)
{
    const GLuint white = texture(255, 255, 255, 255);
    startBatchSingleTextureDrawing();
    YGLBatch::pushMatrix();
    YGLBatch::applyTranslate(100, 0);
    drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{0, 0, 10, 10}, white, false);
    YGLBatch::popMatrix();
    YGLBatch::pushMatrix();
    YGLBatch::applyScale(2, 2);
    YGLBatch::applyAndPushColor(kGreen);
    drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{0, 0, 10, 10}, white, false);
    YGLBatch::popColor();
    YGLBatch::popMatrix();

    // Fatal checks, because the loop and the lines after it index up to element 11.
    ASSERT_EQ(12u, batchVertices.size());
    ASSERT_EQ(12u, batchTexels.size());
    ASSERT_EQ(12u, batchColors.size());
    // Corner order: right-top, left-top, right-bottom, left-top, left-bottom, right-bottom.
    const Vector expected[12] = {{110, 0}, {100, 0}, {110, 10}, {100, 0}, {100, 10}, {110, 10},
                                 {20, 0},  {0, 0},   {20, 20},  {0, 0},   {0, 20},   {20, 20}};
    for (int i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(expected[i].x, batchVertices[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(expected[i].y, batchVertices[i].y) << "vertex " << i;
    }
    EXPECT_FLOAT_EQ(1, batchTexels[0].x);
    EXPECT_FLOAT_EQ(0, batchTexels[0].y);
    // Vertex 0 belongs to the white quad and vertex 6 is the first of the green one, so the red
    // channel tells them apart.
    EXPECT_FLOAT_EQ(1, batchColors[0].r);
    EXPECT_FLOAT_EQ(0, batchColors[6].r);
    finishBatchSingleTextureDrawing();
    // (20, 20) logical is pixel (2, 2): inside the second quad, which came out green.
    expectPixel(kGreenPixel, 1, 1);
    // Pixel (10, 0) covers logical x 100 to 110 and y 0 to 10, which is exactly the translated
    // first quad.
    expectPixel({255, 255, 255, 255}, 10, 0);
}

TEST_F(DrawingTest, EmptyBatchDrawsNothingAndResetsItsTexture)
{
    const GLuint white = texture(255, 255, 255, 255);
    testsupport::GLCallCounter calls;
    startBatchSingleTextureDrawing();
    finishBatchSingleTextureDrawing();
    EXPECT_EQ(0, calls.drawArrays());
    EXPECT_EQ(NO_TEXTURE_NAME, batchTextureName);

    // A new batch drops whatever an unfinished one had collected.
    startBatchSingleTextureDrawing();
    drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{0, 0, 10, 10}, white, false);
    // Started again without a finish in between. The quad collected above must be gone, and the
    // call count after the finish confirms it was not drawn either.
    startBatchSingleTextureDrawing();
    EXPECT_TRUE(batchVertices.empty());
    finishBatchSingleTextureDrawing();
    EXPECT_EQ(0, calls.drawArrays());
}

// Quads under changing matrices, colours, blending and scissor, between other draws: drawn once
// immediately and once with a quad batch open, the frame must come out the same in fewer calls.
TEST_F(DrawingTest, QuadBatchDrawsTheSameFrameInFewerCalls)
{
    const GLuint white = texture(255, 255, 255, 255);
    // Premultiplied, as the GL_ONE, GL_ONE_MINUS_SRC_ALPHA blending below expects: half-strength
    // red is stored as 128 with an alpha of 128.
    const GLuint halfRed = texture(128, 0, 0, 128);
    // The scene breaks a batch in every way that matters here: a change of texture, blending or
    // scissor, and a draw that is not a textured quad. Changes of matrix and colour alone must not
    // break it.
    auto scene = [&] {
        YGLBatch::pushMatrix();
        YGLBatch::applyTranslate(35, 45);
        drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{0, 0, 200, 200}, white, false);
        YGLBatch::applyAndPushColor(kGreen);
        YGLBatch::applyRotate(0.3f);
        YGLBatch::applyScale(1.5f, 0.5f);
        drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{100, 100, 300, 400}, white, false);
        YGLBatch::popColor();
        YGLBatch::popMatrix();
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{0, 300, 640, 500}, halfRed, false);
        drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{200, 250, 400, 700}, halfRed, false);
        glEnable(GL_SCISSOR_TEST);
        setScissorRectangle(0, 0, 320, 960);
        drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{0, 600, 640, 900}, halfRed, false);
        glDisable(GL_SCISSOR_TEST);
        // Not a textured quad, so the quads waiting before it must be sent first; otherwise it
        // would land under them.
        drawSolidRectWOBorder(300, 0, 100, 960, MakeRGBA(0, 0, 0.5f, 0.5f));
        drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{100, 800, 500, 950}, halfRed, false);
        glDisable(GL_BLEND);
        drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{500, 0, 640, 100}, white, false);
    };
    testsupport::GLCallCounter immediateCalls;
    scene();
    const std::vector<uint8_t> immediate = gl.frame();
    // Seven textured quads and the rectangle, one call each.
    EXPECT_EQ(8, immediateCalls.draws());

    gl.clear(0, 0, 0, 1);
    testsupport::GLCallCounter calls;
    {
        // The counts are checked both inside and after this scope, since its destructor is what
        // sends the last waiting quad.
        QuadBatchScope batch;
        scene();
        EXPECT_EQ(5, calls.draws()) << "the last quad waits for the batch's end";
        {
            // Scopes nest: an inner one that opens and closes must leave the outer batch waiting,
            // so the count stays at 5.
            QuadBatchScope inner;
        }
        EXPECT_EQ(5, calls.draws()) << "only the outermost batch's end draws";
    }
    // Two white quads, two blended, one scissored, the rectangle, one blended, one white.
    EXPECT_EQ(6, calls.draws());
    // Exact equality, not a tolerance: batching may change the number of calls but not a single
    // byte of the frame.
    EXPECT_EQ(immediate, gl.frame());
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "the state the batch drew under is given back";
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(DrawingTest, QuadBatchKeepsItsPlaceBeforeMasksAndFlushes)
{
    const GLuint white = texture(255, 255, 255, 255);
    testsupport::GLCallCounter calls;
    // Declared after the counter and so destroyed before it, and before TearDown deletes the
    // texture the batch may still refer to.
    QuadBatchScope batch;
    drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{0, 0, 640, 960}, white, false);
    // Two calls result: the waiting quad is sent first to keep the drawing order, then the masked
    // one is drawn on its own.
    drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{0, 0, 640, 960}, white, true);
    EXPECT_EQ(2, calls.draws()) << "a mask is drawn at once, after the quads before it";
    drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{0, 0, 10, 10}, white, false);
    flushQuadBatch();
    EXPECT_EQ(3, calls.draws());
    // A second flush straight after the first finds an empty batch and must not issue a call.
    flushQuadBatch();
    EXPECT_EQ(3, calls.draws()) << "nothing left to send";
}

// Quads waiting in the batch that a later quad of an opaque texture hides entirely are never
// drawn; the frame is the one the immediate draws give.
TEST_F(DrawingTest, QuadBatchDropsQuadsAnOpaqueQuadCovers)
{
    const GLuint white = texture(255, 255, 255, 255);
    const GLuint opaqueGreen = texture(0, 255, 0, 255);
    // Only a texture noted as opaque can hide what lies under it; the drawing code is told so here
    // by name.
    noteTextureOpacity(opaqueGreen, true);
    const GLQuad2D cover = {100, 100, 400, 600};
    // The counts follow from the textures. If the hidden quads are dropped the cover alone
    // remains, 1 call; if they stay, the two white ones share a call and the green cover needs
    // another, 2 calls.
    struct Case {
        const char* name;
        // The cover ends at y = 600, so a quad reaching 610 still shows a strip and has to be
        // drawn. Equal edges count as covered.
        GLQuad2D hidden;
        RGBAColor coverColour;
        bool blend;
        int calls;
    } cases[] = {
        {"within the cover", {150, 150, 300, 400}, {1, 1, 1, 1}, false, 1},
        {"within the cover, blended", {100, 100, 400, 600}, {1, 1, 1, 1}, true, 1},
        {"past the cover's edge", {150, 150, 300, 610}, {1, 1, 1, 1}, false, 2},
        {"under a translucent cover", {150, 150, 300, 400}, {1, 1, 1, 0.5f}, true, 2},
    };
    for (const Case& c : cases) {
        auto scene = [&] {
            if (c.blend) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            // Two quads of one texture in different colours wait in the batch, so the covered
            // cases have to drop both of them, not just the latest.
            drawGLTextureQuadAtQuad(kWholeTexture, c.hidden, white, false);
            YGLBatch::applyAndPushColor(MakeRGBA(0.5f, 0, 0, 0.5f));
            drawGLTextureQuadAtQuad(kWholeTexture, c.hidden, white, false);
            YGLBatch::popColor();
            YGLBatch::applyAndPushColor(c.coverColour);
            drawGLTextureQuadAtQuad(kWholeTexture, cover, opaqueGreen, false);
            YGLBatch::popColor();
            glDisable(GL_BLEND);
        };
        gl.clear(0, 0, 0, 1);
        scene();
        // Taken without a batch, so nothing can be dropped and the frame is the plain reference.
        const std::vector<uint8_t> immediate = gl.frame();
        gl.clear(0, 0, 0, 1);
        testsupport::GLCallCounter calls;
        {
            QuadBatchScope batch;
            scene();
        }
        EXPECT_EQ(c.calls, calls.draws()) << c.name;
        EXPECT_EQ(immediate, gl.frame()) << c.name;
    }
    // The note is keyed by the GL name, which GL may hand out again once the texture is deleted;
    // left standing, it would call a later texture opaque.
    noteTextureOpacity(opaqueGreen, false);
}

TEST_F(DrawingTest, EveryImmediateDrawIsOneCall)
{
    const Vector square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    testsupport::GLCallCounter calls;
    drawPolygon(square, 4, kRed);
    drawSegment(0, 0, 5, 5, kRed);
    drawGLColorAtQuad(GLQuad2D{0, 0, 5, 5}, false);
    drawCircle(50, 50, 10, 16, kRed);
    EXPECT_EQ(4, calls.drawArrays());
    // The last call counted is the circle's: 16 segments, 16 vertices, closed without repeating
    // the first point.
    EXPECT_EQ(16, calls.lastCount()) << "one vertex per quad corner and circle segment";
    // Zero segments and zero points are valid input that must end before GL is reached.
    drawCircle(50, 50, 10, 0, kRed);
    drawSolidPolygonWOBorder(square, 0, kRed, GL_TRIANGLE_FAN);
    EXPECT_EQ(4, calls.drawArrays()) << "no points, no draw call";
}

// Triangles wholly beyond one edge of the screen make no draw call, immediate or batched; one that
// reaches onto the screen by a pixel is drawn, and so is a line, whose width is its own.
TEST_F(DrawingTest, TrianglesOffTheScreenAreNotDrawn)
{
    struct Case {
        const char* name;
        // The screen spans 0 to 640 and 0 to 960. A quad is left out when it lies wholly beyond
        // one edge, even by half a unit as in the case above the screen; the corner case reaches 6
        // units in, past the centre of pixel (0, 0) at 5.
        GLQuad2D quad;
        bool drawn;
    } cases[] = {
        {"left", {-50, 100, -1, 150}, false},
        {"right", {641, 100, 700, 150}, false},
        {"above", {100, -80, 150, -0.5f}, false},
        {"below", {100, 961, 150, 1200}, false},
        {"over the right edge", {630, 100, 700, 150}, true},
        {"across the corner", {-10, -10, 6, 6}, true},
    };
    const GLuint green = texture(0, 255, 0, 255);
    // Runs each case on both paths, since a quad reaches GL by different code when a batch is
    // open.
    for (bool batched : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (batched ? ", batched" : ""));
            gl.clear(0, 0, 0, 1);
            testsupport::GLCallCounter calls;
            {
                // A pointer lets the scope exist in one mode and not in the other. The closing
                // brace ends the batch, so its quad is sent before the polygon is drawn and the
                // calls are counted.
                std::unique_ptr<QuadBatchScope> batch(batched ? new QuadBatchScope : nullptr);
                drawGLTextureQuadAtQuad(kWholeTexture, c.quad, green, false);
            }
            // Listed around the outline, as a triangle fan needs; a zigzag order would leave part
            // of the quad unfilled.
            const Vector corners[4] = {{c.quad.x0, c.quad.y0}, {c.quad.x1, c.quad.y0}, {c.quad.x1, c.quad.y1},
                                       {c.quad.x0, c.quad.y1}};
            drawSolidPolygonWOBorder(corners, 4, kRed, GL_TRIANGLE_FAN);
            // Two draws a case, the textured quad and the polygon, which must agree on whether the
            // shape is visible.
            EXPECT_EQ(c.drawn ? 2 : 0, calls.drawArrays());
        }
    }
    gl.clear(0, 0, 0, 1);
    testsupport::GLCallCounter calls;
    drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{630, 100, 700, 150}, green, false);
    // Column 63 is logical 630 to 640, the last one on the screen and the only one this quad
    // reaches.
    expectPixel(kGreenPixel, 63, 12, 0);
    // The line's centre is half a unit off the left edge, but its thickness can still touch the
    // screen, so the test for triangles must not be applied to it.
    drawSegment(-0.5f, 300, -0.5f, 400, kRed);
    EXPECT_EQ(2, calls.drawArrays()) << "a line just off the edge is still drawn";
}

// In opaque white the textured draws leave out the multiplication: the texels land exactly as
// stored, and a tinted draw after it, or in the same batch, is still tinted.
TEST_F(DrawingTest, WhiteDrawsShowTheTexelsAndTintedOnesTheTint)
{
    const GLuint picture = texture(200, 100, 50, 255);
    // Times the texel (200, 100, 50) this gives (100, 100, 25), the value expected of the middle
    // quad.
    const RGBAColor halfGreen = {0.5f, 1, 0.5f, 1};
    for (bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "batched" : "immediate");
        gl.clear(0, 0, 0, 1);
        {
            std::unique_ptr<QuadBatchScope> batch(batched ? new QuadBatchScope : nullptr);
            drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{0, 0, 20, 20}, picture, false);
            YGLBatch::applyAndPushColor(halfGreen);
            drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{20, 0, 40, 20}, picture, false);
            YGLBatch::popColor();
            // Back in white after the tint, so the test also covers the switch from a tinted draw
            // to an untinted one.
            drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{40, 0, 60, 20}, picture, false);
        }
        // Tolerance 0 for the white quads, since their texels must arrive unchanged. The tinted
        // quad between them is multiplied and gets the usual unit for rounding.
        expectPixel({200, 100, 50, 255}, 1, 1, 0);
        expectPixel({100, 100, 25, 255}, 3, 1, 1);
        expectPixel({200, 100, 50, 255}, 5, 1, 0);
    }
    // A batch of white quads alone goes through the program without the colour.
    gl.clear(0, 0, 0, 1);
    {
        QuadBatchScope batch;
        drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{0, 0, 20, 20}, picture, false);
        drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{40, 0, 60, 20}, picture, false);
    }
    expectPixel({200, 100, 50, 255}, 1, 1, 0);
    expectPixel({200, 100, 50, 255}, 5, 1, 0);
    // The gap between the two quads stays black, so batching them together has not joined them.
    expectPixel(kBlackPixel, 3, 1, 0);
}

// Point i lies at angle 2π · i / n, starting on the right. Since y grows downwards on the screen,
// going from (10, 0) to (0, 10) is clockwise.
TEST(DrawingGeometry, CirclePointsRunClockwiseFromAngleZero)
{
    Vector points[4];
    calcCircle(0, 0, 10, 10, 4, points);
    const Vector expected[4] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}};
    for (int i = 0; i < 4; ++i) {
        // Compared with a small margin because sine and cosine in floating point do not give an
        // exact 0 at the quarter turns.
        EXPECT_NEAR(expected[i].x, points[i].x, 1e-5) << "point " << i;
        EXPECT_NEAR(expected[i].y, points[i].y, 1e-5) << "point " << i;
    }
    Vector ellipse[2];
    // Centre (5, 5) with radii 4 and 2. Two points are half a turn apart, at x = 5 + 4 and 5 − 4,
    // both on the centre's height.
    calcCircle(5, 5, 4, 2, 2, ellipse);
    EXPECT_NEAR(9, ellipse[0].x, 1e-5);
    EXPECT_NEAR(1, ellipse[1].x, 1e-5);
    EXPECT_NEAR(5, ellipse[1].y, 1e-5);
}

struct BezierCase {
    const char* name;
    std::vector<Vector> points;
    float t;
    Vector expected;
};

TEST(DrawingGeometry, BezierPointsByDeCasteljau)
{
    // Each round replaces neighbouring points by the point a fraction t between them until one is
    // left. For the cubic at 0.5 that is (0, 5), (5, 10), (10, 5), then (2.5, 7.5), (7.5, 7.5),
    // and finally (5, 7.5).
    const BezierCase cases[] = {
        {"line", {{0, 0}, {10, 20}}, 0.25f, {2.5f, 5}},
        {"quadratic midpoint of midpoints", {{0, 0}, {10, 10}, {20, 0}}, 0.5f, {10, 5}},
        {"cubic", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 0.5f, {5, 7.5f}},
        {"start", {{1, 2}, {3, 4}, {5, 6}}, 0.0f, {1, 2}},
        {"end", {{1, 2}, {3, 4}, {5, 6}}, 1.0f, {5, 6}},
        {"one point", {{7, 8}}, 0.5f, {7, 8}},
    };
    for (const BezierCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector p = calcPathBezier(c.points.data(), static_cast<int>(c.points.size()), c.t);
        EXPECT_FLOAT_EQ(c.expected.x, p.x);
        EXPECT_FLOAT_EQ(c.expected.y, p.y);
    }
    // Longer than the stack buffer: a straight line of 40 evenly spaced points stays a line.
    std::vector<Vector> line;
    for (int i = 0; i < 40; ++i)
        line.push_back(Vector{static_cast<float>(i), 0});
    // The points run from 0 to 39, so halfway is 19.5. The margin allows for the rounding that 39
    // rounds of interpolation add up.
    EXPECT_NEAR(19.5f, calcPathBezier(line.data(), 40, 0.5f).x, 1e-4);
}

} // namespace

namespace {

// A draw whose colour makes every fragment vanish under the blending is not made at all (llvmpipe
// would shade the whole area for nothing); one that would still change a pixel, or writes with
// blending off, is made. The pixel shows the result is the same either way.
TEST_F(DrawingTest, DrawsThatLeaveTheFrameAsItWasAreSkipped)
{
    struct Case {
        const char* name;
        bool blending;
        GLenum src, dst;
        // Multiplied by a white texel, so this is also the colour of each fragment before
        // blending.
        RGBAColor colour;
        // Skipping is right only if source · factor is zero and the destination factor is one.
        // With GL_ONE as the source factor an alpha of 0 is not enough, because any colour left is
        // still added to the frame.
        bool drawn;
        // For the half-alpha red the channels are 0.5 + 0 and 0 + 0.5, while alpha is 0.5 · 0.5 +
        // 1 · 0.5 = 0.75, which is 191.
        Pixel after; // over a frame of (0, 0, 255, 255) under a white texture
    } cases[] = {
        {"alpha blending, clear", true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, {1, 1, 1, 0}, false, {0, 0, 255, 255}},
        {"premultiplied, all zero", true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, {0, 0, 0, 0}, false, {0, 0, 255, 255}},
        {"additive, clear", true, GL_SRC_ALPHA, GL_ONE, {1, 0, 0, 0}, false, {0, 0, 255, 255}},
        {"premultiplied with colour adds light", true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, {1, 0, 0, 0}, true,
         {255, 0, 255, 255}},
        {"a little alpha", true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, {1, 0, 0, 0.5f}, true, {128, 0, 128, 191}},
        {"blending off writes", false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, {0, 0, 0, 0}, true, {0, 0, 0, 0}},
        {"one, one keeps nothing out", true, GL_ONE, GL_ONE, {0, 1, 0, 0}, true, {0, 255, 255, 255}},
    };
    const GLuint white = texture(255, 255, 255, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gl.clear(0, 0, 1, 1);
        if (c.blending)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        glBlendFunc(c.src, c.dst);
        testsupport::GLCallCounter calls;
        YGLBatch::applyAndPushColor(c.colour);
        drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{0, 0, 640, 960}, white, false);
        // A small untextured fill checks that the second drawing path makes the same decision. It
        // stays in the top left pixel, away from the probe.
        drawGLColorAtQuad(GLQuad2D{0, 0, 10, 10}, true);
        YGLBatch::popColor();
        // Both draws are made or both are skipped; a count of 1 would mean the two paths disagree.
        EXPECT_EQ(c.drawn ? 2 : 0, calls.drawArrays()) << c.name;
        expectPixel(c.after, 30, 30, 2);
    }
    glDisable(GL_BLEND);
}

// An opaque fill in full or no measure of each channel over the whole viewport is a clear of it:
// no draw call, the pixels the solid
// program paints (filling the screen in two halves), the viewport and scissor box kept to, and
// the clear colour and scissor state left as they were. A fill short of that, or translucent, or
// under blending that mixes, still draws.
TEST_F(DrawingTest, OpaqueFillsOverTheViewportAreClearsOfTheSamePixels)
{
    struct Case {
        const char* name;
        RGBAColor colour;
        bool blending;
        GLenum src, dst;
        bool scissor;
        // Given as x, y, width, height. A width of 0 makes the setup leave the canvas's own
        // viewport in place.
        GLint viewport[4]; // all zero: the whole canvas
        GLQuad2D fill;
        // True needs three things together: the fill reaches every edge of the viewport, each
        // channel is 0 or 1 with alpha at 1, and the blending in force replaces the frame. A fill
        // ending at 950 misses the last pixel row and must be drawn.
        bool cleared;
    } cases[] = {
        {"white, blending off", {1, 1, 1, 1}, false, GL_ONE, GL_ZERO, false, {}, {0, 0, 640, 960}, true},
        {"black, premultiplied", {0, 0, 0, 1}, true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, false, {}, {0, 0, 640, 960},
         true},
        {"alpha blending, beyond the edges", {1, 0, 1, 1}, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, {},
         {-50, -50, 700, 1000}, true},
        // The program and a clear round such channels differently.
        {"channels between 0 and 1", {0.3f, 0.5f, 0.9f, 1}, false, GL_ONE, GL_ZERO, false, {}, {0, 0, 640, 960},
         false},
        {"inside the scissor box", {1, 0, 0, 1}, false, GL_ONE, GL_ZERO, true, {}, {0, 0, 640, 960}, true},
        {"a viewport on part of the canvas", {0, 1, 0, 1}, false, GL_ONE, GL_ZERO, false, {4, 10, 40, 50},
         {0, 0, 640, 960}, true},
        {"translucent", {1, 0, 0, 0.5f}, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, {}, {0, 0, 640, 960},
         false},
        {"additive", {0.2f, 0.2f, 0.2f, 1}, true, GL_ONE, GL_ONE, false, {}, {0, 0, 640, 960}, false},
        {"a pixel short", {1, 1, 1, 1}, false, GL_ONE, GL_ZERO, false, {}, {0, 0, 640, 950}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto setUp = [&] {
            gl.clear(0.1f, 0.2f, 0.3f, 1);
            // An odd clear colour, set after the canvas is cleared, so that a fill done as a clear
            // and forgetting to restore it would be caught.
            glClearColor(0.7f, 0.6f, 0.5f, 0.4f);
            if (c.viewport[2] > 0)
                glViewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
            if (c.blending)
                glEnable(GL_BLEND);
            glBlendFunc(c.src, c.dst);
            if (c.scissor) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(3, 7, 20, 30);
            }
        };
        // Puts back the fixture's 64 × 96 viewport and scissor box. It runs after both renderings
        // of a case, so neither inherits the state of the other.
        auto tearDown = [&] {
            glDisable(GL_BLEND);
            glDisable(GL_SCISSOR_TEST);
            glScissor(0, 0, 64, 96);
            glViewport(0, 0, 64, 96);
        };
        const GLQuad2D& q = c.fill;
        // Each half falls short of the viewport, so neither can be turned into a clear, and
        // together they give the pixels the solid program paints. For 0 to 960 they meet at 480.
        const float middle = (q.y0 + q.y1) / 2;
        setUp();
        drawSolidRectWOBorder(q.x0, q.y0, q.x1 - q.x0, middle - q.y0, c.colour);
        drawSolidRectWOBorder(q.x0, middle, q.x1 - q.x0, q.y1 - middle, c.colour);
        const std::vector<uint8_t> drawn = gl.frame();
        tearDown();

        setUp();
        testsupport::GLCallCounter calls;
        drawSolidRectWOBorder(q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0, c.colour);
        // A clear does not go through glDrawArrays, so a fill turned into one counts as 0 calls.
        EXPECT_EQ(c.cleared ? 0 : 1, calls.drawArrays());
        GLfloat clearColour[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
        EXPECT_EQ((std::vector<GLfloat>{0.7f, 0.6f, 0.5f, 0.4f}), (std::vector<GLfloat>(clearColour, clearColour + 4)));
        // glClear ignores the viewport and is bounded by the scissor box alone, so a clear kept to
        // a partial viewport has to use the scissor test for a moment and then hand back its
        // state.
        EXPECT_EQ(c.scissor, bool(glIsEnabled(GL_SCISSOR_TEST)));
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        if (c.scissor) {
            EXPECT_EQ((std::vector<GLint>{3, 7, 20, 30}), (std::vector<GLint>(box, box + 4)));
        }
        // Compared as a plain truth value, so a mismatch does not print two whole frames of bytes.
        EXPECT_TRUE(gl.frame() == drawn);
        tearDown();
    }
}

// Two frames of one size whose bytes differ by a unit at most.
void expectFramesWithinAUnit(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // A failed ASSERT leaves this helper and not the test that called it; here it keeps the loop
    // from reading past the end of the shorter frame.
    ASSERT_EQ(a.size(), b.size());
    int worst = 0;
    size_t differing = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        const int d = std::abs(int(a[k]) - int(b[k]));
        worst = std::max(worst, d);
        differing += d != 0;
    }
    // One check after the loop, not one a byte, so a bad frame gives a single message with the
    // worst difference and how widespread it is.
    EXPECT_LE(worst, 1) << differing << " of " << a.size() << " bytes differ";
}

// A large picture with clear, opaque and see-through parts, linearly filtered, scaled and
// flipped: drawn by its alpha cells (clear ones left out, opaque ones unblended) it gives the
// frame it gives drawn whole, in a few calls. A turned one is drawn whole. On a canvas big enough
// for the picture to count as large.
TEST(DrawingCells, PicturesDrawnByAlphaCellsLookAsWhenDrawnWhole)
{
    testsupport::HeadlessCanvas gl(320, 480);
    ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
    const int side = 256;
    // Starts out fully clear. What the loop leaves untouched, the left quarter and the top 32 rows
    // of the middle, is the part the cells can leave out.
    std::vector<uint8_t> rgba(size_t(side * side * 4), 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint8_t* p = &rgba[size_t((y * side + x) * 4)];
            if (x >= 64 && x < 192 && y >= 32) { // opaque, with a pattern that filtering shows
                p[0] = uint8_t(x * 7), p[1] = uint8_t(y * 3), p[2] = uint8_t((x ^ y) & 0xff), p[3] = 255;
            } else if (x >= 192) { // see-through, premultiplied
                // Premultiplied means no channel may exceed the alpha of 100; the blue, y / 4,
                // goes up to 63.
                p[0] = 60, p[1] = 0, p[2] = uint8_t(y / 4), p[3] = 100;
            }
        }
    }
    GLuint picture = testsupport::makeTexture(side, side, rgba.data());
    // Linear filtering makes samples near a cell's border read texels across it, which is where
    // drawing by cells could go wrong.
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    AlphaCells cells;
    PixelPacking::alphaCells(rgba.data(), side, side, PIXEL_FORMAT_RGBA8888, 32, cells);

    struct Case {
        const char* name;
        GLenum src, dst;
        RGBAColor colour;
        // Two calls are the opaque cells without blending and the see-through ones with it. A
        // faded colour makes the opaque cells blend as well, and additive blending needs it for
        // all of them, so one call is enough.
        int calls; // drawn by cells
        float angle = 0;
    } cases[] = {
        {"premultiplied", GL_ONE, GL_ONE_MINUS_SRC_ALPHA, {1, 1, 1, 1}, 2},
        {"straight alpha", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, {1, 1, 1, 1}, 2},
        {"faded: the opaque part blends too", GL_ONE, GL_ONE_MINUS_SRC_ALPHA, {0.5f, 0.5f, 0.5f, 0.5f}, 1},
        {"additive: only the clear part is left out", GL_SRC_ALPHA, GL_ONE, {1, 1, 1, 1}, 1},
        {"turned: drawn whole", GL_ONE, GL_ONE_MINUS_SRC_ALPHA, {1, 1, 1, 1}, 1, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = [&] {
            gl.clear(0.2f, 0.5f, 0.3f, 1);
            glEnable(GL_BLEND);
            glBlendFunc(c.src, c.dst);
            YGLBatch::pushMatrix();
            YGLBatch::applyTranslate(330, 420);
            YGLBatch::applyRotate(c.angle);
            // The negative x scale mirrors the picture. The odd scale, the offset quad and the
            // partial texture area keep cell borders away from pixel borders, so seams or gaps
            // between cells would show.
            YGLBatch::applyScale(-1, 1.1f);
            YGLBatch::applyAndPushColor(c.colour);
            drawGLTextureQuadAtQuad(GLQuad2D{0.1f, 0, 1, 0.9f}, GLQuad2D{-300, -350, 301, 420}, picture, false);
            YGLBatch::popColor();
            YGLBatch::popMatrix();
        };
        scene();
        // The first pass runs before the cells are noted, so it is drawn whole and serves as the
        // reference.
        const std::vector<uint8_t> whole = gl.frame();
        noteTextureAlphaCells(picture, cells);
        testsupport::GLCallCounter calls;
        scene();
        EXPECT_EQ(c.calls, calls.draws());
        EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "blending is given back";
        const std::vector<uint8_t> byCells = gl.frame();
        // Empty cells withdraw the note; otherwise the next case would draw its reference by cells
        // too and compare the method with itself.
        noteTextureAlphaCells(picture, AlphaCells());
        expectFramesWithinAUnit(whole, byCells);
    }
    glDisable(GL_BLEND);
    glDeleteTextures(1, &picture);
}

// A sunburst among opaque neighbours in an atlas, turned: drawn as its cover it gives the frame it
// gives drawn whole, in the same single call, batched or not; its cover declines where it would
// change the frame or gain nothing.
TEST(DrawingCovers, TurnedPicturesDrawnByTheirCoverLookAsWhenDrawnWhole)
{
    testsupport::HeadlessCanvas gl(320, 480);
    ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
    const int w = 256, h = 240;
    // The quad: texels [20, 220) × [16, 216), with opaque red around it, one clear texel apart
    // but for a short piece touching its left edge, which filtering inside the quad reads.
    const float qx0 = 20, qy0 = 16, qx1 = 220, qy1 = 216;
    // Centred on the middle of the quad, (20 + 220) / 2 = 120 and (16 + 216) / 2 = 116.
    const auto burst = texfix::sunburst(120, 116, 99, 10, 0.55);
    std::vector<uint8_t> rgba = texfix::alphaPicture(w, h, burst);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Column 19 and column 220 stay clear, and red begins beyond them. The exception is
            // rows 100 to 129 of column 19, which touch the quad so that filtering at its edge
            // picks up red.
            if (x < qx0 - 1 || x > qx1 || y < qy0 - 1 || y > qy1 || (x == qx0 - 1 && y >= 100 && y < 130)) {
                uint8_t* p = &rgba[size_t((y * w + x) * 4)];
                p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
            }
        }
    }
    const std::vector<Vector> cover = fanCover(rgba.data(), w, h, PIXEL_FORMAT_RGBA8888, qx0, qy0, qx1, qy1, 1.0f);
    // An empty cover means none was found, and every case below would then test nothing.
    ASSERT_FALSE(cover.empty());
    GLuint picture = testsupport::makeTexture(w, h, rgba.data());
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The quad's place in the atlas, turned from texels into the 0 to 1 range.
    const GLQuad2D texels{qx0 / w, qy0 / h, qx1 / w, qy1 / h};

    struct Case {
        const char* name;
        GLenum src, dst;
        RGBAColor colour;
        float angle, scale;
        bool batched;
        // With GL_ONE, GL_ZERO clear texels overwrite the frame, so leaving them out would show
        // and the cover has to decline.
        bool byCover;
    } cases[] = {
        {"additive", GL_SRC_ALPHA, GL_ONE, {1, 1, 1, 1}, 0.4f, 1, false, true},
        {"additive at half strength, magnified, in a batch", GL_SRC_ALPHA, GL_ONE, {1, 1, 1, 0.5f}, 2.1f, 1.6f, true, true},
        {"premultiplied, shrunk", GL_ONE, GL_ONE_MINUS_SRC_ALPHA, {0.8f, 0.9f, 1, 1}, 4.0f, 0.7f, false, true},
        {"unturned: left to the alpha cells", GL_SRC_ALPHA, GL_ONE, {1, 1, 1, 1}, 0, 1, false, false},
        {"replacing the frame", GL_ONE, GL_ZERO, {1, 1, 1, 1}, 0.4f, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that a new case begins with false. A true left over from the
        // case before would make the reference pass draw nothing at all.
        bool drawnByCover = false;
        auto scene = [&](bool withCover) {
            gl.clear(0.2f, 0.1f, 0.3f, 1);
            glEnable(GL_BLEND);
            glBlendFunc(c.src, c.dst);
            YGLBatch::setDefaultProjectionAndColor();
            // Opened before the matrix is pushed and so closed after it is popped, at the end of
            // the lambda. The waiting draw must therefore keep the matrix and colour it was given.
            std::unique_ptr<QuadBatchScope> batch(c.batched ? new QuadBatchScope : nullptr);
            YGLBatch::pushMatrix();
            YGLBatch::applyTranslate(160, 240);
            YGLBatch::applyRotate(c.angle);
            YGLBatch::applyScale(c.scale, c.scale);
            YGLBatch::applyAndPushColor(c.colour);
            const GLQuad2D quad{-100, -100, 100, 100};
            // The return value tells whether the cover was drawn. On false nothing has been drawn,
            // and the caller has to fall back to the whole quad, so either way there is exactly
            // one call.
            if (withCover)
                drawnByCover = drawGLTextureCoverAtQuad(texels, quad, cover.data(), int(cover.size()), picture);
            if (!drawnByCover)
                drawGLTextureQuadAtQuad(texels, quad, picture, false);
            YGLBatch::popColor();
            YGLBatch::popMatrix();
        };
        scene(false);
        const std::vector<uint8_t> whole = gl.frame();
        testsupport::GLCallCounter calls;
        scene(true);
        const std::vector<uint8_t> byCover = gl.frame();
        EXPECT_EQ(c.byCover, drawnByCover);
        EXPECT_EQ(1, calls.draws());
        expectFramesWithinAUnit(whole, byCover);
    }
    glDisable(GL_BLEND);
    glDeleteTextures(1, &picture);
}

} // namespace

namespace {

// The filters of the texture bound at each draw call.
std::vector<GLint> filtersSeen;
// Put in place of glCalls.drawArrays for one scene. It reads the magnification filter of the bound
// texture at the moment of the draw, which cannot be seen afterwards because the filter is given
// back, and then passes the call on so the frame is still drawn.
void noteFilterDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    filtersSeen.push_back(filter);
    glDrawArrays(mode, first, count);
}

} // namespace

TEST(DrawingFiltering, QuadsOnWholePixelsSampleNearestAndLookTheSame)
{
    testsupport::HeadlessCanvas gl(320, 480);
    ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
    const int w = 64, h = 48;
    std::vector<uint8_t> rgba(size_t(w * h * 4));
    // Scatters the byte values so that neighbouring texels differ, and any mixing between them
    // would change the frame.
    for (size_t k = 0; k < rgba.size(); ++k)
        rgba[k] = uint8_t((k * 2654435761u) >> 13);
    // Alpha is made opaque afterwards, every fourth byte starting at 3.
    for (size_t k = 3; k < rgba.size(); k += 4)
        rgba[k] = 255;
    GLuint picture = testsupport::makeTexture(w, h, rgba.data());
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Logical units of one physical pixel, and the logical place of a physical one.
    const Vector ratio = ScreenSizeMgr::ASPECT_RATIO, offset = ScreenSizeMgr::SCREEN_OFFSET;
    // Undoes the mapping physical = (logical + offset) · ratio, so the cases can name exact
    // pixels. With a ratio of 0.5 and no offset, pixel 10 is logical 20.
    auto lx = [&](float px) { return px / ratio.x - offset.x; };
    auto ly = [&](float py) { return py / ratio.y - offset.y; };

    struct Case {
        const char* name;
        // Ends smaller than starts flip the quad, which still puts each texel on one pixel.
        float x0, y0, x1, y1; // physical pixels
        bool batched;
        // One texel to a pixel on whole pixels puts each sample at a texel's centre, where linear
        // filtering gives that texel alone and nearest gives the same. Half a pixel off, or at
        // double width, the samples fall between texels and linear must stay.
        GLint filter; // at the draw
    } cases[] = {
        {"one to one on whole pixels", 10, 20, 10 + w, 20 + h, false, GL_NEAREST},
        {"flipped both ways", 100 + w, 30 + h, 100, 30, false, GL_NEAREST},
        {"in a batch", 40, 200, 40 + w, 200 + h, true, GL_NEAREST},
        {"half a pixel off", 10.5f, 20, 10.5f + w, 20 + h, false, GL_LINEAR},
        {"magnified", 10, 20, 10 + 2 * w, 20 + h, false, GL_LINEAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = [&] {
            gl.clear(0.2f, 0.5f, 0.3f, 1);
            YGLBatch::setDefaultProjectionAndColor();
            std::unique_ptr<QuadBatchScope> batch(c.batched ? new QuadBatchScope : nullptr);
            drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{lx(c.x0), ly(c.y0), lx(c.x1), ly(c.y1)}, picture, false);
        };
        scene();
        const std::vector<uint8_t> linear = gl.frame();
        // Tells the drawing code the texture's size and that it is linearly filtered; without this
        // note the first scene above was drawn with the plain linear filter.
        noteTextureFiltering(picture, w, h, true);
        // The whole call table is saved and put back around the one scene, so the reads and clears
        // outside it run through the real calls.
        const GLCallTable real = glCalls;
        glCalls.drawArrays = noteFilterDrawArrays;
        filtersSeen.clear();
        scene();
        glCalls = real;
        const std::vector<uint8_t> chosen = gl.frame();
        noteTextureFiltering(picture, 0, 0, false);
        // Fatal, since the next line reads the first entry. One entry also shows that the scene
        // was a single draw.
        ASSERT_EQ(1u, filtersSeen.size());
        EXPECT_EQ(c.filter, filtersSeen[0]);
        EXPECT_TRUE(linear == chosen) << "the frame is the linearly filtered one, byte for byte";
        GLint mag = 0, min = 0;
        // Bound again before asking, because the drawing code is free to leave another texture, or
        // none, bound.
        glBindTexture(GL_TEXTURE_2D, picture);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        EXPECT_EQ(GL_LINEAR, mag) << "the texture's own filtering is given back";
        EXPECT_EQ(GL_LINEAR, min);
    }
    // A texture whose owner has set nearest filtering since keeps it.
    noteTextureFiltering(picture, w, h, true);
    // The note still says linear while the texture itself now says nearest. The draw that follows
    // is one to one on whole pixels, so it would qualify for the switch, and giving back linear
    // afterwards would override the owner's choice.
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    YGLBatch::setDefaultProjectionAndColor();
    drawGLTextureQuadAtQuad(kWholeTexture, GLQuad2D{lx(10), ly(20), lx(10 + w), ly(20 + h)}, picture, false);
    GLint mag = 0;
    glBindTexture(GL_TEXTURE_2D, picture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    EXPECT_EQ(GL_NEAREST, mag);
    // Withdrawn before the texture is deleted, so that a later texture given the same name does
    // not inherit it.
    noteTextureFiltering(picture, 0, 0, false);
    glDeleteTextures(1, &picture);
}
