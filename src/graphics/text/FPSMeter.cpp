/*
 * Keeps one Text and gives it a new figure on each drawFPS call. initWithFont must come first:
 * without a font and a text, drawFPS returns before touching the blend state.
 */
#include "graphics/text/FPSMeter.h"

#include <GLES2/gl2.h>

#include <cstdio>

#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/text/FontGeneric.h"
#include "graphics/text/Text.h"
#include "platform/gl/GLCalls.h"

FPSMeter* FPSMeter::initWithFont(FontGeneric* font)
{
    retainInto(fpsFont, font);
    releaseAndClear(fpsText);
    fpsText = Text::alloc();
    fpsText->initWithFont(font);
    return this;
}

void FPSMeter::dealloc()
{
    releaseAndClear(fpsText);
    releaseAndClear(fpsFont);
    YObject::dealloc();
}

void FPSMeter::drawFPS(float fps)
{
    if (!fpsText || !fpsFont)
        return;
    char figure[32];
    // A figure of more than 31 characters is cut, not written past the buffer.
    std::snprintf(figure, sizeof figure, "%.1f", static_cast<double>(fps));
    fpsText->setString(YString::createWithUtf8(figure, -1));
    glEnable(GL_BLEND);
    glCalls.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    fpsText->x = 5.0f;
    fpsText->y = -ScreenSizeMgr::SCREEN_OFFSET.y;
    fpsText->draw();
    // Whatever is drawn next with blending must enable it again.
    glDisable(GL_BLEND);
}
