#pragma once
// Taking a full-screen promo popup off the screen from its own update.
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/BaseElement.h"
#include "platform/host/Trace.h"

namespace promo {

// Says `closedLine` (none when null), stops following the screen's size and leaves the parent. The popup stays alive
// until the pool drains: the parent's walk over its children may still hold it this frame.
inline void removePopup(BaseElement* popup, const char* closedLine)
{
    if (closedLine)
        platform::trace::line(closedLine);
    ScreenSizeMgr::detach(popup);
    if (BaseElement* parent = popup->parent) {
        popup->retain();
        popup->autorelease();
        parent->removeChild(popup);
    }
}

} // namespace promo
