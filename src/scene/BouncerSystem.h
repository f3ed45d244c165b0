#pragma once
// The bouncers of a level: a candy or a weight that touches one is thrown back the way it came,
// once per contact; under the powers what rests on one slides toward its upper end; winged
// candies are set off a bouncer at rest instead, and never glued onto one.
#include "game/gadgets/Bouncer.h"
#include "math/ValueTypes.h"
#include "scene/ElementListSystem.h"

class ConstraintedPoint;

class BouncerSystem : public ElementListSystem<Bouncer> {
public:
    // The map's tags of its objects, which loading's fourth pass hands to load.
    static constexpr const char* TAGS[] = {"bouncer1", "bouncer2"};
    explicit BouncerSystem(GameScene& scene);

    void handleBounce(Bouncer* bouncer, ConstraintedPoint* point, float step);
    // A bouncer crosses the 80 × 80 square about p.
    bool isPointIntersectBouncer(Vector p) const;

    void load(XMLNode* object);
    // The step's stage of the bounces, and its later one for winged candies.
    void stage(float dt, float step);
    void stageWinged();
    void digest(StateWriter& w) const;
};
