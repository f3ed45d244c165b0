// The program fetches the remote configuration when it starts; with a fixed step the first frame
// waits for the answer, so every run meets the configuration in the same frame, and without one
// no frame waits.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "framework/YBuildConfig.h"
#include "app/Program.h"
#include "platform/net/AnswerQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/host/CommandLine.h"
#include "progress/ServerConfigManager.h"
#include "support/LocalHttpServer.h"
#include "ShellFixture.h"

namespace {

using testsupport::LocalHttpServer;

class RemoteConfigProgramTest : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        LocalHttpServer::Reply slow;
        slow.body = "<config seq=\"m1\"/>";
        slow.delayMs = 300;
        server.on("/config-server/xml-config", slow);
        env.set("WUMPET_CONFIG_SERVER", server.url("").c_str());
        YBuildConfig::loadServiceSettings();
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        platform::net::shutdownDetachedRequests();
        env.set("WUMPET_CONFIG_SERVER", nullptr);
        YBuildConfig::loadServiceSettings();
    }

    int run(bool fixedDt, int frames)
    {
        platform::ProgramOptions o;
        o.headless = true;
        o.frames = frames;
        o.fixedDt = fixedDt;
        o.profile = profile.path();
        ProgramHooks hooks;
        hooks.beforeExit = [](AppDelegate& delegate) { delegate.getApplication()->finalRelease(); };
        return runProgram(o, [] { return std::make_unique<shelltest::TestDelegate>(); }, hooks);
    }

    std::string cached() const { return testsupport::readFile(ServerConfigManager::cacheFilePath()); }

    LocalHttpServer server;
};

TEST_F(RemoteConfigProgramTest, WithAFixedStepTheFirstFrameMeetsTheAnswerOnEveryRun)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::remove(ServerConfigManager::cacheFilePath().c_str());
        ASSERT_EQ(PROGRAM_EXIT_OK, run(true, 1));
        EXPECT_EQ("<config seq=\"m1\"/>", cached()) << "run " << attempt;
    }
    // The mark came back with the later runs' requests.
    std::vector<LocalHttpServer::Request> got = server.requests();
    ASSERT_FALSE(got.empty());
    EXPECT_NE(std::string::npos, got.back().target.find("?&seq=m1&app=")) << got.back().target;
}

TEST_F(RemoteConfigProgramTest, WithoutAFixedStepNoFrameWaits)
{
    // Far longer than two frames take on a loaded machine, far shorter than the request's time-out.
    LocalHttpServer::Reply slower;
    slower.body = "<config seq=\"m2\"/>";
    slower.delayMs = 30000;
    server.on("/config-server/xml-config", slower);
    ASSERT_EQ(PROGRAM_EXIT_OK, run(false, 2));
    EXPECT_EQ("", cached()) << "a frame waited for the answer";
}

// The root's activation and the first return to the foreground both fetch; a later return from
// the background fetches again, a mere interruption does not.
TEST_F(RemoteConfigProgramTest, TheLaunchAndEachReturnFromTheBackgroundFetch)
{
    server.on("/config-server/xml-config", LocalHttpServer::Reply{200, "<config/>"});
    // Counted once every request thread has ended: a fetch given up may still reach the server.
    auto sentSoFar = [this] {
        EXPECT_TRUE(platform::net::answerQueue().waitUntilIdle(10000));
        return server.requests().size();
    };
    launch();
    delegate->applicationDidBecomeActive();
    // The second fetch gives up the first, which the server sees or not, as the threads ran.
    const size_t launched = sentSoFar();
    ASSERT_GE(launched, 1u);
    ASSERT_LE(launched, 2u);

    delegate->applicationWillResignActive();
    delegate->applicationDidBecomeActive();
    delegate->update();
    EXPECT_EQ(launched, sentSoFar()) << "an interruption fetched";

    // Coming back, the will-enter-foreground callback becomes active too: two fetches, and as at
    // the launch the second gives up the first.
    delegate->applicationWillResignActive();
    delegate->applicationDidEnterBackground();
    delegate->applicationWillEnterForeground();
    delegate->applicationDidBecomeActive();
    const size_t returned = sentSoFar() - launched;
    EXPECT_GE(returned, 1u) << "the return from the background did not fetch";
    EXPECT_LE(returned, 2u);
}

} // namespace
