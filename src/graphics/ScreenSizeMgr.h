#pragma once
// Maps the fixed logical design space (640×960, portrait) onto the physical screen, and keeps
// elements that must touch a physical edge or cover the whole screen attached to it. Static: all
// of its state is process-wide, set at launch and read afterwards.
#include <cstdint>

#include "math/ValueTypes.h"

class BaseElement;

// 0 fit, 1 fill, any other value scales each axis on its own (the picture is stretched).
using AspectMode = int;
constexpr AspectMode ASPECT_MODE_FIT = 0;
constexpr AspectMode ASPECT_MODE_FILL = 1;

enum : unsigned {
    ATTACH_LEFT = 1,
    ATTACH_RIGHT = 4, // ignored with ATTACH_LEFT
    ATTACH_TOP = 8,
    ATTACH_BOTTOM = 32, // ignored with ATTACH_TOP
    ATTACH_FULLSCREEN_WIDTH = 0x100,
    ATTACH_FULLSCREEN_HEIGHT = 0x200,
    ATTACH_SCALE_TO_PHYSICAL_X = 0x400,
    ATTACH_SCALE_TO_PHYSICAL_Y = 0x800,
    ATTACH_SCALE_SELF_TO_FULLSCREEN_X = 0x1000,
    ATTACH_SCALE_SELF_TO_FULLSCREEN_Y = 0x2000,
};

class ScreenSizeMgr {
public:
    class Listener {
    public:
        virtual ~Listener() {}
        virtual void onScreenSizeChanged(BaseElement* element) = 0;
        virtual void onElementDetached(BaseElement* element) = 0;
    };

    // The element fields the attachments read and write. The element class installs the
    // accessor that finds them in an element; until one is installed nothing is moved.
    struct ElementFields {
        float* x;
        float* y;
        float* width;
        float* height;
        float* scaleX;
        float* scaleY;
    };
    using ElementFieldsAccessor = ElementFields (*)(BaseElement*);
    // Returns the accessor it replaces.
    static ElementFieldsAccessor setElementFieldsAccessor(ElementFieldsAccessor accessor);

    static Vector PHYSICAL_SCREEN;          // pixels
    static Vector ORIGINAL_PHYSICAL_SCREEN; // pixels, taken when the aspect mode is set
    static Vector SCREEN;                   // logical design size
    static Vector PORTRAIT_SCREEN;
    static Vector ASPECT_RATIO;         // pixels per logical unit
    static Vector REVERSE_ASPECT_RATIO; // logical units per pixel
    static AspectMode CURRENT_ASPECT_MODE;
    static Vector SCREEN_OFFSET; // logical margin left of and above the design area
    static Vector FULL_SCREEN;   // logical size of the whole physical screen
    static int32_t ORIENTATION;  // 0 and 1 portrait, 2 and 3 landscape
    static Vector COLLAPSE;      // vertical viewport shift in pixels; stays (0, 0)
    static Vector COLLAPSE_TARGET;
    static float speed;

    static void updateLogicResolution(int w, int h);
    static void updateAspectRatio(AspectMode mode);
    static void calculateScreenVariables();
    // Re-applies every attachment from the current mapping. Launch only, main thread, no lock.
    static void control();

    static void attach(BaseElement* element, unsigned int flags);
    // Records the listener (replacing an earlier one) and calls it at once, under the lock:
    // a listener must not attach or detach anything.
    static void attach(BaseElement* element, Listener* listener);
    // Forgets the element everywhere; every element calls it when it is disposed of.
    static void detach(BaseElement* element);
    static void update(float dt) {}

    // Recorded only: nothing moves COLLAPSE towards the target.
    static void emulatePhysicalResolutionWithOffset(float x, float y, float speed);
    static void resetEmulatedPhysicalResolution(float speed);

    // Tests: every table emptied and every value back to zero.
    static void resetForTesting();
};
