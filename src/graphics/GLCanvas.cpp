/*
 * Draws frames into an off-screen texture that a platform surface then presents, and turns
 * platform pointers into touches for a delegate. initWithSurface has to succeed first; show then
 * builds the frame buffer and its projection, drawing lands there, and swapBuffers flushes the
 * batched quads and presents the texture. A zero viewFramebuffer means there is no frame, which
 * swapBuffers and readFrame both test. Touches take a separate path: pointersChanged finds a slot
 * for the pointer, converts its position to logical units and calls the delegate.
 */
#include "graphics/GLCanvas.h"

#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>

#include "framework/Touch.h"
#include "framework/YSet.h"
#include "graphics/Drawing.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/YGLBatch.h"
#include "graphics/text/FPSMeter.h"
#include "platform/gl/FrameCapture.h"

float GLCanvas::contentScale = 1.0f;

GLCanvas* GLCanvas::initWithSurface(platform::GLSurface* newSurface)
{
    // Callers must go on with the returned pointer, because after a failure the object they called
    // this on has been released.
    if (!newSurface || !newSurface->makeCurrent()) {
        release();
        return nullptr;
    }
    surface = newSurface;
    cancelAllTouches();
    userInteractionEnabled = true;
    multipleTouchEnabled = true;
    // The scale is static, so the canvas initialised last sets it for the whole process.
    contentScale = surface->contentScale();
    return this;
}

void GLCanvas::dealloc()
{
    releaseAndClear(fpsMeter);
    hide();
    YObject::dealloc();
}

void GLCanvas::show()
{
    surface->makeCurrent();
    // createFramebuffer overwrites the stored names without deleting them, so the old objects have
    // to go first or a second show would leak them.
    destroyFramebuffer();
    createFramebuffer();
}

void GLCanvas::hide()
{
    // Unlike show, this does not make the context current; GL deletes names in whichever context
    // is current at the time.
    destroyFramebuffer();
}

bool GLCanvas::createFramebuffer()
{
    backingWidth = surface->pixelWidth();
    backingHeight = surface->pixelHeight();

    glGenFramebuffers(1, &viewFramebuffer);
    glGenTextures(1, &viewColorTexture);
    glBindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer);
    glBindTexture(GL_TEXTURE_2D, viewColorTexture);
    // ES 2.0 samples a texture whose sides are not powers of two, such as 1080x1440, only with
    // clamped edges and a filter that needs no mipmaps. With the default parameters the finished
    // frame would read as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Blue-first bytes where the driver takes them. Reading the frame back as RGBA is the same
    // either way.
    const GLenum order = takesBlueFirstTextures() ? GL_BGRA_EXT : GL_RGBA;
    // ES 2.0 wants the internal format to equal the pixel format, hence order in both places. The
    // null data reserves storage and leaves the pixels undefined until something draws.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(order), backingWidth, backingHeight, 0, order, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, viewColorTexture, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // No depth or stencil buffer: nothing draws with either test, and an attached one alone
    // turns the software rasteriser's fast paths off (several times the cost of each picture).
    depthRenderbuffer = 0;
    // A driver may take blue-first texels in a texture and still refuse them as a render target.
    // The same texture is then given RGBA storage; it stays attached by name, so it needs no
    // second attach. When order was RGBA already, a retry would change nothing.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE && order != GL_RGBA) {
        glBindTexture(GL_TEXTURE_2D, viewColorTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, backingWidth, backingHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "canvas: the %dx%d frame buffer is not complete\n", backingWidth, backingHeight);
        return false;
    }
    // The new frame buffer is still bound here, so drawing that follows a successful return goes
    // into it.
    setDefaultProjection();
    return true;
}

void GLCanvas::destroyFramebuffer()
{
    if (viewFramebuffer)
        glDeleteFramebuffers(1, &viewFramebuffer);
    if (viewColorTexture)
        glDeleteTextures(1, &viewColorTexture);
    // Zeroed names make a second call harmless and tell swapBuffers and readFrame that no frame
    // exists.
    viewFramebuffer = 0;
    viewColorTexture = 0;
    if (depthRenderbuffer) {
        glDeleteRenderbuffers(1, &depthRenderbuffer);
        depthRenderbuffer = 0;
    }
}

void GLCanvas::setDefaultRealProjection()
{
    // The size comes from ScreenSizeMgr and not from backingWidth and backingHeight, so
    // PHYSICAL_SCREEN must be set before a frame buffer is built.
    glViewport(0, static_cast<GLint>(ScreenSizeMgr::COLLAPSE.y), static_cast<GLsizei>(ScreenSizeMgr::PHYSICAL_SCREEN.x),
               static_cast<GLsizei>(ScreenSizeMgr::PHYSICAL_SCREEN.y));
}

void GLCanvas::setDefaultProjection()
{
    setDefaultRealProjection();
    YGLBatch::setDefaultProjectionAndColor();
}

void GLCanvas::swapBuffers()
{
    if (!viewFramebuffer)
        return;
    // Quads still waiting in the batch belong to this frame; left there, they would be missing
    // from the picture presented.
    flushQuadBatch();
    surface->present(viewColorTexture);
    // Binds the canvas's own buffer again, so the next frame is drawn into it whatever present
    // left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer);
}

void GLCanvas::initFPSMeterWithFont(FontGeneric* font)
{
    releaseAndClear(fpsMeter);
    fpsMeter = FPSMeter::alloc()->initWithFont(font);
}

void GLCanvas::drawFPS(float fps)
{
    if (fpsMeter)
        fpsMeter->drawFPS(fps);
}

void GLCanvas::cancelAllTouches()
{
    for (int i = 0; i < kTouchSlots; ++i) {
        slotTaken[i] = false;
        touchSlots[i] = platform::PointerId{0, 0};
    }
}

int GLCanvas::slotOf(const platform::PointerId& id) const
{
    for (int i = 0; i < kTouchSlots; ++i) {
        // The flag is tested as well as the id, because a free slot still holds an old or zeroed
        // id that could match.
        if (slotTaken[i] && touchSlots[i] == id)
            return i;
    }
    return -1;
}

void GLCanvas::pageKeyPressed(int direction)
{
    if (userInteractionEnabled && touchDelegate)
        touchDelegate->pageKeyPressed(direction);
}

int GLCanvas::takeSlot(const platform::PointerId& id)
{
    // Walking downwards leaves the lowest free index in free. With slots 0 and 2 taken it becomes
    // 4, 3, then 1, and 1 is returned. The loop has no early exit because anyDown needs every slot
    // looked at.
    int free = -1;
    bool anyDown = false;
    for (int i = kTouchSlots - 1; i >= 0; --i) {
        if (slotTaken[i])
            anyDown = true;
        else
            free = i;
    }
    if (free < 0 || (anyDown && !multipleTouchEnabled))
        return -1;
    slotTaken[free] = true;
    touchSlots[free] = id;
    return free;
}

void GLCanvas::backKeyPressed()
{
    if (userInteractionEnabled && touchDelegate)
        touchDelegate->backButtonPressed();
}

void GLCanvas::pointersChanged(platform::PointerPhase phase, const platform::Pointer* pointers, int count)
{
    using platform::PointerPhase;
    if (!userInteractionEnabled)
        return;
    YSet<YUITouch>* touches = YSet<YUITouch>::alloc()->init();
    for (int n = 0; n < count; ++n) {
        const platform::Pointer& p = pointers[n];
        const int slot = phase == PointerPhase::Began ? takeSlot(p.id) : slotOf(p.id);
        // A sixth finger, or one whose beginning was dropped, reaches nobody.
        if (slot < 0)
            continue;
        // The slot is free before the delegate hears of the end, but the touch made below still
        // carries its index.
        if (phase == PointerPhase::Ended || phase == PointerPhase::Cancelled)
            slotTaken[slot] = false;
        YUITouch* touch = YUITouch::createWithXY(p.x, p.y);
        touch->index = slot;
        // Points become pixels, then logical units, then lose the margin. With contentScale 2, a
        // ratio of 1.5 and an offset of 40, p.x = 300 gives 600, 400 and finally 360. A touch in
        // the left margin comes out negative.
        touch->x = p.x * contentScale / ScreenSizeMgr::ASPECT_RATIO.x - ScreenSizeMgr::SCREEN_OFFSET.x;
        touch->y = p.y * contentScale / ScreenSizeMgr::ASPECT_RATIO.y - ScreenSizeMgr::SCREEN_OFFSET.y;
        if (!touches->containsObject(touch))
            touches->objects->addObject(touch);
    }
    // The delegate hears of every call, even one that left the set empty.
    if (touchDelegate) {
        switch (phase) {
        case PointerPhase::Began:
            touchDelegate->touchesBeganwithEvent(touches, nullptr);
            break;
        case PointerPhase::Moved:
            touchDelegate->touchesMovedwithEvent(touches, nullptr);
            break;
        case PointerPhase::Ended:
            touchDelegate->touchesEndedwithEvent(touches, nullptr);
            break;
        case PointerPhase::Cancelled:
            touchDelegate->touchesCancelledwithEvent(touches, nullptr);
            break;
        }
    }
    touches->release();
}

std::vector<uint8_t> GLCanvas::readFrame()
{
    if (!viewFramebuffer)
        return {};
    // Quads still collected belong in the picture.
    flushQuadBatch();
    glBindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer);
    return platform::readFramePixels(backingWidth, backingHeight);
}

bool GLCanvas::writeFramePNG(const std::string& path)
{
    const std::vector<uint8_t> pixels = readFrame();
    // An empty frame returns false before the writer is called, so no file is attempted.
    return !pixels.empty() && platform::writeFramePNG(path, backingWidth, backingHeight, pixels.data());
}
