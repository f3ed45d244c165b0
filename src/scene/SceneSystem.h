#pragma once
// SceneSystem: what every part of a scene that owns a kind of element shares. The scene keeps
// them in slots, one per row of the kinds' table (SceneKinds.h), and runs their hooks in the
// orders of its walks; a hook a system does not need stays a no-op.

#include "math/ValueTypes.h"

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
