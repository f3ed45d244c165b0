// The challenge status popup: the state lines of each kind of challenge, the buttons a won one
// lacks, the frame's cap on a small screen, and what restart and cancel do.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/text/TextFixtures.h"
#include "graphics/widgets/Button.h"
#include "play/ChallengeStatusPopup.h"
#include "progress/Challenge.h"
#include "support/GlobalServices.h"
#include "support/SaveDataFixture.h"
#include "support/TestResources.h"

using testsupport::S;
using Line = ChallengeStatusPopup::Line;

namespace {

// The moment, in seconds, at which each challenge starts; tests reach later moments by adding to
// it.
const double T0 = 1893499200.0;

// Runs challenges on a clock the test sets by hand: Challenge::clock returns the member now, so
// time passes only when a test assigns it.
class ChallengeStatusPopupTest : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        resources = services.setResourceMgr(testsupport::TestResources::alloc());
        services.mapScreen(640, 960);
        // A text's id has 363 in its upper 16 bits and its number in the lower ones. The "%@"
        // leaves room for a line's argument, such as a percentage.
        for (int n = 144; n <= 159; ++n)
            resources->putString((363 << 16) | n, ("line " + std::to_string(n) + " %@").c_str());
        wallClock = Challenge::clock;
        Challenge::clock = [this] { return now; };
    }
    void TearDown() override
    {
        // The challenge ends before the base class takes down the save data it is kept in.
        rewards()->endChallenge();
        // The replacement clock captures this fixture, so the former one must be back before the
        // fixture is destroyed.
        Challenge::clock = wallClock;
        SaveDataTest::TearDown();
    }
    static Rewards* rewards() { return Rewards::sharedRewards(); }
    // Sets the clock back to T0 first, so a test can start several challenges in turn and count
    // each one's time from zero. The date is the far end of 2099, so it does not run out during a
    // test.
    Challenge* start(const char* name)
    {
        now = T0;
        rewards()->onStartChallenge(S(name), 2099, 12, 31);
        return rewards()->activeChallenge();
    }
    // Searches the element itself and then its children, depth first, skipping empty child slots.
    // The element passed in must not be null.
    static bool hasButton(BaseElement* e, int id)
    {
        if (auto* b = dynamic_cast<Button*>(e))
            if (b->buttonID == id)
                return true;
        for (int i = 0; i < e->childrenCount(); ++i)
            if (e->getChild(i) && hasButton(e->getChild(i), id))
                return true;
        return false;
    }

    testsupport::GlobalServices services;
    testsupport::TestResources* resources = nullptr;
    double now = T0;
    std::function<double()> wallClock;
};

TEST_F(ChallengeStatusPopupTest, TheStateLinesOfEachState)
{
    Challenge* won = start("TestChallenge");
    // A single test action is enough to win this challenge.
    won->onChallengeAction(ChallengeAction{CHALLENGE_ACTION_TEST, 0, 0, 0});
    EXPECT_EQ((std::vector<Line>{{152, ""}, {153, ""}}), ChallengeStatusPopup::stateLines(won));

    Challenge* lost = start("ChainCutChallenge");
    // One second past 15 minutes, which is enough for the challenge to count as lost.
    now = T0 + 901;
    EXPECT_EQ((std::vector<Line>{{145, ""}, {146, ""}}), ChallengeStatusPopup::stateLines(lost));

    // 24 of the ancestor's 60 levels: 40 %, with 75 and then 59 minutes left.
    Challenge* ancestor = start("AncestorAteCandyChallenge");
    for (int pack = 0; pack < 12; ++pack)
        for (int level = 0; level < 2; ++level)
            ancestor->onChallengeAction(ChallengeAction{CHALLENGE_ACTION_ANCESTOR_ATE_CANDY, pack, level, 1});
    now = T0 + (1440 - 75) * 60;
    EXPECT_EQ((std::vector<Line>{{147, "40%"}, {149, "1"}}), ChallengeStatusPopup::stateLines(ancestor));
    now = T0 + (1440 - 59) * 60;
    EXPECT_EQ((std::vector<Line>{{147, "40%"}, {148, "59"}}), ChallengeStatusPopup::stateLines(ancestor));

    Challenge* session = start("Walkthrough_NOSTARS_SESSION_Challenge");
    // A challenge without a time limit has just the progress line.
    EXPECT_EQ((std::vector<Line>{{147, "0%"}}), ChallengeStatusPopup::stateLines(session));
}

TEST_F(ChallengeStatusPopupTest, AWonChallengeHasNoButtonsToRestartOrCancel)
{
    Challenge* c = start("TestChallenge");
    ChallengeStatusPopup* open = ChallengeStatusPopup::createWithDefaultHeight();
    ASSERT_NE(nullptr, open);
    EXPECT_EQ("ChallengeStatusPopup", open->name->asUtf8());
    EXPECT_TRUE(hasButton(open, ChallengeStatusPopup::BUTTON_RESTART));
    EXPECT_TRUE(hasButton(open, ChallengeStatusPopup::BUTTON_CANCEL));
    EXPECT_TRUE(hasButton(open, ChallengeStatusPopup::BUTTON_CLOSE));

    c->onChallengeAction(ChallengeAction{CHALLENGE_ACTION_TEST, 0, 0, 0});
    // A new popup is built because the buttons are to be checked for the state after the win.
    ChallengeStatusPopup* won = ChallengeStatusPopup::createWithDefaultHeight();
    ASSERT_NE(nullptr, won);
    EXPECT_FALSE(hasButton(won, ChallengeStatusPopup::BUTTON_RESTART));
    EXPECT_FALSE(hasButton(won, ChallengeStatusPopup::BUTTON_CANCEL));
    EXPECT_TRUE(hasButton(won, ChallengeStatusPopup::BUTTON_CLOSE));
}

TEST_F(ChallengeStatusPopupTest, TheFrameIsNeverTallerThanTheScreen)
{
    std::string longText;
    // 2000 characters of text, far more than the small screen can hold, so the frame would outgrow
    // it without the cap.
    for (int i = 0; i < 400; ++i)
        longText += "word ";
    resources->putString((363 << 16) | 157, longText.c_str());
    // Glyphs 20 high, so that the lines take room.
    for (int font : {353, 354})
        resources->put(font, texttest::makeFont(U"abcdefghijklmnopqrstuvwxyz %0123456789.@"));
    // Replaces the larger screen from SetUp and must come before the popup is created, since the
    // height is compared with this screen.
    services.mapScreen(320, 240);
    start("Walkthrough_INPACK_ANYSTARS_TIME_Challenge");
    ChallengeStatusPopup* popup = ChallengeStatusPopup::createWithDefaultHeight();
    ASSERT_NE(nullptr, popup);
    // Equality, not just "at most", shows that the text really pushed the frame up to its limit.
    EXPECT_FLOAT_EQ(ScreenSizeMgr::FULL_SCREEN.y, popup->height) << "the cap applies";
}

TEST_F(ChallengeStatusPopupTest, RestartStartsAgainAndCancelEndsTheChallenge)
{
    Challenge* c = start("Walkthrough_INPACK_ANYSTARS_TIME_Challenge");
    c->onChallengeAction(ChallengeAction{CHALLENGE_ACTION_LEVEL_WON, 1, 1, 1});
    ASSERT_EQ(1, preferences->getIntForKey(S("CHALLENGE_WALKTHROUGH_COUNT")));
    // Ten of the 15 minutes pass, so without a restart 5 would be left. The 15 expected below
    // proves that the time began anew.
    now = T0 + 600;
    ChallengeStatusPopup* popup = ChallengeStatusPopup::createWithDefaultHeight();
    ASSERT_NE(nullptr, popup);
    popup->onButtonPressed(ChallengeStatusPopup::BUTTON_RESTART);
    EXPECT_EQ(0, preferences->getIntForKey(S("CHALLENGE_WALKTHROUGH_COUNT")));
    EXPECT_EQ(15, c->minutesLeft());
    // The restart keeps the end date with which the challenge was first started.
    EXPECT_EQ(2099, preferences->getIntForKey(S("CURRENT_CHALLENGE_YEAR")));

    popup = ChallengeStatusPopup::createWithDefaultHeight();
    popup->onButtonPressed(ChallengeStatusPopup::BUTTON_CANCEL);
    EXPECT_FALSE(rewards()->isChallengeActive());
    // The last check reads the stored data, so the removal has to be written out first.
    preferences->savePreferences();
    EXPECT_FALSE(stored().contains("CURRENT_CHALLENGE"));
}

} // namespace
