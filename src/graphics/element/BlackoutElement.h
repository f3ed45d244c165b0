#pragma once
// BlackoutElement: darkens the whole screen except a soft round hole, through one generated
// texture a quarter of the logical screen in size, scaled up to the full screen.
#include "graphics/element/BaseElement.h"

class GeneratedTexture2d;

class BlackoutElement : public BaseElement {
public:
    Y_OBJECT_ALLOC(BlackoutElement)

    // hole: the clear centre, in logical units. Autoreleased.
    static BlackoutElement* createWithPosition(Vector hole);
    // The same, with its timeline added and started: fades in over 1.1 s to 200/255 of its
    // strength, holds 1.9 s and, with fadeOut, fades away over 1 s.
    static BlackoutElement* createWithPosition(Vector hole, bool fadeOut);
    // The autoreleased RGBA 8888 texture of a hole, at scale 1.
    static GeneratedTexture2d* generateTexture(Vector hole);

    // Centred on the logical screen, the size of the full screen, with the texture as its child.
    virtual BlackoutElement* initWithPosition(Vector hole);
};
