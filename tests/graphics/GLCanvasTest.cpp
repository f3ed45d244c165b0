/*
 * Drives a GLCanvas from outside and checks which touches its delegate receives, in which slots
 * and at which logical positions, then how the canvas builds, drops and reads back its frame
 * buffer. The touch tests draw nothing: a fake surface supplies the content scale, the mapped
 * screen supplies ratio and margins, and a recording delegate copies what arrives. The lifecycle
 * tests that look at pixels or GL state use a headless GL canvas instead. The screen has to be
 * mapped before pointers are sent, because the expected positions depend on that mapping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Touch.h"
#include "framework/YSet.h"
#include "graphics/GLCanvas.h"
#include "graphics/YGLBatch.h"
#include "graphics/texture/PngDecoder.h"
#include "platform/window/Letterbox.h"
#include "support/GlobalServices.h"
#include "support/HeadlessGL.h"
#include "support/TempDir.h"

namespace {

using platform::Pointer;
using platform::PointerId;
using platform::PointerPhase;

// A surface without GL: enough for everything the canvas does with touches.
class FakeSurface : public platform::GLSurface {
public:
    explicit FakeSurface(float scale, bool current = true) : scale_(scale), current_(current) {}
    bool makeCurrent() override { return current_; }
    // The pixel size stays the same even in tests that map a 768×1024 or 1536×2048 screen. Their
    // expected positions follow the mapped screen and the content scale, so these two numbers play
    // no part in them.
    int pixelWidth() const override { return 640; }
    int pixelHeight() const override { return 960; }
    float contentScale() const override { return scale_; }
    void present(unsigned) override {}

private:
    float scale_;
    bool current_;
};

struct Delivered {
    int index;
    float x, y;
};

struct Call {
    std::string phase;
    std::vector<Delivered> touches;
};

class RecordingDelegate : public TouchDelegate {
public:
    bool touchesBeganwithEvent(YSet<YUITouch>* t, YUIEvent* e) override { return record("began", t, e); }
    bool touchesEndedwithEvent(YSet<YUITouch>* t, YUIEvent* e) override { return record("ended", t, e); }
    bool touchesMovedwithEvent(YSet<YUITouch>* t, YUIEvent* e) override { return record("moved", t, e); }
    bool touchesCancelledwithEvent(YSet<YUITouch>* t, YUIEvent* e) override { return record("cancelled", t, e); }
    bool backButtonPressed() override { return true; }
    bool menuButtonPressed() override { return true; }

    // Slots of the latest call, in set order. At least one call must have been recorded, since
    // back() on an empty vector is undefined.
    std::vector<int> lastIndices() const
    {
        std::vector<int> indices;
        for (const Delivered& d : calls.back().touches)
            indices.push_back(d.index);
        return indices;
    }

    std::vector<Call> calls;
    bool sawEvent = false;

private:
    bool record(const char* phase, YSet<YUITouch>* touches, YUIEvent* event)
    {
        sawEvent = sawEvent || event != nullptr;
        Call c{phase, {}};
        for (int i = 0; i < touches->count(); ++i) {
            YUITouch* t = touches->objects->objectAtIndex(i);
            c.touches.push_back(Delivered{t->index, t->x, t->y});
        }
        calls.push_back(c);
        return true;
    }
};

class GLCanvasTouchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        services.mapScreen(640, 960);
        canvas = GLCanvas::alloc()->initWithSurface(&surface);
        ASSERT_NE(nullptr, canvas);
        canvas->setTouchDelegate(&delegate);
    }
    // Runs before the members are destroyed, so the canvas is released while its surface and
    // delegate still exist.
    void TearDown() override { canvas->release(); }

    // Sends one pointer. The first half of the id is the same each time, so fingers differ by the
    // second half alone.
    void finger(PointerPhase phase, int finger, float x = 0, float y = 0)
    {
        const Pointer p{PointerId{7, finger}, x, y};
        canvas->pointersChanged(phase, &p, 1);
    }

    testsupport::GlobalServices services;
    FakeSurface surface{1.0f};
    RecordingDelegate delegate;
    GLCanvas* canvas = nullptr;
};

// Finger 100 takes slot 0 and 101 takes slot 1. The end of 100 is still reported with slot 0 and
// then frees it, so 102 gets 0 while 101 stays in 1. The index is thus the slot, not the finger's
// own id.
TEST_F(GLCanvasTouchTest, EachFingerTakesTheLowestFreeSlot)
{
    finger(PointerPhase::Began, 100);
    finger(PointerPhase::Began, 101);
    EXPECT_EQ(std::vector<int>{1}, delegate.lastIndices());
    finger(PointerPhase::Ended, 100);
    EXPECT_EQ(std::vector<int>{0}, delegate.lastIndices());
    finger(PointerPhase::Began, 102);
    EXPECT_EQ(std::vector<int>{0}, delegate.lastIndices()) << "a new finger takes the slot the first one left";
    finger(PointerPhase::Moved, 101);
    EXPECT_EQ(std::vector<int>{1}, delegate.lastIndices()) << "a finger keeps its slot for the whole touch";
    EXPECT_FALSE(delegate.sawEvent) << "the canvas passes no event";
}

// There are five slots, 0 to 4. A finger that found none when it began stays unknown, so its later
// move and end carry no touch either.
TEST_F(GLCanvasTouchTest, ASixthFingerReachesNobody)
{
    for (int f = 0; f < 5; ++f)
        finger(PointerPhase::Began, f);
    EXPECT_EQ(std::vector<int>{4}, delegate.lastIndices());
    for (PointerPhase phase : {PointerPhase::Began, PointerPhase::Moved, PointerPhase::Ended}) {
        finger(phase, 5);
        EXPECT_TRUE(delegate.calls.back().touches.empty()) << "the delegate is still called, with an empty set";
    }
    // The sixth finger's end freed nothing: the five slots are still taken.
    finger(PointerPhase::Began, 6);
    EXPECT_TRUE(delegate.calls.back().touches.empty());
    finger(PointerPhase::Ended, 4);
    finger(PointerPhase::Began, 6);
    EXPECT_EQ(std::vector<int>{4}, delegate.lastIndices());
    // Five begins, three phases of finger 5 and the last three calls make 11: each
    // pointersChanged() here led to exactly one delegate call.
    EXPECT_EQ(11u, delegate.calls.size());
}

TEST_F(GLCanvasTouchTest, OneCallCanCarrySeveralFingers)
{
    const Pointer two[2] = {{PointerId{1, 1}, 10, 10}, {PointerId{1, 2}, 20, 20}};
    canvas->pointersChanged(PointerPhase::Began, two, 2);
    EXPECT_EQ((std::vector<int>{0, 1}), delegate.lastIndices());
    canvas->pointersChanged(PointerPhase::Cancelled, two, 2);
    EXPECT_EQ("cancelled", delegate.calls.back().phase);
    EXPECT_EQ((std::vector<int>{0, 1}), delegate.lastIndices());
    // Had the cancelled fingers kept slots 0 and 1, this one would have been given 2.
    finger(PointerPhase::Began, 9);
    EXPECT_EQ(std::vector<int>{0}, delegate.lastIndices()) << "cancelling frees the slots";
}

// Finger 2 has not been lifted, but after cancelAllTouches() its move matches no slot and arrives
// as an empty set. Finger 3 then gets slot 0, the one finger 1 held.
TEST_F(GLCanvasTouchTest, CancelAllTouchesForgetsTheFingersStillDown)
{
    finger(PointerPhase::Began, 1);
    finger(PointerPhase::Began, 2);
    canvas->cancelAllTouches();
    finger(PointerPhase::Moved, 2);
    EXPECT_TRUE(delegate.calls.back().touches.empty());
    finger(PointerPhase::Began, 3);
    EXPECT_EQ(std::vector<int>{0}, delegate.lastIndices());
}

// With multiple touch off, a finger is turned away only while another holds a slot. Finger 2 is
// refused while finger 1 is down; its second Began, after finger 1 has ended, gets slot 0.
TEST_F(GLCanvasTouchTest, SwitchesForInteractionAndMultipleTouch)
{
    canvas->setMultipleTouchEnabled(false);
    finger(PointerPhase::Began, 1);
    finger(PointerPhase::Began, 2);
    EXPECT_TRUE(delegate.calls.back().touches.empty()) << "a second finger gets no slot";
    finger(PointerPhase::Ended, 1);
    finger(PointerPhase::Began, 2);
    EXPECT_EQ(std::vector<int>{0}, delegate.lastIndices());

    canvas->setUserInteractionEnabled(false);
    // A finger without a slot still causes a call with an empty set, whereas a disabled canvas
    // makes none, so the number of calls is compared here.
    const size_t before = delegate.calls.size();
    finger(PointerPhase::Moved, 2);
    EXPECT_EQ(before, delegate.calls.size()) << "no interaction, no calls";

    // Interaction goes back on first, so that only the null delegate can keep the next call from
    // being recorded.
    canvas->setUserInteractionEnabled(true);
    canvas->setTouchDelegate(nullptr);
    finger(PointerPhase::Ended, 2);
    EXPECT_EQ(before, delegate.calls.size());
}

// points is what the canvas is given; logical is that point times scale, divided by the aspect
// ratio, minus the margin.
struct ConversionCase {
    const char* name;
    int width, height;
    float scale;
    Vector points, logical;
};

// On the tall screen 100, 200 times 2 is 200, 400 pixels; the ratio is 1 and the top margin 88,
// which gives 200, 312. On the wide one 768 pixels divided by 1024 / 960 are 720 units, less the
// left margin of 40 gives 680. Positions in a margin are not clamped, so the tall screen's origin
// becomes -88.
TEST(GLCanvasTouchConversion, PointsBecomeLogicalUnits)
{
    const ConversionCase cases[] = {
        {"design-size screen", 640, 960, 1, {100, 200}, {100, 200}},
        {"tall screen at scale 2", 640, 1136, 2, {100, 200}, {200, 312}},
        {"wide screen: margins left and right", 768, 1024, 1, {768, 0}, {680, 0}},
        {"retina tablet", 1536, 2048, 2, {100, 200}, {100 * 2 / (2048 / 960.0f) - 40, 200 * 2 / (2048 / 960.0f)}},
        {"margin above the design is negative", 640, 1136, 2, {0, 0}, {0, -88}},
    };
    testsupport::GlobalServices services;
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        services.mapScreen(c.width, c.height);
        FakeSurface surface(c.scale);
        RecordingDelegate delegate;
        GLCanvas* canvas = GLCanvas::alloc()->initWithSurface(&surface);
        canvas->setTouchDelegate(&delegate);
        const Pointer p{PointerId{0, 0}, c.points.x, c.points.y};
        canvas->pointersChanged(PointerPhase::Began, &p, 1);
        ASSERT_EQ(1u, delegate.calls.back().touches.size());
        EXPECT_NEAR(c.logical.x, delegate.calls.back().touches[0].x, 1e-3);
        EXPECT_NEAR(c.logical.y, delegate.calls.back().touches[0].y, 1e-3);
        canvas->release();
    }
}

struct WindowCase {
    const char* name;
    platform::WindowGeometry window;
    Vector windowPoint, logical;
};

// The launch picture is 640×960 pixels; the window has since changed. What reaches the delegate
// is the same logical point the player touched in the picture.
TEST(GLCanvasTouchConversion, LetterboxedWindowsMapBackToLogicalUnits)
{
    // On the desktop the picture grows by 1080 / 960 = 1.125 to a width of 720, leaving bars of
    // 600, so x = 960 becomes (960 - 600) / 1.125 = 320. In the HiDPI case 210 points are 420
    // pixels, less a bar of 320 is 100 picture pixels, or 50 picture points, which the canvas
    // multiplies by 2 again.
    const WindowCase cases[] = {
        {"unchanged", {640, 960, 640, 960, 640, 960, 1}, {100, 200}, {100, 200}},
        {"widened: bars left and right", {1280, 960, 1280, 960, 640, 960, 1}, {420, 200}, {100, 200}},
        {"halved", {320, 480, 320, 480, 640, 960, 1}, {50, 100}, {100, 200}},
        {"full-screen desktop", {1920, 1080, 1920, 1080, 640, 960, 1}, {960, 540}, {320, 480}},
        {"touch in a bar lands outside the design", {1280, 960, 1280, 960, 640, 960, 1}, {0, 0}, {-320, 0}},
        {"HiDPI, launched at 320×480 points", {640, 480, 1280, 960, 640, 960, 2}, {210, 100}, {100, 200}},
    };
    testsupport::GlobalServices services;
    services.mapScreen(640, 960);
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The surface needs the same scale that toPicturePoints() divides by, or the canvas would
        // not undo that division.
        FakeSurface surface(c.window.pictureScale);
        RecordingDelegate delegate;
        GLCanvas* canvas = GLCanvas::alloc()->initWithSurface(&surface);
        canvas->setTouchDelegate(&delegate);
        Pointer p{PointerId{0, 0}, 0, 0};
        c.window.toPicturePoints(c.windowPoint.x, c.windowPoint.y, &p.x, &p.y);
        canvas->pointersChanged(PointerPhase::Began, &p, 1);
        EXPECT_NEAR(c.logical.x, delegate.calls.back().touches[0].x, 1e-3);
        EXPECT_NEAR(c.logical.y, delegate.calls.back().touches[0].y, 1e-3);
        canvas->release();
    }
}

// A surface that fails makeCurrent() and a missing surface both give null, so a caller has to test
// the result before using the canvas.
TEST(GLCanvasLifecycle, ASurfaceWithoutContextGivesNoCanvas)
{
    FakeSurface dead(1.0f, false);
    EXPECT_EQ(nullptr, GLCanvas::alloc()->initWithSurface(&dead));
    EXPECT_EQ(nullptr, GLCanvas::alloc()->initWithSurface(nullptr));
}

TEST(GLCanvasLifecycle, ShowBuildsAFrameBufferOfThePhysicalSize)
{
    testsupport::HeadlessCanvas gl(64, 96);
    ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
    GLCanvas* canvas = gl.canvas();
    EXPECT_EQ(64, canvas->backingWidth);
    EXPECT_EQ(96, canvas->backingHeight);
    EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::vector<GLint>{0, 0, 64, 96}), std::vector<GLint>(viewport, viewport + 4));

    // Leaves a translation in the batch matrix on purpose; show() must not carry it over to the
    // new frame buffer.
    YGLBatch::applyTranslate(3, 3);
    canvas->show();
    EXPECT_FLOAT_EQ(0, YGLBatch::getMatrix().m[6]) << "a new frame buffer brings the default projection back";

    canvas->hide();
    EXPECT_EQ(0u, canvas->viewFramebuffer);
    EXPECT_EQ(0u, canvas->depthRenderbuffer);
    EXPECT_TRUE(canvas->readFrame().empty());
    canvas->show();
    EXPECT_NE(0u, canvas->viewFramebuffer);
}

TEST(GLCanvasLifecycle, FramesReadBackAndKeepAsPNG)
{
    testsupport::HeadlessCanvas gl(4, 6);
    ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
    // Red with half an alpha, a blue top row and a green bottom-left pixel: a flip of either
    // axis shows.
    gl.clear(1, 0, 0, 0.5f);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 5, 4, 1); // the top row, counted from the bottom
    gl.clear(0, 0, 1, 1);
    glScissor(0, 0, 1, 1);
    gl.clear(0, 1, 0, 1);
    glDisable(GL_SCISSOR_TEST);
    gl.canvas()->swapBuffers();

    const std::vector<uint8_t> frame = gl.frame();
    // Four bytes per pixel, red first: byte 2 is the blue of the top-left pixel, and the fourth
    // byte from the end is the red of the bottom-right one.
    ASSERT_EQ(4u * 6u * 4u, frame.size());
    EXPECT_EQ(255, frame[2]) << "the first row read back is the top of the screen";
    EXPECT_EQ(255, frame[frame.size() - 4]);

    testsupport::TempDir dir;
    ASSERT_TRUE(gl.canvas()->writeFramePNG(dir.file("frame.png")));
    const std::string png = testsupport::readFile(dir.file("frame.png"));
    // 33 bytes are the 8-byte signature and the whole IHDR chunk: 4 of length, 4 of type, 13 of
    // data and 4 of checksum. The type therefore starts at 12 and the data at 16.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), png.substr(0, 8));
    EXPECT_EQ("IHDR", png.substr(12, 4));
    // The explicit length is needed because the text holds zero bytes, where construction from a
    // plain C string would stop. The bytes are width and height, high byte first, then bit depth 8
    // and colour type 2.
    EXPECT_EQ(std::string("\0\0\0\x04\0\0\0\x06\x08\x02", 10), png.substr(16, 10)) << "4×6, 8-bit RGB";

    // What the file holds, pixel by pixel, read back by our own decoder: alpha is dropped.
    PngDecoder decoder;
    const auto image = decoder.DecodeImage(reinterpret_cast<const unsigned char*>(png.data()), png.size());
    ASSERT_TRUE(image) << decoder.error();
    // The decoded words hold alpha in the top byte, then red, green and blue. Alpha is ff even
    // where the frame was cleared with 0.5, since an RGB file stores none.
    const uint32_t R = 0xffff0000, G = 0xff00ff00, B = 0xff0000ff;
    const std::vector<uint32_t> expected = {B, B, B, B, R, R, R, R, R, R, R, R,
                                            R, R, R, R, R, R, R, R, G, R, R, R};
    EXPECT_EQ(expected, std::vector<uint32_t>(image->pixels.begin(), image->pixels.end()))
        << "expected the frame top row first, as RGB";

    EXPECT_FALSE(gl.canvas()->writeFramePNG(dir.file("no/such/folder/frame.png")));
}

} // namespace
