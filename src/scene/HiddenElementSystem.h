#pragma once
// The hidden elements of a level: flowers that show the blue star while the powers are on; a
// candy that reaches one then takes the level's blue star, once a level.
#include "game/elements/HiddenElement.h"
#include "scene/ElementListSystem.h"

class HiddenElementSystem : public ElementListSystem<HiddenElement> {
public:
    // The map's tags of its objects, which loading's fourth pass hands to load.
    static constexpr const char* TAGS[] = {"hiddenElement"};
    explicit HiddenElementSystem(GameScene& scene);

    void load(XMLNode* object);
    // Loading's end: the level's blue star is still to take.
    void reset();
    // Where a gadget drives time, the flowers on paths stop hovering.
    void stopHovering();
    // The step's stage: the flowers move, and a candy near one under the powers takes the star.
    void stage(float dt, float step);
    // The step's own field, then the list.
    void digestState(StateWriter& w) const;
    void digest(StateWriter& w) const;

    // The powers going on and off show and hide the stars.
    void showBlueStars();
    void hideBlueStars();
    bool blueStarTaken() const { return blueStarTaken_; }

private:
    friend struct HiddenElementSystemTestAccess;

    bool blueStarTaken_ = false;
};
