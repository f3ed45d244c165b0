#pragma once
// The bombs of a level: weights a rope may hold that go off when a candy or another weight comes
// near (or another gadget sets them off), throw what is near away, let go of their ropes
// and break into debris a tenth of a second later. A bomb that falls off the screen leaves the
// level, unless a replay may still need it.
#include "game/gadgets/Bomb.h"
#include "math/ValueTypes.h"
#include "scene/WeightRules.h"

class BombSystem : public WeightListSystem<Bomb> {
public:
    explicit BombSystem(GameScene& scene);

    // The bomb goes off: its flash, a push to everything near, its ropes let go; 0.1 s later its
    // debris, and it leaves the list.
    void boomBoomBomb(Bomb* bomb, float step);
    // The dispatcher's call 0.1 s after an explosion: `bomb` the Bomb, `scene` the GameScene. A
    // bomb no longer in the list is left alone.
    static void bombFX(void* bomb, YObject* scene);
    // The live bombs' points keep their constraints (the step's integration).
    void satisfyConstraints();

    void load(XMLNode* object);
    // The step's stage.
    void stage(float dt, float step);
    void digest(StateWriter& w) const;
};
