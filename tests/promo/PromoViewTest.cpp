// The cross-promotion view over a level: what a view made without a promotion shows, the first
// tap opening the scene, the buttons' counters and link, closing once, and the scene's motion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/Preferences.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/Image.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/widgets/Button.h"
#include "play/PromoDelegates.h"
#include "platform/system/RecordingLauncher.h"
#include "promo/CrossPromotion.h"
#include "promo/PromoFixture.h"

using namespace promotest;

namespace {

class ViewRecorder : public PromoViewDelegate {
public:
    void promoOpened(PromoView*) override { calls.push_back("opened"); }
    void promoClosed(PromoView*) override { calls.push_back("closed"); }
    std::vector<std::string> calls;
};

// Walks the tree depth first and puts a button down before its children, so the result is in tree
// order, which the check of the ids 0 and 1 relies on. A slot without a child is skipped.
void collectButtons(BaseElement* e, std::vector<Button*>& out)
{
    if (Button* b = dynamic_cast<Button*>(e))
        out.push_back(b);
    for (int i = 0; i < e->childrenCount(); ++i)
        if (BaseElement* c = e->getChild(i))
            collectButtons(c, out);
}

class PromoViewTest : public PromoTest {
protected:
    void SetUp() override
    {
        PromoTest::SetUp();
        services.mapScreen(640, 960);
        platform::system::setLauncher(&launcher);
        // The flag is static and stays set once a view has been made, so it is cleared for each
        // test; otherwise a test would start with the state the one before it left.
        PromoView::wasShown = false;
        holder = RectangleElement::create();
        holder->retain();
    }
    void TearDown() override
    {
        holder->release();
        // The launcher is a member and dies with the fixture, so the global pointer to it is
        // cleared first.
        platform::system::setLauncher(nullptr);
        PromoTest::TearDown();
    }
    // Goes before make(), as the view takes up the promotion when it is created. The url is pasted
    // into the XML as it stands, so it must hold no markup characters such as an ampersand.
    void storePromotion(const std::string& url)
    {
        ASSERT_TRUE(PromoLoader::store(parse("<promo><available>1</available><date>0</date><url>" + url +
                                             "</url><title><en>The sequel</en></title></promo>")));
    }
    PromoView* make()
    {
        PromoView* view = PromoView::createWithParameters(Vector{100, 200}, &recorder);
        holder->addChild(view);
        return view;
    }
    int count(const char* key) { return prefs->getIntForKey(S(key)); }
    // childrenCount() counts slots, and a slot may be null, so the children are counted one by
    // one.
    int children() const
    {
        int n = 0;
        for (int i = 0; i < holder->childrenCount(); ++i)
            n += holder->getChild(i) != nullptr;
        return n;
    }
    std::vector<Button*> buttons(PromoView* view)
    {
        std::vector<Button*> out;
        collectButtons(view, out);
        return out;
    }

    testsupport::RecordingLauncher launcher;
    RectangleElement* holder = nullptr;
    ViewRecorder recorder;
};

// The delegate hears of the opening when the view is made, even without a promotion, while the
// view's own opened flag waits for a tap that opens the scene. Here the first happens and the
// second does not.
TEST_F(PromoViewTest, WithoutAPromotionOnlyTheBlackoutShowsAndNoTapOpensIt)
{
    PromoView* view = make();
    EXPECT_TRUE(PromoView::wasShown);
    EXPECT_FALSE(PromoView::shouldShow()) << "never a second view in one process";
    EXPECT_EQ(view->name->asUtf8(), "promoView");
    EXPECT_EQ(view->wumpet, nullptr);
    EXPECT_EQ(count("PREFS_VRL2_F2P_AD_COUNT"), 0);
    EXPECT_FALSE(view->processTouchDown(100, 200, 0));
    EXPECT_FALSE(view->opened);
    view->close();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"opened"})) << "close does nothing before the scene opens";
}

TEST_F(PromoViewTest, FirstTapOpensTheSceneAndTheButtonsCountAndClose)
{
    storePromotion("https://example.test/vrl2");
    PromoView* view = make();
    ASSERT_NE(view->wumpet, nullptr);
    EXPECT_EQ(count("PREFS_VRL2_F2P_AD_COUNT"), 1);
    EXPECT_FALSE(view->processTouchDown(10, 10, 1)) << "a second finger is refused";
    EXPECT_TRUE(view->processTouchDown(10, 10, 0));
    ASSERT_TRUE(view->opened);
    std::vector<int> ids;
    for (Button* b : buttons(view))
        ids.push_back(b->buttonID);
    EXPECT_EQ(ids, (std::vector<int>{0, 1})) << "the close button, then the link";

    view->onButtonPressed(PromoView::BUTTON_LINK);
    EXPECT_EQ(count("PREFS_VRL2_F2P_AD_PRESS_COUNT"), 1);
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].back(), "https://example.test/vrl2");

    view->onButtonPressed(PromoView::BUTTON_CLOSE);
    // The button has closed the view already, so this second close must add neither a call nor a
    // count.
    view->close();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"opened", "closed"}));
    EXPECT_EQ(count("PREFS_VRL2_F2P_AD_CLOSE_COUNT"), 1);
    // Closing leaves the view in the holder until its next update takes it out, so view is not
    // used after that update.
    EXPECT_EQ(children(), 1);
    view->update(1.0f / 60.0f);
    EXPECT_EQ(children(), 0);
}

TEST_F(PromoViewTest, ALinkThatIsNoWebAddressOnlyCountsThePress)
{
    storePromotion("javascript:alert(1)");
    PromoView* view = make();
    view->processTouchDown(10, 10, 0);
    view->onButtonPressed(PromoView::BUTTON_LINK);
    EXPECT_EQ(count("PREFS_VRL2_F2P_AD_PRESS_COUNT"), 1);
    EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(PromoViewTest, CloudsAndSkylinesDriftAndWrapAndTheSignSwings)
{
    storePromotion("https://example.test/vrl2");
    PromoView* view = make();
    view->processTouchDown(10, 10, 0);
    // The cloud starts one unit short of its width of 50, so the step of this update has to carry
    // it past the edge.
    for (Image* cloud : view->clouds) {
        cloud->width = 50;
        cloud->x = -49;
    }
    for (Image* skyline : view->skylines) {
        skyline->width = 100;
        skyline->x = -99;
    }
    const float sign0 = view->pendulum->rotation;
    view->update(0.1f);
    const float screen = ScreenSizeMgr::FULL_SCREEN.x;
    EXPECT_FLOAT_EQ(view->clouds[0]->x, 50 + 1.1f * screen) << "past its own width off the left: back at the right";
    // A skyline keeps its overshoot: in 0.1 s it moves 16 left to -115, past its width of 100, and
    // two widths bring it to 85. The third one moves 8, to -107 and then 93.
    EXPECT_FLOAT_EQ(view->skylines[0]->x, -99 - 16 + 200);
    EXPECT_FLOAT_EQ(view->skylines[2]->x, -99 - 8 + 200);
    EXPECT_NE(view->pendulum->rotation, sign0);
    EXPECT_GE(view->pendulum->rotation, -60.0f);
    EXPECT_LE(view->pendulum->rotation, 0.0f);
}

} // namespace
