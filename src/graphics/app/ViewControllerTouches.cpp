// The touch face of ViewController: touches reach the active view's element tree, and the
// controller remembers which fingers went down on it.
#include "framework/YSet.h"
#include "graphics/GLCanvas.h"
#include "graphics/app/Application.h"
#include "graphics/app/View.h"
#include "graphics/app/ViewController.h"

namespace {

// Calls visit for each non-null touch and returns true when at least one call did. The call stands
// left of the ||, so a touch already taken does not stop later ones from being visited. A null set
// or list gives false.
template <class Visit> bool eachTouch(YSet<YUITouch>* set, Visit visit)
{
    bool taken = false;
    YArray<YUITouch>* list = set ? set->objects : nullptr;
    const int n = list ? list->count() : 0;
    for (int i = 0; i < n; i++) {
        if (YUITouch* touch = list->objectAtIndex(i))
            taken = visit(touch) || taken;
    }
    return taken;
}

// Ends the tracking of one finger and gives back the reference the map held. The entry goes before
// the release, so the map does not keep a pointer it no longer owns. An index that is not tracked
// is ignored.
void forgetTouch(std::map<int32_t, YUITouch*>& tracked, int index)
{
    auto found = tracked.find(index);
    if (found == tracked.end())
        return;
    YUITouch* held = found->second;
    tracked.erase(found);
    held->release();
}

// Where a touch is in the active view's space.
Vector locate(ViewController* c, YUITouch* touch)
{
    return c->convertTouchForLandscape(touch->locationInView(Application::sharedCanvas()));
}

} // namespace

bool ViewController::touchesBeganwithEvent(YSet<YUITouch>* set, YUIEvent* event)
{
    if (!activeView() || !touchesEnabled)
        return false;
    return eachTouch(set, [this](YUITouch* touch) {
        // Retained before the old entry is released: a second down for the same index may bring
        // the same object, which must survive the swap. The touch stays tracked even when the view
        // refuses it.
        touch->retain();
        YUITouch*& slot = touches[touch->index];
        YUITouch* replaced = slot;
        slot = touch;
        if (replaced)
            replaced->release();
        const Vector p = locate(this, touch);
        // Asked again for each touch, since the handler of an earlier one may have switched the
        // view.
        View* view = activeView();
        return view && view->processTouchDown(p.x, p.y, touch->index);
    });
}

bool ViewController::touchesMovedwithEvent(YSet<YUITouch>* set, YUIEvent* event)
{
    if (!activeView() || !touchesEnabled)
        return false;
    return eachTouch(set, [this](YUITouch* touch) {
        const Vector p = locate(this, touch);
        View* view = activeView();
        return view && view->processTouchMove(p.x, p.y, touch->index);
    });
}

bool ViewController::touchesEndedwithEvent(YSet<YUITouch>* set, YUIEvent* event)
{
    if (!activeView() || !touchesEnabled)
        return false;
    return eachTouch(set, [this](YUITouch* touch) {
        // Forgotten before the view hears of it, so a handler that calls cancelAllTouches does not
        // lift this finger a second time.
        forgetTouch(touches, touch->index);
        const Vector p = locate(this, touch);
        View* view = activeView();
        return view && view->processTouchUp(p.x, p.y, touch->index);
    });
}

// Unlike the other touch calls this one does not check touchesEnabled, so tracked touches are let
// go while touches are disabled too.
bool ViewController::touchesCancelledwithEvent(YSet<YUITouch>* set, YUIEvent* event)
{
    return eachTouch(set, [this](YUITouch* touch) {
        // Read before forgetTouch gives up the map's reference; from here on the index stands in
        // for the touch.
        const int index = touch->index;
        forgetTouch(touches, index);
        // Only the first finger is lifted; the others simply stop being tracked.
        View* view = activeView();
        if (index > 0 || !view)
            return false;
        const Vector p = convertTouchForLandscape(Vector{kFarAway, kFarAway});
        return view->processTouchUp(p.x, p.y, index);
    });
}

void ViewController::cancelAllTouches()
{
    if (!activeView() || !touchesEnabled)
        return;
    // Taken out first: a touch-up handler may touch the map.
    std::map<int32_t, YUITouch*> held;
    held.swap(touches);
    for (auto& entry : held) {
        // Here each held finger gets a touch-up, not just index 0 as in touchesCancelledwithEvent.
        const Vector p = convertTouchForLandscape(Vector{kFarAway, kFarAway});
        if (View* view = activeView())
            view->processTouchUp(p.x, p.y, entry.first);
        entry.second->release();
    }
    if (GLCanvas* canvas = Application::sharedCanvas())
        canvas->cancelAllTouches();
}
