#pragma once
// The level's snails: a snail that meets a candy clings to it and weighs it down, turns with it
// and bursts what holds it aloft, until a tap on the candy frees it.
#include "game/elements/Snail.h"
#include "math/ValueTypes.h"
#include "scene/ElementListSystem.h"

class Candy;

class SnailSystem : public ElementListSystem<Snail> {
public:
    // The map's tags of its objects, which loading's fourth pass hands to load.
    static constexpr const char* TAGS[] = {"snail"};
    explicit SnailSystem(GameScene& scene);

    // Every snail on candy slot `slot` lets go.
    void detachActiveSnailsForCandy(int slot);

    void load(XMLNode* object);
    void stage(float dt, float step);
    // A tap near a weighed-down candy frees it of its snails; true when it did.
    bool touchCandy(Vector w, Candy* candy, ConstraintedPoint* point);
    // The snails that cling to no candy, drawn under the candies; those on a candy, over them.
    void drawFree();
    void drawOnCandies();
    void digest(StateWriter& w) const;
};
