#pragma once
// The canvas's frame-rate meter: a text that shows the frames per second with one decimal at the
// top-left corner of the physical screen.
#include "framework/YObject.h"

class FontGeneric;
class Text;

class FPSMeter : public YObject {
public:
    Y_OBJECT_ALLOC(FPSMeter)

    // Retains the font and makes the text.
    virtual FPSMeter* initWithFont(FontGeneric* font);
    void dealloc() override;
    // Draws the figure with ordinary (not premultiplied) blending, then turns blending off.
    void drawFPS(float fps);

    FontGeneric* fpsFont;
    Text* fpsText;
};
