#pragma once
// A suite that starts the built program on its own copy of the fixture bundle; a test is skipped
// when the program is not built.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "resources/FixtureBundle.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace testsupport {

// The frames the start-up screen takes over the fixture bundle (the full flask held 0.5 s, then a
// splash of 0.5 s) before the next screen, the menu or the age gate, has come.
constexpr int STARTUP_FRAMES = 60;
// The same over the bundle the build makes, whose splash lasts 2.4 s.
constexpr int BUILT_STARTUP_FRAMES = 180;

class BundleProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        bundle = new TempDir();
        fixture::copyBundle(fixture::sharedBundle(), bundle->path());
    }
    static void TearDownTestSuite()
    {
        delete bundle;
        bundle = nullptr;
    }
    void SetUp() override
    {
        binary = builtProgram();
        struct stat info = {};
        if (stat(binary.c_str(), &info) != 0)
            GTEST_SKIP() << "the wumpet program is not built at " << binary;
    }

    static inline TempDir* bundle = nullptr;
    std::string binary;
};

} // namespace testsupport
