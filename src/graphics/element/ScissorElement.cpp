/*
 * Turns GL scissoring on around the base's draw, so the whole subtree is drawn while clipped. It
 * has no fields of its own, so clone() needs only the base's copy, with children.
 */
#include "graphics/element/ScissorElement.h"

#include <GLES2/gl2.h>

#include "graphics/Drawing.h"

ScissorElement* ScissorElement::create()
{
    ScissorElement* e = alloc();
    e->init();
    e->autorelease();
    return e;
}

void ScissorElement::draw()
{
    glEnable(GL_SCISSOR_TEST);
    setScissorRectangle(drawX, drawY, width, height);
    BaseElement::draw();
    glDisable(GL_SCISSOR_TEST);
}

BaseElement* ScissorElement::clone()
{
    ScissorElement* copy = create();
    cloneIvarsFor(copy, true);
    return copy;
}
