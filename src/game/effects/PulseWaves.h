#pragma once
// Rings that keep growing out of a point: waveCount rings evenly spaced in phase, each growing
// to maxScale while it fades from maxAlpha to nothing and turns spinFactor half-turns, one way
// for even rings and the other for odd ones. The element's own alpha scales them all.
#include "graphics/element/BaseElement.h"

class Image;

class PulseWaves : public BaseElement {
public:
    Y_OBJECT_ALLOC(PulseWaves)

    void dealloc() override;
    void draw() override;
    // The phase advances only while the element is updateable.
    void update(float dt) override;

    PulseWaves* initForPopup();

    float maxScale;
    float phase; // 0 to π/2
    Image* waveImage;
    int32_t waveCount;
    float period; // seconds per radian of phase
    float maxAlpha;
    float spinFactor;
};
