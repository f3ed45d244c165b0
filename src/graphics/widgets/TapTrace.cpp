/*
 * Turns element trees into text lines that tell a touch script where it can tap. The two button
 * walks recurse through shown and touchable elements and end at a button, whose id is joined to
 * the position from tapPoint. Asking for a position also lays out the element and its ancestors,
 * so these calls are not pure reads. The popup functions send their lines through platform::trace
 * and do nothing while it is off.
 */
#include "graphics/widgets/TapTrace.h"

#include <cmath>
#include <cstdio>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>
#include <vector>

#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/BaseElement.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "graphics/widgets/TimedButton.h"
#include "graphics/widgets/ToggleButton.h"
#include "graphics/widgets/VRLPopup.h"
#include "platform/host/Trace.h"

namespace taptrace {

// Adds half the size to the drawn corner, shifts by the screen offset, then scales and rounds.
// With drawX 100, width 40, an x offset of 10 and a ratio of 2, x is (100 + 20 + 10) * 2 = 260.
// `e` must not be null.
std::string tapPoint(BaseElement* e)
{
    std::vector<BaseElement*> chain;
    for (BaseElement* p = e; p; p = p->parent)
        chain.push_back(p);
    // The chain was gathered from the element upwards, so it is walked backwards to lay out each
    // parent before its child.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        calculateTopLeft(*it);
    const float cx = (e->drawX + e->width * 0.5f + ScreenSizeMgr::SCREEN_OFFSET.x) * ScreenSizeMgr::ASPECT_RATIO.x;
    const float cy = (e->drawY + e->height * 0.5f + ScreenSizeMgr::SCREEN_OFFSET.y) * ScreenSizeMgr::ASPECT_RATIO.y;
    char text[64];
    std::snprintf(text, sizeof text, "@%d,%d", static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)));
    return text;
}

// A scroller takes no touch outside its own rectangle: a button scrolled out of it (or not yet
// scrolled in) is neither shown nor tappable where it lies.
static bool scrolledOut(BaseElement* e)
{
    tapPoint(e); // lays out the chain's top-left corners
    const float cx = e->drawX + e->width * 0.5f;
    const float cy = e->drawY + e->height * 0.5f;
    // The centre is compared in the elements' own coordinates, without tapPoint's offset and
    // scale. Scrollers may be nested, and one that does not hold the point is enough.
    for (BaseElement* p = e->parent; p; p = p->parent) {
        ScrollableContainer* scroller = dynamic_cast<ScrollableContainer*>(p);
        if (scroller && !scroller->holdsPoint(cx, cy))
            return true;
    }
    return false;
}

std::string buttons(BaseElement* root)
{
    // Hidden or switched off, a button and whatever it holds take no taps.
    if (!root || !root->visible || !root->getTouchModeValue(YTOUCH_TOUCHABLE))
        return std::string();
    const bool own = dynamic_cast<Button*>(root) || dynamic_cast<ToggleButton*>(root);
    if (own && scrolledOut(root))
        return std::string();
    // A button ends the walk: its children are not searched. TimedButton derives from Button, so
    // the hold mark is decided inside this branch.
    if (Button* button = dynamic_cast<Button*>(root))
        return " " + std::to_string(button->buttonID) + tapPoint(root) + (dynamic_cast<TimedButton*>(root) ? "~hold" : "");
    if (ToggleButton* toggle = dynamic_cast<ToggleButton*>(root))
        return " " + std::to_string(toggle->buttonID) + tapPoint(root);
    std::string line;
    for (int i = 0; i < root->childrenCount(); ++i)
        line += buttons(root->getChild(i));
    return line;
}

// Walks like buttons, but compares every element it visits with `skip` first. With a null `skip`
// nothing more is left out, as null roots are refused anyway.
std::string tappableButtons(BaseElement* root, BaseElement* skip)
{
    if (!root || root == skip || !root->visible || !root->getTouchModeValue(YTOUCH_TOUCHABLE))
        return std::string();
    // buttons repeats the visibility checks and adds the scroller test, so a button scrolled out
    // of view still gives an empty string.
    if (dynamic_cast<Button*>(root) || dynamic_cast<ToggleButton*>(root))
        return buttons(root);
    std::string line;
    for (int i = 0; i < root->childrenCount(); ++i)
        line += tappableButtons(root->getChild(i), skip);
    return line;
}

std::string popupName(VRLPopup* popup)
{
    std::string name = popup && popup->name ? popup->name->asUtf8() : std::string();
    if (!name.empty() && name != "popup")
        return name;
    int status = 0;
    // The popup class has virtual functions, so typeid names the actual subclass. The demangled
    // text is allocated with malloc and has to be freed here; freeing null after a failure does
    // nothing.
    char* plain = abi::__cxa_demangle(typeid(*popup).name(), nullptr, nullptr, &status);
    name = status == 0 && plain ? plain : "popup";
    std::free(plain);
    if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z')
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
    return name;
}

bool covered(BaseElement* element)
{
    // Climbs until the parent is the top of the tree. For root > page > panel > button the branch
    // is the page and the view is the root. A null element or the root itself has no view and is
    // not covered.
    BaseElement* branch = element;
    while (branch && branch->parent && branch->parent->parent)
        branch = branch->parent;
    BaseElement* view = branch ? branch->parent : nullptr;
    if (!view)
        return false;
    // Children after the branch in the list lie above it, so an interstitial placed earlier does
    // not count.
    bool above = false;
    for (int i = 0; i < view->childrenCount(); ++i) {
        BaseElement* child = view->getChild(i);
        if (child == branch)
            above = true;
        else if (above && child && child->name && child->name->asUtf8() == "interstitial")
            return true;
    }
    return false;
}

void popupShown(VRLPopup* popup)
{
    if (!platform::trace::enabled())
        return;
    // The popup's content first, then the buttons on its frame (the close button in the corner).
    std::string content;
    std::string frame;
    for (int i = 0; i < popup->childrenCount(); ++i) {
        BaseElement* child = popup->getChild(i);
        // Only a button that is a direct child belongs to the frame; one nested in another child
        // counts as content.
        const bool own = dynamic_cast<Button*>(child) || dynamic_cast<ToggleButton*>(child);
        (own ? frame : content) += buttons(child);
    }
    // Each button's text starts with its own space, so the parts join without separators, as in
    // "popup settings 3@400,300 0@620,90".
    platform::trace::line("popup " + popupName(popup) + content + frame);
}

void popupClosed(VRLPopup* popup)
{
    if (platform::trace::enabled())
        platform::trace::line("popup " + popupName(popup) + " closed");
}

} // namespace taptrace
