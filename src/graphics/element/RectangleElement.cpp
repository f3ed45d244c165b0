/*
 * Draws a plain rectangle from the element's layout position and size, between preDraw and
 * postDraw. The solid flag is the only state it adds, so init sets it and cloneIvarsFor carries it
 * over before the base copies the rest.
 */
#include "graphics/element/RectangleElement.h"

#include "graphics/Drawing.h"

RectangleElement* RectangleElement::create()
{
    RectangleElement* e = alloc();
    e->init();
    e->autorelease();
    return e;
}

RectangleElement* RectangleElement::init()
{
    BaseElement::init();
    solid = true;
    return this;
}

void RectangleElement::draw()
{
    preDraw();
    drawGLColorAtQuad(GLQuad2D{drawX, drawY, drawX + width, drawY + height}, solid);
    postDraw();
}

BaseElement* RectangleElement::clone()
{
    RectangleElement* copy = create();
    cloneIvarsFor(copy);
    return copy;
}

void RectangleElement::cloneIvarsFor(RectangleElement* target)
{
    target->solid = solid;
    BaseElement::cloneIvarsFor(target, true);
}
