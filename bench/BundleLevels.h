#pragma once
// The levels of the built bundle, and what a benchmark needs to run them through the game: the
// options of a straight run into one of them, replayed by its solution, and a scratch profile.
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/YAutoReleasePool.h"
#include "platform/host/BundleDir.h"
#include "platform/host/CommandLine.h"
#include "resources/YFileMapLoader.h"
#include "support/TempDir.h"

namespace benchsupport {

// (pack, level) from 0, in the order the game lists them.
inline std::vector<std::pair<int, int>> bundleLevels()
{
    std::vector<std::pair<int, int>> levels;
    platform::setBundleDir(WUMPET_BUILT_BUNDLE);
    YFileMapLoader* loader = YFileMapLoader::createWithDelegate(nullptr);
    for (int pack = 0; pack < 12; pack++)
        for (int level = 0; level < loader->getLevelsCount(pack); level++)
            levels.emplace_back(pack, level);
    YAutoReleasePool::instance()->performAutorelease();
    return levels;
}

// `wumpet --headless --fixed-dt --level P:L --hint --follow-hint` on the built bundle, saving in
// `profile`, for at most two minutes of frames.
inline platform::ProgramOptions solutionRun(int pack, int level, const std::string& profile)
{
    platform::ProgramOptions o;
    o.headless = o.fixedDt = true;
    o.frames = 7200;
    o.data = WUMPET_BUILT_BUNDLE;
    o.profile = profile;
    o.level = std::to_string(pack + 1) + ":" + std::to_string(level + 1);
    o.levelPack = pack + 1;
    o.levelIndex = level + 1;
    o.hint = o.followHint = true;
    return o;
}

// A scratch profile folder, removed with what the runs saved in it; null when none could be made.
inline std::unique_ptr<testsupport::TempDir> scratchProfile()
{
    try {
        return std::make_unique<testsupport::TempDir>();
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace benchsupport
