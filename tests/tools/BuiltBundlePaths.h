#pragma once
// Where the build put the game's bundle and its levels, and where the levels' sources are.
#include <string>

inline const std::string BUNDLE = WUMPET_BUILT_BUNDLE;
inline const std::string MAPS = BUNDLE + "/maps";
inline const std::string SOURCES = std::string(WUMPET_SOURCE_DIR) + "/data/maps";
