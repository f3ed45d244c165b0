// The modal popup and the busy overlay: frame, dimming read back from a headless canvas at
// physical sizes other than the design size, touches, closing, and the single overlay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "WidgetFixtures.h"
#include "graphics/YGLBatch.h"
#include "graphics/app/AppFixtures.h"
#include "graphics/app/View.h"
#include "graphics/element/ActionNames.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/Processing.h"
#include "graphics/widgets/TiledImage.h"
#include "graphics/widgets/VRLPopup.h"
#include "support/FixedStep.h"
#include "support/HeadlessGL.h"

namespace {

using testsupport::Pixel;
using widgettest::Log;
using widgettest::sizedElement;


// The popup frame's atlas: bottom (quad 0) 200 × 30, middle (quad 1) 200 × 10, top (quad 2)
// 200 × 40. Recorded, not drawn.
void putFrameArt(widgettest::WidgetResources* resources)
{
    // The popup finds its frame under id 343 while it is being built, so this has to run before
    // initWithHeight.
    resources->put(
        343, widgettest::RecordingTexture::create(256, 128, {{0, 0, 200, 30}, {0, 30, 200, 10}, {0, 40, 200, 40}}));
}

// Writes the delegate calls into a log in the order they arrive, so a test can check their number
// and sequence in one comparison. The log is borrowed and must outlive this object.
class PopupLog : public VRLPopupDelegate {
public:
    explicit PopupLog(Log* log) : log_(log) {}
    void popupClosed(VRLPopup* popup) override
    {
        log_->push_back("closed");
        // Calls back into the popup from inside its own closing notice, the moment at which a
        // second hide could lead to a second notice.
        if (hideAgainWhenClosed)
            popup->hidePopup();
    }
    void popupClosePressed(VRLPopup*) override { log_->push_back("close pressed"); }
    void popupWillShow(VRLPopup*) override { log_->push_back("will show"); }

    bool hideAgainWhenClosed = false;

private:
    Log* log_;
};

TEST(VRLPopup, BuildsItsFrameFromTheThreePieces)
{
    widgettest::WidgetResourceScope scope;
    putFrameArt(scope.resources);
    VRLPopup* popup = VRLPopup::allocAndAutorelease()->initWithHeight(900);
    EXPECT_EQ(200, popup->width) << "as wide as the middle piece";
    EXPECT_EQ(900, popup->height);
    ASSERT_EQ(3, popup->childrenCount());
    EXPECT_EQ(popup->topImage, popup->getChild(0));
    EXPECT_EQ(40, popup->topImage->height);
    EXPECT_EQ(TOP | HCENTER, popup->topImage->parentAnchor);
    EXPECT_EQ(BOTTOM | HCENTER, popup->getChild(1)->anchor);
    TiledImage* middle = dynamic_cast<TiledImage*>(popup->getChild(2));
    ASSERT_NE(nullptr, middle) << "the middle piece is tiled and drawn last";
    EXPECT_EQ(40, middle->y) << "right below the top piece";
    // The middle fills what the caps leave: 900 − 40 − 30 = 830.
    EXPECT_EQ(900 - 40 - 30, middle->height);
    EXPECT_TRUE(popup->isModal);
    EXPECT_TRUE(popup->blockTouches);
    ASSERT_NE(nullptr, popup->getTimeline(0));
    ASSERT_NE(nullptr, popup->getTimeline(1));
    EXPECT_NEAR(0.6f, popup->getTimeline(0)->getLength(), 1e-6) << "the show animation";
    EXPECT_NEAR(0.3f, popup->getTimeline(1)->getLength(), 1e-6) << "the hide animation";
}

// The dimming is drawn over a white screen; the popup's frame is recorded, not drawn, so every
// pixel shows the dimming alone.
TEST(VRLPopup, TheDimmingCoversTheWholePhysicalScreen)
{
    struct Size {
        int w, h;
    };
    // The design screen is 640 × 960, or 2:3. The first size is wider in proportion, the second is
    // narrower and the third matches it, so dimming that covered just the design area would miss
    // corners in the first two.
    for (Size size : {Size{120, 120}, Size{90, 200}, Size{64, 96}}) {
        testsupport::HeadlessCanvas gl(size.w, size.h);
        ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
        widgettest::WidgetResourceScope scope;
        putFrameArt(scope.resources);
        // White makes the dimming measurable: black at half strength over 255 leaves about 128.
        gl.clear(1, 1, 1, 1);
        View* view = View::allocAndAutorelease()->initFullscreen();
        VRLPopup* popup = VRLPopup::allocAndAutorelease()->initWithHeight(300);
        popup->setAnchors(CENTER);
        popup->showPopupInView(view);
        // The popup is at scale 0 when it is drawn below, and the screen must be dimmed all the
        // same, so the dimming can't depend on the popup's own scale.
        EXPECT_EQ(0, popup->scaleX) << "the show animation starts from nothing";
        YGLBatch::setDefaultProjectionAndColor();
        view->draw();

        const Pixel half = {128, 128, 128, 255};
        const int w = size.w - 1, h = size.h - 1;
        // The four corners and the middle; w and h are the last valid pixel indices, not the
        // sizes.
        for (const auto& at : std::vector<std::pair<int, int>>{{0, 0}, {w, 0}, {0, h}, {w, h}, {w / 2, h / 2}}) {
            EXPECT_TRUE(testsupport::pixelNear(half, gl.pixel(at.first, at.second), 2))
                << size.w << " × " << size.h << " screen, pixel (" << at.first << ", " << at.second << ")";
        }
    }
}

// A popup of 200 × 300 in the middle of a 640 × 960 view (x 220..420, y 330..630) with buttons 0
// and 2, and an element behind it that logs the touches it gets.
class PopupStage : public ::testing::Test {
protected:
    testsupport::HeadlessCanvas gl{64, 96};
    widgettest::WidgetResourceScope scope;
    widgettest::SoundScope sounds;
    Log log;
    // Declared after log, because members are initialised in that order and the delegate takes the
    // log's address.
    PopupLog delegate{&log};
    View* view = nullptr;
    VRLPopup* popup = nullptr;
    Button* closeButton = nullptr;
    Button* otherButton = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
        putFrameArt(scope.resources);
        view = View::allocAndAutorelease()->initFullscreen();
        BaseElement* behind = sizedElement(640, 960);
        behind->touchMode |= YTOUCH_SELF;
        // Registers the same handler for the events 0 to 2. It returns true, so a touch that gets
        // past the popup would be taken here and show up as "behind" in the log.
        for (int ev = 0; ev < 3; ev++) {
            behind->registerEvent(static_cast<Y_BASE_EVENT>(ev), [this](float, float, int) {
                log.push_back("behind");
                return true;
            });
        }
        view->addChild(behind);

        popup = VRLPopup::allocAndAutorelease()->initWithHeight(300);
        popup->setAnchors(CENTER);
        popup->delegate = &delegate;
        closeButton = Button::create(sizedElement(100, 50), sizedElement(100, 50), 0);
        otherButton = Button::create(sizedElement(100, 50), sizedElement(100, 50), 2);
        // Makes the positions below count from the popup's top left corner at (220, 330), which
        // gives the screen ranges noted beside them.
        closeButton->parentAnchor = otherButton->parentAnchor = LEFT | TOP;
        closeButton->setPos(Vector{50, 50});  // 270..370, 380..430
        otherButton->setPos(Vector{50, 200}); // 270..370, 530..580
        // Presses go to the popup's onButtonPressed with the button's id; in these tests id 0
        // closes and id 2 does nothing but click.
        closeButton->delegate = otherButton->delegate = popup;
        popup->addChild(closeButton);
        popup->addChild(otherButton);
    }

    // Runs updates and draws until the given time is covered. The slack of 1e-4 keeps rounding in
    // the summed float from adding one step too many.
    void frames(float seconds)
    {
        for (float t = 0; t < seconds - 1e-4f; t += kStep) {
            view->update(kStep);
            YGLBatch::setDefaultProjectionAndColor();
            view->draw();
        }
    }
    bool tap(float x, float y)
    {
        // Both results are stored first, so the up is sent even when the down was refused and no
        // touch is left open.
        const bool down = view->processTouchDown(x, y, 0);
        const bool up = view->processTouchUp(x, y, 0);
        return down && up;
    }
    bool isClick(const std::vector<int>& played)
    {
        // Either of two sounds is accepted, but exactly one must have been played since the log of
        // sounds began.
        return played.size() == 1 && (played[0] == 359 || played[0] == 360);
    }
};

TEST_F(PopupStage, SwallowsTouchesWhileItScalesInAndPassesThemToItsChildrenAfterwards)
{
    popup->showPopupInView(view);
    EXPECT_EQ((Log{"will show"}), log);
    // Halfway through the show animation of 0.6 s, when touches are still blocked.
    frames(0.3f);
    EXPECT_TRUE(tap(320, 555)) << "a modal popup takes every touch";
    EXPECT_TRUE(tap(10, 10));
    EXPECT_EQ((Log{"will show"}), log) << "nothing behind the popup, and no child, heard the taps";
    EXPECT_TRUE(sounds.sounds->played.empty());

    // 0.3 + 0.35 = 0.65 s, just past the end of the show animation, which unblocks the touches.
    frames(0.35f);
    EXPECT_FALSE(popup->blockTouches);
    EXPECT_TRUE(tap(320, 555)) << "button 2";
    EXPECT_TRUE(isClick(sounds.sounds->played)) << "a press plays click sound 359 or 360";
    // This point is outside the popup's frame, and the popup takes the touch there too.
    EXPECT_TRUE(tap(10, 10));
    EXPECT_EQ((Log{"will show"}), log) << "button 2 only clicks, and the element behind still hears nothing";
    // The element behind is child 0 of the view, so an open popup is child 1.
    EXPECT_EQ(popup, view->getChild(1)) << "still open";
}

TEST_F(PopupStage, ButtonZeroClosesAndTheDelegateHearsOnce)
{
    popup->showPopupInView(view);
    frames(0.1f);
    // Called directly because touches are still blocked here and a tap would not reach the button.
    popup->onButtonPressed(0);
    EXPECT_TRUE(sounds.sounds->played.empty()) << "a press during the show animation is ignored";
    EXPECT_EQ((Log{"will show"}), log);

    frames(0.6f);
    EXPECT_TRUE(tap(320, 405));
    EXPECT_TRUE(isClick(sounds.sounds->played));
    // The press is reported at once, while "closed" waits for the hide animation of 0.3 s.
    EXPECT_EQ((Log{"will show", "close pressed"}), log);
    EXPECT_TRUE(popup->blockTouches);
    EXPECT_TRUE(popup->isTimelineAtIndexPlaying(1));

    frames(0.15f);
    // The time is chosen so that a restart would show: the hide has run 0.15 s and gets 0.2 s
    // more. That finishes the first run at 0.35 s, but a fresh one would still need 0.1 s and
    // "closed" would be missing below.
    popup->hidePopup(); // changes nothing while hiding
    // Swallowed without a press, which the count of one click at the end confirms.
    EXPECT_TRUE(tap(320, 405));
    frames(0.2f);
    EXPECT_EQ((Log{"will show", "close pressed", "closed"}), log);
    EXPECT_EQ(nullptr, popup->delegate);
    EXPECT_TRUE(popup->removeOnNextUpdate);

    // Holds the popup past its removal from the view, so that its parent can still be read; the
    // release below matches it.
    popup->retain();
    view->update(kStep);
    EXPECT_EQ(nullptr, view->getChild(1)) << "gone at the parent's next update";
    EXPECT_EQ(nullptr, popup->parent);
    popup->release();
    EXPECT_EQ(1u, sounds.sounds->played.size()) << "one click in all";
}

TEST_F(PopupStage, ADelegateThatHidesAgainStillHearsOnce)
{
    delegate.hideAgainWhenClosed = true;
    popup->showPopupInView(view);
    frames(0.7f);
    popup->hidePopup();
    // More than three times the length of the hide animation, so a second hide started from the
    // delegate would have time to end and log "closed" again.
    frames(1.0f);
    EXPECT_EQ((Log{"will show", "closed"}), log);
}

TEST_F(PopupStage, AHideStartedDuringTheShowKeepsTouchesBlocked)
{
    popup->showPopupInView(view);
    frames(0.4f);
    popup->hidePopup();
    // At 0.4 + 0.25 = 0.65 s the show has ended, and the hide, 0.25 s in, has not. The end of the
    // show normally unblocks touches and must not do so here.
    frames(0.25f); // the show animation has ended, the hide goes on
    EXPECT_FALSE(popup->isTimelineAtIndexPlaying(0));
    EXPECT_TRUE(popup->isTimelineAtIndexPlaying(1));
    EXPECT_TRUE(popup->blockTouches);
    EXPECT_TRUE(tap(320, 405));
    EXPECT_TRUE(sounds.sounds->played.empty()) << "no button is pressed while the popup scales out";
    EXPECT_EQ((Log{"will show"}), log);
    // Brings the hide to 0.35 s, past its 0.3 s.
    frames(0.1f);
    EXPECT_EQ((Log{"will show", "closed"}), log);
}

// --- through the application's root controller ---

class ScreenStage : public apptest::Stage {
protected:
    widgettest::WidgetResourceScope scope;
    View* view = nullptr;

    void SetUp() override
    {
        // Runs first because root, used below, is set up by the base class.
        apptest::Stage::SetUp();
        putFrameArt(scope.resources);
        view = View::allocAndAutorelease()->initFullscreen();
        ViewController* c = controller({view}, root);
        // The controller is added under id 0, activated by that id, and then told to show its view
        // 0. Together these steps make this the view that showPopupInCurrentView and
        // showProcessing put their elements into.
        root->addChildwithID(c, 0);
        root->activateChild(0);
        c->showView(0);
    }

    int overlays()
    {
        // Counts by type among the view's direct children, so it also finds an overlay that is
        // fading out.
        int n = 0;
        for (int i = 0; i < view->childrenCount(); i++) {
            if (dynamic_cast<Processing*>(view->getChild(i)))
                n++;
        }
        return n;
    }
    // Updates without drawing, unlike the function of the same name in PopupStage.
    void frames(float seconds)
    {
        for (float t = 0; t < seconds - 1e-4f; t += kStep)
            view->update(kStep);
    }
};

TEST_F(ScreenStage, APopupShowsInTheViewOnScreen)
{
    VRLPopup* popup = VRLPopup::allocAndAutorelease()->initWithHeight(300);
    popup->showPopupInCurrentView();
    EXPECT_EQ(view, popup->parent);
    EXPECT_TRUE(popup->isTimelineAtIndexPlaying(0));
}

TEST_F(ScreenStage, OnlyOneBusyOverlayAtATime)
{
    EXPECT_FALSE(Processing::isActive());
    Processing::hideProcessing(); // nothing to hide
    Processing::showProcessing(false);
    Processing::showProcessing(false);
    EXPECT_EQ(1, overlays());
    EXPECT_TRUE(Processing::isActive());
    Processing* overlay = dynamic_cast<Processing*>(view->getChildWithName(YString::createWithAscii("processing", -1)));
    ASSERT_NE(nullptr, overlay);
    EXPECT_EQ(LEFT | TOP, overlay->parentAnchor);
    frames(0.3f);
    EXPECT_NEAR(0.7f, overlay->color.a, 1e-6) << "dimmed to 70 %";
    EXPECT_TRUE(view->processTouchDown(10, 10, 0)) << "the overlay takes every touch";

    Processing::hideProcessing();
    frames(0.1f);
    EXPECT_TRUE(Processing::isActive()) << "an overlay fading out still counts";
    // A request during the fade-out is dropped: it neither adds an overlay nor stops the fade, as
    // the checks below show when the old one goes and none is left.
    Processing::showProcessing(false);
    EXPECT_EQ(1, overlays());
    // 0.1 + 0.15 = 0.25 s into the fade the overlay is marked for removal; it leaves the view in
    // the update that follows.
    frames(0.15f);
    EXPECT_TRUE(overlay->removeOnNextUpdate);
    frames(kStep);
    EXPECT_FALSE(Processing::isActive());
    EXPECT_EQ(0, overlays());

    Processing::showProcessing(false);
    EXPECT_EQ(1, overlays()) << "a new overlay once the old one is gone";
}

TEST_F(ScreenStage, TheOverlayWithProgressTurnsItsSpinnerButNotItsText)
{
    // Spinner quad 0 at offset (300, 400); text mark quad 1, 100 × 20 at offset (270, 460).
    widgettest::RecordingTexture* art =
        widgettest::RecordingTexture::create(128, 64, {{0, 0, 40, 40}, {40, 0, 100, 20}});
    art->quadOffsets[0] = Vector{300, 400};
    art->quadOffsets[1] = Vector{270, 460};
    scope.resources->put(346, art);
    // The string's id has the same form as a quad's, with the resource 363 in the upper half and
    // the entry 32 in the lower.
    scope.resources->putString((363 << 16) | 32, "Please wait");

    Processing::showProcessing(true);
    Processing* overlay = dynamic_cast<Processing*>(view->getChildWithName(YString::createWithAscii("processing", -1)));
    ASSERT_NE(nullptr, overlay);
    ASSERT_EQ(1, overlay->childrenCount());
    BaseElement* container = overlay->getChild(0);
    EXPECT_EQ(640, container->width);
    EXPECT_EQ(960, container->height);
    ASSERT_EQ(1, container->childrenCount());
    BaseElement* spinner = container->getChild(0);
    EXPECT_EQ(300, spinner->x);
    EXPECT_EQ(400, spinner->y);
    EXPECT_EQ(LEFT | TOP, spinner->parentAnchor);
    // The text is a child of the spinner and takes its position from it, but with this off it does
    // not turn along with it.
    EXPECT_FALSE(spinner->passTransformationsToChildren);
    // Keeps the overlay's 70 % dimming colour from tinting the spinner and the text.
    EXPECT_FALSE(overlay->passColorToChildren);
    ASSERT_EQ(1, spinner->childrenCount());
    Text* text = dynamic_cast<Text*>(spinner->getChild(0));
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("Please wait", text->getString() ? text->getString()->getStdString() : "");
    // The text goes to the middle of its mark: 270 + 100 / 2 = 320 and 460 + 20 / 2 = 470.
    EXPECT_EQ(320, text->x);
    EXPECT_EQ(470, text->y);

    frames(0.2f);
    // The tolerance allows for the angle reached in whole update steps.
    EXPECT_NEAR(90, spinner->rotation, 1.5) << "a quarter turn in 0.2 s";
    // A quarter turn in 0.2 s is a full one in 0.8 s, so at 1.0 s an animation that ran once would
    // have ended.
    frames(0.8f);
    EXPECT_TRUE(spinner->isTimelineAtIndexPlaying(0)) << "the spinner turns for ever";
}

TEST(Processing, CoversTheWholePhysicalScreen)
{
    testsupport::HeadlessCanvas gl(90, 200);
    ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
    gl.clear(1, 1, 1, 1);
    View* view = View::allocAndAutorelease()->initFullscreen();
    // Built by hand, without showProcessing, since this test sets up no root controller with a
    // current view. The anchor and the fade-in timeline therefore have to be set and started here.
    Processing* overlay = Processing::allocAndAutorelease()->initWithProgress(false);
    overlay->parentAnchor = LEFT | TOP;
    view->addChild(overlay);
    overlay->playTimeline(0);
    for (int i = 0; i < 20; i++)
        view->update(kStep);
    YGLBatch::setDefaultProjectionAndColor();
    view->draw();
    // 255 × 0.3 = 76.5, which rounds to 77; the comparison allows a difference of 2.
    const Pixel dimmed = {77, 77, 77, 255}; // white at 30 %
    for (const auto& at : std::vector<std::pair<int, int>>{{0, 0}, {89, 0}, {0, 199}, {89, 199}, {45, 100}})
        EXPECT_TRUE(testsupport::pixelNear(dimmed, gl.pixel(at.first, at.second), 2))
            << "pixel (" << at.first << ", " << at.second << ")";
}

} // namespace
