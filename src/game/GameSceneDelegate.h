#pragma once
// What the level elements ask of the game scene that owns them. The scene implements it; the
// elements get it from the scene (a sock teleport gets it as the target of its delayed call).
class ConstraintedPoint;

class GameSceneDelegate {
public:
    virtual ~GameSceneDelegate() = default;

    // The physics point of candy slot i: 0 and 1 the candies, 2 to 6 the disco balls. Null for a
    // slot without a candy and for any i outside 0 to 6.
    virtual ConstraintedPoint* getCandyMatPoint(int i) = 0;
    // Cuts every rope that holds candy slot i at its last segment, at once when immediate is set;
    // for slots 0 and 1 also the rope that joins the two candies.
    virtual void releaseRopeForTheCandy(int i, bool immediate) = 0;
};
