// The built program's install tracking against a local server: the hand-over after the start-up
// screen asks once, a good answer is saved, and no later launch asks again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/storage/UserDefaults.h"
#include "support/BundleProgramTest.h"
#include "support/LocalHttpServer.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::LocalHttpServer;

class InstallTrackingProgram : public testsupport::BundleProgramTest {
protected:
    void SetUp() override
    {
        BundleProgramTest::SetUp();
        if (IsSkipped())
            return;
        server.on("/track", LocalHttpServer::Reply{200, "ok", "text/plain"});
        setenv("WUMPET_INSTALL_TRACKING_URL", server.url("/track").c_str(), 1);
    }
    void TearDown() override { unsetenv("WUMPET_INSTALL_TRACKING_URL"); }

    // A locale without the age gate, so that the start-up screen hands over to the menu; 30 frames
    // after that.
    void run()
    {
        const testsupport::ProgramRun r = testsupport::runCommand(
            "env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 " + binary + " --data " + bundle->path() + " --profile " +
            profile.path() + " --headless --fixed-dt --no-draw --frames " +
            std::to_string(testsupport::STARTUP_FRAMES + 30));
        EXPECT_EQ(0, r.exit) << r.err;
    }

    LocalHttpServer server;
    testsupport::TempDir profile;
};

TEST_F(InstallTrackingProgram, TheFirstStartAsksOnceAndTheAnswerIsKept)
{
    run();
    std::vector<LocalHttpServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_NE(requests[0].target.find("idfv="), std::string::npos) << requests[0].target;
    EXPECT_TRUE(platform::storage::UserDefaults(profile.file("userdefaults.txt")).boolForKey("PREFS_INSTALL"));

    run();
    EXPECT_EQ(server.requests().size(), 1u) << "a tracked install is not sent again";
}

} // namespace
