// External links through the root: what starts the desktop's opener, and when the player is told
// that no browser could be opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/YString.h"
#include "game/DelayedDispatcher.h"
#include "platform/system/Alerts.h"
#include "platform/system/LinkOpener.h"
#include "platform/system/RecordingLauncher.h"
#include "screens/MainRootController.h"

namespace {

using testsupport::RecordingLauncher;

// Alerts and launcher are global, so they are set up before a test and put back after it. The
// launcher is a member of the fixture and must be uninstalled before the fixture is destroyed.
class MainRootLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::system::Alerts::clear();
        platform::system::setLauncher(&launcher);
        root = MainRootController::alloc();
        root->initWithParent(nullptr);
    }
    void TearDown() override
    {
        root->release();
        platform::system::setLauncher(nullptr);
        platform::system::Alerts::clear();
    }
    // A few seconds of frames: long enough for any delayed alert.
    void runFrames()
    {
        // 180 steps of 1/60 s make 3 s. Only the dispatcher advances, which is enough for a
        // delayed call to fire.
        for (int i = 0; i < 180; ++i)
            root->delayedDispatcher->update(1.0f / 60);
    }

    RecordingLauncher launcher;
    MainRootController* root = nullptr;
};

TEST_F(MainRootLinks, ALinkThatOpensShowsNoAlertThenOrLater)
{
    MainRootController::openUrl(YString::createWithAscii("https://example.org/page?a=1", -1));
    ASSERT_EQ(launcher.calls.size(), 1u);
    // The address has to arrive as one argument, unchanged, with its query part.
    EXPECT_EQ(launcher.calls[0], (std::vector<std::string>{"xdg-open", "https://example.org/page?a=1"}));
    runFrames();
    EXPECT_TRUE(platform::system::Alerts::pending().empty()) << "a desktop browser does not suspend the game";
}

TEST_F(MainRootLinks, RefusedLinksShowTheAlertAtOnceAndStartNothing)
{
    // 20 characters of prefix and 102,400 of path: a well-formed address that is refused for its
    // length.
    const std::string huge = "https://example.org/" + std::string(100 * 1024, 'a');
    // The bytes FF and FE occur nowhere in valid UTF-8.
    const char invalidUtf8[] = "https://example.org/\xff\xfe";
    struct Case {
        const char* what;
        YString* url;
    };
    // The rows cover scheme, store id, length, encoding and absence of text. In the surrogate row
    // D800 is half of a UTF-16 pair and no character by itself.
    const Case cases[] = {
        {"javascript", YString::createWithAscii("javascript:alert(1)", -1)},
        {"a local file", YString::createWithAscii("file:///etc/passwd", -1)},
        {"a store link with more than digits", YString::createWithAscii("lk:app:12;x", -1)},
        {"100 kB", YString::createFromStdString(huge)},
        {"not UTF-8", YString::createWithUtf8(invalidUtf8, -1)},
        {"a lone surrogate", YString::createWithUtf32(U"https://example.org/\xD800", -1)},
        {"empty", YString::createWithAscii("", 0)},
        {"null", nullptr},
    };
    for (const Case& c : cases) {
        MainRootController::openUrl(c.url);
        EXPECT_TRUE(launcher.calls.empty()) << c.what;
        // No frame has run yet, so the alert must come from openUrl itself and not from a delayed
        // call. Clearing it below keeps the count at one per row.
        ASSERT_EQ(platform::system::Alerts::pending().size(), 1u) << c.what;
        platform::system::Alerts::clear();
        launcher.calls.clear();
    }
}

TEST_F(MainRootLinks, AnOpenerThatDoesNotStartShowsTheAlert)
{
    // The address is acceptable here, so the alert can come only from the launcher reporting
    // failure.
    launcher.succeed = false;
    MainRootController::openUrl(YString::createWithAscii("https://example.org/", -1));
    EXPECT_EQ(platform::system::Alerts::pending().size(), 1u);
    // Three more seconds would let a delayed second alert show itself.
    runFrames();
    EXPECT_EQ(platform::system::Alerts::pending().size(), 1u) << "said once";
}

} // namespace
