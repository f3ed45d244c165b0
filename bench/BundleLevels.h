#pragma once
// The levels of the built bundle, as (pack, level) from 0, in the order the game lists them.
#include <utility>
#include <vector>

#include "framework/YAutoReleasePool.h"
#include "platform/host/BundleDir.h"
#include "resources/YFileMapLoader.h"

namespace benchsupport {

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

} // namespace benchsupport
