/*
 * Sizes a view from ScreenSizeMgr::SCREEN at creation, and draws its tree with blending that is
 * off again afterwards, so later blended drawing must enable it anew.
 */
#include "graphics/app/View.h"

#include <GLES2/gl2.h>

#include "graphics/ScreenSizeMgr.h"
#include "platform/gl/GLCalls.h"

View* View::initFullscreen()
{
    BaseElement::init();
    width = ScreenSizeMgr::SCREEN.x;
    height = ScreenSizeMgr::SCREEN.y;
    return this;
}

void View::draw()
{
    glEnable(GL_BLEND);
    glCalls.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    preDraw();
    postDraw();
    glDisable(GL_BLEND);
}
