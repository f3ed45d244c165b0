/*
 * Makes an autoreleased pair of position and colour; retain it to keep it.
 */
#include "graphics/text/ColorChange.h"

ColorChange* ColorChange::create(int position, RGBAColor color)
{
    ColorChange* change = allocAndAutorelease();
    change->position = position;
    change->color = color;
    return change;
}
