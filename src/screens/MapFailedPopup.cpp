/*
 * Builds a popup of a text above one button from nested boxes and hands it out autoreleased, so
 * the caller owns no reference.
 */
#include "screens/MapFailedPopup.h"

#include "framework/YString.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/VBox.h"
#include "screens/CloudPopupLayout.h"

MapFailedPopup* MapFailedPopup::create()
{
    MapFailedPopup* popup = allocAndAutorelease();
    return popup->initPopup();
}

MapFailedPopup* MapFailedPopup::initPopup()
{
    using namespace cloudpopups;
    VBox* outer = makeBox(35);
    outer->addChild(makeText(TEXT));
    VBox* buttons = makeBox(15);
    buttons->addChild(makeButton(39, 0, this, 1.0f));
    outer->addChild(buttons);
    finish(this, outer, 1.8f);
    // The name lets a view find the popup among its children.
    setName(YString::createWithAscii("mapfailed", -1));
    return this;
}
