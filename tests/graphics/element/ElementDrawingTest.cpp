// Elements drawn on a headless canvas, checked against pixels worked out by hand. The canvas is
// 64 × 96 pixels: one pixel is 10 logical units; pixel (i, j) samples the logical point
// (10 i + 5, 10 j + 5).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ElementFixtures.h"
#include "graphics/Drawing.h"
#include "graphics/element/CircleElement.h"
#include "graphics/element/Image.h"
#include "graphics/element/ImageMultiDrawerWithColors.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/element/ScissorElement.h"
#include "support/CanvasTest.h"

namespace {

using testsupport::Pixel;

class ElementDrawing : public testsupport::CanvasTest {
protected:
    ElementDrawing() : CanvasTest(0.2f) {}
};

const Pixel kBackground = {51, 51, 51, 255};

RectangleElement* rect(float x, float y, float w, float h, RGBAColor c)
{
    RectangleElement* r = RectangleElement::create();
    r->x = x;
    r->y = y;
    r->width = w;
    r->height = h;
    r->color = c;
    return r;
}

// A texture of w × h pixels from RGBA bytes, drawn at `scale` pixels per logical unit with
// nearest filtering. Autoreleased.
Texture2D* pixelTexture(int w, int h, const std::vector<uint8_t>& rgba, float scale)
{
    Texture2D* t = Texture2D::alloc();
    t->initWithData(rgba.data(), Texture2DPixelFormat(0), w, h, false);
    t->autorelease();
    t->texParams[0] = t->texParams[1] = GL_NEAREST;
    t->setScale(scale, scale);
    return t;
}

// 8 × 4 pixels: the left half red, the right half green; at 0.1 pixels per unit each half is a
// 40 × 40 quad (quad 0 red, quad 1 green).
Texture2D* redGreenAtlas()
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 8; x++) {
            const bool red = x < 4;
            rgba.insert(rgba.end(), {uint8_t(red ? 255 : 0), uint8_t(red ? 0 : 255), 0, 255});
        }
    }
    Texture2D* t = pixelTexture(8, 4, rgba, 0.1f);
    t->setQuadsCapacity(2);
    Rectangle left{0, 0, 40, 40}, right{40, 0, 40, 40};
    t->setQuadAt(&left, 0);
    t->setQuadAt(&right, 1);
    t->preCutSize = Vector{200, 200};
    return t;
}

TEST_F(ElementDrawing, AdditiveChildOverATintedParent)
{
    // Parent: the whole screen in (1, 0.5, 0, 0.5), pushed premultiplied as (0.5, 0.25, 0, 0.5)
    // and blended over 0.2 grey: (0.6, 0.35, 0.1).
    RectangleElement* parent = rect(0, 0, 640, 960, RGBAColor{1, 0.5f, 0, 0.5f});
    // Additive child in (0, 1, 1, 1), tinted by the parent to (0, 0.25, 0, 0.5):
    // src × 0.5 + dst = (0.6, 0.475, 0.1).
    RectangleElement* additive = rect(100, 100, 200, 200, RGBAColor{0, 1, 1, 1});
    additive->setAnchors(LEFT | TOP);
    additive->blendingMode = BLENDING_ADDITIVE;
    // A later sibling blends normally again: (0.5, 0.25, 0, 0.5) over (0.6, 0.35, 0.1) gives
    // (0.8, 0.425, 0.05).
    RectangleElement* after = rect(100, 500, 200, 200, RGBAColor{1, 1, 1, 1});
    after->setAnchors(LEFT | TOP);
    parent->addChild(additive);
    parent->addChild(after);

    YGLBatch::setDefaultProjectionAndColor();
    parent->draw();

    expectPixel({153, 89, 26, 255}, 5, 5, "tinted parent");
    expectPixel({153, 121, 26, 255}, 15, 15, "additive child");
    expectPixel({204, 108, 13, 255}, 15, 55, "normal sibling after it");
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &src);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &dst);
    EXPECT_EQ(GL_ONE, src) << "blend function restored after the additive child";
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, dst);
}

TEST_F(ElementDrawing, RotatedAndScaledElement)
{
    // 200 × 100 at (220, 430), centre (320, 480); scaled by 2 and turned 90°: it covers
    // x 220..420 and y 280..680.
    RectangleElement* e = rect(220, 430, 200, 100, RGBAColor{1, 0, 0, 1});
    e->rotation = 90;
    e->scaleX = e->scaleY = 2;
    YGLBatch::setDefaultProjectionAndColor();
    e->draw();

    const Pixel red = {255, 0, 0, 255};
    expectPixel(red, 23, 29, "top-left corner of the turned shape");
    expectPixel(red, 40, 67, "bottom-right corner of the turned shape");
    expectPixel(red, 32, 48, "centre");
    expectPixel(kBackground, 43, 48, "where the unturned shape would reach");
    expectPixel(kBackground, 21, 48, "left of the turned shape");
    expectPixel(kBackground, 32, 26, "above the turned shape");
}

TEST_F(ElementDrawing, BlendingOffWritesTheColourAndEnablesBlendingAfterwards)
{
    // Half-transparent black written as it is: (0, 0, 0) where blending would give 0.1 grey.
    RectangleElement* e = rect(0, 0, 320, 960, RGBAColor{1, 1, 1, 0.5f});
    e->premultiplyColor = false;
    e->color = RGBAColor{0, 0, 0, 0.5f};
    e->blendingMode = BLENDING_OFF;
    glDisable(GL_BLEND);
    YGLBatch::setDefaultProjectionAndColor();
    e->draw();
    expectPixel({0, 0, 0, 255}, 5, 5, "unblended");
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "blending is on again after the element, whatever it was before";
}

TEST_F(ElementDrawing, ImageDrawsItsAtlasQuad)
{
    Texture2D* atlas = redGreenAtlas();
    Image* green = Image::create(atlas);
    green->setDrawQuad(1);
    green->x = 100;
    green->y = 100;
    Image* red = Image::create(atlas);
    red->x = 300;
    red->y = 100;
    red->doRestoreCutTransparency();
    atlas->quadOffsets[0] = Vector{50, 20}; // the red piece sits at (50, 20) in its uncut picture
    BaseElement* root = BaseElement::create();
    root->addChild(green);
    root->addChild(red);

    testsupport::GLCallCounter calls;
    YGLBatch::setDefaultProjectionAndColor();
    root->draw();
    EXPECT_EQ(2, calls.drawArrays());

    expectPixel({0, 255, 0, 255}, 10, 10, "green quad, top-left");
    expectPixel({0, 255, 0, 255}, 13, 13, "green quad, bottom-right");
    expectPixel(kBackground, 14, 14, "beyond the 40 × 40 quad");
    expectPixel(kBackground, 30, 10, "the uncut picture's corner is empty");
    expectPixel({255, 0, 0, 255}, 35, 12, "red quad shifted by its offset");
    EXPECT_EQ(200, red->width);
}

TEST_F(ElementDrawing, ImageWithZeroAlphaStillDrawsItsChildren)
{
    Image* image = Image::create(redGreenAtlas());
    image->color.a = 0;
    RectangleElement* child = rect(0, 0, 40, 40, RGBAColor{0, 0, 1, 1});
    child->setAnchors(LEFT | TOP);
    image->addChild(child);
    YGLBatch::setDefaultProjectionAndColor();
    image->draw();
    expectPixel(kBackground, 1, 1, "the child inherits alpha 0");

    image->passColorToChildren = false;
    image->draw();
    expectPixel({0, 0, 255, 255}, 1, 1, "the child with its own colour");
}

TEST_F(ElementDrawing, CircleElements)
{
    // A solid 200 × 100 ellipse at (200, 300) fills its rectangle's inside but not its corners.
    CircleElement* ellipse = CircleElement::create();
    ellipse->x = 200;
    ellipse->y = 300;
    ellipse->width = 200;
    ellipse->height = 100;
    ellipse->color = RGBAColor{0, 1, 0, 1};
    YGLBatch::setDefaultProjectionAndColor();
    ellipse->draw();
    expectPixel({0, 255, 0, 255}, 30, 35, "centre");
    expectPixel({0, 255, 0, 255}, 21, 35, "left end of the long axis");
    expectPixel(kBackground, 20, 30, "corner of the rectangle");

    // Outline: radius min(40, 20) / 2 = 10, centred at (drawX + 10, drawY + 10).
    CircleElement* ring = CircleElement::create();
    ring->width = 40;
    ring->height = 20;
    ring->solid = false;
    ring->vertexCount = 12;
    testsupport::GLCallCounter calls;
    ring->draw();
    EXPECT_EQ(static_cast<GLenum>(GL_LINE_LOOP), calls.lastMode());
    EXPECT_EQ(12, calls.lastCount());

    // A 200 × 400 outline at (205, 305): radius 100 about (305, 405), its bounding square at the
    // top-left corner, not a circle about the rectangle's centre (305, 505).
    gl.clear(0.2f, 0.2f, 0.2f, 1);
    CircleElement* tall = CircleElement::create();
    tall->x = 205;
    tall->y = 305;
    tall->width = 200;
    tall->height = 400;
    tall->solid = false;
    tall->vertexCount = 64;
    tall->color = RGBAColor{1, 0, 0, 1};
    tall->draw();
    expectPixel({255, 0, 0, 255}, 30, 30, "top of the outline");
    expectPixel({255, 0, 0, 255}, 20, 40, "left of the outline");
    expectPixel({255, 0, 0, 255}, 30, 50, "bottom of the outline");
    expectPixel(kBackground, 30, 40, "inside the outline");
    expectPixel(kBackground, 30, 60, "below the outline");

    // A rectangle outlined: four corners, no fill.
    RectangleElement* frame = rect(400, 400, 100, 100, RGBAColor{1, 0, 0, 1});
    frame->solid = false;
    frame->draw();
    EXPECT_EQ(static_cast<GLenum>(GL_LINE_LOOP), calls.lastMode());
    EXPECT_EQ(4, calls.lastCount());
    expectPixel(kBackground, 45, 45, "inside the outline");
}

TEST_F(ElementDrawing, ScissorClipsItsSubtreeAndDoesNotNest)
{
    // The outer scissor clips to x 0..200; an inner one ends clipping for the rest of the outer
    // one's subtree. The rectangles are those of the previous layout, so draw twice.
    ScissorElement* outer = ScissorElement::create();
    outer->width = 200;
    outer->height = 960;
    ScissorElement* inner = ScissorElement::create();
    inner->setAnchors(LEFT | TOP);
    inner->width = 100;
    inner->height = 100;
    RectangleElement* clipped = rect(0, 200, 640, 100, RGBAColor{1, 0, 0, 1});
    RectangleElement* unclipped = rect(0, 400, 640, 100, RGBAColor{0, 0, 1, 1});
    clipped->setAnchors(LEFT | TOP);
    unclipped->setAnchors(LEFT | TOP);
    outer->addChild(clipped);
    outer->addChild(inner);
    outer->addChild(unclipped);

    YGLBatch::setDefaultProjectionAndColor();
    outer->draw();
    gl.clear(0.2f, 0.2f, 0.2f, 1);
    outer->draw();

    expectPixel({255, 0, 0, 255}, 10, 25, "inside the outer scissor");
    expectPixel(kBackground, 30, 25, "outside the outer scissor");
    expectPixel({0, 0, 255, 255}, 50, 45, "after the inner scissor: no clipping");
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

// 2 × 2 white pixels, 20 units each.
Texture2D* whiteTexture()
{
    return pixelTexture(2, 2, std::vector<uint8_t>(16, 255), 0.1f);
}

Quad2D quadAt(float x, float y, float w, float h)
{
    return Quad2D{{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
}

const Quad2D kAllTexels = quadAt(0, 0, 1, 1);

TEST_F(ElementDrawing, MultiQuadDrawerDrawsItsSlotsInOneCall)
{
    ImageMultiDrawer* drawer = ImageMultiDrawer::allocAndAutorelease();
    drawer->initWithTextureandCapacity(whiteTexture(), 4);
    Quad2D texels = kAllTexels, corners = quadAt(100, 100, 100, 100);
    drawer->setTextureQuadatVertexQuadatIndex(&texels, &corners, 0);
    drawer->x = 300; // not added to the stored positions
    drawer->color = RGBAColor{1, 0, 0, 1};

    YGLBatch::setDefaultProjectionAndColor();
    {
        testsupport::GLCallCounter calls;
        drawer->draw();
        EXPECT_EQ(1, calls.drawArrays());
        EXPECT_EQ(24, calls.lastCount()) << "one visible quad and three empty ones";
    }
    expectPixel({255, 0, 0, 255}, 15, 15, "slot 0, tinted by the element");
    expectPixel(kBackground, 35, 15, "nothing at the element's own position");

    drawer->numberOfQuadsToDraw = 0;
    {
        testsupport::GLCallCounter calls;
        drawer->draw();
        EXPECT_EQ(0, calls.drawArrays());
    }
    drawer->resizeCapacity(6);
    {
        testsupport::GLCallCounter calls;
        drawer->drawNumberOfQuadsStartingFrom(5, 2, false);
        EXPECT_EQ(1, calls.drawArrays());
        EXPECT_EQ(18, calls.lastCount()) << "slots 2, 3 and 4";
        // A range past the last slot stops at the capacity.
        drawer->drawNumberOfQuadsStartingFrom(9, 2, false);
        EXPECT_EQ(24, calls.lastCount());
    }
}

TEST_F(ElementDrawing, ColouredDrawerTintsEachQuadOrFeedsABatch)
{
    ImageMultiDrawerWithColors* drawer = ImageMultiDrawerWithColors::allocAndAutorelease();
    drawer->initWithTextureandCapacity(whiteTexture(), 2);
    Quad2D texels = kAllTexels;
    Quad2D left = quadAt(0, 0, 100, 100), right = quadAt(200, 0, 100, 100);
    drawer->setTextureQuadatVertexQuadatIndex(&texels, &left, 0);
    drawer->setTextureQuadatVertexQuadatIndex(&texels, &right, 1);
    drawer->colors[0] = RGBAColor{0, 1, 0, 1};
    drawer->colors[1] = RGBAColor{0, 0, 1, 1};
    drawer->color = RGBAColor{1, 0, 0, 1}; // the colour stack does not tint these quads

    YGLBatch::setDefaultProjectionAndColor();
    testsupport::GLCallCounter calls;
    drawer->draw();
    EXPECT_EQ(1, calls.drawArrays());
    expectPixel({0, 255, 0, 255}, 5, 5, "slot 0 in its own colour");
    expectPixel({0, 0, 255, 255}, 25, 5, "slot 1 in its own colour");

    // Per quad inside an open batch: collected, no draw call of its own.
    startBatchSingleTextureDrawing();
    drawer->drawNumberOfQuadsStartingFrom(2, 0, true);
    EXPECT_EQ(1, calls.drawArrays());
    EXPECT_EQ(12u, batchVertices.size());
    finishBatchSingleTextureDrawing();
    EXPECT_EQ(2, calls.drawArrays());
}

} // namespace
