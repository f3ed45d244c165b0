#pragma once
// The tests' way into a scene's level core, which the game keeps private: SceneAccess is a
// friend of GameScene, and levelCore() hands the core out by reference to read and set.
#include "scene/GameScene.h"

struct SceneAccess {
    static LevelCore& core(GameScene& scene) { return scene; }
};

inline LevelCore& levelCore(GameScene& scene) { return SceneAccess::core(scene); }
inline LevelCore& levelCore(GameScene* scene) { return SceneAccess::core(*scene); }
