#pragma once
// A suite that starts the built program on its own copy of the fixture bundle; a test is skipped
// when the program is not built.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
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

    // A pack of two levels, both one candy on one rope over the creature with a star on its fall
    // line (the bundle's creature: its mouth lies 211 to 261 px right of it and 146 px below).
    // Level 2 suits touch scripts: on a pack's first level the creature's appearance keeps the
    // candy undecided in a headless run.
    static void addRopePack()
    {
        std::filesystem::create_directories(bundle->file("maps"));
        writeFile(bundle->file("maps/sortedlist.xml"),
                  "<maps><pack id=\"0\"><level short=\"0_01.xml\"/><level short=\"0_02.xml\"/></pack></maps>");
        const char* const map = "<level><layer><map width=\"320\" height=\"480\"/>"
                                "<target targetType=\"basic\" x=\"100\" y=\"400\"/>"
                                "<candy candyNumber=\"first\" x=\"218\" y=\"100\"/>"
                                "<grab x=\"218\" y=\"40\" radius=\"-1\" length=\"60\" candyNumber=\"first\"/>"
                                "<star x=\"190\" y=\"250\"/></layer></level>";
        writeFile(bundle->file("maps/0_01.xml"), map);
        writeFile(bundle->file("maps/0_02.xml"), map);
    }

    static inline TempDir* bundle = nullptr;
    std::string binary;
};

// Whether `dir` holds the bundle the build makes (its list of maps).
inline bool isBuiltBundle(const std::string& dir)
{
    struct stat info = {};
    return stat((dir + "/maps/sortedlist.xml").c_str(), &info) == 0;
}

// Launches from here on run in a locale whose region does not ask for the age gate.
inline void localeWithoutAgeGate()
{
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
}

} // namespace testsupport
