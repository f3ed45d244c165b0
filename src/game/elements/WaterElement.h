#pragma once
// The body of water at the bottom of some levels. The scene owns the water level and what the
// water does; the element keeps the look: light shafts and a light spot that fade in and out at
// random pauses, bubbles drifting along the bottom, two scrolling wave bands, bubbles where a
// finger touches and splash drops where something enters.
//
// Everything it draws stays inside its rectangle, in its colour (the colour carries the fade-in):
//   drawBack  behind the other elements: the body (quad 0 tiled), then the back wave (quad 2)
//             along the top edge, scrolled by quad2Offset;
//   draw      after most elements: the lights, the bubbles and splash drops, a translucent tint
//             (quad 1 stretched over the body), then the front wave (quad 3) along the top edge,
//             scrolled by quad3Offset. The front wave's height is where the body and the
//             bubbles' clipping area begin.
// Decoration (pauses, the spot's place) comes from the decoration stream, never from a game
// logic generator.
#include "graphics/element/Image.h"
#include "graphics/timeline/TimelineDelegate.h"

class AnimationsPool;
class DelayedDispatcher;
class ScissorElement;
class WaterBubbles;

class WaterElement : public Image, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(WaterElement)

    void dealloc() override;
    void draw() override;
    void update(float dt) override;
    // A light's fade ended: it waits 0 to 1 s and fades again; the spot moves first.
    void timelineFinished(Timeline* t) override;

    // A size below 0 or not finite counts as 0.
    WaterElement* initWithWidthAndHeight(float width, float height);
    // One light of quadId at x: it waits 0 to 2 s, fades in to `color` for 0.7 s, holds 0.6 s
    // and fades out for 0.7 s, telling `delegate` when the fade-out ends. Autoreleased.
    static Image* createLightWithXPosQuadAlphaColorDelegate(float x, int quadId, RGBAColor color,
                                                            TimelineDelegate* delegate);
    // Plays timeline 0 of `param`, the light (the delayed restart).
    static void doItDelayed(void* target, YObject* param);

    void drawBack();
    // Three bubbles within 20 px of (x, y); the emitter's own bubbles keep their place.
    void addParticlesAtXY(float x, float y);
    // A burst of 10 splash drops at (x, y).
    void addWaterParticlesAtXY(float x, float y);

    Vector quad1Size;
    Vector quad0Size;
    Vector quad3Size;
    Vector quad2Size;
    float quad3Offset; // 0 up to quad 3's width, then 0 again
    float quad2Offset; // quad 2's width down to 0, then the width again
    WaterBubbles* bubbles;
    AnimationsPool* pool;  // weak: a child
    ScissorElement* clip;  // weak: a child of pool
    DelayedDispatcher* dispatcher;

private:
    // Scissor on this element's rectangle.
    void clipToRectangle();
    void drawPool();
};
