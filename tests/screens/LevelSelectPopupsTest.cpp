// The level select's stock counters and its can't-unlock popup: what each count shows, when the
// popup may show, what each pack's popup says, and the back key's part in closing it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/RateMe.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/text/TextFixtures.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/VBox.h"
#include "graphics/widgets/VRLPopup.h"
#include "platform/system/Alerts.h"
#include "progress/EventLogger.h"
#include "screens/CantUnlockPopup.h"
#include "screens/StockCounters.h"
#include "support/GlobalServices.h"
#include "support/SaveDataFixture.h"
#include "support/TestAtlases.h"
#include "support/TestResources.h"
#include "support/UnlimitedStock.h"

using testsupport::S;

namespace {

// Keeps the name and mask of each event as one string and ignores the parameters, so a test can
// compare the whole log at once.
class EventNames : public EventLogger {
public:
    void logEventWithParams(YString* name, YDictionary*, int mask) override
    {
        events.push_back(name->asUtf8() + " mask=" + std::to_string(mask));
    }
    std::vector<std::string> events;
};

// Records popups in the order they close; one without a name is kept as an empty string rather
// than skipped.
class CloseLog : public VRLPopupDelegate {
public:
    void popupClosed(VRLPopup* popup) override { closed.push_back(popup->name ? popup->name->asUtf8() : ""); }
    std::vector<std::string> closed;
};

// Gives the popup code a view to show in, small made-up pictures, fonts and strings, and a log in
// place of the real event logger. The tests then read the popup back from the view as a list of
// plain words.
class LevelSelectPopups : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        resources = services.setResourceMgr(testsupport::TestResources::alloc());
        // An id holds the resource number in its upper 16 bits and the string's index in the lower
        // ones. Each text spells out its own index, so content() shows which string was used and
        // not just that there was one.
        for (int n : {36, 37, 38, 39, 167, 168, 170, 171})
            resources->putString((363 << 16) | n, ("string " + std::to_string(n)).c_str());
        resources->put(343, testsupport::makeAtlas({343, 15, 60, 40}));
        resources->put(11, testsupport::makeAtlas({11, 46, 30, 30}));
        resources->put(339, testsupport::makeAtlas({339, 4, 200, 80}));
        for (int font : {353, 354})
            resources->put(font, texttest::makeFont(U"abcdefghijklmnopqrstuvwxyz ?0123456789"));
        // The shared logger is now a member of this fixture, so TearDown must take it out again
        // before the member is gone.
        EventLogger::setShared(&log);
        view = View::alloc()->init();
    }
    void TearDown() override
    {
        view->release();
        EventLogger::setShared(nullptr);
        SaveDataTest::TearDown();
    }

    // Pack 1's first levels won with three stars each, then a last one with the rest.
    void winStars(int stars)
    {
        // Ten stars become 3, 3, 3 and 1 on levels 0 to 3; fifteen become five levels of 3. Zero
        // stars touch no level.
        for (int level = 0; stars > 0; ++level, stars -= 3) {
            preferences->setLevelStatus(0, level, 2);
            preferences->setLevelStars(0, level, stars >= 3 ? 3 : stars, false);
        }
    }
    // Null when no such popup is in the view, which the tests use to check that it is gone.
    VRLPopup* popup() { return dynamic_cast<VRLPopup*>(view->getChildWithName(S("cantUnlockPopup"))); }
    // Runs the view at 60 frames a second. The 40 frames used below are two thirds of a second,
    // enough for a popup to finish opening or closing.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            view->update(1.0f / 60);
    }
    // What the popup's box holds, top to bottom: "picture Q", texts as they read, "button".
    std::vector<std::string> content()
    {
        std::vector<std::string> out;
        VRLPopup* p = popup();
        VBox* box = nullptr;
        // Takes the first box among the popup's children. With no popup or no box the result is an
        // empty list, so a missing popup shows up as a failed comparison and not as a crash.
        for (int i = 0; p && i < p->childrenCount() && !box; ++i)
            box = dynamic_cast<VBox*>(p->getChild(i));
        for (int i = 0; box && i < box->childrenCount(); ++i) {
            BaseElement* child = box->getChild(i);
            if (Text* text = dynamic_cast<Text*>(child)) {
                std::string line = text->getString()->asUtf8();
                // The star counts only as a picture that is the text's first child, so one placed
                // elsewhere in the box would be listed as a picture of its own.
                if (text->childrenCount() > 0 && dynamic_cast<Image*>(text->getChild(0)))
                    line += " +star";
                out.push_back(line);
            } else if (Image* image = dynamic_cast<Image*>(child)) {
                out.push_back("picture " + std::to_string(image->quadToDraw));
            } else {
                // Whatever is neither text nor picture is called a button, without checking that
                // it is one.
                out.push_back("button");
            }
        }
        return out;
    }

    testsupport::GlobalServices services;
    testsupport::TestResources* resources = nullptr;
    EventNames log;
    CloseLog closes;
    View* view = nullptr;
};

TEST_F(LevelSelectPopups, ThePopupShowsOnlyForALockedPackShortOfStars)
{
    winStars(10);
    ASSERT_EQ(10, preferences->getTotalCollectedStars());
    struct Case {
        int page;
        bool shown;
        const char* why;
    };
    // The one case that shows the popup has to stay last. The log is never cleared, so any case
    // after it would find an event already there, and the open popup would block it.
    const Case cases[] = {
        {-1, false, "no page"},         {0, false, "page 0 has no pack"},
        {1, false, "pack 1 needs none"}, {13, false, "past the packs"},
        {2, true, "pack 2 needs 15"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shown, showCantUnlockPopupInView(view, c.page, &closes)) << c.why;
        EXPECT_EQ(c.shown ? 1u : 0u, log.events.size()) << c.why;
    }
    EXPECT_EQ(std::vector<std::string>{"BOXSEL_STARKEY_SHOWN mask=7"}, log.events);
    // Pack 2 needs 15 stars and 10 are won, so the number shown is the 5 still missing, not the
    // 15.
    EXPECT_EQ((std::vector<std::string>{"string 36", "5 +star", "string 37", "string 38", "button"}), content())
        << "five stars short, the star beside the number";

    // Pack 3 needs 50 stars and would get its popup otherwise, so only the one already open can be
    // the reason for the refusal.
    EXPECT_FALSE(showCantUnlockPopupInView(view, 3, &closes)) << "one at a time";
    EXPECT_EQ(1u, log.events.size()) << "and the refused call logs nothing";
}

TEST_F(LevelSelectPopups, ExactlyTheThresholdNeedsNoPopup)
{
    // Having as many stars as the pack needs is enough: 15 of 15 shows nothing, and a popup would
    // need 14 or fewer.
    winStars(15);
    EXPECT_FALSE(showCantUnlockPopupInView(view, 2, &closes));
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(nullptr, popup());
    // The same view and stars do give a popup for the next pack, so the refusal above came from
    // the threshold and not from a faulty set-up.
    EXPECT_TRUE(showCantUnlockPopupInView(view, 3, &closes)) << "pack 3 needs 50";
}

TEST_F(LevelSelectPopups, TheLastTwoPacksShowTheirOwnBoxAndNoCount)
{
    struct Case {
        int page;
        std::vector<std::string> content;
    };
    // Pages 11 and 12 have a picture and two texts of their own and no star count. Page 10 is
    // there for contrast; no stars are won in this test, so its 390 is all that the pack needs.
    const Case cases[] = {
        {11, {"picture 5", "string 167", "string 168", "button"}},
        {12, {"picture 6", "string 170", "string 171", "button"}},
        {10, {"string 36", "390 +star", "string 37", "string 38", "button"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(showCantUnlockPopupInView(view, c.page, &closes)) << "page " << c.page;
        EXPECT_EQ(c.content, content()) << "page " << c.page;
        // Only one popup may be open at a time, so each is taken out directly, without its closing
        // animation, before the next case.
        view->removeChild(popup());
    }
}

TEST_F(LevelSelectPopups, TheBackKeyClosesOnlyThePopup)
{
    // The return value tells the caller whether the key was used up; false leaves it to the view.
    EXPECT_FALSE(hideLevelSelectPopup(view)) << "no popup: the key is the view's";
    ASSERT_TRUE(showCantUnlockPopupInView(view, 4, &closes));
    // Lets the popup finish opening before it is told to close.
    frames(40);
    EXPECT_TRUE(hideLevelSelectPopup(view));
    // Closing takes time too: the popup leaves the view, and its delegate is told, only as the
    // frames run.
    frames(40);
    EXPECT_EQ(nullptr, popup());
    EXPECT_EQ(std::vector<std::string>{"cantUnlockPopup"}, closes.closed);
    EXPECT_FALSE(hideLevelSelectPopup(view)) << "the next press goes to the view again";

    // Another popup on top of it closes first.
    ASSERT_TRUE(showCantUnlockPopupInView(view, 4, &closes));
    VRLPopup* other = VRLPopup::allocAndAutorelease();
    other->initWithHeight(300);
    other->setName(S("popup"));
    other->showPopupInView(view);
    frames(40);
    // One press closes one popup, the one on top. The popup underneath must still be there
    // afterwards.
    EXPECT_TRUE(hideLevelSelectPopup(view));
    frames(40);
    EXPECT_EQ(nullptr, view->getChildWithName(S("popup")));
    EXPECT_NE(nullptr, popup());
}

TEST_F(LevelSelectPopups, TheRateMePromptNeverFollowsTheCantUnlockPopup)
{
    namespace sys = platform::system;
    sys::Alerts::clear();
    // The review flag and the list of alerts belong to the process, not to the fixture, so they
    // are reset here and again at the end to keep tests from affecting each other.
    inReview = false;
    initReviewRequest(-1);
    resources->putString((363 << 16) | 41, "Rate us");
    ASSERT_TRUE(showCantUnlockPopupInView(view, 2, &closes));
    // Both halves ask the same question with the review state unchanged, so the different answers
    // come from the popup that was passed.
    EXPECT_FALSE(offerReviewAfterPopup(popup()));
    EXPECT_TRUE(sys::Alerts::pending().empty());

    VRLPopup* result = VRLPopup::allocAndAutorelease();
    result->initWithHeight(300);
    result->setName(S("result_popup"));
    EXPECT_TRUE(offerReviewAfterPopup(result)) << "the game-completed popup may lead to it";
    ASSERT_EQ(1u, sys::Alerts::pending().size());
    EXPECT_EQ("Rate us", sys::Alerts::pending()[0].title);
    // The first prompt is still pending, so the same popup that was accepted a moment ago is now
    // turned down.
    EXPECT_FALSE(offerReviewAfterPopup(result)) << "not while it is on screen";
    sys::Alerts::clear();
    inReview = false;
}

// Adds the two counters to the view. The update functions get only the view, so they have to find
// these elements by name, and a wrong name here would leave them untouched.
class StockCounters : public LevelSelectPopups {
protected:
    void SetUp() override
    {
        LevelSelectPopups::SetUp();
        addCounter("superpowersText", "infSp");
        addCounter("hintsText", "infHint");
    }
    // The text starts as "?" so that an update that does nothing can't be mistaken for a right
    // count. The infinity image starts disabled, as for a limited stock.
    void addCounter(const char* textName, const char* infinityName)
    {
        Text* text = Text::createWithFontandString(353, S("?"));
        text->setName(S(textName));
        view->addChild(text);
        // Resource 11 in the upper 16 bits and quad 0 in the lower, from the atlas that the base
        // fixture put there.
        Image* infinity = Image::createWithQuad(11 << 16);
        infinity->setName(S(infinityName));
        infinity->setEnabled(false);
        view->addChild(infinity);
    }
    Text* text(const char* name) { return dynamic_cast<Text*>(view->getChildWithName(S(name))); }
    BaseElement* element(const char* name) { return view->getChildWithName(S(name)); }
};

// The text shrinks as it gets longer: 0.5 up to two digits, 0.42 for three and 0.3 for four, with
// both sides of each step tried. A count of 0 shows no text and doesn't pulse, even when asked to
// animate.
TEST_F(StockCounters, TheCountSetsTextAndScale)
{
    struct Case {
        int count;
        const char* text;
        float scale;
        bool pulsed;
    };
    const Case cases[] = {{0, "", 0.5f, false},      {1, "1", 0.5f, true},       {99, "99", 0.5f, true},
                          {100, "100", 0.42f, true}, {999, "999", 0.42f, true}, {1000, "1000", 0.3f, true}};
    for (const Case& c : cases) {
        // The alter methods take a change and not a total, so the present count is subtracted:
        // going from 1 to 99 adds 98.
        preferences->alterSPCount(c.count - preferences->getSPCount());
        preferences->alterHintsCount(c.count - preferences->getHintsCount());
        ASSERT_EQ(c.count, preferences->getSPCount());
        ASSERT_EQ(c.count, preferences->getHintsCount());
        for (const char* name : {"superpowersText", "hintsText"}) {
            Text* t = text(name);
            // Takes away the pulse left by an earlier update, so one found playing below was
            // started by this round's calls.
            t->removeTimeline(0);
            updateSPCounter(view, true);
            updateHintsCounter(view, true);
            EXPECT_EQ(c.text, t->getString()->asUtf8()) << name << " at " << c.count;
            EXPECT_FLOAT_EQ(c.scale, t->scaleX) << name << " at " << c.count;
            EXPECT_FLOAT_EQ(c.scale, t->scaleY) << name << " at " << c.count;
            EXPECT_EQ(c.pulsed, t->isTimelineAtIndexPlaying(0)) << name << " at " << c.count;
            EXPECT_TRUE(t->visible);
        }
        EXPECT_FALSE(element("infSp")->visible);
        EXPECT_FALSE(element("infHint")->visible);
    }
}

TEST_F(StockCounters, WithoutAnimateNothingPulses)
{
    // Any count above 0 would pulse with animate on, so 7 shows that the flag alone holds it back.
    preferences->alterSPCount(7 - preferences->getSPCount());
    updateSPCounter(view, false);
    EXPECT_EQ("7", text("superpowersText")->getString()->asUtf8());
    EXPECT_FALSE(text("superpowersText")->isTimelineAtIndexPlaying(0));
}

TEST_F(StockCounters, AnUnlimitedStockShowsTheInfinityImage)
{
    // The limited preferences are released before the unlimited ones are made. The same pointer
    // then holds the new object, so the fixture still has just one to look after.
    preferences->release();
    preferences = testsupport::UnlimitedStock::alloc()->init();
    updateSPCounter(view, true);
    updateHintsCounter(view, true);
    // The picture and the number trade places: the picture shows and pulses, while the number is
    // hidden and must not pulse unseen.
    for (auto [textName, infinityName] : {std::pair{"superpowersText", "infSp"}, std::pair{"hintsText", "infHint"}}) {
        EXPECT_TRUE(element(infinityName)->visible) << infinityName;
        EXPECT_TRUE(element(infinityName)->isTimelineAtIndexPlaying(0)) << "the infinity image pulses";
        EXPECT_FALSE(text(textName)->visible) << textName;
        EXPECT_FALSE(text(textName)->isTimelineAtIndexPlaying(0)) << textName;
    }
}

TEST_F(StockCounters, AViewWithoutTheCountersIsLeftAlone)
{
    // This view has neither the texts nor the infinity images. The updates must cope with that and
    // with no view at all, and must not create the elements they miss.
    View* bare = View::alloc()->init();
    updateSPCounter(bare, true);
    updateHintsCounter(bare, true);
    updateSPCounter(nullptr, true);
    EXPECT_EQ(0, bare->childrenCount());
    bare->release();
}

} // namespace
