/*
 * Builds a popup with one button that reports a result: the caller's flag picks the text, and the
 * layout is finished and named before the autoreleased object is returned.
 */
#include "screens/RestoreStatusPopup.h"

#include "framework/YString.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/VBox.h"
#include "screens/CloudPopupLayout.h"

RestoreStatusPopup* RestoreStatusPopup::createWithStatus(bool ok)
{
    RestoreStatusPopup* popup = allocAndAutorelease();
    return popup->initWithStatus(ok);
}

RestoreStatusPopup* RestoreStatusPopup::initWithStatus(bool ok)
{
    using namespace cloudpopups;
    VBox* outer = makeBox(35);
    // True shows text 120, false text 121; both are scaled to 0.9.
    Text* text = makeText(ok ? 120 : 121);
    text->scaleX = 0.9f;
    text->scaleY = 0.9f;
    VBox* buttons = makeBox(15);
    buttons->addChild(makeButton(39, 0, this, 1.0f));
    outer->addChild(text);
    outer->addChild(buttons);
    finish(this, outer, 1.8f);
    setName(YString::createWithAscii("restoreStatusPopup", -1));
    return this;
}
