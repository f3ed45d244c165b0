/*
 * Builds a popup with a text above two buttons and turns the press into a cloud update: init lays
 * the popup out and names it, and onButtonPressed passes the answer to the cloud accessor before
 * the base class handles the press.
 */
#include "screens/RestorePopup.h"

#include "framework/ApplicationSettings.h"
#include "framework/YString.h"
#include "graphics/app/Application.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/VBox.h"
#include "progress/CloudAccessor.h"
#include "screens/CloudPopupLayout.h"

RestorePopup* RestorePopup::create()
{
    RestorePopup* popup = allocAndAutorelease();
    return popup->init();
}

RestorePopup* RestorePopup::init()
{
    using namespace cloudpopups;
    VBox* outer = makeBox(35);
    Text* text = makeText(119);
    ApplicationSettings* settings = Application::sharedAppSettings();
    // Without settings the locale stays null and the text keeps its full size.
    YString* locale = settings ? settings->getString(APP_SETTING_LOCALE) : nullptr;
    // The German text runs long.
    if (locale && locale->asUtf8() == "de") {
        text->scaleX = 0.93f;
        text->scaleY = 0.93f;
    }
    VBox* buttons = makeBox(15);
    Button* restore = makeButton(18, BUTTON_RESTORE, this, 1.0f);
    buttons->addChild(restore);
    buttons->addChild(makeButton(19, 0, this, 1.0f));
    outer->addChild(text);
    outer->addChild(buttons);
    outer->y += 0.2f * restore->height;
    finish(this, outer, 1.3f);
    setName(YString::createWithAscii("restorePopup", -1));
    return this;
}

void RestorePopup::onButtonPressed(int id)
{
    // Button 3 passes true, the other button's 0 passes false; without an accessor the update is
    // skipped.
    if (CloudAccessor* cloud = CloudAccessor::sharedInstance())
        cloud->updateProgress(id == BUTTON_RESTORE);
    // The base class gets 0 even for button 3, so both answers end the same way.
    VRLPopup::onButtonPressed(0);
}
