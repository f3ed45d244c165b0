#pragma once
// The look of a bounce while the bounce superpower is on: an additive flash turned away from the
// edge, a burst of sparks thrown out through the bounce point, a blink of the candy that bounced
// and a sound. The scene makes one for the level, updates and draws it every frame and calls
// flashAtPosAndAngle at each bounce. The flash and the sparks are not children: this element
// updates and draws them itself.
#include "graphics/element/BaseElement.h"

class Animation;
class BounceFlashParticles;
class Image;

class BounceFlash : public BaseElement {
public:
    Y_OBJECT_ALLOC(BounceFlash)

    void dealloc() override;
    void draw() override;
    void update(float dt) override;

    // The blink animations of the first and second candy (either may be null) and the timeline
    // each plays on a bounce.
    BounceFlash* initWithCandyBlinkAndTIndex(Animation* firstBlink, Animation* secondBlink, int timelineIndex);
    // candy: 1 the first candy, 2 the second, anything else blinks nothing. angle: degrees away
    // from the edge, counter-clockwise from +x as seen on the screen (0 left edge, 90 bottom,
    // 180 right, -90 top).
    void flashAtPosAndAngle(int candy, Vector pos, float angle);

    Image* flashImage;
    BounceFlashParticles* flashParticles;
    Animation* firstCandyBlink;
    Animation* secondCandyBlink;
    float flashPhase; // radians; 15 per second
    int32_t blinkTimeline;
};
