/*
 * Builds the trace lines that tell which popup is open and where its buttons can be tapped. shown
 * walks the popup's tree depth first and adds the id and tap point of each button it meets, and
 * closed writes the matching end line. Both take the name as text, so closed does not need the
 * popup to exist any more.
 */
#include "graphics/widgets/PopupTrace.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/BaseElement.h"
#include "graphics/widgets/Button.h"
#include "platform/host/Trace.h"

namespace popuptrace {

namespace {

void listButtons(BaseElement* element, std::string& line)
{
    if (Button* button = dynamic_cast<Button*>(element)) {
        line += " " + std::to_string(button->buttonID) + tapPoint(button);
        // The walk does not go below a button, so anything nested in one is not listed.
        return;
    }
    for (int i = 0; i < element->childrenCount(); ++i)
        if (BaseElement* child = element->getChild(i))
            listButtons(child, line);
}

} // namespace

std::string nameOf(BaseElement* popup, const char* className)
{
    std::string name = popup && popup->name ? popup->name->asUtf8() : std::string();
    if (!name.empty() && name != "popup")
        return name;
    name = className;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    if (!name.empty())
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return name;
}

std::string tapPoint(BaseElement* element)
{
    std::vector<BaseElement*> chain;
    for (BaseElement* p = element; p; p = p->parent)
        chain.push_back(p);
    // Goes from the root down, so that each parent's position is fresh before its child's is
    // worked out, without waiting for a draw.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        calculateTopLeft(*it);
    // Logical centre, shifted by the screen offset and scaled to pixels. An element at x = 100 and
    // 50 wide, with offset 20 and ratio 2, gives (100 + 25 + 20) * 2 = 290.
    const float cx =
        (element->drawX + element->width * 0.5f + ScreenSizeMgr::SCREEN_OFFSET.x) * ScreenSizeMgr::ASPECT_RATIO.x;
    const float cy =
        (element->drawY + element->height * 0.5f + ScreenSizeMgr::SCREEN_OFFSET.y) * ScreenSizeMgr::ASPECT_RATIO.y;
    char text[64];
    std::snprintf(text, sizeof text, "@%d,%d", static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)));
    return text;
}

void shown(BaseElement* popup, const std::string& name)
{
    // Saves the walk through the tree when tracing is off, and keeps a null popup from
    // listButtons, which does not check for one.
    if (!platform::trace::enabled() || !popup)
        return;
    std::string line = "popup " + name;
    listButtons(popup, line);
    platform::trace::line(line);
}

void closed(const std::string& name)
{
    platform::trace::line("popup " + name + " closed");
}

} // namespace popuptrace
