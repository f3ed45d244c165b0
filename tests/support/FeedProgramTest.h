#pragma once
// A program suite whose launches fetch from a local feed server (banners, episodes): the server,
// the profile the launches share, a scratch folder and the pictures the feed serves. Launches run
// headless at a fixed step and trace what they show.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gl/FrameCapture.h"
#include "platform/storage/UserDefaults.h"
#include "support/BundleProgramTest.h"
#include "support/LocalHttpServer.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace testsupport {

class FeedProgramTest : public BundleProgramTest {
protected:
    void TearDown() override
    {
        if (!serverVariable.empty())
            unsetenv(serverVariable.c_str());
    }

    // The program finds the server through this environment variable, until the test ends.
    void pointAt(const std::string& variable)
    {
        serverVariable = variable;
        setenv(variable.c_str(), server.url("").c_str(), 1);
    }
    // A PNG picture of width × height pixels of one grey, as a feed serves it.
    std::string picture(int width, int height, uint8_t grey)
    {
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u, grey);
        const std::string path = scratch.file("picture.png");
        platform::writeFramePNG(path, width, height, rgba.data());
        return readFile(path);
    }
    // Launches run over `built`, the bundle the build makes, in a locale without the age gate;
    // false when it was not made (the test skips).
    bool overBuiltBundle(const std::string& built)
    {
        if (!isBuiltBundle(built))
            return false;
        data = built;
        localeWithoutAgeGate();
        return true;
    }
    // The shared profile holds the first level won and the second open: Play opens the level select.
    bool pastTheFirstLevel()
    {
        platform::storage::UserDefaults defaults(profile.file("userdefaults.txt"));
        defaults.setInteger("PREFS_STATUS__0_0", 2);
        defaults.setInteger("PREFS_STATUS__0_1", 1);
        return defaults.synchronize();
    }
    // A touch script's line at `frame`, counted from the built bundle's menu.
    static std::string atMenu(int frame, const std::string& what)
    {
        return std::to_string(BUILT_STARTUP_FRAMES + frame) + " " + what + "\n";
    }
    // A launch over the suite's bundle and the shared profile; what it said.
    std::string run(int frames, const std::vector<std::string>& more = {})
    {
        const std::string out = scratch.file("out.txt");
        std::vector<std::string> args = {"--data",     data,      "--profile", profile.path(), "--headless",
                                         "--fixed-dt", "--trace", "--frames",  std::to_string(frames)};
        args.insert(args.end(), more.begin(), more.end());
        const int exit = finishProgram(startProgram(binary, args, out));
        EXPECT_EQ(0, exit);
        return readFile(out);
    }

    LocalHttpServer server;
    TempDir profile;
    TempDir scratch;
    std::string data = bundle ? bundle->path() : "";

private:
    std::string serverVariable;
};

} // namespace testsupport
