#pragma once
// The level's ropes and grabs: each grab's rope lives, fades when cut and goes; a grab with a
// radius ties its one auto-rope to the first candy or weight in reach; a rope turns what it holds,
// and what no rope turns keeps its spin, slower each step. The rope that joins two candies turns
// them and falls apart at its ends once cut.
#include "scene/SceneSystem.h"

class Bungee;
class ConstraintedPoint;
class GameScene;
class Grab;

class RopeSystem : public SceneSystem {
public:
    explicit RopeSystem(GameScene& scene) : scene_(scene) {}

    // Before the grabs: the candies the joining rope holds turn with it.
    void stageConnectingRopeTurn();
    // Every grab and its rope, the auto-ropes, the turns and the spin.
    void stageGrabs(float step);
    // The joining rope's own step, late in the order.
    void stageConnectingRope(float step);

private:
    // The object turns with the rope that holds it.
    void followRope(Bungee* rope, float* rotation, float* spin, bool* turned);
    // Ties an auto-rope from the grab to the point of object `index`.
    void tieRope(Grab* grab, ConstraintedPoint* point, int index, float length);

    GameScene& scene_;
};
