// A hint's target as a player sees it, frame by frame, over the bundle the build made: a level
// played through the program as a hint replay (`--level P:L --hint`), left waiting at its first
// target. Before every frame the last one is read back, then drawn again without the target: what
// differs is the target alone. At every frame it must cover a patch at least 48 px across with
// enough pixels that stand out 3:1 from what lies behind them (the contrast asked of a control's
// look), over a swipe target (1:3) and a tap target (2:1). Some frames go to a contact sheet
// (build/tests/screens_hinttargets.png).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Program.h"
#include "graphics/GLCanvas.h"
#include "graphics/app/Application.h"
#include "graphics/particles/ParticleRandom.h"
#include "platform/host/BundleDir.h"
#include "platform/host/CommandLine.h"
#include "play/GameController.h"
#include "scene/FireflyTouchableHint.h"
#include "scene/GameScene.h"
#include "scene/SceneAccess.h"
#include "screens/MainAppDelegate.h"
#include "screens/MainRootController.h"
#include "support/ContactSheet.h"
#include "support/TempDir.h"

namespace {

constexpr int W = 640;
constexpr int H = 960;
// The target must cover at least this much, in both directions, with pixels of this contrast.
constexpr int MIN_SPAN = 48;
constexpr int MIN_PIXELS = 600;
constexpr double MIN_CONTRAST = 3.0;

// Relative luminance of an sRGB pixel; the channel's linear value comes from a table, as the
// test weighs every pixel of two frames at each of some 300 frames.
double luminance(const uint8_t* p)
{
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> table{};
        for (int v = 0; v < 256; ++v) {
            const double c = v / 255.0;
            table[v] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return table;
    }();
    return 0.2126 * linear[p[0]] + 0.7152 * linear[p[1]] + 0.0722 * linear[p[2]];
}

// What the target adds to a frame: the pixels that stand out from the frame drawn without it.
struct Footprint {
    int pixels = 0; // pixels at MIN_CONTRAST or more
    int width = 0;  // their bounding box
    int height = 0;
};

Footprint footprint(const std::vector<uint8_t>& with, const std::vector<uint8_t>& without)
{
    Footprint f;
    int left = W, right = -1, top = H, bottom = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t i = (static_cast<size_t>(y) * W + x) * 4;
            if (with[i] == without[i] && with[i + 1] == without[i + 1] && with[i + 2] == without[i + 2])
                continue; // the same colour: no contrast
            const double a = luminance(&with[i]);
            const double b = luminance(&without[i]);
            if ((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) < MIN_CONTRAST)
                continue;
            ++f.pixels;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    if (f.pixels > 0) {
        f.width = right - left + 1;
        f.height = bottom - top + 1;
    }
    return f;
}

struct TargetRun {
    int checked = 0;   // frames that had a target
    int worstFrame = -1;
    Footprint worst{1 << 30, 0, 0};
    std::vector<std::string> failures;
};

class HintTargetScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct stat info = {};
        if (stat((bundle + "/atlases.xml").c_str(), &info) != 0)
            GTEST_SKIP() << "no built bundle in " << bundle << ": make it with `cmake --build <build> --target bundle`";
    }

    // The level as a hint replay for `frames` frames, every frame with a target measured; some
    // go to the sheet.
    TargetRun replay(const std::string& level, int frames, testsupport::ContactSheet& sheet)
    {
        testsupport::TempDir profile;
        std::vector<std::string> args = {"wumpet", "--data", bundle, "--profile", profile.path(), "--headless",
                                         "--fixed-dt", "--frames", std::to_string(frames), "--level", level, "--hint"};
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        platform::CommandLineResult parsed = platform::parseCommandLine(static_cast<int>(argv.size()), argv.data());
        TargetRun run;
        if (!parsed.ok) {
            run.failures.push_back(parsed.error);
            return run;
        }
        int first = -1;
        ProgramHooks hooks;
        hooks.beforeFrame = [&](AppDelegate&, int frame) {
            if (frame == 0)
                ParticleRandom::decoration().seed(1);
            auto* root = dynamic_cast<MainRootController*>(Application::sharedRootController());
            GameController* host = root ? root->getGameController() : nullptr;
            GameScene* scene = host ? host->gameScene : nullptr;
            FireflyTouchableHint* target = scene ? levelCore(scene).fireflyHint : nullptr;
            GLCanvas* canvas = Application::sharedCanvas();
            if (!target || !levelCore(scene).replayWaiting || !canvas)
                return;
            if (first < 0)
                first = frame;
            // The scene draws its target whatever its visible flag says: a clear colour, handed down
            // to its firefly, ring and sparks, takes it out of the picture.
            const std::vector<uint8_t> with = canvas->readFrame();
            const RGBAColor colour = target->color;
            const bool handsDown = target->passColorToChildren;
            target->color = RGBAColor{0, 0, 0, 0};
            target->passColorToChildren = true;
            root->performDraw();
            const std::vector<uint8_t> without = canvas->readFrame();
            target->color = colour;
            target->passColorToChildren = handsDown;
            if (with.size() != static_cast<size_t>(W) * H * 4 || without.size() != with.size()) {
                run.failures.push_back("frame " + std::to_string(frame) + ": no picture of " + std::to_string(W) + "x" +
                                       std::to_string(H));
                return;
            }
            const Footprint f = footprint(with, without);
            ++run.checked;
            if (f.pixels < run.worst.pixels) {
                run.worst = f;
                run.worstFrame = frame;
            }
            if (f.pixels < MIN_PIXELS || f.width < MIN_SPAN || f.height < MIN_SPAN)
                run.failures.push_back("frame " + std::to_string(frame) + ": " + std::to_string(f.pixels) +
                                       " pixels at 3:1 over " + std::to_string(f.width) + "x" +
                                       std::to_string(f.height));
            const int age = frame - first;
            if (age == 2 || age == 40)
                sheet.add(with, level + " hint target, " + std::to_string(age) + " frames after it shows");
        };
        hooks.beforeExit = [](AppDelegate& delegate) {
            if (delegate.getApplication())
                delegate.getApplication()->finalRelease();
        };
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int exit = runProgram(parsed.options, [] { return std::make_unique<MainAppDelegate>(); }, hooks);
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        platform::setBundleDir("");
        if (exit != PROGRAM_EXIT_OK)
            run.failures.push_back("exit " + std::to_string(exit) + ": " + err);
        return run;
    }

    const std::string bundle = WUMPET_BUILT_BUNDLE;
};

TEST_F(HintTargetScreens, TheTargetStandsOutAtEveryFrameOfTheReplay)
{
    testsupport::ContactSheet sheet(W, H, 4);
    struct Case {
        const char* level;
        const char* target;
    };
    const Case cases[] = {{"1:3", "a swipe"}, {"2:1", "a tap"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + ", " + c.target);
        // Two seconds and a half of a target: two of a swipe's flights and the pause after each.
        const TargetRun run = replay(c.level, 300, sheet);
        EXPECT_GE(run.checked, 150) << "frames with a target waiting";
        EXPECT_TRUE(run.failures.empty()) << run.failures.size() << " frames fail, the first: " << run.failures.front()
                                          << "; the least seen, frame " << run.worstFrame << ": "
                                          << run.worst.pixels << " pixels";
        RecordProperty(std::string("worst_pixels_") + c.level, run.worst.pixels);
    }
    ASSERT_TRUE(sheet.write(WUMPET_TEST_OUTPUT_DIR "/screens_hinttargets.png"));
}

} // namespace
