// The button builders: the screen-scale rule, where pieces go relative to their base quad, and the
// episode button's dimmed and empty forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/Image.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/ToggleButton.h"
#include "play/Factory.h"
#include "support/GlobalServices.h"
#include "support/TestAtlases.h"
#include "support/TestResources.h"

namespace {

using testsupport::QuadArt;

// The resource manager is handed to `services`, and the pointer kept here is just for adding
// atlases, so the fixture does not release it. The three quads differ in size and offset so that a
// piece placed by the wrong quad shows up in the numbers.
class FactoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        resources = services.setResourceMgr(testsupport::TestResources::alloc());
        services.mapScreen(640, 960);
        // Resource 39: three quads of different sizes at offsets of their own.
        resources->put(39, testsupport::makeSizedAtlas(39, {QuadArt{40, 30, {100, 50}}, QuadArt{44, 34, {98, 48}},
                                                            QuadArt{10, 10, {110, 60}}}));
    }

    testsupport::GlobalServices services;
    testsupport::TestResources* resources = nullptr;
};

TEST_F(FactoryTest, ButtonsTakeTheScreenScaleOnlyBetweenNinetyAndOneHundredPercent)
{
    struct Case {
        float ratio;
        float scale;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The ratio is used from 0.9 to 1.0 with both ends included, and otherwise the scale is 1. So
    // 640/680, about 0.941, is kept, while 640/720, about 0.889, and 1.01 are not. NaN fails every
    // ordered comparison, so it has to end up at 1 as well.
    const Case cases[] = {{1.0f, 1.0f}, {640.0f / 680.0f, 640.0f / 680.0f}, {0.95f, 0.95f}, {0.9f, 0.9f},
                          {640.0f / 720.0f, 1.0f}, {1.01f, 1.0f}, {nan, 1.0f}};
    for (const Case& c : cases) {
        ScreenSizeMgr::REVERSE_ASPECT_RATIO = Vector{c.ratio, c.ratio};
        const int q0 = Factory::quad(39, 0), q1 = Factory::quad(39, 1), q2 = Factory::quad(39, 2);
        BaseElement* built[] = {
            Factory::createButton(39, q0, q1, 1, nullptr, true, 1.0f),
            Factory::createButtonWithBase(351, q0, q1, 0, q2, 2, nullptr, Factory::NO_OFFSET),
            Factory::createIconAndTextButton(39, q0, q1, q2, nullptr, -1, 3, nullptr, false, 1, -1, -1),
            Factory::createToggleButton(39, q0, q1, q2, 4, nullptr, Factory::NO_OFFSET),
            Factory::createOvalButton(340, q2, 5, 0, nullptr, Factory::NO_OFFSET),
        };
        for (BaseElement* b : built) {
            EXPECT_FLOAT_EQ(b->scaleX, c.scale) << c.ratio;
            EXPECT_FLOAT_EQ(b->scaleY, c.scale) << c.ratio;
        }
        // The element form never scales.
        EXPECT_FLOAT_EQ(Factory::createButton(Image::createWithQuad(q0), 6, nullptr, 0.9f)->scaleX, 1.0f);
    }
}

TEST_F(FactoryTest, PiecesSitWhereTheirQuadsSitRelativeToTheBase)
{
    const int q0 = Factory::quad(39, 0), q1 = Factory::quad(39, 1), q2 = Factory::quad(39, 2);
    // Positions come from the atlas offsets. Quad 0 lies at (100, 50), which becomes the button's
    // own place; quad 1 lies at (98, 48), so the pressed piece is a child at (-2, -2). The last
    // argument, 0.8, ends up as the scale of that piece.
    Button* button = Factory::createButton(39, q0, q1, 7, nullptr, true, 0.8f);
    EXPECT_EQ(button->buttonID, 7);
    EXPECT_FLOAT_EQ(button->x, 100);
    EXPECT_FLOAT_EQ(button->y, 50);
    BaseElement* down = button->getChild(1);
    EXPECT_FLOAT_EQ(down->x, -2);
    EXPECT_FLOAT_EQ(down->y, -2);
    EXPECT_FLOAT_EQ(down->scaleX, 0.8f);

    // No offset: the icon at its own quad's place on the base; a given offset wins.
    ToggleButton* toggle = Factory::createToggleButton(39, q0, q1, q2, 8, nullptr, Factory::NO_OFFSET);
    // The path is the first state's button, its up piece, then the icon on it. Quad 2 at (110, 60)
    // less the base at (100, 50) gives (10, 10). The offset {3, 4} given further down replaces
    // that difference and is not added to it.
    BaseElement* icon = toggle->button1->getChild(0)->getChild(0);
    EXPECT_FLOAT_EQ(icon->x, 10);
    EXPECT_FLOAT_EQ(icon->y, 10);
    toggle = Factory::createToggleButton(39, q0, q1, q2, 8, nullptr, Vector{3, 4});
    icon = toggle->button1->getChild(0)->getChild(0);
    EXPECT_FLOAT_EQ(icon->x, 3);
    EXPECT_FLOAT_EQ(icon->y, 4);
    // State two's up is crossed out: its icon at half alpha under the cross mark.
    BaseElement* crossedUp = toggle->button2->getChild(0);
    EXPECT_EQ(crossedUp->childrenCount(), 2);
    EXPECT_FLOAT_EQ(crossedUp->getChild(0)->color.a, 0.5f);
    // NaN cannot be mistaken for a real offset, not even {0, 0}. Code that looks for it has to use
    // isnan, because NaN compares unequal to itself and a plain == would never match.
    EXPECT_TRUE(std::isnan(Factory::NO_OFFSET.x) && std::isnan(Factory::NO_OFFSET.y));
}

TEST_F(FactoryTest, AnEpisodeButtonIsLeftOutDimmedOrPlainAsAsked)
{
    BaseElement* parent = BaseElement::create();
    Factory::createEpisodeButtonForParent(parent, 1, nullptr, false, YString::createWithAscii("", -1), Vector{0, 0},
                                          Vector{0, 0}, false);
    EXPECT_EQ(parent->childrenCount(), 0);

    // With a null title and the flag before it false, the button is still built at the given
    // place, but it takes no touches, its first child is drawn at alpha 0.3 and no mark is added.
    Factory::createEpisodeButtonForParent(parent, 1, nullptr, false, nullptr, Vector{5, 6}, Vector{0, 0}, false);
    ASSERT_EQ(parent->childrenCount(), 1);
    Button* dimmed = dynamic_cast<Button*>(parent->getChild(0));
    ASSERT_NE(dimmed, nullptr);
    EXPECT_FALSE(dimmed->getTouchModeValue(YTOUCH_TOUCHABLE));
    EXPECT_FLOAT_EQ(dimmed->getChild(0)->color.a, 0.3f);
    EXPECT_EQ(dimmed->childrenCount(), 2) << "no mark without a title";
    EXPECT_FLOAT_EQ(dimmed->x, 5);

    Factory::createEpisodeButtonForParent(parent, 2, nullptr, true, nullptr, Vector{0, 0}, Vector{0, 0}, true);
    // The dimmed button from above is still child 0 of the same parent, so this one is child 1.
    // Its mark is found by name and has two timelines, the first already running when the builder
    // returns.
    Button* marked = dynamic_cast<Button*>(parent->getChild(1));
    ASSERT_NE(marked, nullptr);
    EXPECT_TRUE(marked->getTouchModeValue(YTOUCH_TOUCHABLE));
    BaseElement* mark = marked->getChildWithName(YString::createWithAscii("blank", -1));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getTimelinesCount(), 2);
    EXPECT_TRUE(mark->isTimelineAtIndexPlaying(0));
}

TEST_F(FactoryTest, ATextPulseReplacesTheElementsFirstTimelineAndReturnsToItsScale)
{
    BaseElement* text = BaseElement::create();
    // Starting from 0.5 rather than 1 shows that the pulse is relative: 0.15 s in, the scale is
    // 0.665, which is 1.33 times 0.5, and after 0.3 s it is back at 0.5. The last update of 0.01 s
    // steps just past the end.
    text->setScale(Vector{0.5f, 0.5f});
    Factory::animateTextChange(text);
    Factory::animateTextChange(text);
    ASSERT_EQ(text->getTimelinesCount(), 1);
    EXPECT_TRUE(text->isTimelineAtIndexPlaying(0));
    text->update(0.15f);
    EXPECT_NEAR(text->scaleX, 0.665f, 1e-3);
    text->update(0.15f);
    text->update(0.01f);
    EXPECT_NEAR(text->scaleX, 0.5f, 1e-3);
}

} // namespace
