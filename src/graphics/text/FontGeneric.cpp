/*
 * Measures a string from the widths and offsets the concrete font reports.
 */
#include "graphics/text/FontGeneric.h"

#include "framework/YString.h"

float FontGeneric::stringWidth(YString* s)
{
    const int n = s ? s->length() : 0;
    if (n == 0)
        return 0;
    const char32_t* chars = s->getUnits().data();
    float w = 0;
    for (int i = 0; i < n; i++)
        w += getCharWidth(chars[i]) + getCharOffset(chars, i, n);
    // Widths 5 and 7 with an offset of 1 after each sum to 14, and 13 is returned.
    return w - getCharOffset(chars, n - 1, n);
}

float FontGeneric::getLineOffset()
{
    return lineOffset;
}
