// Text: the scale-to-fit operations. The scale goes to scaleX and scaleY directly unless said.
#include <algorithm>
#include <cmath>

#include "graphics/text/FontGeneric.h"
#include "graphics/text/Text.h"

void Text::scaleToFitWidth(float w)
{
    setStringandWidth(string, -1);
    const float scale = width <= w ? 1.0f : w / width;
    scaleX = scaleY = scale;
}

void Text::scaleToFitRect(Vector size)
{
    setStringandWidth(string, size.x);
    if (height <= size.y) {
        scaleX = scaleY = 1;
        return;
    }
    const float s = size.y / height;
    scaleX = scaleY = s;
    // Scaled down, the text may use a wider wrap width.
    setStringandWidth(string, size.x / s);
    const float realWidth = getRealWidth() * scaleX;
    if (size.x < realWidth) {
        scaleX *= size.x / realWidth;
        scaleY *= size.x / realWidth;
    }
}

void Text::multilineScaleToFitRect(Vector size)
{
    if (!font)
        return;
    // With no line fitting the quotient is infinite and the text stays on its own lines.
    const float lines = std::trunc(size.y / (font->fontHeight() + font->getLineOffset()));
    setStringandWidth(string, font->stringWidth(string) / lines);
    if (width > size.x) {
        const float scale = size.x / getRealWidth();
        scaleX = scaleY = scale;
    }
}

void Text::scaleToFitRect2(Vector size, int steps)
{
    setString(string);
    const float w0 = getRealWidth();
    const float h0 = getRealHeight();
    setStringandWidth(string, size.x);
    const float w1 = getRealWidth();
    const float h1 = getRealHeight();
    if (w0 < size.x) {
        if (h0 > size.y)
            setScale(size.y / h0);
        return;
    }
    if (h1 <= size.y && w1 <= size.x) {
        setScale(1);
        return;
    }
    // Widen the wrap width until the text's shape fits the box's. At the unwrapped width every
    // line is as long as it gets, so the search stops there at the latest (a text of many short
    // lines may still be too tall then, or the step may be 0): the text then fits by whichever
    // side is tighter.
    const float increment = ((w0 - size.x) / static_cast<float>(std::max(steps, 1))) / size.x;
    float cur = size.x;
    bool fits = false;
    while (!fits) {
        if (!(increment > 0) || !(cur + increment < w0)) {
            cur = std::max(w0, size.x);
            setStringandWidth(string, cur);
            break;
        }
        cur += increment;
        setStringandWidth(string, cur);
        fits = getRealHeight() <= cur * size.y / size.x && getRealWidth() <= cur;
    }
    float scale = size.x / cur;
    if (!fits) {
        const float h = getRealHeight();
        if (h > 0)
            scale = std::min(scale, size.y / h);
    }
    setScale(std::max(scale, 0.0f));
}
