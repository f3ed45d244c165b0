#pragma once
// Candy: the sweet the level is about, and in candy slots 2 to 6 the disco balls. The scene keeps
// the candy's physics point and copies its position here each step; the candy holds what the
// scene's rules read and write about it (which bubble, sock, rocket or shield trigger acts on it,
// its spin), and draws two overlays that follow it exactly: the bubble it floats in and the
// magnet glow. Main thread only.
#include "game/FanDriftable.h"

class AnimationsPool;
class Bubble;
class FlashAnimation;
class Rocket;
class Sock;

class Candy : public FanDriftable {
public:
    Y_OBJECT_ALLOC(Candy)

    // Texture of resource quadId >> 16 showing that quad, then doInit. Autoreleased.
    static Candy* createWithQuad(int quadId);
    // For a sponsor's candy picture. Autoreleased.
    static Candy* create(Texture2D* texture);
    // The body and its two halves: the sponsor's pictures when all three exist, else the game's own.
    static void createArt(Candy*& body, Image*& first, Image*& second);

    // Timelines and children, then the bubble overlay and the glow.
    void update(float delta) override;
    using FanDriftable::update;
    // The candy and its children, then the overlays moved onto it.
    void draw() override;
    void dealloc() override;

    // Resets the candy's own state and builds the hidden bubble overlay.
    void doInit();
    // Slots 2 to 6.
    bool isDisco() const;
    // A new hidden glow in place of any earlier one. The scene shows and hides it.
    void createMagnetFx();

    // Adds to the pool a copy of `candy` that flies into `mouth` in 0.1 s, shrinking and fading;
    // the pool drops it when it is done. Sponsor art when a sponsorship has gameplay pictures.
    static void createEatenCandy(AnimationsPool* pool, Candy* candy, Vector mouth);
    // Delayed call that ends a sock teleport: `scene` is the GameSceneDelegate, `candy` the Candy.
    // Puts the candy's point out of teleportSock along its axis at teleportSpeed, lets its ropes go
    // and brings a carrying rocket along. Nothing without a sock, nor for a candy whose point the
    // scene no longer has.
    static void teleport(void* scene, YObject* candy);

    bool isDriven;       // carried along with candy slot 1 at a fixed offset
    bool driveReleased;  // a taut rope holds the driven candy back this step
    Bubble* bubble;      // weak; the bubble the candy floats in
    Sock* teleportSock;  // weak; the exit sock of a pending teleport
    float teleportSpeed; // px/s out of teleportSock
    int32_t candyIndex;  // slot; -1 until the scene sets it
    float rotateDelta;   // spin the scene adds each step
    bool rotatedByRope;  // a rope turned the candy this step
    bool inShieldTrigger;
    bool inWater;
    Rocket* rocket;                  // weak; the rocket carrying the candy
    Animation* bubbleAnimation;      // retained; shown while `bubble` is set
    FlashAnimation* magnetFx;        // retained; null until createMagnetFx
};
