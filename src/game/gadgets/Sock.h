#pragma once
// Sock: one end of a teleport. Socks come in groups; an object that falls into a ready sock comes
// out of the other sock of its group (the scene's rule). The element keeps its mouth as a thin
// quad across it, rotated with it, its readiness in GameObject::state and the cooldown after use.
// Its own quad is never seen: four children make its look. Main thread only.
#include <cstdint>

#include "math/ValueTypes.h"
#include "game/FanDriftable.h"

class FlashAnimation;
class Image;

// Readiness, kept in GameObject::state.
enum {
    SOCK_JUST_ENTERED = 0, // has just taken an object in
    SOCK_JUST_LEFT = 1,    // has just let one out
    SOCK_READY = 2,
};

class Sock : public FanDriftable {
public:
    Y_OBJECT_ALLOC(Sock)

    // Autoreleased, on texture resource res; hangs from its position by its top edge.
    static Sock* createWithResID(int res);

    // The swirl, the rim, the pulsing glow and the flash played when something passes, in that
    // drawing order. A piece whose art is not loaded is left out.
    void createAnimations();
    // Timelines and children by animDelta; the mover by delta only while moverRuns (false while
    // time is paused and in levels with clocks, whose turns step it); with a mover the mouth
    // follows the position either way.
    virtual void update(float delta, float animDelta, bool moverRuns);
    using FanDriftable::update;
    // angleRadians and the mouth from the rotation.
    void updateRotation();

    int32_t group; // the socks of a group lead to each other
    double angleRadians;
    // The mouth: (x ∓ 30, y) and (x ∓ 30, y + 2), rotated about the position.
    Vector entryQuad[4];
    float cooldown; // seconds until a used sock is ready again
    // Children of the sock, not retained here.
    Image* pulse;
    FlashAnimation* glow;
    FlashAnimation* spiral;
    Image* rim;
};
