/*
 * Checks how the bundle folder is chosen and how a file name becomes a path within it. The choice
 * lives in process-wide state, the folder given to setBundleDir and the WUMPET_DATA variable, so a
 * test that touches either holds a BundleDirScope, which clears both first and restores the
 * variable afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/BundleDir.h"

namespace {

// Puts the bundle choice and WUMPET_DATA back as they were.
struct BundleDirScope {
    std::string savedEnv;
    // Tells a variable that was set but empty from one that was not set at all, so the destructor
    // can restore either.
    bool hadEnv = false;
    BundleDirScope()
    {
        if (const char* e = std::getenv("WUMPET_DATA")) {
            hadEnv = true;
            // Copied before unsetenv, after which the pointer from getenv may no longer be valid.
            savedEnv = e;
        }
        unsetenv("WUMPET_DATA");
        platform::setBundleDir("");
    }
    ~BundleDirScope()
    {
        platform::setBundleDir("");
        if (hadEnv)
            setenv("WUMPET_DATA", savedEnv.c_str(), 1);
        else
            unsetenv("WUMPET_DATA");
    }
};

} // namespace

TEST(BundleDir, CommandLineThenEnvironmentThenDefault)
{
    BundleDirScope scope;
    setenv("WUMPET_DATA", "/env/data/", 1);
    platform::setBundleDir("/chosen/");
    EXPECT_EQ("/chosen", platform::bundleDir());
    platform::setBundleDir("");
    EXPECT_EQ("/env/data", platform::bundleDir());
}

TEST(BundleDir, LooksBesideTheProgramBeforeTheWorkingFolder)
{
    EXPECT_EQ((std::vector<std::string>{"/opt/w/bin/data", "/opt/w/bin/../share/wumpet/data", "data"}),
              platform::defaultBundleCandidates("/opt/w/bin"));
    EXPECT_EQ(std::vector<std::string>{"data"}, platform::defaultBundleCandidates(""));
}

TEST(BundleDir, FilesOfTheBundleStayInsideIt)
{
    BundleDirScope scope;
    platform::setBundleDir("/game/data");
    // Only a whole ".." component is refused: "a..b" is an ordinary name, while "maps/.." gives an
    // empty path although it would lead no further than the bundle folder itself.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"hud_640_960.raw", "/game/data/hud_640_960.raw"},
        {"maps/1_1.xml", "/game/data/maps/1_1.xml"},
        {"a..b", "/game/data/a..b"},
        {"", ""},
        {"/etc/passwd", ""},
        {"../save.bin", ""},
        {"maps/../../x", ""},
        {"maps/..", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, platform::bundlePath(c.first)) << c.first;
    EXPECT_EQ("/films/intro.mp4", platform::bundlePath("intro.mp4", "/films"));
}
