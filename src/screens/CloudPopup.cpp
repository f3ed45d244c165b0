/*
 * Asks whether to turn cloud saving on and stores the answer. init stacks a text over two buttons
 * using the shared layout helpers; onButtonPressed records a yes or no, starts the cloud updates
 * after a yes, and lets the base class close the popup.
 */
#include "screens/CloudPopup.h"

#include "framework/YString.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/VBox.h"
#include "progress/CloudAccessor.h"
#include "progress/MainPreferences.h"
#include "screens/CloudPopupLayout.h"

CloudPopup* CloudPopup::create()
{
    CloudPopup* popup = allocAndAutorelease();
    return popup->init();
}

CloudPopup* CloudPopup::init()
{
    using namespace cloudpopups;
    VBox* outer = makeBox(35);
    Text* text = makeText(116);
    // Must come before the text joins the outer box, which is laid out by the text's reduced
    // height.
    shrinkToContentWidth(text);
    VBox* buttons = makeBox(-20);
    buttons->addChild(makeButton(18, BUTTON_ON, this, 1.0f));
    buttons->addChild(makeButton(19, BUTTON_OFF, this, -1.0f));
    outer->addChild(text);
    outer->addChild(buttons);
    finish(this, outer, 1.2f);
    setName(YString::createWithAscii("cloudPopup", -1));
    return this;
}

void CloudPopup::onButtonPressed(int id)
{
    MainPreferences* preferences = MainPreferences::shared();
    if ((id == BUTTON_ON || id == BUTTON_OFF) && preferences) {
        // The answer is kept even when the press comes while the popup still scales in.
        preferences->setBooleanForKey(false, YString::createWithAscii("PREFS_CLOUD_NOTIFICATION", -1), false);
        preferences->setBooleanForKey(true, YString::createWithAscii("PREFS_CLOUD_NOTIFICATION_SHOWED", -1), false);
        preferences->setBooleanForKey(id == BUTTON_ON, YString::createWithAscii("PREFS_CLOUD_STORAGE_ON", -1), false);
        // The setting is already stored as on when the cloud updates start. Without an accessor
        // the answer still stands and only the updates are skipped.
        if (id == BUTTON_ON) {
            if (CloudAccessor* cloud = CloudAccessor::sharedInstance()) {
                cloud->updateProgress(true);
                cloud->updatePurchases();
            }
        }
    }
    // Whatever was pressed, the base class receives id 0, its close button, so both answers close
    // the popup too. This also happens when there are no preferences to write to.
    VRLPopup::onButtonPressed(0);
}
