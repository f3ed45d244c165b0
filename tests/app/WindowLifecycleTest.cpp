// The whole program in its window (SDL's offscreen driver), driven by window events pushed as the
// desktop would send them.
#include <gtest/gtest.h>

#include <SDL.h>

#include "ShellFixture.h"
#include "app/Program.h"

namespace {

void pushWindowEvent(Uint8 event)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    ASSERT_EQ(1, SDL_PushEvent(&e)) << SDL_GetError();
}

class WindowLifecycleTest : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        env.set("SDL_VIDEODRIVER", "offscreen");
    }
    YString* key(const char* text) { return YString::createWithAscii(text, -1); }
};

TEST_F(WindowLifecycleTest, FocusMinimisingAndClosingDriveSuspensionSessionsAndSaves)
{
    platform::ProgramOptions options;
    options.frames = 60;
    options.profile = profile.path();
    ProgramHooks hooks;
    int lastFrame = -1;
    hooks.beforeFrame = [&](AppDelegate&, int frame) {
        lastFrame = frame;
        auto* saved = static_cast<shelltest::CountingPreferences*>(Application::sharedPreferences());
        auto* root = static_cast<shelltest::RecordingRoot*>(Application::sharedRootController());
        switch (frame) {
        case 2:
            saved->setIntForKey(1, key("PREFS_TEST_VALUE"), false);
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            break;
        case 3:
            EXPECT_TRUE(root->isSuspended()) << "focus lost suspends";
            EXPECT_EQ("1", stored("PREFS_TEST_VALUE")) << "focus lost saves";
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
            break;
        case 4:
            EXPECT_FALSE(root->isSuspended());
            EXPECT_EQ(1, saved->sessionsStarted) << "an interruption starts no session";
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            break;
        case 5:
            EXPECT_TRUE(root->isSuspended());
            EXPECT_EQ(1, saved->sessionsEnded) << "minimising ends the session";
            EXPECT_NE("", stored("PREFS_END_SESSION_TIME"));
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            break;
        case 6:
            EXPECT_FALSE(root->isSuspended());
            EXPECT_EQ(3, saved->sessionsStarted) << "restoring starts the session again";
            EXPECT_EQ(0.0f, root->dts.back()) << "the first tick after the restore";
            EXPECT_GT(root->dts[root->dts.size() - 2], 0.0f);
            break;
        case 7:
            saved->setIntForKey(2, key("PREFS_TEST_VALUE"), false);
            pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
            break;
        default:
            break;
        }
    };
    hooks.beforeExit = [](AppDelegate& delegate) { delegate.getApplication()->finalRelease(); };

    EXPECT_EQ(PROGRAM_EXIT_OK, runProgram(options, [] { return std::make_unique<shelltest::TestDelegate>(); }, hooks));
    EXPECT_EQ(7, lastFrame) << "closing the window ends the run";
    EXPECT_EQ("2", stored("PREFS_TEST_VALUE")) << "closing the window writes the preferences";
}

} // namespace
