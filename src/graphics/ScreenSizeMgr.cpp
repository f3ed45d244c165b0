/*
 * Computes the scale and margins that map logical units to physical pixels, and keeps registered
 * elements fitted to the result. The physical size and updateLogicResolution come first;
 * updateAspectRatio then derives the mapping and calls control, which re-applies it to the
 * recorded elements. attach applies the current mapping at once and records the element in one
 * list per flag, so a later control can repeat the work. detach removes the element from those
 * same tables, which hold plain pointers.
 */
#include "graphics/ScreenSizeMgr.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "framework/native/Threads.h"

// The launch code fills this in before updateAspectRatio; in this class only resetForTesting
// writes it.
Vector ScreenSizeMgr::PHYSICAL_SCREEN;
Vector ScreenSizeMgr::ORIGINAL_PHYSICAL_SCREEN;
Vector ScreenSizeMgr::SCREEN;
Vector ScreenSizeMgr::PORTRAIT_SCREEN;
Vector ScreenSizeMgr::ASPECT_RATIO;
Vector ScreenSizeMgr::REVERSE_ASPECT_RATIO;
AspectMode ScreenSizeMgr::CURRENT_ASPECT_MODE;
Vector ScreenSizeMgr::SCREEN_OFFSET;
Vector ScreenSizeMgr::FULL_SCREEN;
int32_t ScreenSizeMgr::ORIENTATION;
Vector ScreenSizeMgr::COLLAPSE;
Vector ScreenSizeMgr::COLLAPSE_TARGET;
float ScreenSizeMgr::speed;

namespace {

using Handler = std::function<void(BaseElement*)>;
using ElementList = std::vector<BaseElement*>;

// Attach and detach run under this lock: elements built on the resource loader thread are also
// disposed of there.
YNative::Threads::YMutex mutex;
// A plain pointer is zero before any constructor runs, so an accessor installed during static
// initialisation is not overwritten later.
ScreenSizeMgr::ElementFieldsAccessor fieldsOf;
// Positions as they were before any edge shift. control computes from these, so running it
// repeatedly does not add up offsets.
std::map<BaseElement*, Vector> elementsOrigin;
std::map<BaseElement*, ScreenSizeMgr::Listener*> elementsListeners;
std::map<BaseElement*, Handler> elementsHandlers; // nothing adds to it; run and cleared all the same
ElementList l_lefts, l_rights, l_tops, l_bottoms;
ElementList l_fullscreenWidth, l_fullscreenHeight;
ElementList l_scaleToPhysicalX, l_scaleToPhysicalY;
ElementList l_scaleSelfToFullscreenX, l_scaleSelfToFullscreenY;

// The size and scale lists with the flag each one applies, in the order the flags are applied.
const std::pair<ElementList*, unsigned> sizeLists[] = {
    {&l_fullscreenWidth, ATTACH_FULLSCREEN_WIDTH},
    {&l_fullscreenHeight, ATTACH_FULLSCREEN_HEIGHT},
    {&l_scaleToPhysicalX, ATTACH_SCALE_TO_PHYSICAL_X},
    {&l_scaleToPhysicalY, ATTACH_SCALE_TO_PHYSICAL_Y},
    {&l_scaleSelfToFullscreenX, ATTACH_SCALE_SELF_TO_FULLSCREEN_X},
    {&l_scaleSelfToFullscreenY, ATTACH_SCALE_SELF_TO_FULLSCREEN_Y},
};

// detach and resetForTesting walk this table. A new list has to be entered here too, or it would
// keep pointers to disposed elements.
ElementList* const allLists[] = {
    &l_lefts, &l_rights, &l_tops, &l_bottoms, &l_fullscreenWidth, &l_fullscreenHeight,
    &l_scaleToPhysicalX, &l_scaleToPhysicalY, &l_scaleSelfToFullscreenX, &l_scaleSelfToFullscreenY,
};

// The fields are pointers into the element, so the by-value struct still writes through to it. The
// order of the tests counts: a full-screen width is stored before the self scale divides by it, so
// both flags together give a scale of 1.
void applySize(ScreenSizeMgr::ElementFields f, unsigned flags)
{
    const Vector full = ScreenSizeMgr::FULL_SCREEN;
    const Vector screen = ScreenSizeMgr::SCREEN;
    if (flags & ATTACH_FULLSCREEN_WIDTH)
        *f.width = full.x;
    if (flags & ATTACH_FULLSCREEN_HEIGHT)
        *f.height = full.y;
    // Stretches something laid out for the design area: with a screen of 640 and a full width of
    // 720 the scale is 1.125.
    if (flags & ATTACH_SCALE_TO_PHYSICAL_X)
        *f.scaleX = full.x / screen.x;
    if (flags & ATTACH_SCALE_TO_PHYSICAL_Y)
        *f.scaleY = full.y / screen.y;
    // Stretches the element from its own width, which must not be zero: 320 against a full width
    // of 720 gives 2.25. It replaces a scale set by the physical X flag.
    if (flags & ATTACH_SCALE_SELF_TO_FULLSCREEN_X)
        *f.scaleX = full.x / *f.width;
    if (flags & ATTACH_SCALE_SELF_TO_FULLSCREEN_Y)
        *f.scaleY = full.y / *f.height;
}

} // namespace

// Called from static initialisation, before the lock may exist and before any other thread does.
ScreenSizeMgr::ElementFieldsAccessor ScreenSizeMgr::setElementFieldsAccessor(ElementFieldsAccessor accessor)
{
    ElementFieldsAccessor previous = fieldsOf;
    fieldsOf = accessor;
    return previous;
}

// Changes the design size alone; the ratios and margins stay as they were until updateAspectRatio
// runs.
void ScreenSizeMgr::updateLogicResolution(int w, int h)
{
    SCREEN = Vector{static_cast<float>(w), static_cast<float>(h)};
    PORTRAIT_SCREEN = SCREEN;
}

void ScreenSizeMgr::updateAspectRatio(AspectMode mode)
{
    CURRENT_ASPECT_MODE = mode;
    ORIGINAL_PHYSICAL_SCREEN = PHYSICAL_SCREEN;
    calculateScreenVariables();
    control();
}

void ScreenSizeMgr::calculateScreenVariables()
{
    // Both sizes must be non-zero, as each divides the other. A 1080x1440 screen over a 640x960
    // design gives ratios of 1.6875 and 1.5.
    ASPECT_RATIO = Vector{PHYSICAL_SCREEN.x / SCREEN.x, PHYSICAL_SCREEN.y / SCREEN.y};
    REVERSE_ASPECT_RATIO = Vector{SCREEN.x / PHYSICAL_SCREEN.x, SCREEN.y / PHYSICAL_SCREEN.y};
    // Fit takes the smaller ratio, 1.5 in that example, so the whole design area is visible. The
    // larger of the inverses, about 0.667, is the inverse of the smaller ratio, so the two stay
    // reciprocal.
    if (CURRENT_ASPECT_MODE == ASPECT_MODE_FIT) {
        const float ratio = std::min(ASPECT_RATIO.x, ASPECT_RATIO.y);
        const float reverse = std::max(REVERSE_ASPECT_RATIO.x, REVERSE_ASPECT_RATIO.y);
        ASPECT_RATIO = Vector{ratio, ratio};
        REVERSE_ASPECT_RATIO = Vector{reverse, reverse};
    } else if (CURRENT_ASPECT_MODE == ASPECT_MODE_FILL) {
        // Fill takes the larger ratio, 1.6875, so the design area covers the screen and overflows
        // on the other axis.
        const float ratio = std::max(ASPECT_RATIO.x, ASPECT_RATIO.y);
        const float reverse = std::min(REVERSE_ASPECT_RATIO.x, REVERSE_ASPECT_RATIO.y);
        ASPECT_RATIO = Vector{ratio, ratio};
        REVERSE_ASPECT_RATIO = Vector{reverse, reverse};
    }
    // Half the spare logical space on each axis. Fit gives (1080 / 1.5 - 640) / 2 = 40 across and
    // 0 down, so FULL_SCREEN is 720x960. Fill gives about -53.3 down, where a negative margin
    // means the design is cropped. With stretched axes the margin is zero.
    SCREEN_OFFSET = Vector{(PHYSICAL_SCREEN.x / ASPECT_RATIO.x - SCREEN.x) * 0.5f,
                           (PHYSICAL_SCREEN.y / ASPECT_RATIO.y - SCREEN.y) * 0.5f};
    FULL_SCREEN = Vector{SCREEN.x + 2.0f * SCREEN_OFFSET.x, SCREEN.y + 2.0f * SCREEN_OFFSET.y};
}

void ScreenSizeMgr::control()
{
    if (fieldsOf) {
        // Edge elements are placed from the recorded origin, so movement made since attach is
        // discarded. A left element with origin 10 and offset 40 goes to -30, as far from the
        // physical edge as it was from the design edge.
        for (BaseElement* e : l_lefts)
            *fieldsOf(e).x = elementsOrigin[e].x - SCREEN_OFFSET.x;
        for (BaseElement* e : l_rights)
            *fieldsOf(e).x = elementsOrigin[e].x + SCREEN_OFFSET.x;
        for (BaseElement* e : l_tops)
            *fieldsOf(e).y = elementsOrigin[e].y - SCREEN_OFFSET.y;
        for (BaseElement* e : l_bottoms)
            *fieldsOf(e).y = elementsOrigin[e].y + SCREEN_OFFSET.y;
        for (const auto& list : sizeLists) {
            for (BaseElement* e : *list.first)
                applySize(fieldsOf(e), list.second);
        }
    }
    // Listeners run after the fields are updated, and run even when no accessor is installed.
    for (const auto& entry : elementsListeners)
        entry.second->onScreenSizeChanged(entry.first);
    for (const auto& entry : elementsHandlers)
        entry.second(entry.first);
}

void ScreenSizeMgr::attach(BaseElement* element, unsigned int flags)
{
    YNative::Threads::MutexLock lock(mutex);
    // The values of the centring alignment bits: such an element is laid out relative to the
    // design area, never to an edge.
    if (flags & (2u | 16u))
        return;
    if (!fieldsOf)
        return;
    const ElementFields f = fieldsOf(element);
    // Has to come before the shifts below. insert keeps an existing entry, so attaching first to
    // the left and later to the top does not replace the original x with the shifted one.
    if (flags & (ATTACH_LEFT | ATTACH_RIGHT | ATTACH_TOP | ATTACH_BOTTOM))
        elementsOrigin.insert({element, Vector{*f.x, *f.y}});

    if (flags & ATTACH_LEFT) {
        *f.x -= SCREEN_OFFSET.x;
        l_lefts.push_back(element);
    } else if (flags & ATTACH_RIGHT) {
        *f.x += SCREEN_OFFSET.x;
        l_rights.push_back(element);
    }
    if (flags & ATTACH_TOP) {
        *f.y -= SCREEN_OFFSET.y;
        l_tops.push_back(element);
    } else if (flags & ATTACH_BOTTOM) {
        *f.y += SCREEN_OFFSET.y;
        l_bottoms.push_back(element);
    }
    // Size flags do not exclude one another: each one set is applied in table order and recorded
    // separately.
    for (const auto& list : sizeLists) {
        if (flags & list.second) {
            applySize(f, list.second);
            list.first->push_back(element);
        }
    }
}

void ScreenSizeMgr::attach(BaseElement* element, Listener* listener)
{
    YNative::Threads::MutexLock lock(mutex);
    // Only the pointer is kept, so the listener must be non-null and live until detach. One that
    // is replaced gets no onElementDetached call.
    elementsListeners[element] = listener;
    listener->onScreenSizeChanged(element);
}

void ScreenSizeMgr::detach(BaseElement* element)
{
    YNative::Threads::MutexLock lock(mutex);
    elementsOrigin.erase(element);
    auto listener = elementsListeners.find(element);
    if (listener != elementsListeners.end()) {
        // The iterator is used again after this call, so the listener must not remove the entry
        // itself.
        listener->second->onElementDetached(element);
        elementsListeners.erase(listener);
    }
    elementsHandlers.erase(element);
    // Clears repeated entries as well, and does nothing for an element that was never attached.
    for (ElementList* list : allLists)
        list->erase(std::remove(list->begin(), list->end(), element), list->end());
}

void ScreenSizeMgr::emulatePhysicalResolutionWithOffset(float x, float y, float newSpeed)
{
    COLLAPSE_TARGET = Vector{x, y};
    speed = newSpeed;
}

void ScreenSizeMgr::resetEmulatedPhysicalResolution(float newSpeed)
{
    COLLAPSE_TARGET = Vector{0, 0};
    speed = newSpeed;
}

void ScreenSizeMgr::resetForTesting()
{
    YNative::Threads::MutexLock lock(mutex);
    // Listeners are dropped without an onElementDetached call, and the installed accessor stays.
    // Elements that outlive the reset can still call detach.
    elementsOrigin.clear();
    elementsListeners.clear();
    elementsHandlers.clear();
    for (ElementList* list : allLists)
        list->clear();
    const Vector zero{0, 0};
    PHYSICAL_SCREEN = ORIGINAL_PHYSICAL_SCREEN = SCREEN = PORTRAIT_SCREEN = zero;
    ASPECT_RATIO = REVERSE_ASPECT_RATIO = SCREEN_OFFSET = FULL_SCREEN = zero;
    COLLAPSE = COLLAPSE_TARGET = zero;
    CURRENT_ASPECT_MODE = 0;
    ORIENTATION = 0;
    speed = 0;
}
