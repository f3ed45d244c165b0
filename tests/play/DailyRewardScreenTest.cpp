// The daily gift screen's flow: boxes that take no tap until all four are shown, one grant per
// pick, the reveals in box order with the rest of the pick's sequence, the re-spin offer when a
// video is ready, and the close countdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YData.h"
#include "play/DailyRewardScreen.h"
#include "progress/DailyRewardServerConfig.h"
#include "progress/RewardedVideo.h"
#include "resources/ElementScenes.h"
#include "support/GlobalServices.h"
#include "support/SaveDataFixture.h"
#include "support/TestResources.h"

namespace {

const char* const ONE_SMALL_ONE_BIG = "<small_gift><gift type=\"hint\" amount=\"1\"/></small_gift>"
                                      "<big_gift><gift type=\"superpower\" amount=\"2\"/></big_gift>";

// Wraps the given lists in the root element and parses the text while the local string is still
// alive. A list left out of the argument is simply missing from the reward, which is how the first
// test gets one without big gifts.
DailyReward* rewardOf(const std::string& lists)
{
    const std::string text = "<vrl_wendrift_daily_gift>" + lists + "</vrl_wendrift_daily_gift>";
    XMLDocument* document = XMLDocument::create();
    document->parseData(YData::dataWithBytes(text.data(), static_cast<int>(text.size())));
    return DailyReward::createWithXml(document->root, true);
}

// A video network that always has a video and answers a show at once, watched or not.
class FakeVideos : public RewardedVideoBackend {
public:
    void initWithAdDelegate(VideoAdDelegate* d) override { delegate = d; }
    bool isAvailable() override { return true; }
    void loadAd() override {}
    // The answer comes back inside this call, so the test can look at the boxes as soon as the
    // popup's watch button returns, with no frames in between. The delegate is used without a
    // check, so initWithAdDelegate has to have run before a show.
    void showAd() override
    {
        ++shown;
        delegate->onVideoFinished(watched);
    }
    VideoAdDelegate* delegate = nullptr;
    bool watched = true;
    int shown = 0;
};

class DailyRewardScreenTest : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        services.setResourceMgr(testsupport::TestResources::alloc());
        services.mapScreen(640, 960);
        savedSeeds = DailyReward::seedSource;
        // Makes the draws repeatable: gtest builds a new fixture for each test, so the counter
        // starts at 0 and the first seeds are 2654435761 and then 1013904226, the double wrapped
        // to 32 bits. The lambda holds this fixture's pointer, so TearDown has to put the old
        // source back.
        DailyReward::seedSource = [this] { return ++seed * 2654435761u; };
    }
    void TearDown() override
    {
        if (screen)
            screen->release();
        // The manager is shared by the whole process, so an adapter left here would go on offering
        // videos to later tests that expect none.
        RewardedVideoManager::instance()->getImpl()->setAdapter(nullptr);
        DailyReward::seedSource = savedSeeds;
        SaveDataTest::TearDown();
    }

    // The manager's adapter until the test ends.
    FakeVideos& useFakeVideos()
    {
        auto videos = std::make_unique<FakeVideos>();
        // The reference is taken before the move, because the unique_ptr is empty afterwards. The
        // manager then owns the object, and the reference is good until TearDown replaces the
        // adapter.
        FakeVideos& made = *videos;
        RewardedVideoManager::instance()->getImpl()->setAdapter(std::move(videos));
        return made;
    }

    bool open(DailyReward* reward)
    {
        DailyRewardScreen* made = DailyRewardScreen::alloc();
        screen = made->initWithParams(reward, [this] { ++done; });
        if (!screen)
            made->release(); // a refused screen is the caller's to free
        return screen != nullptr;
    }
    // Frames of 1/60 s until the condition holds; false when it never does within 20 s.
    template <class F> bool runUntil(F condition)
    {
        // The condition is tested before each step, so one that already holds costs no time and
        // leaves `time` where it was. The check after the loop covers the last of the 1200 steps.
        for (int frame = 0; frame < 1200; ++frame) {
            if (condition())
                return true;
            step();
        }
        return condition();
    }
    // `order` becomes the sequence in which the boxes opened: a box goes in once, at the first
    // frame that finds more than two children on it. Two boxes opening in one frame would go in by
    // index, not by time.
    void step()
    {
        screen->update(DT);
        time += DT;
        // Boxes get animations as children: note when each got its first.
        for (int i = 0; i < 4; ++i)
            if (std::find(order.begin(), order.end(), i) == order.end() && screen->boxes[i]->childrenCount() > 2)
                order.push_back(i);
    }
    DailyRespinPopup* popup()
    {
        return dynamic_cast<DailyRespinPopup*>(screen->getChildWithName(YString::createWithAscii("DailyRespinPopup", -1)));
    }
    // Packs both stocks into one number for a single comparison: 3 superpowers and 5 hints give
    // 305. The two stay apart as long as there are fewer than 100 hints.
    int stock() { return preferences->getSPCount() * 100 + preferences->getHintsCount(); }
    int taken()
    {
        int n = 0;
        for (DailyRewardButton* box : screen->boxes)
            n += box->giftTaken;
        return n;
    }

    static constexpr float DT = 1.0f / 60;
    testsupport::GlobalServices services;
    std::function<uint32_t()> savedSeeds;
    uint32_t seed = 0;
    DailyRewardScreen* screen = nullptr;
    int done = 0;
    float time = 0;
    std::vector<int> order;
};

TEST_F(DailyRewardScreenTest, NoScreenWithoutAFullReward)
{
    DailyReward* smallOnly = rewardOf("<small_gift><gift type=\"hint\" amount=\"1\"/></small_gift>");
    EXPECT_FALSE(open(nullptr));
    EXPECT_FALSE(open(smallOnly));
    EXPECT_TRUE(smallOnly->shouldShowPopup()) << "the due flag is kept";
}

TEST_F(DailyRewardScreenTest, TapsBeforeTheBoxesAppearAndAfterThePickDoNothing)
{
    ASSERT_TRUE(open(rewardOf(ONE_SMALL_ONE_BIG)));
    const int before = stock();
    // Three boxes shown, the fourth still to come.
    ASSERT_TRUE(runUntil([&] { return screen->appearCount == 4; }));
    for (int id = 0; id < 4; ++id)
        screen->onButtonPressed(id);
    EXPECT_EQ(before, stock());
    EXPECT_EQ(0, taken());

    ASSERT_TRUE(runUntil([&] { return screen->boxesPickable; }));
    for (DailyRewardButton* box : screen->boxes)
        EXPECT_TRUE(box->visible);
    // Ids 4 and -1 lie just outside the four boxes and must leave the pick open, as the press on
    // box 1 right after them still has to count. That press uses the pick up, so box 1 again and
    // box 3 give nothing.
    screen->onButtonPressed(4);
    screen->onButtonPressed(-1);
    EXPECT_EQ(0, taken());
    screen->onButtonPressed(1);
    screen->onButtonPressed(1);
    screen->onButtonPressed(3);
    EXPECT_EQ(1, taken());
    EXPECT_TRUE(screen->boxes[1]->giftTaken);
}

TEST_F(DailyRewardScreenTest, APickWithoutVideoRevealsTheOthersInOrderAndCloses)
{
    ASSERT_TRUE(open(rewardOf(ONE_SMALL_ONE_BIG)));
    ASSERT_TRUE(runUntil([&] { return screen->boxesPickable; }));
    const int sp = preferences->getSPCount();
    const int hints = preferences->getHintsCount();
    screen->onButtonPressed(2);
    const std::vector<int> rest = screen->giftSequence;
    ASSERT_EQ(3u, rest.size());

    ASSERT_TRUE(runUntil([&] { return screen->allRevealed; }));
    const float revealedAt = time;
    EXPECT_EQ((std::vector<int>{2, 0, 1, 3}), order) << "the pick opens first, then 0, 1, 3";
    EXPECT_EQ(1, taken());
    EXPECT_TRUE(screen->boxes[2]->giftTaken);
    // Exactly one big gift among the four: the pick's own (superpowers) or one of the rest.
    const bool pickWasBig = preferences->getSPCount() == sp + 2;
    // The seed decides which gift the pick holds, so both outcomes are accepted if they agree. A
    // big pick adds 2 superpowers, leaves the hints alone and leaves no GIFT_BIG in the rest; a
    // small one adds 1 hint and leaves exactly one GIFT_BIG among the other three.
    EXPECT_TRUE(pickWasBig ? preferences->getHintsCount() == hints : preferences->getHintsCount() == hints + 1);
    EXPECT_EQ(pickWasBig ? 0 : 1, static_cast<int>(std::count(rest.begin(), rest.end(), GIFT_BIG)));

    ASSERT_TRUE(runUntil([&] { return done > 0; }));
    EXPECT_NEAR(0.7f, time - revealedAt, 2 * DT);
    // Another 2 s of frames after the close, long enough for a countdown that ran again to call
    // the callback a second time.
    for (int i = 0; i < 120; ++i)
        step();
    EXPECT_EQ(1, done) << "onDone runs once";
}

TEST_F(DailyRewardScreenTest, WatchedVideosGiveFourPicksAndNoReveals)
{
    FakeVideos& videos = useFakeVideos();
    ASSERT_TRUE(open(rewardOf(ONE_SMALL_ONE_BIG)));
    ASSERT_TRUE(runUntil([&] { return screen->boxesPickable; }));
    const int before = preferences->getSPCount() + preferences->getHintsCount();
    for (int pick : {3, 0, 2, 1}) {
        screen->onButtonPressed(pick);
        ASSERT_TRUE(screen->boxes[pick]->giftTaken);
        if (pick == 1)
            break;
        ASSERT_TRUE(runUntil([&] { return popup() && popup()->visible && !popup()->isTimelineAtIndexPlaying(0); }));
        // The fake video finishes inside this press, so the boxes are already open for the next
        // pick while the popup is still closing. The loop below therefore wants the untaken boxes
        // touchable and the taken ones not, before any frame has run.
        popup()->onButtonPressed(DailyRespinPopup::BUTTON_WATCH);
        for (DailyRewardButton* box : screen->boxes)
            EXPECT_EQ(!box->giftTaken, box->getTouchModeValue(YTOUCH_TOUCHABLE));
        ASSERT_TRUE(runUntil([&] { return popup() == nullptr; })) << "the popup closes";
    }
    EXPECT_EQ(4, taken());
    EXPECT_EQ(3, videos.shown);
    const int after = preferences->getSPCount() + preferences->getHintsCount();
    // Which gifts come up depends on the seeds, but the smallest adds 1 to the sum of both stocks,
    // so four picks add at least 4.
    EXPECT_GE(after - before, 4);
    ASSERT_TRUE(runUntil([&] { return done > 0; }));
    EXPECT_EQ(0u, screen->boxesToReveal.size()) << "nothing left to reveal";
}

TEST_F(DailyRewardScreenTest, DecliningTheOfferRevealsWithTheLastPicksSequence)
{
    FakeVideos& videos = useFakeVideos();
    ASSERT_TRUE(open(rewardOf(ONE_SMALL_ONE_BIG)));
    ASSERT_TRUE(runUntil([&] { return screen->boxesPickable; }));
    screen->onButtonPressed(0);
    ASSERT_TRUE(runUntil([&] { return popup() && popup()->visible && !popup()->isTimelineAtIndexPlaying(0); }));
    // Copied before the offer is declined and compared at the end: a refusal must reveal what the
    // last pick left over and must not draw a new sequence.
    const std::vector<int> rest = screen->giftSequence;
    popup()->onButtonPressed(DailyRespinPopup::BUTTON_CLOSE);
    EXPECT_EQ(0, videos.shown);
    ASSERT_TRUE(runUntil([&] { return done > 0; }));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), order);
    EXPECT_EQ(rest, screen->giftSequence);
    EXPECT_EQ(3u, screen->revealIndex);
    EXPECT_EQ(1, taken());
}

TEST_F(DailyRewardScreenTest, AFailedVideoAlsoReveals)
{
    FakeVideos& videos = useFakeVideos();
    videos.watched = false;
    ASSERT_TRUE(open(rewardOf(ONE_SMALL_ONE_BIG)));
    ASSERT_TRUE(runUntil([&] { return screen->boxesPickable; }));
    screen->onButtonPressed(1);
    ASSERT_TRUE(runUntil([&] { return popup() && popup()->visible && !popup()->isTimelineAtIndexPlaying(0); }));
    popup()->onButtonPressed(DailyRespinPopup::BUTTON_WATCH);
    ASSERT_TRUE(runUntil([&] { return done > 0; }));
    EXPECT_EQ((std::vector<int>{1, 0, 2, 3}), order);
    EXPECT_EQ(1, taken());
}

TEST(DailyLayout, AmountTextsFitTheirArea)
{
    struct Case {
        Vector text;
        float expected;
    } cases[] = {
        {{200, 40}, 0.5f},  // too wide: scaled to the width
        {{50, 40}, 1.0f},   // fits
        {{200, 160}, 0.5f}, // too wide and too tall: the smaller factor (width 0.5, height 0.625)
        {{150, 200}, 0.4f}, // too wide and too tall, height the tighter
    };
    // The factor is the smallest of 1, 100 / width and 80 / height. A 50x40 text could grow to
    // twice its size but stays at 1, and 150x200 gives 0.667 by width and 0.4 by height, so 0.4 is
    // taken.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, Daily::fitScale(c.text, Vector{100, 80})) << c.text.x << "x" << c.text.y;
}

TEST(DailyLayout, SwapElementsExchangesTwoEntries)
{
    YArray<BaseElement>* array = YArray<BaseElement>::alloc();
    array->init();
    BaseElement* e[3];
    for (BaseElement*& x : e) {
        x = BaseElement::create();
        array->addObject(x);
    }
    Daily::swapElements(array, 0, 2);
    EXPECT_EQ(e[2], array->objectAtIndex(0));
    EXPECT_EQ(e[1], array->objectAtIndex(1));
    EXPECT_EQ(e[0], array->objectAtIndex(2));
    Daily::swapElements(array, 1, 1);
    EXPECT_EQ(e[1], array->objectAtIndex(1));
    array->release();
    EXPECT_EQ(4u, Daily::ButtonsLayout.size());
    // An entry packs two numbers into one int, the first in the upper 16 bits and the second in
    // the lower: 355 and 30 make 23265310.
    EXPECT_EQ((355 << 16) | 30, Daily::ButtonsLayout.at(0));
    EXPECT_EQ((355 << 16) | 27, Daily::ButtonsLayout.at(3));
}

} // namespace
