#pragma once
// YMapLoader: the level map loader as far as the game reads it, the pack and level it last loaded.
// The root controller makes one each time it creates the game screen. Reading the map lists and
// the maps themselves comes with the loaders; until then the owner sets the position. Main thread
// only.
#include <cstdint>

#include "framework/YObject.h"

class YMapLoader : public YObject {
public:
    Y_OBJECT_ALLOC(YMapLoader)

    int getCurrentPack() const { return currentPack; }
    int getCurrentLevel() const { return currentLevel; }

    int32_t currentPack;  // 0 at creation
    int32_t currentLevel; // within the pack; 0 at creation
};
