#pragma once
// What the level elements ask of the game scene that owns them. The scene implements it; the
// elements get it from the scene (a sock teleport gets it as the target of its delayed call).
class Candy;
class ConstraintedPoint;
template <class T> class YArray;

class GameSceneDelegate {
public:
    virtual ~GameSceneDelegate() = default;

    // The physics point of candy slot i: 0 and 1 the candies, 2 to 6 the disco balls. Null for a
    // slot without a candy and for any i outside 0 to 6.
    virtual ConstraintedPoint* getCandyMatPoint(int i) = 0;
    // Cuts every rope that holds candy slot i at its last segment, at once when immediate is set;
    // for slots 0 and 1 also the rope that joins the two candies.
    virtual void releaseRopeForTheCandy(int i, bool immediate) = 0;
    // 0 while the player's superpowers are off, non-zero while they are on (lasers read it).
    virtual int getSuperpowerState() { return 0; }
    // The candies by slot: the candy of slot i at index i, a hole where a slot has none; null
    // while the scene has none (lasers read it).
    virtual YArray<Candy>* getCandies() { return nullptr; }
    // The pack and level being played; false, leaving both alone, while the scene plays none
    // (lasers read it for their save data).
    virtual bool currentPackAndLevel(int& pack, int& level) { return false; }
};
