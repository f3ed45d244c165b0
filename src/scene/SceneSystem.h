#pragma once
// SceneSystem: what every part of a scene that owns a kind of element shares. The scene keeps
// them in slots and runs their hooks in the orders written in GameSceneStep.cpp; a hook a system
// does not need stays a no-op. SLOT (from SystemSlot) is each system's own place among the slots,
// for typed access (GameScene::system<S>()).

#include "math/ValueTypes.h"

// How many systems a scene has; each system's SLOT is below it.
constexpr int SCENE_SYSTEM_SLOTS = 21;

// A system's own slot, given with its class's bases: SLOT, for GameScene::system<S>().
template <int Slot> struct SystemSlot {
    static_assert(Slot >= 0 && Slot < SCENE_SYSTEM_SLOTS, "a slot the scene has");
    static constexpr int SLOT = Slot;
};

class Candy;
class GameScene;
class LevelCore;
class ConstraintedPoint;
class StateWriter;
class XMLNode;

// The places in the scene's own walks (sync, digest, frame, touches, level life) where the
// table's lists of systems' hooks run, each named by what comes before or after it.
enum class SyncPlace { Carriers, Weights, FirstElements, Elements, Last };
enum class DigestPlace { Flags, Timers, Lists };
enum class DrawPlace {
    Back,
    UnderGrabs,
    Fixed,
    Carried,
    Weights,
    UnderJoiningRope,
    UnderCandies,
    OverCandies,
    Waves,
    Interface,
    Hud,
};
enum class TouchPlace { Any, First, OnCandy, Gadgets, DownNoted, DownLast, MoveFirst, MoveHeld, MoveDrag,
                        UpTaken, UpReleased, Playing, UpFirst, UpPressed, UpLast };
enum class LevelPlace { Create, Switch, Reset, ClearLayer, Make, Drop, Empty, Opening, Finish, Release, Dealloc };

// What a touch hook is given; each place reads its part.
struct SceneTouch {
    Vector w{};
    float x = 0;
    float y = 0;
    int index = 0;
    Vector from{};
    Candy* candy = nullptr;
    ConstraintedPoint* point = nullptr;
};

class SceneSystem {
public:
    SceneSystem() = default;
    SceneSystem(const SceneSystem&) = delete;
    SceneSystem& operator=(const SceneSystem&) = delete;

    // What a draw would set that the rules read, without drawing.
    virtual void syncDrawState() {}
    // The level's looped sounds: all off, or those of live elements on again.
    virtual void stopSounds() {}
    virtual void resumeSounds() {}
    // A level's lists made anew and empty at its start; let go when the level goes.
    virtual void makeLists() {}
    virtual void releaseLists() {}

protected:
    // The level core of the scene, which only the scene's own parts reach.
    static LevelCore& core(GameScene& scene);

    // Owned by value in the scene's table, never deleted through the base.
    ~SceneSystem() = default;
};
