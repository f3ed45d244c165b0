#pragma once
// The tests' way into a scene's level core and systems, which the game keeps to the scene's own
// parts: SceneAccess is a friend of GameScene. levelCore() hands the core out by reference to read
// and set, sceneSystem<S>() the system of class S. Tests, benchmarks and the level solver only.
#include "scene/GameScene.h"

struct SceneAccess {
    static LevelCore& core(GameScene& scene) { return scene; }
    static const LevelCore& core(const GameScene& scene) { return scene.core(); }
    template <class S> static S& system(GameScene& scene) { return scene.system<S>(); }
    template <class S> static const S& system(const GameScene& scene) { return scene.system<S>(); }
};

inline LevelCore& levelCore(GameScene& scene) { return SceneAccess::core(scene); }
inline LevelCore& levelCore(GameScene* scene) { return SceneAccess::core(*scene); }
inline const LevelCore& levelCore(const GameScene& scene) { return SceneAccess::core(scene); }
inline const LevelCore& levelCore(const GameScene* scene) { return SceneAccess::core(*scene); }

template <class S> S& sceneSystem(GameScene& scene) { return SceneAccess::system<S>(scene); }
template <class S> S& sceneSystem(GameScene* scene) { return SceneAccess::system<S>(*scene); }
template <class S> const S& sceneSystem(const GameScene& scene) { return SceneAccess::system<S>(scene); }
template <class S> const S& sceneSystem(const GameScene* scene) { return SceneAccess::system<S>(*scene); }
