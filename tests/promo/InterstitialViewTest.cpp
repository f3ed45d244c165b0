// The house interstitial on screen: the picture's scale for each screen shape, the appear and
// disappear timelines with the moment it takes touches, the touches it keeps from the screen
// below and a tap beside the buttons counting as the action.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/element/RectangleElement.h"
#include "graphics/widgets/Button.h"
#include "promo/InterstitialBanner.h"
#include "promo/PromoFixture.h"

using namespace promotest;

namespace {

// Drives an interstitial view frame by frame under a parent element and compares what its delegate
// hears with a written list. The recorder supplies two plain 40 by 40 buttons and appends a word
// for each report, so one comparison covers both the reports and their order. A test makes the
// view with the recorder as delegate, runs it past its appearance and then touches or closes it.
// Holder and recorder belong to the fixture, so each test starts with an empty parent and an empty
// list.
class BannerRecorder : public InterstitialBannerDelegate {
public:
    void interstitialOpened(BaseBanner*) override { calls.push_back("opened"); }
    void interstitialClosed(BaseBanner*) override { calls.push_back("closed"); }
    void interstitialActionPressed(BaseBanner*) override { calls.push_back("action"); }
    void interstitialCancelPressed(BaseBanner*) override { calls.push_back("cancel"); }
    BaseElement* provideActionButton(BaseBanner*) override { return button(); }
    BaseElement* provideCloseButton(BaseBanner*) override { return button(); }
    static Button* button()
    {
        RectangleElement* up = RectangleElement::create();
        RectangleElement* down = RectangleElement::create();
        up->width = down->width = 40;
        up->height = down->height = 40;
        Button* b = Button::create(up, down, -1);
        b->width = b->height = 40;
        return b;
    }
    std::vector<std::string> calls;
};

class InterstitialView : public PromoTest {
protected:
    void SetUp() override
    {
        PromoTest::SetUp();
        services.mapScreen(640, 960);
        holder = RectangleElement::create();
        // The fixture's own reference, given back in TearDown, keeps the holder for the whole
        // test.
        holder->retain();
    }
    void TearDown() override
    {
        holder->release();
        PromoTest::TearDown();
    }
    InterstitialBanner* make()
    {
        BaseBanner* banner = BaseBanner::alloc();
        banner->autorelease();
        banner->id = 5;
        banner->imageId = 5;
        InterstitialBanner* view = InterstitialBanner::allocAndAutorelease()->initWithBannerAndDelegate(banner, &recorder);
        holder->addChild(view);
        return view;
    }
    // Steps at 60 frames a second. The small tolerance absorbs rounding in the summed time: 0.6 s
    // is meant to be 36 updates, and a sum landing just under 0.6 would otherwise add a 37th.
    void run(InterstitialBanner* view, float seconds)
    {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60.0f)
            view->update(1.0f / 60.0f);
    }
    // Counts filled slots, since a slot below childrenCount() may hold null once its child has
    // gone.
    int children() const
    {
        int n = 0;
        for (int i = 0; i < holder->childrenCount(); ++i)
            n += holder->getChild(i) != nullptr;
        return n;
    }
    RectangleElement* holder = nullptr;
    BannerRecorder recorder;
};

TEST_F(InterstitialView, PictureFillsTheWidthOrTheHeightByScreenShape)
{
    // The choice is not a single threshold: 1.25 fills the width, 4:3 and 1.5 the height, 1.6 the
    // width again, and 16:9 and 1.8 the height.
    struct Case {
        double aspect;
        bool width;
    } cases[] = {{1.25, true}, {4.0 / 3.0, false}, {1.5, false}, {1.6, true}, {1.8, false}, {16.0 / 9.0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(InterstitialBanner::scalesToWidth(c.aspect), c.width) << c.aspect;
}

TEST_F(InterstitialView, TakesTouchesOnlyOnceItHasAppeared)
{
    InterstitialBanner* view = make();
    EXPECT_EQ(std::string(view->name ? view->name->asUtf8() : ""), "interstitial");
    EXPECT_FALSE(view->getTouchModeValue(YTOUCH_TOUCHABLE));
    // 27 updates, 0.45 s, end before the appearance does; the six further ones below bring it to
    // 0.55 s, past its end.
    run(view, 0.45f);
    EXPECT_FALSE(view->getTouchModeValue(YTOUCH_TOUCHABLE));
    EXPECT_TRUE(recorder.calls.empty());
    run(view, 0.1f);
    EXPECT_TRUE(view->getTouchModeValue(YTOUCH_TOUCHABLE));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"opened"}));
}

TEST_F(InterstitialView, ALongFrameAdvancesItByAtMostOneShortStep)
{
    InterstitialBanner* view = make();
    // Taken whole, five seconds would finish the appearance and report "opened"; the silence shows
    // that the step was cut.
    view->update(5.0f);
    EXPECT_FALSE(view->getTouchModeValue(YTOUCH_TOUCHABLE));
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(InterstitialView, EveryTouchIsKeptAndATapBesideTheButtonsIsTheAction)
{
    InterstitialBanner* view = make();
    run(view, 0.6f);
    EXPECT_TRUE(view->processTouchDown(-500, -500, 0));
    EXPECT_TRUE(view->processTouchUp(-500, -500, 0));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"opened", "action"}));
}

TEST_F(InterstitialView, CloseScalesOutThenLeavesAtTheNextUpdate)
{
    InterstitialBanner* view = make();
    run(view, 0.6f);
    view->close();
    EXPECT_FALSE(view->getTouchModeValue(YTOUCH_TOUCHABLE)) << "no touches while it leaves";
    // The second call while it is leaving must add nothing, so "cancel" stands once in the list.
    view->close();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"opened", "cancel"}));
    run(view, 0.5f);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"opened", "cancel", "closed"}));
    // "closed" is reported while the view is still in its parent; the removal waits for one more
    // update.
    EXPECT_EQ(children(), 1);
    view->update(1.0f / 60.0f);
    EXPECT_EQ(children(), 0);
}

} // namespace
