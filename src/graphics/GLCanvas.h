#pragma once
// The one surface the game draws into. It draws every frame into a frame buffer of its own at the
// physical size fixed at launch, presents it through its platform surface (a window that scales
// it, or a headless surface that keeps it for reading back), and turns fingers and the mouse into
// touch records: each finger holds one of five slots for the whole of its touch, and positions
// reach the touch delegate in logical units.
#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/YObject.h"
#include "platform/gl/GLSurface.h"
#include "platform/window/Pointer.h"

class FontGeneric;
class FPSMeter;
class TouchDelegate;

class GLCanvas : public YObject, public platform::PointerListener {
public:
    Y_OBJECT_ALLOC(GLCanvas)

    static constexpr int kTouchSlots = 5;

    // Pixels per point, taken from the surface when a canvas is initialised.
    static float contentScale;

    // The surface is not owned and must outlive the canvas. Null, with this canvas released,
    // when the surface's context cannot be made current.
    virtual GLCanvas* initWithSurface(platform::GLSurface* surface);
    void dealloc() override;

    // Makes the context current and builds the frame buffer afresh.
    void show();
    void hide();
    // False when the frame buffer is not complete (said once on stderr).
    bool createFramebuffer();
    void destroyFramebuffer();

    // Viewport over the physical screen, then the drawing state's default projection and colour.
    void setDefaultProjection();
    // The viewport only.
    void setDefaultRealProjection();
    void swapBuffers();

    // The frame-rate meter shows its figure in this font from now on.
    void initFPSMeterWithFont(FontGeneric* font);
    // Nothing before initFPSMeterWithFont.
    void drawFPS(float fps);

    // Forgets every slot; the fingers still down are not heard of again.
    void cancelAllTouches();

    // Began takes the lowest free slot, moved keeps it, ended and cancelled free it; the touch
    // delegate's matching operation gets the records of the pointers that have a slot.
    void pointersChanged(platform::PointerPhase phase, const platform::Pointer* pointers, int count) override;
    // To the touch delegate (the root), which hands it to the screen that is current.
    void backKeyPressed() override;
    void pageKeyPressed(int direction) override;

    void setTouchDelegate(TouchDelegate* delegate) { touchDelegate = delegate; }
    // Off: no touches at all. Multiple touch off: a finger that comes down while another is down
    // gets no slot.
    void setUserInteractionEnabled(bool on) { userInteractionEnabled = on; }
    void setMultipleTouchEnabled(bool on) { multipleTouchEnabled = on; }

    // The last frame drawn, RGBA, top row first; empty when there is no frame buffer.
    std::vector<uint8_t> readFrame();
    // The last frame as an RGB PNG file.
    bool writeFramePNG(const std::string& path);

    platform::GLSurface* surface;
    int32_t backingWidth;
    int32_t backingHeight;
    GLuint viewFramebuffer;
    // The colour buffer is a texture, so that a window can scale the finished frame.
    GLuint viewColorTexture;
    GLuint depthRenderbuffer;
    // Slot i holds the pointer that owns it while slotTaken[i].
    platform::PointerId touchSlots[kTouchSlots];
    bool slotTaken[kTouchSlots];
    TouchDelegate* touchDelegate;
    bool userInteractionEnabled;
    bool multipleTouchEnabled;
    FPSMeter* fpsMeter;

private:
    int takeSlot(const platform::PointerId& id);
    int slotOf(const platform::PointerId& id) const;
};
