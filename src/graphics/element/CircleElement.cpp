#include "graphics/element/CircleElement.h"

#include <algorithm>

#include "graphics/Drawing.h"
#include "graphics/YGLBatch.h"

CircleElement* CircleElement::create()
{
    CircleElement* e = alloc();
    e->init();
    e->autorelease();
    return e;
}

CircleElement* CircleElement::init()
{
    BaseElement::init();
    solid = true;
    vertexCount = 32;
    return this;
}

void CircleElement::draw()
{
    preDraw();
    // The circle functions take their colour as an argument and ignore the stack, so the stack's
    // top is passed in; with premultiplyColor it is multiplied by the own alpha once more.
    RGBAColor c = YGLBatch::getColor();
    if (premultiplyColor) {
        c.r *= color.a;
        c.g *= color.a;
        c.b *= color.a;
    }
    if (solid) {
        drawSolidEllipseWOBorder(drawX + width / 2, drawY + height / 2, width / 2, height / 2, vertexCount, c);
    } else {
        const float r = std::min(width, height) / 2;
        drawCircle(drawX + r, drawY + r, r, vertexCount, c);
    }
    postDraw();
}

BaseElement* CircleElement::clone()
{
    CircleElement* copy = create();
    cloneIvarsFor(copy);
    return copy;
}

void CircleElement::cloneIvarsFor(CircleElement* target)
{
    target->solid = solid;
    target->vertexCount = vertexCount;
    BaseElement::cloneIvarsFor(target, true);
}
