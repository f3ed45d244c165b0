/*
 * Checks how ScreenSizeMgr places a 640×960 design space on physical screens, and how attached
 * elements follow that mapping. mapScreen() sets the static results, attach() adjusts an element
 * from them at once, and control() or a new mapping works the adjustment out again from the
 * position recorded first. Small structs of floats replace real elements and are reached through
 * an accessor that the fixture installs. The manager goes on writing to an element until it is
 * detached, so a local element has to be detached before it goes out of scope if the manager is to
 * be used again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/ScreenSizeMgr.h"
#include "support/GlobalServices.h"

namespace {

// Stands in for an element: the six fields the attachments write.
struct FakeElement {
    float x, y, width, height, scaleX, scaleY;
};

BaseElement* asElement(FakeElement* f)
{
    return reinterpret_cast<BaseElement*>(f);
}

// The pointers lead into the FakeElement itself, so a test sees what the manager writes directly
// in its own struct. This cast and the one in asElement() belong together: a FakeElement is not a
// BaseElement and may only be reached this way.
ScreenSizeMgr::ElementFields fieldsOfFake(BaseElement* e)
{
    FakeElement* f = reinterpret_cast<FakeElement*>(e);
    return {&f->x, &f->y, &f->width, &f->height, &f->scaleX, &f->scaleY};
}

// Keeps the kind of each event in order, but not the element it was about.
class RecordingListener : public ScreenSizeMgr::Listener {
public:
    void onScreenSizeChanged(BaseElement* e) override { calls.push_back("changed"); }
    void onElementDetached(BaseElement* e) override { calls.push_back("detached"); }
    std::vector<std::string> calls;
};

class ScreenSizeMgrTest : public ::testing::Test {
protected:
    ScreenSizeMgrTest()
    {
        services.keepScreen();
        services.setElementFields(fieldsOfFake);
    }

    testsupport::GlobalServices services;
};

// ratio is physical pixels per design unit on each axis and reverse its inverse; offset is the
// margin and full the whole screen, both in design units.
struct MappingCase {
    const char* name;
    int width, height;
    AspectMode mode;
    Vector ratio, reverse, offset, full;
};

// Fit takes the smaller axis ratio: for 768×1024 that is 1024 / 960, so the screen is 720 units
// wide and (720 - 640) / 2 = 40 remain on each side. Fill takes the larger: 640×1136 uses 1136 /
// 960, which leaves about 540.8 units of width and a margin of about -49.6.
TEST_F(ScreenSizeMgrTest, PhysicalScreensMapTheDesignSpace)
{
    const float r768 = 1024.0f / 960.0f;
    const float r2048 = 2048.0f / 960.0f;
    const float fill1136 = 1136.0f / 960.0f;
    const MappingCase cases[] = {
        {"640x960", 640, 960, ASPECT_MODE_FIT, {1, 1}, {1, 1}, {0, 0}, {640, 960}},
        {"640x1136", 640, 1136, ASPECT_MODE_FIT, {1, 1}, {1, 1}, {0, 88}, {640, 1136}},
        {"768x1024", 768, 1024, ASPECT_MODE_FIT, {r768, r768}, {1 / r768, 1 / r768}, {40, 0}, {720, 960}},
        {"1536x2048", 1536, 2048, ASPECT_MODE_FIT, {r2048, r2048}, {1 / r2048, 1 / r2048}, {40, 0}, {720, 960}},
        // A landscape window: the portrait design sits in the middle with wide margins.
        {"1280x720", 1280, 720, ASPECT_MODE_FIT, {0.75f, 0.75f}, {4 / 3.0f, 4 / 3.0f}, {(1280 / 0.75f - 640) / 2, 0},
         {1280 / 0.75f, 960}},
        // Fill covers the screen: one margin goes negative.
        {"640x1136 fill", 640, 1136, ASPECT_MODE_FILL, {fill1136, fill1136}, {1 / fill1136, 1 / fill1136},
         {(640 / fill1136 - 640) / 2, 0}, {640 / fill1136, 960}},
        // Any other mode stretches each axis on its own.
        {"1280x720 stretched", 1280, 720, 2, {2, 0.75f}, {0.5f, 960.0f / 720.0f}, {0, 0}, {640, 960}},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        services.mapScreen(c.width, c.height, c.mode);
        EXPECT_NEAR(c.ratio.x, ScreenSizeMgr::ASPECT_RATIO.x, 1e-4);
        EXPECT_NEAR(c.ratio.y, ScreenSizeMgr::ASPECT_RATIO.y, 1e-4);
        EXPECT_NEAR(c.reverse.x, ScreenSizeMgr::REVERSE_ASPECT_RATIO.x, 1e-4);
        EXPECT_NEAR(c.reverse.y, ScreenSizeMgr::REVERSE_ASPECT_RATIO.y, 1e-4);
        EXPECT_NEAR(c.offset.x, ScreenSizeMgr::SCREEN_OFFSET.x, 1e-3);
        EXPECT_NEAR(c.offset.y, ScreenSizeMgr::SCREEN_OFFSET.y, 1e-3);
        EXPECT_NEAR(c.full.x, ScreenSizeMgr::FULL_SCREEN.x, 1e-3);
        EXPECT_NEAR(c.full.y, ScreenSizeMgr::FULL_SCREEN.y, 1e-3);
        EXPECT_EQ(c.mode, ScreenSizeMgr::CURRENT_ASPECT_MODE);
        EXPECT_EQ(static_cast<float>(c.width), ScreenSizeMgr::ORIGINAL_PHYSICAL_SCREEN.x);
        EXPECT_EQ(640.0f, ScreenSizeMgr::PORTRAIT_SCREEN.x);
    }
}

struct AttachCase {
    const char* name;
    int width, height; // physical screen
    unsigned flags;
    FakeElement expected; // from (100, 200), 50×60, scale 1
};

// The margin is subtracted for left and top and added for right and bottom: y = 200 becomes 112 or
// 288 on the tall screen, x = 100 becomes 60 or 140 on the wide one. Sizes are set before self
// scale is worked out, so 0x1100 widens 50 to 720 and then scales by 720 / 720 = 1. With the
// centring bits set, even ATTACH_LEFT leaves x at 100.
TEST_F(ScreenSizeMgrTest, AttachmentsPinElementsToThePhysicalEdges)
{
    // 768×1024 has margins (40, 0) and a full screen of 720×960; 640×1136 has (0, 88) and 640×1136.
    const AttachCase cases[] = {
        {"left top, tall", 640, 1136, ATTACH_LEFT | ATTACH_TOP, {100, 112, 50, 60, 1, 1}},
        {"right bottom, tall", 640, 1136, ATTACH_RIGHT | ATTACH_BOTTOM, {100, 288, 50, 60, 1, 1}},
        {"right bottom, wide", 768, 1024, ATTACH_RIGHT | ATTACH_BOTTOM, {140, 200, 50, 60, 1, 1}},
        {"left wins over right", 768, 1024, ATTACH_LEFT | ATTACH_RIGHT, {60, 200, 50, 60, 1, 1}},
        {"top wins over bottom", 640, 1136, ATTACH_TOP | ATTACH_BOTTOM, {100, 112, 50, 60, 1, 1}},
        {"centring bits record nothing", 768, 1024, 0x12 | ATTACH_LEFT, {100, 200, 50, 60, 1, 1}},
        {"covering layer 0x309", 768, 1024, 0x309, {60, 200, 720, 960, 1, 1}},
        {"background 0x3000", 640, 1136, 0x3000, {100, 200, 50, 60, 640.0f / 50, 1136.0f / 60}},
        {"full width then self scale", 768, 1024, 0x1100, {100, 200, 720, 60, 1, 1}},
        {"self scale overrides physical scale", 768, 1024, 0x1400, {100, 200, 50, 60, 720.0f / 50, 1}},
        {"top and physical x 0x408", 768, 1024, 0x408, {100, 200, 50, 60, 720.0f / 640, 1}},
        {"physical y", 640, 1136, ATTACH_SCALE_TO_PHYSICAL_Y, {100, 200, 50, 60, 1, 1136.0f / 960}},
        {"design-size screen moves nothing", 640, 960, 0x309, {100, 200, 640, 960, 1, 1}},
    };
    for (const AttachCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::GlobalServices screen; // each case on empty tables
        screen.mapScreen(c.width, c.height);
        FakeElement e{100, 200, 50, 60, 1, 1};
        ScreenSizeMgr::attach(asElement(&e), c.flags);
        EXPECT_NEAR(c.expected.x, e.x, 1e-3);
        EXPECT_NEAR(c.expected.y, e.y, 1e-3);
        EXPECT_NEAR(c.expected.width, e.width, 1e-3);
        EXPECT_NEAR(c.expected.height, e.height, 1e-3);
        EXPECT_NEAR(c.expected.scaleX, e.scaleX, 1e-4);
        EXPECT_NEAR(c.expected.scaleY, e.scaleY, 1e-4);
        // e ends with this pass of the loop, so the manager has to let go of its address first.
        ScreenSizeMgr::detach(asElement(&e));
    }
}

// attach() moves the element from where it stands, 100 to 60 to 20, while control() starts from
// the origin recorded by the first attachment: 100 - 40 = 60.
TEST_F(ScreenSizeMgrTest, RepeatedAttachShiftsTwiceButControlRestoresFromTheFirstOrigin)
{
    services.mapScreen(768, 1024);
    FakeElement e{100, 200, 50, 60, 1, 1};
    ScreenSizeMgr::attach(asElement(&e), ATTACH_LEFT);
    ScreenSizeMgr::attach(asElement(&e), ATTACH_LEFT);
    EXPECT_NEAR(20, e.x, 1e-3) << "two attachments shift twice";
    ScreenSizeMgr::control();
    EXPECT_NEAR(60, e.x, 1e-3) << "control puts the element at its first origin minus the margin";

    // A new mapping moves attached elements by the new margins.
    FakeElement bottom{10, 20, 0, 0, 1, 1};
    // 768×1024 has no vertical margin, so y is still 20 after this. The next mapping has 88 at the
    // bottom, giving 108, and none at the sides, which takes e back to 100.
    ScreenSizeMgr::attach(asElement(&bottom), ATTACH_BOTTOM | ATTACH_FULLSCREEN_HEIGHT);
    services.mapScreen(640, 1136);
    EXPECT_NEAR(100, e.x, 1e-3);
    EXPECT_NEAR(108, bottom.y, 1e-3);
    EXPECT_NEAR(1136, bottom.height, 1e-3);

    // Once detached, a mapping change leaves the element alone.
    ScreenSizeMgr::detach(asElement(&e));
    ScreenSizeMgr::detach(asElement(&bottom));
    // Were they still attached, this mapping would put e.x at 60 and bottom.y at 20.
    services.mapScreen(768, 1024);
    EXPECT_NEAR(100, e.x, 1e-3);
    EXPECT_NEAR(108, bottom.y, 1e-3);
}

TEST_F(ScreenSizeMgrTest, ListenersHearAttachControlAndDetach)
{
    services.mapScreen(640, 960);
    FakeElement e{0, 0, 0, 0, 1, 1};
    FakeElement stranger{0, 0, 0, 0, 1, 1};
    RecordingListener listener;
    // The margins are zero on this screen and the listener is called all the same, so the
    // notification does not depend on the element having moved.
    ScreenSizeMgr::attach(asElement(&e), &listener);
    EXPECT_EQ(std::vector<std::string>{"changed"}, listener.calls) << "called before attach returns";

    ScreenSizeMgr::control();
    EXPECT_EQ((std::vector<std::string>{"changed", "changed"}), listener.calls);

    ScreenSizeMgr::detach(asElement(&stranger));
    EXPECT_EQ(2u, listener.calls.size()) << "detaching an element never attached calls nobody";

    ScreenSizeMgr::detach(asElement(&e));
    EXPECT_EQ((std::vector<std::string>{"changed", "changed", "detached"}), listener.calls);
    ScreenSizeMgr::control();
    EXPECT_EQ(3u, listener.calls.size()) << "a detached listener hears nothing more";
}

// The calls store and clear a target and a speed, and COLLAPSE.y is still 0 at the end: nothing
// here has moved it toward the target.
TEST_F(ScreenSizeMgrTest, CollapseTargetIsRecordedOnly)
{
    ScreenSizeMgr::emulatePhysicalResolutionWithOffset(0, 100, 3);
    EXPECT_FLOAT_EQ(100, ScreenSizeMgr::COLLAPSE_TARGET.y);
    EXPECT_FLOAT_EQ(3, ScreenSizeMgr::speed);
    ScreenSizeMgr::resetEmulatedPhysicalResolution(5);
    EXPECT_FLOAT_EQ(0, ScreenSizeMgr::COLLAPSE_TARGET.y);
    EXPECT_FLOAT_EQ(0, ScreenSizeMgr::COLLAPSE.y);
}

} // namespace
