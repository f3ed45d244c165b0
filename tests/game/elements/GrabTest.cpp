// The rope anchor: its dashed circle and how it fades, its art by kind, the track it slides on,
// kicked and invisible grabs, and map values it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphics/widgets/HorizontallyTiledImage.h"
#include "game/elements/Grab.h"
#include "game/physics/Bungee.h"
#include "support/FixedStep.h"
#include "support/LevelCanvas.h"

namespace {

using testsupport::Pixel;
using testsupport::pixelNear;
using testsupport::quadColour;

// The tests below use five quads of this atlas: 0 and 1 are the left and right caps of the track,
// 2 its tiled middle, 3 the hook while held and 4 the idle hook.
constexpr int MOVABLE = SET_IMG_OBJ_HOOK_MOVABLE;

// Gives a grab with a position but no radius or track yet. Tests that need unbreakable, kickable
// or kicked start here, because setRadius already picks the art and those flags must be set before
// it. The grab is autoreleased, so a test does not release it.
Grab* grabAt(float x, float y)
{
    Grab* g = Grab::allocAndAutorelease();
    g->init();
    g->setPos(Vector{x, y});
    return g;
}

// As the scene loads a grab: radius, then the track (0 when the map has none).
Grab* loadGrab(float x, float y, float radius, float moveLength = 0, bool vertical = false, float offset = 0)
{
    Grab* g = grabAt(x, y);
    g->setRadius(radius);
    g->setMoveLengthVerticalOffset(moveLength, vertical, offset);
    return g;
}

// Both bodies are passed as null, yet the rope then has a head and a tail that tests can read and
// move. The rope length is 100 whatever the distance between the two points.
Bungee* ropeFrom(float x, float y, float tx, float ty)
{
    Bungee* rope = Bungee::allocAndAutorelease();
    rope->initWithHeadAtXYTailAtTXTYandLength(nullptr, x, y, nullptr, tx, ty, 100);
    // Pinning the head where it stands keeps it at the anchor while the rest of the rope falls.
    rope->head->pin = rope->head->pos;
    return rope;
}

class GrabTest : public testsupport::LevelElementTest {};

// The count is half the radius without its fraction, raised to the next even number if odd, and 8
// at the least. Radius 18 gives 9 and so 10; 61.9 gives 30 and stays; 62 gives 31 and so 32.
// Dashes join points in pairs, which an odd count would break.
TEST_F(GrabTest, TheCircleHasAPointForEveryTwoPixelsOfRadiusAnEvenCountAndEightAtLeast)
{
    struct Case {
        float radius;
        int points;
    };
    const Case cases[] = {{0, 8}, {10, 8}, {15.9f, 8}, {16, 8}, {18, 10}, {60, 30}, {61.9f, 30}, {62, 32}, {4096, 2048}};
    for (const Case& c : cases) {
        Grab* g = loadGrab(300, 200, c.radius);
        EXPECT_EQ(c.points, g->circleVertexCount) << "radius " << c.radius;
        EXPECT_EQ(1, g->circleAlpha);
        EXPECT_FALSE(g->circleFading);
    }
    // Point k at angle 2πk / count from the grab, clockwise on screen.
    Grab* g = loadGrab(300, 200, 60);
    // Point 0 lies straight to the right, at 300 + 60.
    EXPECT_NEAR(360, g->circleVertices[0].x, 1e-3);
    EXPECT_NEAR(200, g->circleVertices[0].y, 1e-3);
    // With 30 points the step is 12 degrees, so point 1 is near (358.7, 212.5). Its y is larger
    // than the grab's, and y grows downwards, hence clockwise.
    EXPECT_NEAR(300 + 60 * std::cos(2 * M_PI / 30), g->circleVertices[1].x, 1e-2);
    EXPECT_NEAR(200 + 60 * std::sin(2 * M_PI / 30), g->circleVertices[1].y, 1e-2);
}

// The limit is tight: 4096 is accepted in the test above and 4097 is refused here. Without it,
// 1e30 would ask for a huge number of circle points, and NaN has no usable count.
TEST_F(GrabTest, ARadiusThatIsNotFiniteOrBeyondFourThousandPixelsMeansNone)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 4097, 1e30f};
    for (float r : bad) {
        // The capture has to be closed by GetCapturedStderr before the next turn of the loop opens
        // another one.
        testing::internal::CaptureStderr();
        Grab* g = loadGrab(300, 200, r);
        const std::string said = testing::internal::GetCapturedStderr();
        // A refused radius becomes -1, the same value as a grab without a radius, so the art and
        // the circle follow the ordinary path for that kind.
        EXPECT_EQ(-1, g->radius) << r;
        EXPECT_EQ(0, g->circleVertexCount);
        EXPECT_EQ(textureForResource(SET_IMG_OBJ_HOOK_01), g->baseImage->texture) << "the hook of a grab without a radius";
        EXPECT_NE(std::string::npos, said.find("radius")) << said;
    }
}

// The alpha falls by 3.75 a second, which is 0.0625 a step. After 15 steps 0.0625 is left and the
// flag is still set; step 16 reaches zero, and step 17 leaves room for rounding.
TEST_F(GrabTest, ARopeClearsTheRadiusAndTheCircleFadesOverOneThreePointSevenFifthOfASecond)
{
    Grab* g = loadGrab(300, 200, 60);
    g->circleFading = true; // the scene, as it ties the rope
    g->setRope(ropeFrom(300, 200, 300, 300));
    // setRope has already cleared the radius here, so the fade has to run on circleFading and the
    // stored points and not on the radius.
    EXPECT_EQ(-1, g->radius);
    for (int i = 0; i < 15; i++)
        g->update(kStep);
    EXPECT_TRUE(g->circleFading) << "still fading after 0.25 s";
    EXPECT_NEAR(1 - 15 * 3.75f / 60, g->circleAlpha, 1e-5);
    g->update(kStep);
    g->update(kStep);
    EXPECT_FALSE(g->circleFading) << "faded out within 1 / 3.75 s";
    EXPECT_EQ(-1, g->radius);

    // Null is a valid rope and simply empties the grab.
    g->setRope(nullptr);
    EXPECT_EQ(nullptr, g->rope);
}

// Two choices make four kinds: with or without a radius, and breakable or not. Radius 60 with
// unbreakable, for example, gives SET_IMG_OBJ_HOOK_AUTO_2.
TEST_F(GrabTest, TheArtFollowsTheKindOfGrab)
{
    struct Case {
        float radius;
        bool unbreakable;
        int resource;
    };
    const Case cases[] = {{-1, false, SET_IMG_OBJ_HOOK_01},
                          {-1, true, SET_IMG_OBJ_HOOK_03},
                          {60, false, SET_IMG_OBJ_HOOK_AUTO},
                          {60, true, SET_IMG_OBJ_HOOK_AUTO_2}};
    for (const Case& c : cases) {
        Grab* g = grabAt(100, 100);
        // This has to come before setRadius, which creates the images from the flag as it is at
        // that moment.
        g->unbreakable = c.unbreakable;
        g->setRadius(c.radius);
        ASSERT_NE(nullptr, g->baseImage);
        ASSERT_NE(nullptr, g->frontImage);
        EXPECT_EQ(textureForResource(c.resource), g->baseImage->texture) << c.resource;
        // Quad 0 of the hook's atlas is the layer behind the rope and quad 1 the layer in front of
        // it.
        EXPECT_EQ(0, g->baseImage->quadToDraw);
        EXPECT_TRUE(g->baseImage->restoreCutTransparency);
        EXPECT_EQ(textureForResource(c.resource), g->frontImage->texture);
        EXPECT_EQ(1, g->frontImage->quadToDraw);
        EXPECT_FALSE(g->baseImage->visible || g->frontImage->visible) << "drawn one by one, not as children";
    }
}

// Zero counts as not negative, so a map without a track length also ends kickability. That leaves
// a grab for which setRadius made no hook, and setMoveLengthVerticalOffset has to create it at
// that point.
TEST_F(GrabTest, OnlyANegativeMoveLengthKeepsAGrabKickableAndAGrabThatStopsBeingKickableGetsItsHook)
{
    struct Case {
        float moveLength;
        bool kickable;
    };
    const Case cases[] = {{0, false}, {200, false}, {-1, true}, {-0.5f, true}};
    for (const Case& c : cases) {
        Grab* g = grabAt(300, 200);
        // loadGrab cannot be used here: the flag must be set before setRadius, or a hook would be
        // made at once.
        g->kickable = true; // the map's "kickable"
        g->setRadius(-1);
        EXPECT_EQ(nullptr, g->baseImage) << "a kickable grab has no hook of its own";
        g->setMoveLengthVerticalOffset(c.moveLength, false, 0);
        EXPECT_EQ(c.kickable, g->kickable) << "moveLength " << c.moveLength;
        EXPECT_EQ(c.kickable, g->baseImage == nullptr);
        EXPECT_EQ(c.kickable, g->frontImage == nullptr);
        // The kickable cases have no image to look into, so the texture is compared just for the
        // others.
        if (g->baseImage) {
            EXPECT_EQ(textureForResource(SET_IMG_OBJ_HOOK_01), g->baseImage->texture);
        }
    }
}

// The offset is how far the grab stands from the start of its track: 300 - 50 = 250 is the first
// position and 250 + 200 = 450 the last. The strip starts at 250 - 34 = 216 and is 270 wide, so it
// ends at 486.
TEST_F(GrabTest, ATrackSpansItsLengthAroundTheGrabAndReachesThirtyFourPixelsPastItsEnds)
{
    Grab* g = loadGrab(300, 500, -1, 200, false, 50);
    EXPECT_EQ(250, g->minPos);
    EXPECT_EQ(450, g->maxPos);
    ASSERT_NE(nullptr, g->track);
    EXPECT_EQ(270, g->track->width);
    EXPECT_EQ(216, g->track->x) << "34 px left of the track's first position, in scene coordinates";
    EXPECT_EQ(500, g->track->y);
    EXPECT_EQ(LEFT | VCENTER, g->track->anchor);
    // -1 means that no finger holds the grab.
    EXPECT_EQ(-1, g->moveTouchIndex);
    EXPECT_EQ(g->hookIdle, g->track->parent);

    // A vertical track takes its range from y: 500 - 50 = 450 to 650. The strip is laid out
    // horizontally with its left end at 300 - 34 = 266 and then turned by 90 degrees.
    Grab* v = loadGrab(300, 500, -1, 200, true, 50);
    EXPECT_EQ(450, v->minPos);
    EXPECT_EQ(650, v->maxPos);
    EXPECT_EQ(90, v->track->rotation);
    EXPECT_EQ(90, v->hookIdle->rotation);
    EXPECT_EQ(266, v->track->x);
    EXPECT_EQ(450, v->track->y);
    // The rotation centre is counted from the middle of the strip, 135 px in. 34 - 135 = -101 is
    // the spot 34 px from the left end, which lies at (300, 450) and so stays in place while the
    // strip turns.
    EXPECT_EQ(34 - 135, v->track->rotationCenterX) << "turned about the first position";
}

// The circle points are stored in scene coordinates and do not follow x by themselves. Whoever
// moves a grab must call reCalcCircle, or the circle stays behind.
TEST_F(GrabTest, ADraggedGrabRecomputesItsCircleWhereItNowIs)
{
    Grab* g = loadGrab(300, 500, 60, 200, false, 50);
    g->x = 400; // the scene, clamping the finger to [minPos, maxPos]
    g->reCalcCircle();
    EXPECT_NEAR(460, g->circleVertices[0].x, 1e-3);
    EXPECT_NEAR(500, g->circleVertices[0].y, 1e-3);
    EXPECT_EQ(30, g->circleVertexCount);
}

// A refused length becomes 0, the value of a map without a track, and no track image is made. 5000
// shows that a finite but excessive length is refused as well.
TEST_F(GrabTest, TrackValuesThatAreNotFiniteOrAbsurdMakeNoTrack)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 5000, 3e38f};
    for (float length : bad) {
        testing::internal::CaptureStderr();
        Grab* g = loadGrab(300, 500, -1, length, false, 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(0, g->moveLength) << length;
        EXPECT_EQ(nullptr, g->track);
        EXPECT_NE(std::string::npos, said.find("track length")) << said;
    }
    testing::internal::CaptureStderr();
    // A bad offset costs the track nothing but its offset. It counts as 0, so the track runs from
    // the grab's own x, 300, to 300 + 200.
    Grab* g = loadGrab(300, 500, -1, 200, false, std::numeric_limits<float>::infinity());
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("offset"));
    EXPECT_EQ(300, g->minPos);
    EXPECT_EQ(500, g->maxPos);
}

class GrabDrawing : public testsupport::LevelCanvasTest {
protected:
    // The back layer must be drawn before draw, which adds the rope and the front layer over it.
    void drawGrab(Grab* g)
    {
        startFrame();
        g->drawBack();
        g->draw();
    }
};

// Both layers cover the grab's centre, so the base can be seen there just between the two calls.
TEST_F(GrabDrawing, AFixedGrabDrawsItsBaseThenItsFrontOverTheRope)
{
    Grab* g = loadGrab(320, 480, -1);
    startFrame();
    g->drawBack();
    EXPECT_TRUE(pixelNear(quadColour(SET_IMG_OBJ_HOOK_01, 0), at(320, 480)));
    g->draw();
    EXPECT_TRUE(pixelNear(quadColour(SET_IMG_OBJ_HOOK_01, 1), at(320, 480)));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(GrabDrawing, TheRopeLiesBetweenTheBackLayerAndTheFrontOne)
{
    Grab* g = loadGrab(320, 300, -1);
    Bungee* rope = ropeFrom(320, 300, 320, 700);
    // The rope is drawn by draw and not by drawBack, which the second half of this test shows with
    // a pass of its own.
    rope->lineWidth = 30; // wide enough for the coarse canvas
    g->setRope(rope);
    drawGrab(g);
    const Pixel middle = at(320, 500);
    EXPECT_FALSE(pixelNear(background(), middle, 10)) << "the rope is drawn";
    EXPECT_GT(middle.r, middle.b) << "in rope brown: " << testsupport::describe(middle);
    EXPECT_TRUE(pixelNear(quadColour(SET_IMG_OBJ_HOOK_01, 1), at(320, 300))) << "the front layer over the rope";

    // The rope of the first pass has to be wiped off, or the check for background below would find
    // it.
    gl.clear(0, 0, 0, 1);
    startFrame();
    g->drawBack();
    EXPECT_TRUE(pixelNear(background(), at(320, 500))) << "the back pass draws no rope";
}

// The colour depends on darkPack alone, which the loop sets as the scene would. A pack of -1
// leaves it false and so gives the light blue.
TEST_F(GrabDrawing, TheCircleIsBlueVioletInPacksZeroAndTwoAndLightBlueElsewhere)
{
    // The circle of radius 200 about (320, 480) has 100 points; its first dash runs from
    // (520, 480) down to about (519.6, 492.5), four pixels wide.
    struct Case {
        int pack; // -1: no level set
        RGBAColor colour;
    };
    const RGBAColor violet{70 / 255.0f, 95 / 255.0f, 168 / 255.0f, 0.6f};
    const RGBAColor blue{0.2f, 0.5f, 0.9f, 0.4f};
    const Case cases[] = {{0, violet}, {2, violet}, {1, blue}, {3, blue}, {11, blue}, {-1, blue}};
    for (const Case& c : cases) {
        Grab* g = loadGrab(320, 480, 200);
        // As the scene sets it from the level's pack.
        g->darkPack = c.pack == 0 || c.pack == 2;
        gl.clear(0.5f, 0.5f, 0.5f, 1);
        startFrame();
        g->drawBack();
        // Passed as it is, not premultiplied, over grey.
        auto channel = [&](float v) { return static_cast<int>(std::lround(v * 255 + 127.5f * (1 - c.colour.a))); };
        // Light blue overflows in one channel: 229.5 + 76.5 = 306, which the canvas stores as 255.
        const Pixel expected{channel(c.colour.r), channel(c.colour.g), std::min(255, channel(c.colour.b)), 255};
        EXPECT_TRUE(pixelNear(expected, at(515, 485), 2)) << "pack " << c.pack;
        // This point is 105 px from the centre of a circle of radius 200, so it shows that the
        // inside is not filled.
        EXPECT_TRUE(pixelNear(Pixel{128, 128, 128, 255}, at(425, 485), 1)) << "inside the circle";
    }
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError()) << "no texturing switch reaches GL";
}

// Eight steps take 8 * 0.0625 = 0.5 off the alpha. Nine more make 17, one past the 16 that a full
// fade needs. The rope has cleared the radius by then, so the drawing cannot depend on it either.
TEST_F(GrabDrawing, AFadingCircleDrawsUntilItIsGoneAndThenNeverAgain)
{
    Grab* g = loadGrab(320, 480, 200);
    g->circleFading = true;
    g->setRope(ropeFrom(320, 480, 320, 600));
    for (int i = 0; i < 8; i++)
        g->update(kStep);
    drawGrab(g);
    const Pixel half = at(515, 485);
    EXPECT_GT(half.b, 100) << "still drawn at half its opacity: " << testsupport::describe(half);
    for (int i = 0; i < 9; i++)
        g->update(kStep);
    gl.clear(0, 0, 0, 1);
    drawGrab(g);
    EXPECT_TRUE(pixelNear(background(), at(515, 485)));
}

// The samples at 205 and 495 lie just outside the strip from 216 to 486, and those at 225 and 475
// just inside its caps.
TEST_F(GrabDrawing, ATrackGrabDrawsItsTrackBehindAndItsHookInFrontHeldOrIdle)
{
    Grab* g = loadGrab(300, 500, -1, 200, false, 50);
    drawGrab(g);
    EXPECT_TRUE(pixelNear(quadColour(MOVABLE, 0), at(225, 505))) << "left cap from x 216";
    EXPECT_TRUE(pixelNear(quadColour(MOVABLE, 2), at(355, 505))) << "tiled middle";
    EXPECT_TRUE(pixelNear(quadColour(MOVABLE, 1), at(475, 505))) << "right cap to x 486";
    EXPECT_TRUE(pixelNear(background(), at(205, 505)));
    EXPECT_TRUE(pixelNear(background(), at(495, 505)));
    EXPECT_TRUE(pixelNear(quadColour(MOVABLE, 4), at(305, 505))) << "the idle hook over the track";

    // Finger numbers start at 0, so held has to mean anything but -1; a test for non-zero would
    // miss the first finger.
    g->moveTouchIndex = 0; // a finger holds it
    drawGrab(g);
    EXPECT_TRUE(pixelNear(quadColour(MOVABLE, 3), at(305, 505)));
}

// Drawing moves a kicked grab. drawBack places it 40 % of the way from (300, 200) to the head at
// (100, 100), which is 300 - 80 and 200 - 40, and draw then places it at the head itself. Code
// that reads x and y afterwards gets the moved values.
TEST_F(GrabDrawing, AKickedGrabIsDrawnAtItsRopesFreeHead)
{
    Grab* g = grabAt(300, 200);
    g->kickable = true;
    g->kicked = true;
    g->setRadius(-1);
    g->setMoveLengthVerticalOffset(-1, false, 0);
    Bungee* rope = ropeFrom(300, 200, 300, 400);
    // This moves the head's position and leaves its pin at (300, 200), so the grab is seen to
    // follow pos.
    rope->head->pos = Vector{100, 100};
    g->setRope(rope);
    startFrame();
    g->drawBack();
    EXPECT_FLOAT_EQ(220, g->x) << "behind its layers, 40 % of the way to the head";
    EXPECT_FLOAT_EQ(160, g->y);
    g->draw();
    EXPECT_EQ(100, g->x);
    EXPECT_EQ(100, g->y);
}

// The radius of 200 gives the grab a circle too, so the scan covers circle, hook and rope. The
// tolerance is 0, and ASSERT stops at the first wrong pixel instead of reporting thousands.
TEST_F(GrabDrawing, AnInvisibleGrabChangesNoPixelWhileItsRopeStillSteps)
{
    Grab* g = loadGrab(320, 480, 200);
    g->invisible = true;
    Bungee* rope = ropeFrom(320, 480, 320, 520);
    g->setRope(rope);
    // A copy taken before the steps; a reference would move along with the tail.
    const Vector tail = rope->tail->pos;
    drawGrab(g);
    for (int x = 0; x < gl.width(); x++) {
        for (int y = 0; y < gl.height(); y++)
            ASSERT_TRUE(pixelNear(background(), gl.pixel(x, y), 0)) << x << ", " << y;
    }
    for (int i = 0; i < 10; i++) {
        g->update(kStep);
        rope->update(kStep, true);
    }
    EXPECT_GT(rope->tail->pos.y, tail.y) << "the rope falls on";
}

// Both atlases go before the grab is made, so it finds neither. The images still exist but have no
// texture, and drawing must pass over them without a GL error and without dropping the circle,
// which needs no texture.
TEST_F(GrabDrawing, WithoutItsArtAGrabStillDrawsItsCircle)
{
    for (int resource : {SET_IMG_OBJ_HOOK_AUTO, SET_IMG_OBJ_HOOK_MOVABLE})
        res()->remove(resource);
    Grab* g = loadGrab(320, 480, 200, 200, true, 0);
    EXPECT_EQ(nullptr, g->baseImage->texture);
    // Held by a finger, so that the missing texture of the held hook is met as well.
    g->moveTouchIndex = 1;
    drawGrab(g);
    EXPECT_GT(at(515, 485).b, 100) << "the circle";
    EXPECT_TRUE(pixelNear(background(), at(320, 480))) << "no hook, no track";
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// destroyRope must give back exactly one reference, the one that setRope took.
TEST_F(GrabTest, ADestroyedRopeIsReleasedAndTheGrabStaysEmpty)
{
    Grab* g = loadGrab(300, 200, 60);
    Bungee* rope = ropeFrom(300, 200, 300, 300);
    // The test's own reference keeps the rope alive, so that its count can still be read after the
    // grab has let go.
    rope->retain();
    g->setRope(rope);
    EXPECT_EQ(2u + 1u, rope->getRetainCount()) << "ours, the grab's and the autorelease pool's";
    g->destroyRope();
    EXPECT_EQ(nullptr, g->rope);
    EXPECT_EQ(2u, rope->getRetainCount());
    EXPECT_EQ(-1, g->radius);
    rope->release();
}

} // namespace
