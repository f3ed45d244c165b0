/*
 * Drives the review prompt from counting chances to answering it, with a recording launcher and a
 * list of pending alerts in place of the real platform. A test arms the counter with
 * initReviewRequest, asks reviewRequestShouldShow, opens the prompt through doReviewRequest and
 * presses a button with Alerts::answer. The outcome is read back from the preferences, the global
 * inReview flag and the recorded launcher calls. Much of this state outlives a test, so the
 * fixture sets it before each one and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Preferences.h"
#include "framework/RateMe.h"
#include "framework/YString.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "platform/system/Alerts.h"
#include "platform/system/BundleInfo.h"
#include "platform/system/LinkOpener.h"
#include "platform/system/RecordingLauncher.h"
#include "support/TempDir.h"
#include "support/YStrings.h"

namespace sys = platform::system;

namespace {

using testsupport::S;

class RateMe : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::storage::setProfileDir(dir.path());
        platform::storage::UserDefaults::resetStandard();
        sys::setLauncher(&launcher);
        sys::Alerts::clear();
        sys::BundleInfo::setVersion("1.0", "");
        inReview = false;
        preferences = Preferences::alloc()->init();
    }
    void TearDown() override
    {
        preferences->release();
        sys::Alerts::clear();
        // The launcher is a member of the fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        sys::setLauncher(nullptr);
        sys::BundleInfo::setVersion("0.1.0", "");
        platform::storage::UserDefaults::resetStandard();
        platform::storage::setProfileDir("");
        inReview = false;
    }

    void prompt(std::function<void(int)> handler = nullptr)
    {
        doReviewRequest(S("Rate"), S("Like it?"), S("Later"), S("Rate now"), S("Never"), handler);
    }

    testsupport::TempDir dir;
    testsupport::RecordingLauncher launcher;
    Preferences* preferences;
};

TEST_F(RateMe, CountsChancesUpToEveryNth)
{
    initReviewRequest(3);
    EXPECT_FALSE(reviewRequestShouldShow());
    EXPECT_FALSE(reviewRequestShouldShow());
    EXPECT_TRUE(reviewRequestShouldShow());
    EXPECT_EQ(3, preferences->getIntForKey(KEY_SHOW_COUNTUP));
    // Reading through the literal name as well pins the spelling of the stored key, on which
    // counts saved earlier depend.
    EXPECT_EQ(3, preferences->getIntForKey(S("KEY_REVIEW_COUNTUP")));
    // Reaching 3 does not start a new cycle: the prompt stays due on the next call too.
    EXPECT_TRUE(reviewRequestShouldShow());
}

TEST_F(RateMe, MinusOneMeansEveryChanceWithoutCounting)
{
    initReviewRequest(-1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(reviewRequestShouldShow());
    EXPECT_EQ(0, preferences->getIntForKey(KEY_SHOW_COUNTUP));
}

TEST_F(RateMe, NothingIsDueOrCountedWhileThePromptIsShown)
{
    // With 1 the very first chance would be due, so the refusal below can only come from the open
    // prompt.
    initReviewRequest(1);
    prompt();
    EXPECT_TRUE(inReview);
    EXPECT_FALSE(reviewRequestShouldShow());
    EXPECT_EQ(0, preferences->getIntForKey(KEY_SHOW_COUNTUP));
    ASSERT_EQ(1u, sys::Alerts::pending().size());
    EXPECT_EQ((std::vector<std::string>{"Later", "Rate now", "Never"}), sys::Alerts::pending()[0].buttons);
}

TEST_F(RateMe, EachButtonRecordsItsAnswerBeforeTheCallback)
{
    struct Case {
        int button;
        bool dontAsk;
        int countAfter;
        size_t linksOpened;
    };
    // "Later" (0) clears the count and leaves asking on. "Rate now" (1) and "Never" (2) set
    // KEY_DONT_ASK and keep the count of 2 made by the two calls below; only "Rate now" opens a
    // link.
    const Case cases[] = {{0, false, 0, 0}, {1, true, 2, 1}, {2, true, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.button));
        // A differing stored version makes each pass start like the first run of a new version, so
        // the answer to button 1 does not carry over into the pass for button 2.
        preferences->setStringForKey(S("old"), KEY_RATEME_VERSION, false);
        initReviewRequest(5);
        reviewRequestShouldShow();
        reviewRequestShouldShow();
        launcher.calls.clear();
        std::vector<int> seen;
        prompt([&](int button) {
            seen.push_back(button);
            EXPECT_FALSE(inReview);
            EXPECT_EQ(c.dontAsk, preferences->getBooleanForKey(KEY_DONT_ASK));
            EXPECT_EQ(c.countAfter, preferences->getIntForKey(KEY_SHOW_COUNTUP));
        });
        ASSERT_TRUE(sys::Alerts::answer(c.button));
        EXPECT_EQ(std::vector<int>{c.button}, seen);
        ASSERT_EQ(c.linksOpened, launcher.calls.size());
        if (c.linksOpened) {
            EXPECT_EQ("https://apps.apple.com/app/id0?action=write-review", launcher.calls[0][1]);
        }
        if (c.dontAsk) {
            EXPECT_FALSE(reviewRequestShouldShow()) << "asked again in the version the player answered";
        }
    }
}

TEST_F(RateMe, ANewVersionAsksAgainAfterNeverButTheSameVersionDoesNot)
{
    initReviewRequest(-1);
    prompt();
    sys::Alerts::answer(2);
    initReviewRequest(-1);
    EXPECT_FALSE(reviewRequestShouldShow());
    sys::BundleInfo::setVersion("1.1", "");
    initReviewRequest(-1);
    EXPECT_TRUE(reviewRequestShouldShow());
    EXPECT_EQ("1.1", preferences->getStringForKey(KEY_RATEME_VERSION)->asUtf8());
}

} // namespace
