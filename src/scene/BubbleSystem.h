#pragma once
// The level's bubbles: a bubble catches the first candy or weight that comes into it and lifts it
// until a tap pops it.
#include "game/elements/Bubble.h"
#include "math/ValueTypes.h"
#include "scene/ElementListSystem.h"

class Candy;
class Weight;

class BubbleSystem : public ElementListSystem<Bubble> {
public:
    // The map's tags of its objects, which loading's fourth pass hands to load.
    static constexpr const char* TAGS[] = {"bubble"};
    explicit BubbleSystem(GameScene& scene);

    // Pops the bubble of candy slot `candy` when the scene point (x, y) lies in the 120 px square
    // around the candy's point. False for a slot above 6 or one without a point.
    bool handleBubbleTouch(int candy, float x, float y);
    // The burst of a bubble at a point, with its sound.
    void popBubbleAtXY(float x, float y);
    // The candy of the slot leaves its bubble with a burst; nothing for an empty slot.
    void popCandyBubble(int slot);
    // Whether the candy of the slot floats in a bubble.
    bool holdsCandy(int slot) const;
    // Whether the weight floats in a bubble.
    bool holdsWeight(const Weight* weight) const;

    void load(XMLNode* object);
    // Free bubbles catch what comes into their box, unless a stream of air holds either.
    void stage(float dt, float step);
    // Candies in a bubble float up.
    void stageLift(float step);
    // A tap on a candy's bubble pops it (scene point x, y); true when one did.
    bool touchCandies(float x, float y);
    // A touch on a live weight in a bubble pops the bubble: the first in walk order; true when one
    // did.
    bool touchWeights(Vector w);
    // The bubbles' backs go behind every gadget, their fronts with the gadgets.
    void drawBack();
    void digest(StateWriter& w) const;

private:
    Candy* candyAt(int slot) const;
    // The bubble a weight floats in, made invisible.
    static void addPicture(Weight* weight);
    // A weight in a bubble floats up, damped by its own speed.
    void liftWeight(Weight* weight, float step);
};
