/*
 * Sets frame buffer, viewport, batch stack and projection anew before drawing, so that a picture
 * does not depend on what was drawn earlier.
 */
#include "support/screen/ScreenDraw.h"

#include <GLES2/gl2.h>

#include "graphics/YGLBatch.h"
#include "graphics/app/View.h"
#include "support/HeadlessGL.h"

namespace testsupport {

std::vector<uint8_t> draw(HeadlessCanvas& canvas, View* view)
{
    glBindFramebuffer(GL_FRAMEBUFFER, canvas.canvas()->viewFramebuffer);
    glViewport(0, 0, canvas.width(), canvas.height());
    YGLBatch::clearStack();
    YGLBatch::setDefaultProjectionAndColor();
    canvas.clear(0, 0, 0, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    view->draw();
    // A scissor test left on would clip later clears.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    return canvas.frame();
}

} // namespace testsupport
