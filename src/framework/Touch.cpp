/*
 * Both factories return autoreleased objects, so a caller that keeps one must retain it.
 */
#include "framework/Touch.h"

YUITouch* YUITouch::createWithXY(float x, float y)
{
    YUITouch* touch = YUITouch::alloc()->initWithXY(x, y);
    touch->autorelease();
    return touch;
}

YUIEvent* YUIEvent::create()
{
    return YUIEvent::allocAndAutorelease();
}
