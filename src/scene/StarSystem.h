#pragma once
// The stars of a level and the star counter of the HUD: a candy that touches a star takes it, the
// counter lights the next star and the creatures cheer; a timed star that runs out fades away.
#include <cstdint>

#include "game/elements/Star.h"
#include "scene/ElementListSystem.h"

class BaseElement;
class FlashAnimation;

class StarSystem : public ElementListSystem<Star> {
public:
    // The map's tags of its objects, which loading's fourth pass hands to load.
    static constexpr const char* TAGS[] = {"star"};
    explicit StarSystem(GameScene& scene);

    void load(XMLNode* object);
    // Time that a gadget drives keeps the stars on paths from hovering.
    void stopHovering();
    // The step's stage.
    void stage(float dt, float step);
    // The stars in a stream of air, drawn under the candies; the others, over them.
    void drawInFanStreams();
    void drawOutOfFanStreams();
    // The stars taken (with the step's fields), then the list.
    void digestCount(StateWriter& w) const;
    void digest(StateWriter& w) const;

    // The counter: four stars in a row, the fourth the blue star, out of sight until taken.
    void makeHud();
    void releaseHud();
    // A new level: nothing taken; resetHud empties the counter too.
    void resetCount()
    {
        starsCollected_ = 0;
        starBonus_ = 0;
    }
    void resetHud();
    void updateHud(float dt);
    void drawHud();

    int32_t starsCollected() const { return starsCollected_; }
    // The won level's bonus for the stars taken; 0 until the win.
    float starBonus() const { return starBonus_; }
    BaseElement* hudStarsLayer() const { return hudStarsLayer_; }
    // Star i of the counter (0 to 3); null out of range.
    FlashAnimation* hudStar(int i) const { return i >= 0 && i < HUD_STARS ? hudStars_[i] : nullptr; }

private:
    friend struct StarSystemTestAccess;
    static constexpr int HUD_STARS = 4;

    int32_t starsCollected_ = 0;
    float starBonus_ = 0;
    FlashAnimation* hudStars_[HUD_STARS] = {}; // children of hudStarsLayer_
    BaseElement* hudStarsLayer_ = nullptr;     // retained
};
